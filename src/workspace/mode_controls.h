// How a form shows a conversion mode: the radio set 1020 to 1024 and the
// direction combo box ("한글->로마자", "로마자->한글", "발음 로마자->한글"),
// as the modes' catalogue places them. The form and the conversion-method
// dialog share this rule.
#pragma once

#include <string>
#include <vector>

#include "engine/catalogue.h"
#include "workspace/ids.h"

namespace zuvin {

struct ModeControls {
  int radio;      // the radio button to check
  int direction;  // the combo item to select
};

// The mode of a checked radio button and a combo selection. Radio 1024 is
// the transliteration, read back with direction 1, and direction 2 reads
// back the pronunciation-based romanization; a set with no mode
// radio checked reads as the first, as the form starts.
inline ConversionMode ModeFromControls(int checked_radio, int direction_selection) {
  return ModeOfControls(checked_radio, direction_selection);
}

// The controls that show a mode.
inline ModeControls ControlsForMode(ConversionMode mode) {
  const ModeInfo& m = InfoOf(mode);
  return {m.radio, m.direction_item};
}

// The direction combo's items, in their order.
inline std::vector<std::string> DirectionItems() { return {kDirectionItems.begin(), kDirectionItems.end()}; }

static_assert(kFormRadios.front().id == ids::kRadioFirst && kFormRadios.back().id == ids::kRadioLast,
              "the catalogue's radio buttons are the form's");

}  // namespace zuvin

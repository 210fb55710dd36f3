// Conversion modes and how a form shows them: the radio set 1020 to 1024 and
// the direction combo box. The form and the conversion-method dialog share
// this rule.
#pragma once

#include <optional>
#include <string_view>

namespace zuvin {

enum ConversionMode : int {
  ModeGeneral = 1,
  ModeAddress = 2,
  ModePersonalName = 3,
  ModeProperNoun = 4,
  ModeTransliteration = 5,
  ModeReverse = 6,
};

inline constexpr int kRadioGeneral = 1020;
inline constexpr int kRadioAcademic = 1024;

// The mode of a checked radio button and a combo selection.
int ModeFromControls(int checked_radio, int direction_selection);

struct ModeControls {
  int radio;      // the radio button to check
  int direction;  // the combo item to select
};
// The controls that show a mode (1 to 6).
ModeControls ControlsForMode(int mode);

// A mode by name (general, address, name, proper, translit, reverse) or by
// number 1 to 6.
std::optional<int> ParseModeName(std::string_view name);

}  // namespace zuvin

#include "engine/mode.h"

#include <array>

namespace zuvin {

int ModeFromControls(int checked_radio, int direction_selection) {
  if (checked_radio == kRadioAcademic)
    return direction_selection == 1 ? ModeReverse : ModeTransliteration;
  return checked_radio - 1019;
}

ModeControls ControlsForMode(int mode) {
  if (mode == ModeReverse) return {kRadioAcademic, 1};
  if (mode == ModeTransliteration) return {kRadioAcademic, 0};
  return {mode + 1019, 0};
}

std::optional<int> ParseModeName(std::string_view name) {
  static constexpr std::array<std::string_view, 6> names = {"general", "address", "name",
                                                            "proper",  "translit", "reverse"};
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i] || (name.size() == 1 && name[0] == static_cast<char>('1' + i)))
      return static_cast<int>(i + 1);
  return std::nullopt;
}

}  // namespace zuvin

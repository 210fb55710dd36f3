#include "engine/catalogue.h"

namespace zuvin {

std::string_view ModeName(ConversionMode mode) {
  for (const ModeInfo& m : kModes)
    if (m.mode == mode) return m.name;
  return kModes[0].name;
}

std::optional<ConversionMode> ParseModeName(std::string_view name) {
  for (const ModeInfo& m : kModes)
    if (name == m.name || (name.size() == 1 && name[0] == static_cast<char>('0' + NumberOf(m.mode)))) return m.mode;
  return std::nullopt;
}

std::string ModeNameList() {
  std::string list;
  for (const ModeInfo& m : kModes) {
    list += m.name;
    list += ", ";
  }
  return list + "or 1 to " + std::to_string(kModes.size());
}

ConversionMode ModeOfControls(int radio, int direction_item) {
  const ModeInfo* first = nullptr;
  for (const ModeInfo& m : kModes) {
    if (m.radio != radio) continue;
    if (!first) first = &m;
    if (m.direction_item == direction_item) return m.mode;
  }
  return first ? first->mode : kModes[0].mode;
}

}  // namespace zuvin

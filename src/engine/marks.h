// The marks the work table and the assembly use for what is no letter.
#pragma once

#include <string_view>

namespace zuvin::marks {

inline constexpr std::string_view kEnd = "\xA1\xDA";       // ★ ends a word's rows
inline constexpr std::string_view kLineEnd = "\xA2\xBC";   // ♠ CR LF, in the reverse mode
inline constexpr std::string_view kSpace = "\xA2\xBE";     // ♥ a space, in the reverse mode
inline constexpr std::string_view kBoundary = "\xA2\xC2";  // ◈ a hyphen typed as a syllable boundary
inline constexpr std::string_view kTab = "\xA2\xC0";       // ♣ a tab, in the reverse mode

}  // namespace zuvin::marks

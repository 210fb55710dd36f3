// The marks of the work table: items that stand for what is not a letter of
// the word, so that the letter query joins them like any other and the
// assembly knows them again.
#pragma once

#include <string_view>

namespace zuvin::marks {

inline constexpr std::string_view kWordEnd = "★";  // ends every word's Hangul rows
// The reverse mode's marks, one row each in place of the byte they stand for.
inline constexpr std::string_view kLineEnd = "♠";   // CR LF
inline constexpr std::string_view kSpace = "♥";     // a space
inline constexpr std::string_view kBoundary = "◈";  // a hyphen right after a syllable ("han-gug")
inline constexpr std::string_view kTab = "♣";       // a tab

}  // namespace zuvin::marks

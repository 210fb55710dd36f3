// Which characters of a text the work table takes as one letter item.
#pragma once

#include <string>
#include <string_view>

namespace zuvin {

// True when the text is made of letters alone: syllables and compatibility
// jamo (see hangul::IsLetterAt).
bool AllLetters(std::string_view w);

// A transliteration's separators tidied: doubled hyphens and hyphens next
// to a space removed, and the letters `joined` (a final ㅆ and an initial
// ㅅ as they join: "sss") written `apart` ("ss-s"; see SystemLetters).
void CleanSeparators(std::string& word, std::string_view joined, std::string_view apart);

}  // namespace zuvin

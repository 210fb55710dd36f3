// Which bytes of a code page 949 text the work table takes as one letter
// item.
#pragma once

#include <string>
#include <string_view>

namespace zuvin {

// A two-byte character (lead byte c, trail byte t) that the work table
// takes as one item: a Hangul syllable or jamo of code page 949.
bool IsLetterPair(unsigned char c, unsigned char t);
// True when the text is made of such characters alone.
bool AllLetterPairs(std::string_view w);

// A transliteration's separators tidied: doubled hyphens and hyphens next
// to a space removed, "sss" split as "ss-s".
void CleanSeparators(std::string& word);

}  // namespace zuvin

// The string helpers shared by the engine, the dictionaries and the front ends. Texts are
// UTF-8; comparisons are byte-wise and case-sensitive.
#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace zuvin {

// Removes every byte equal to `ch`, keeping the others in order.
void EraseByte(std::string& text, char ch);

// The length of the UTF-8 character at text[i] (one for a byte that begins
// none), never past the end. A search over a word's text moves by these, so
// that no match begins or ends inside a character.
inline std::size_t CharLength(std::string_view text, std::size_t i) { return utf8::CharSizeAt(text, i); }

// True when `at` is where a character of `text` begins (or its end).
inline bool IsCharBoundary(std::string_view text, std::size_t at) {
  return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

// Replaces every occurrence of `pattern`, left to right, without overlap;
// text produced by a replacement is not searched again. An empty pattern
// leaves the text unchanged. Returns the number of replacements.
std::size_t ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement);

// When the text ends with exactly `ending`, replaces those bytes once by
// `replacement` and returns true; otherwise leaves the text unchanged.
bool ReplaceSuffix(std::string& text, std::string_view ending, std::string_view replacement);

}  // namespace zuvin

// The string helpers shared by the engine, the dictionaries and the front ends. Texts are
// byte strings (code page 949); comparisons are byte-wise and case-sensitive.
#pragma once

#include <string>
#include <string_view>

namespace zuvin {

// Removes every byte equal to `ch`, keeping the others in order.
void EraseByte(std::string& text, char ch);

// The length of the code page 949 character at text[i]: two for a lead
// byte 0x81-0xFE followed by a trail byte 0x41-0xFE, else one. A search
// over a word's text moves by these, so that no match begins or ends
// inside a character.
inline std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x81 || lead > 0xFE || i + 1 >= text.size()) return 1;
  return static_cast<unsigned char>(text[i + 1]) >= 0x41 && static_cast<unsigned char>(text[i + 1]) <= 0xFE ? 2 : 1;
}

// True when `at` is where a character of `text` begins (or its end).
bool IsCharBoundary(std::string_view text, std::size_t at);

// Replaces every occurrence of `pattern`, left to right, without overlap;
// text produced by a replacement is not searched again. An empty pattern
// leaves the text unchanged. Returns the number of replacements.
std::size_t ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement);

// The same, where an occurrence begins and ends on character boundaries
// only (as ReplaceAll for a text of ASCII alone).
std::size_t ReplaceAllWhole(std::string& text, std::string_view pattern, std::string_view replacement);

// When the text ends with exactly `ending`, replaces those bytes once by
// `replacement` and returns true; otherwise leaves the text unchanged.
bool ReplaceSuffix(std::string& text, std::string_view ending, std::string_view replacement);

}  // namespace zuvin

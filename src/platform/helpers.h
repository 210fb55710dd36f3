// The string helpers shared by the engine, the dictionaries and the front ends. Texts are
// byte strings (code page 949); comparisons are byte-wise and case-sensitive.
#pragma once

#include <string>
#include <string_view>

namespace zuvin {

// Removes every byte equal to `ch`, keeping the others in order.
void EraseByte(std::string& text, char ch);

// Replaces every occurrence of `pattern`, left to right, without overlap;
// text produced by a replacement is not searched again. An empty pattern
// leaves the text unchanged. Returns the number of replacements.
std::size_t ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement);

// When the text ends with exactly `ending`, replaces those bytes once by
// `replacement` and returns true; otherwise leaves the text unchanged.
bool ReplaceSuffix(std::string& text, std::string_view ending, std::string_view replacement);

}  // namespace zuvin

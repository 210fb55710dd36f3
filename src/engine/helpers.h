// The string helpers shared by the engine and the dictionaries. Texts are
// byte strings (code page 949); comparisons are byte-wise and case-sensitive.
#pragma once

#include <string>
#include <string_view>

namespace zuvin {

class Host;

// Removes every byte equal to `ch`, keeping the others in order. A text
// longer than 100 bytes (the buffer of its callers) is refused: the message
// "RemoveTocken : over 100 byte!!" is shown on `host` and false returned,
// the text unchanged.
bool RemoveTocken(std::string& text, char ch, Host& host);

// The same removal without the 100-byte limit, for texts held in growable
// buffers.
void EraseByte(std::string& text, char ch);

// Replaces every occurrence of `pattern`, left to right, without overlap;
// text produced by a replacement is not searched again. An empty pattern
// leaves the text unchanged. Returns the number of replacements.
std::size_t ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement);

// When the text ends with exactly `ending`, replaces those bytes once by
// `replacement` and returns true; otherwise leaves the text unchanged.
bool ReplaceSuffix(std::string& text, std::string_view ending, std::string_view replacement);

}  // namespace zuvin

// Code page 949 <-> UTF-8. Inside the engine every Korean text is code page
// 949 bytes; UTF-8 exists only at the edges (arguments, terminals, widgets,
// UTF-8 files). A character that code page 949 cannot hold is never dropped
// silently: the encoder reports each one with its place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zuvin {

struct EncodeProblem {
  char32_t codepoint = 0;     // the character that has no code page 949 form
  std::size_t line = 1;       // 1-based line of the input text
  std::size_t column = 1;     // 1-based column, counted in characters
  bool invalid_utf8 = false;  // a byte that is not UTF-8 at all
};

// UTF-8 to code page 949. Characters without a code page 949 form are left
// out of the result and listed in *problems (when given); bytes that are not
// valid UTF-8 are listed with invalid_utf8 set. `first_line` numbers the
// lines of `utf8` for the report.
std::string Utf8ToCp949(std::string_view utf8, std::vector<EncodeProblem>* problems = nullptr,
                        std::size_t first_line = 1);

// The same into a string the caller keeps (its buffer reused). True when
// the text was of ASCII and Hangul syllables alone: converted back, the
// result then gives exactly these bytes again.
bool Utf8ToCp949(std::string_view utf8, std::string* into, std::vector<EncodeProblem>* problems = nullptr,
                 std::size_t first_line = 1);

// Code page 949 to UTF-8. A byte sequence that is no code page 949 character
// (a cut two-byte character, for example) becomes U+FFFD.
std::string Cp949ToUtf8(std::string_view cp949);
// The same, appended to *into.
void AppendCp949AsUtf8(std::string_view cp949, std::string* into);

// True when every byte is below 0x80.
bool IsAscii(std::string_view text);

// True when the whole text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

// "U+1F600 '😀' at line 2, column 5": the readable form of a problem.
std::string DescribeProblem(const EncodeProblem& problem);

// Code page 949 text of a UTF-8 literal, for the program's own messages.
std::string Cp949(std::string_view utf8);

}  // namespace zuvin

// Code page 949 <-> UTF-8, where a stored file or the user asks for code
// page 949: the tables, the work table, code page 949 input and output, the
// desktop's old files. Inside, every text is UTF-8 (UTF-16 and UTF-32 files
// are read and written through UTF-8). Nothing is dropped silently: the
// encoder reports each character it cannot write, with its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuvin {

struct EncodeProblem {
  char32_t codepoint = 0;     // the character, or the byte that is no UTF-8
  std::size_t line = 1;       // 1-based line of the input text
  std::size_t column = 1;     // 1-based column, counted in characters
  bool invalid_utf8 = false;  // a byte that is not UTF-8 at all
  // Not in the result.
  bool left_out = true;
  // A code unit of a UTF-16 or UTF-32 text that is no character (a lone
  // surrogate, a value beyond U+10FFFF), held in `codepoint`.
  bool code_unit = false;
};

// UTF-8 to code page 949. Characters without a code page 949 form and
// bytes that are not valid UTF-8 are left out of the result; each is listed in *problems (when given), a byte that is
// no UTF-8 with invalid_utf8 set. `first_line` numbers the lines of `utf8` for the report.
std::string Utf8ToCp949(std::string_view utf8, std::vector<EncodeProblem>* problems = nullptr,
                        std::size_t first_line = 1);

// The same into a string the caller keeps (its buffer reused). True when
// the text was of ASCII and Hangul syllables alone: converted back, the
// result then gives exactly these bytes again.
bool Utf8ToCp949(std::string_view utf8, std::string* into, std::vector<EncodeProblem>* problems = nullptr,
                 std::size_t first_line = 1);

// The characters of a text (of one line) as its problems count columns: a
// byte that is no UTF-8 counts as one, and so, with `code_units`, does the
// form WideDecoder writes for a code unit that is no character.
std::size_t Utf8Columns(std::string_view utf8, bool code_units = false);
// The bytes of the character at s[i] (i < s.size()) as Utf8Columns counts
// it: 1 for a byte that is no UTF-8.
std::size_t Utf8CharLength(std::string_view s, std::size_t i, bool code_units = false);

// Length of the UTF-8 sequence that starts at s[i] (i < s.size()), and its
// code point; 0 when it is not a valid sequence.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t* cp);
// A code point appended as UTF-8.
void AppendUtf8(std::string& out, char32_t v);

// Code page 949 to UTF-8. A byte sequence that is no code page 949 character
// (a cut two-byte character, for example) becomes U+FFFD.
std::string Cp949ToUtf8(std::string_view cp949);
// The same, appended to *into.
void AppendCp949AsUtf8(std::string_view cp949, std::string* into);

// True when every byte is below 0x80.
bool IsAscii(std::string_view text);

// True when the whole text is valid UTF-8.
bool IsValidUtf8(std::string_view text);

// The bad bytes of a text: how many bytes are not part of a valid UTF-8
// character, and how many are not part of a code page 949 character (as the
// decoders count them, each such byte once). A text is read in blocks: with
// `last` false, a character that may go on past the end is not counted;
// *used tells where the next block's text must begin.
std::size_t CountBadUtf8(std::string_view text, bool last = true, std::size_t* used = nullptr);
std::size_t CountBadCp949(std::string_view text, bool last = true, std::size_t* used = nullptr);

// "U+1F600 '😀' at line 2, column 5", "byte 0xFF at line 1, column 3": the
// readable form of a problem's character and place.
std::string DescribeProblem(const EncodeProblem& problem);

// Code page 949 text of a UTF-8 literal, for the program's own messages.
std::string Cp949(std::string_view utf8);

// The Unicode encoding forms that a text file may be in besides UTF-8, each
// told by its byte-order mark.
enum class WideForm { kNone, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be };

// The form whose byte-order mark a file begins with (`head`: its first
// bytes, four or all there are); kNone for none. FF FE 00 00 is UTF-32 LE's
// mark, not UTF-16 LE's followed by U+0000.
WideForm WideFormOfMark(std::string_view head);
// The form's byte-order mark, as it stands in the file.
std::string_view ByteOrderMark(WideForm form);
// "UTF-16" or "UTF-32", as messages name a form.
std::string_view WideFormName(WideForm form);

// A UTF-16 or UTF-32 text (without its byte-order mark) turned into UTF-8,
// block by block, so that the line pipeline can read it. A code unit that
// is no character (a lone surrogate; in UTF-32, a value beyond U+10FFFF)
// is written in a form that no UTF-8 text has, so that it keeps its place
// and WideEncoder writes it back as it came: a surrogate as the three bytes
// UTF-8's scheme gives it (ED A0..BF 80..BF), a value beyond as FE and six
// continuation bytes holding its 32 bits. The bytes at the end of a text
// that make no whole code unit are written each as FF and two continuation
// bytes holding it.
class WideDecoder {
 public:
  explicit WideDecoder(WideForm form) : form_(form) {}
  // Appends the UTF-8 of the next block to *out. What the block's end cuts
  // (part of a code unit, a surrogate that may begin a pair) waits for the
  // next; with `last` the text ends there, and it is written as it is.
  void Decode(std::string_view bytes, bool last, std::string* out);

 private:
  void Unit(std::uint32_t unit, std::string* out);

  WideForm form_;
  unsigned char carry_[4] = {};
  std::size_t carried_ = 0;
  std::uint32_t high_ = 0;  // a high surrogate waiting for its pair (UTF-16), 0: none
};

// UTF-8, as WideDecoder writes it, back in UTF-16 or UTF-32: each
// character, each code unit that was no character and each byte of a unit
// cut short as it came. A byte that is none of these (no UTF-8) is written
// as U+FFFD. The text holds whole characters (those of whole lines).
void AppendWide(std::string_view utf8, WideForm form, std::string* out);

}  // namespace zuvin

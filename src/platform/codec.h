// Code page 949 <-> UTF-8. Inside the engine every Korean text is code page
// 949 bytes; UTF-8 exists only at the edges (arguments, terminals, widgets,
// UTF-8 files; UTF-16 and UTF-32 files are read and written through UTF-8).
// A character that code page 949 cannot hold keeps its place through a map
// of kept characters (KeptCharacters); without one it is left out. Nothing
// is dropped silently: the encoder reports each problem with its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zuvin {

struct EncodeProblem {
  char32_t codepoint = 0;     // the character, or the byte that is no UTF-8
  std::size_t line = 1;       // 1-based line of the input text
  std::size_t column = 1;     // 1-based column, counted in characters
  bool invalid_utf8 = false;  // a byte that is not UTF-8 at all
  // Not in the result. A byte that is no UTF-8 is kept as it stands where
  // the text has a map of kept characters (while it has a code left).
  bool left_out = true;
  // A code unit of a UTF-16 or UTF-32 text that is no character (a lone
  // surrogate, a value beyond U+10FFFF), held in `codepoint`.
  bool code_unit = false;
};

// The characters of one text that code page 949 cannot hold (emoji, Latin
// letters with marks, Thai, the rarer Hanja, ...) and the bytes of it that
// are no UTF-8. Each distinct one is handed to the engine as a two-byte code
// that no code page 949 character has: a symbol that no letter table spells,
// which every mode passes through whole, in its place. The engine's output
// for that text (and its input, shown back) turns into UTF-8 again through
// the same map, each code back into its character, or its raw byte (or,
// for a text read from UTF-16 or UTF-32, the form of a code unit that is no
// character: see WideDecoder).
//
// The codes are those glibc's CP949 leaves unassigned whose trail byte is no
// ASCII (so no ASCII rule ever sees or changes one): leads C7..FE with trails
// 81..A0 (1,792), then the user-defined rows C9 A1..FE and FE A1..FE (94
// each), 1,980 in all, given out in that order. The same character gets the
// same code each time, two characters never the same one. A text with more
// distinct such characters than codes keeps the first 1,980; the others are
// left out and reported (EncodeProblem::left_out).
class KeptCharacters {
 public:
  static constexpr std::size_t kCodes = 1980;

  // What a code stands for: a character (its code point), a code unit that
  // is no character (its value: a surrogate, or beyond U+10FFFF), or one of
  // the keys below.
  using Key = std::uint64_t;

  // Writes the code kept for `key` to code[0..1], giving it the next free
  // one on its first use; false when every code is taken.
  bool CodeFor(Key key, char code[2]);
  // Appends what the code lead-trail stands for in this text (the
  // character's UTF-8, or the raw byte); false when it is not one of this
  // text's codes.
  bool AppendKept(unsigned char lead, unsigned char trail, std::string* into) const;

  // The key under which a byte that is no UTF-8 is kept, and the one of a
  // byte of a UTF-16 or UTF-32 code unit cut short: beyond every code unit.
  static constexpr Key RawByteKey(unsigned char byte) { return (Key{1} << 32) + byte; }
  static constexpr Key CutUnitByteKey(unsigned char byte) { return (Key{2} << 32) + byte; }

  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  void clear();

 private:
  std::vector<Key> keys_;  // by code ordinal
  // Key -> ordinal, filled once a text keeps more than a few (the few are
  // found in keys_ itself).
  std::unordered_map<Key, std::uint16_t> ordinals_;
};

// UTF-8 to code page 949. Without `kept`, characters without a code page
// 949 form and bytes that are not valid UTF-8 are left out of the result;
// with it, they are kept (see KeptCharacters), `kept` being emptied first.
// Each is listed in *problems (when given), a byte that is no UTF-8 with
// invalid_utf8 set. `first_line` numbers the lines of `utf8` for the
// report.
std::string Utf8ToCp949(std::string_view utf8, std::vector<EncodeProblem>* problems = nullptr,
                        std::size_t first_line = 1);

// The same into a string the caller keeps (its buffer reused). True when
// the text was of ASCII and Hangul syllables alone: converted back, the
// result then gives exactly these bytes again.
bool Utf8ToCp949(std::string_view utf8, std::string* into, std::vector<EncodeProblem>* problems = nullptr,
                 std::size_t first_line = 1, KeptCharacters* kept = nullptr);

// How a text is read by the form of Utf8ToCp949 below.
struct Utf8Reading {
  // The place of its first character, for the places of its problems.
  std::size_t line = 1, column = 1;
  // It goes on from the text read before with the same map (a long line
  // read in parts): the map is not emptied first.
  bool continued = false;
  // It is what WideDecoder made of a UTF-16 or UTF-32 text: the forms it
  // writes for code units that are no character are characters of their
  // own, kept (with a map) and told as code units (EncodeProblem::
  // code_unit), and those of the bytes of a unit cut short as bytes.
  bool code_units = false;
};
bool Utf8ToCp949(std::string_view utf8, std::string* into, std::vector<EncodeProblem>* problems, KeptCharacters* kept,
                 const Utf8Reading& how);

// The characters of a text (of one line) as Utf8ToCp949 counts its
// columns: a byte that is no UTF-8 counts as one, and so, with
// `code_units`, does the form of a code unit (see Utf8Reading).
std::size_t Utf8Columns(std::string_view utf8, bool code_units = false);
// The bytes of the character at s[i] (i < s.size()) as Utf8ToCp949 reads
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
// The same, appended to *into; the codes of `kept` (the map the text was
// encoded with) turn back into what they stand for.
void AppendCp949AsUtf8(std::string_view cp949, std::string* into, const KeptCharacters* kept = nullptr);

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

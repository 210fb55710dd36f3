// The text the engine is handed for a text that was read or typed, and its
// output written back in the text's encoding.
//
// The engine takes valid UTF-8 and keeps in place every character that no
// table spells. What a text holds that is no character (a byte that is no
// UTF-8; what WideDecoder writes for a code unit of UTF-16 or UTF-32 that is
// none; a byte or pair of code page 949 text that is no character of it) is
// handed over as a character of its own, a private-use character of plane 16
// (from U+100000), one for each distinct such thing in the text; its output
// gets the bytes back where the character stands. A plane-16 character the
// text itself holds is handed over the same way, so that no character of the
// output is taken for another. A map serves one text, or one long line read
// in parts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/codec.h"

namespace zuvin {

class EngineText {
 public:
  // The characters a map can give out (U+100000 to U+10FFFD); a text with
  // more distinct things to keep leaves out the rest, and tells them
  // (EncodeProblem::left_out).
  static constexpr std::size_t kCodes = 0xFFFE;

  // How a UTF-8 text is read.
  struct Reading {
    // The place of its first character, for the places of its problems.
    std::size_t line = 1, column = 1;
    // It goes on from the text read before with the same map (a long line
    // read in parts): the map is not emptied first.
    bool continued = false;
    // It is what WideDecoder made of a UTF-16 or UTF-32 text: each of the
    // forms it writes for a code unit that is no character is one thing to
    // keep, told as a code unit (EncodeProblem::code_unit), and each of
    // those for the bytes of a unit cut short as a byte.
    bool code_units = false;
  };

  // The engine's text of a UTF-8 text: `utf8` itself when it is valid and
  // holds no plane-16 character nor decomposed Hangul (the usual case), else
  // *room. Hangul in decomposed form (conjoining jamo) is composed as NFC
  // composes it (see hangul::ComposedHangul). Each byte that
  // is no UTF-8 (and each of WideDecoder's forms) is listed in *problems
  // (when given) with its place and column (in characters, such a byte or
  // form counting as one), kept (left_out false) while the map has a
  // character left for it.
  std::string_view FromUtf8(std::string_view utf8, std::string* room, std::vector<EncodeProblem>* problems,
                            const Reading& how);
  // The engine's text of code page 949 text, in *room: each character in
  // UTF-8, each byte or pair that is none kept, untold (code page 949 text
  // is handed on as it stands). With `last` false, a lead byte at the end
  // may begin a character that goes on after it: it is not read, and *used
  // (when given) tells how many bytes were. Unless `continued`, the map is
  // emptied first.
  std::string_view FromCp949(std::string_view cp949, std::string* room, bool continued, bool last = true,
                             std::size_t* used = nullptr);

  // The engine's text (one made by this map, or the engine's output for it)
  // appended in UTF-8, what was kept back as it came: the bytes of a UTF-8
  // text (and WideDecoder's forms), or the UTF-8 of code page 949 text with
  // its bytes that are no character as they stand.
  void AppendUtf8(std::string_view text, std::string* out) const {
    if (forms_.empty())
      out->append(text);
    else
      AppendUtf8Kept(text, out);
  }
  // The same in code page 949, what was kept back as it stood; a character
  // code page 949 cannot hold (one a table wrote) is left out and added to
  // *lost (when given). Gives false when something was left out.
  bool AppendCp949(std::string_view text, std::string* out, std::vector<char32_t>* lost = nullptr) const;
  // The same as valid UTF-8, for a message: what was kept that is no
  // character as U+FFFD, every character as itself.
  void AppendReadable(std::string_view text, std::string* out) const;

  // The bytes the text would take in code page 949, as the rules' limits
  // count them: one for ASCII and for a kept byte of code page 949 text,
  // two for any other character (a kept byte of UTF-8 text among them, as
  // the code that stood for it counted). `CharWidth` is that of the
  // character at `at`, and *size its bytes.
  std::size_t Cp949Width(std::string_view text) const;
  std::size_t CharWidth(std::string_view text, std::size_t at, std::size_t* size) const;

  bool empty() const { return forms_.empty(); }
  void clear();

 private:
  // FromUtf8 before the Hangul is composed.
  std::string_view ReadUtf8(std::string_view utf8, std::string* room, std::vector<EncodeProblem>* problems,
                            const Reading& how);
  // AppendUtf8 of a text that may hold kept forms.
  void AppendUtf8Kept(std::string_view text, std::string* out) const;
  // The character kept for `form` (the bytes as they stood), given out on
  // its first use, written to *out; false when none is left.
  bool Keep(std::string_view form, std::string* out);
  // The form of the plane-16 character at text[at] (4 bytes), or null when
  // it is none of this map's.
  const std::string* FormAt(std::string_view text, std::size_t at) const;

  std::vector<std::string> forms_;  // by ordinal: the character U+100000 + ordinal
  std::unordered_map<std::string, std::size_t> ordinals_;
  bool cp949_ = false;    // the forms are code page 949 bytes
  std::string composed_;  // room for the composed text
  mutable std::string scratch_;
  mutable std::vector<EncodeProblem> scratch_problems_;
};

}  // namespace zuvin

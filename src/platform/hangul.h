// The modern Hangul syllables by their jamo, and the compatibility jamo that
// the letter tables name them by; all in UTF-8, three bytes each. The
// letters of a system are the tables' alone (see system_letters.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/utf8.h"

namespace zuvin::hangul {

inline constexpr int kInitials = 19, kVowels = 21, kFinals = 28;  // finals: 0 is none
inline constexpr int kSyllables = kInitials * kVowels * kFinals;  // 11,172
inline constexpr int kSilentInitial = 11;                         // ㅇ
inline constexpr int kFinalNg = 21, kFinalH = 27, kFinalNh = 6, kFinalLh = 15;
inline constexpr int kInitialL = 5, kFinalL = 8;  // ㄹ, the liquid
// Every syllable and compatibility jamo is this many bytes of UTF-8.
inline constexpr std::size_t kLetterBytes = 3;
inline constexpr char32_t kFirstSyllable = 0xAC00;
// The compatibility jamo: ㄱ (U+3131) to ㅣ (U+3163) are the modern letters;
// the Hangul filler and the archaic letters follow up to U+318E.
inline constexpr char32_t kFirstJamo = 0x3131, kLastModernJamo = 0x3163, kLastJamo = 0x318E;

// A syllable's number from its jamo, and back.
inline int Compose(int initial, int vowel, int final) { return (initial * kVowels + vowel) * kFinals + final; }
inline int InitialOf(int syllable) { return syllable / (kVowels * kFinals); }
inline int VowelOf(int syllable) { return syllable / kFinals % kVowels; }
inline int FinalOf(int syllable) { return syllable % kFinals; }

// The UTF-8 of a syllable.
std::string_view Utf8(int syllable);
// The syllable of the three bytes at `at`; -1 when they are none.
inline int SyllableAt(std::string_view text, std::size_t at) {
  const int code = utf8::Code3At(text, at);
  return code >= static_cast<int>(kFirstSyllable) && code < static_cast<int>(kFirstSyllable) + kSyllables
             ? code - static_cast<int>(kFirstSyllable)
             : -1;
}
// The jamo's place among the compatibility jamo (0 for ㄱ), or -1.
inline int JamoAt(std::string_view text, std::size_t at) {
  const int code = utf8::Code3At(text, at);
  return code >= static_cast<int>(kFirstJamo) && code <= static_cast<int>(kLastJamo)
             ? code - static_cast<int>(kFirstJamo)
             : -1;
}
// The three bytes of a character of U+0800 to U+FFFF as one number (first
// byte highest): in the order of the code points, so that a range of them
// is a range of these numbers.
inline constexpr std::uint32_t Utf8Number(char32_t code) {
  return (0xE0u | code >> 12) << 16 | (0x80u | (code >> 6 & 0x3F)) << 8 | (0x80u | (code & 0x3F));
}
// A syllable at `at`: told by the number of its bytes, without putting the
// code point together (the continuation bytes checked, the range of the
// numbers is that of the syllables).
inline bool IsSyllableAt(std::string_view text, std::size_t at) {
  if (at + 3 > text.size()) return false;
  const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + k])); };
  const std::uint32_t v = b(0) << 16 | b(1) << 8 | b(2);
  return (v & 0xC0C0u) == 0x8080u && v >= Utf8Number(kFirstSyllable) &&
         v <= Utf8Number(kFirstSyllable + kSyllables - 1);
}
// A letter the work table takes as one item: a syllable or a compatibility
// jamo (modern, the filler or archaic), three bytes at `at`.
inline bool IsLetterAt(std::string_view text, std::size_t at) {
  if (at + 3 > text.size()) return false;
  const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + k])); };
  const std::uint32_t v = b(0) << 16 | b(1) << 8 | b(2);
  return (v & 0xC0C0u) == 0x8080u &&
         ((v >= Utf8Number(kFirstSyllable) && v <= Utf8Number(kFirstSyllable + kSyllables - 1)) ||
          (v >= Utf8Number(kFirstJamo) && v <= Utf8Number(kLastJamo)));
}

// A compatibility jamo alone: a modern letter (ㄱ to ㅣ), the Hangul filler
// or an archaic letter (ㆍ, ㅿ, ...).
inline bool IsJamo(std::string_view letter) { return letter.size() == kLetterBytes && JamoAt(letter, 0) >= 0; }
// A modern syllable, or a modern jamo (ㄱ to ㅣ): a letter every table of
// letters must spell.
inline bool IsModernLetter(std::string_view letter) {
  return letter.size() == kLetterBytes &&
         (SyllableAt(letter, 0) >= 0 ||
          (JamoAt(letter, 0) >= 0 && JamoAt(letter, 0) <= static_cast<int>(kLastModernJamo - kFirstJamo)));
}
// The compatibility jamo of an initial, a vowel and a final (none for 0),
// as spell.txt decomposes a syllable and the letter tables key their rows.
std::string_view InitialJamo(int initial);
std::string_view VowelJamo(int vowel);
std::string_view FinalJamo(int final);

// Whether the text holds a conjoining jamo (U+1100 to U+11FF), as Hangul in
// decomposed form does (file names made on macOS, some copied text).
bool HasConjoiningJamo(std::string_view text);
// The text with its Hangul composed as Unicode's canonical composition
// (NFC) composes it: a leading consonant and a vowel of the modern jamo
// become their syllable, and a trailing consonant after such a syllable
// (composed here or as typed) joins it. Everything else, archaic jamo
// among it, stays as it stands.
std::string ComposedHangul(std::string_view text);

}  // namespace zuvin::hangul

// The modern Hangul syllables in code page 949, by their jamo, and the
// compatibility jamo that the letter tables name them by. The letters of a
// system are the tables' alone (see system_letters.h).
#pragma once

#include <string_view>

namespace zuvin::hangul {

inline constexpr int kInitials = 19, kVowels = 21, kFinals = 28;  // finals: 0 is none
inline constexpr int kSyllables = kInitials * kVowels * kFinals;  // 11,172
inline constexpr int kSilentInitial = 11;                         // ㅇ
inline constexpr int kFinalNg = 21, kFinalH = 27, kFinalNh = 6, kFinalLh = 15;
inline constexpr int kInitialL = 5, kFinalL = 8;  // ㄹ, the liquid

// A syllable's number from its jamo, and back.
inline int Compose(int initial, int vowel, int final) { return (initial * kVowels + vowel) * kFinals + final; }
inline int InitialOf(int syllable) { return syllable / (kVowels * kFinals); }
inline int VowelOf(int syllable) { return syllable / kFinals % kVowels; }
inline int FinalOf(int syllable) { return syllable % kFinals; }

// The two code page 949 bytes of a syllable.
std::string_view Cp949(int syllable);
// The syllable of two code page 949 bytes; -1 when they are none.
int SyllableAt(std::string_view text, std::size_t at);

// A jamo of code page 949's jamo row: a modern letter (ㄱ to ㅣ), the
// Hangul filler or an archaic letter (ㆍ, ㅿ, ...).
inline bool IsJamo(std::string_view two_bytes) {
  return two_bytes.size() == 2 && static_cast<unsigned char>(two_bytes[0]) == 0xA4 &&
         static_cast<unsigned char>(two_bytes[1]) >= 0xA1 && static_cast<unsigned char>(two_bytes[1]) <= 0xFE;
}
// A modern syllable, or a modern jamo (ㄱ to ㅣ): a letter every table of
// letters must spell.
bool IsModernLetter(std::string_view two_bytes);
// The compatibility jamo (two code page 949 bytes) of an initial, a vowel
// and a final (none for 0), as spell.txt decomposes a syllable and the letter
// tables key their rows.
std::string_view InitialJamo(int initial);
std::string_view VowelJamo(int vowel);
std::string_view FinalJamo(int final);

}  // namespace zuvin::hangul

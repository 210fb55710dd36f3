#include "engine/hangul.h"

#include <array>
#include <cstddef>
#include <string>
#include <unordered_set>

#include "platform/codec.h"

namespace zuvin::hangul {
namespace {

struct Tables {
  std::array<char, std::size_t{2} * kSyllables> bytes{};
  std::array<short, 65536> index{};
  Tables() {
    index.fill(-1);
    for (int s = 0; s < kSyllables; ++s) {
      // The syllable's UTF-8, then its code page 949 pair.
      const auto code = static_cast<char32_t>(0xAC00 + s);
      const char utf8[3] = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (code & 0x3F))};
      const std::string cp = Utf8ToCp949(std::string_view(utf8, 3));
      if (cp.size() != 2) continue;
      bytes[2 * static_cast<std::size_t>(s)] = cp[0];
      bytes[2 * static_cast<std::size_t>(s) + 1] = cp[1];
      index[static_cast<unsigned char>(cp[0]) << 8 | static_cast<unsigned char>(cp[1])] = static_cast<short>(s);
    }
  }
};

const Tables& Get() {
  static const Tables tables;
  return tables;
}

constexpr std::string_view kTranslitInitials[kInitials] = {"g",  "kk", "n", "d",  "tt", "l", "m", "b", "pp", "s",
                                                           "ss", "",   "j", "jj", "ch", "k", "t", "p", "h"};
constexpr std::string_view kRrInitials[kInitials] = {"g",  "kk", "n", "d",  "tt", "r", "m", "b", "pp", "s",
                                                     "ss", "",   "j", "jj", "ch", "k", "t", "p", "h"};
constexpr std::string_view kVowelLetters[kVowels] = {"a",  "ae", "ya", "yae", "eo", "e",  "yeo",
                                                     "ye", "o",  "wa", "wae", "oe", "yo", "u",
                                                     "wo", "we", "wi", "yu",  "eu", "ui", "i"};
constexpr std::string_view kTranslitFinals[kFinals] = {"",   "g",  "kk", "gs", "n",  "nj", "nh", "d", "l",  "lg",
                                                       "lm", "lb", "ls", "lt", "lp", "lh", "m",  "b", "bs", "s",
                                                       "ss", "ng", "j",  "ch", "k",  "t",  "p",  "h"};
constexpr std::string_view kFinalSounds[kFinals] = {"",  "k",  "k", "k", "n", "n", "n", "t", "l", "k",
                                                    "m", "l",  "l", "l", "p", "l", "m", "p", "p", "t",
                                                    "t", "ng", "t", "t", "k", "t", "p", "t"};

}  // namespace

std::string_view Cp949(int syllable) { return {Get().bytes.data() + 2 * static_cast<std::ptrdiff_t>(syllable), 2}; }

int SyllableAt(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return -1;
  return Get().index[static_cast<unsigned char>(text[at]) << 8 | static_cast<unsigned char>(text[at + 1])];
}

bool IsModernLetter(std::string_view two_bytes) {
  if (two_bytes.size() != 2) return false;
  if (SyllableAt(two_bytes, 0) >= 0) return true;
  return IsJamo(two_bytes) && static_cast<unsigned char>(two_bytes[1]) <= 0xD3;  // ㄱ (A1) to ㅣ (D3)
}

bool IsTranslitSyllable(std::string_view letters) {
  static const auto* spellings = [] {
    auto* set = new std::unordered_set<std::string>;  // lives for the run
    set->reserve(kSyllables);
    for (int s = 0; s < kSyllables; ++s)
      set->insert(std::string(kTranslitInitials[InitialOf(s)]) + std::string(kVowelLetters[VowelOf(s)]) +
                  std::string(kTranslitFinals[FinalOf(s)]));
    return set;
  }();
  return letters.size() <= 9 && spellings->count(std::string(letters)) > 0;
}

std::string_view TranslitInitial(int initial) { return kTranslitInitials[initial]; }
std::string_view Vowel(int vowel) { return kVowelLetters[vowel]; }
std::string_view TranslitFinal(int final) { return kTranslitFinals[final]; }
std::string_view RrInitial(int initial) { return kRrInitials[initial]; }
std::string_view RrFinalSound(int final) { return kFinalSounds[final]; }

}  // namespace zuvin::hangul

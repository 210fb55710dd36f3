#include "platform/hangul.h"

#include <array>
#include <cstddef>

namespace zuvin::hangul {
namespace {

constexpr int kCompatibilityJamo = static_cast<int>(kLastJamo - kFirstJamo) + 1;

// The compatibility jamo of each initial and final (the vowels are U+314F on).
constexpr char32_t kInitialJamo[kInitials] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                              0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                              0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char32_t kFinalJamo[kFinals] = {
    0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E,
    0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// Every syllable's UTF-8, then every jamo's, three bytes each.
struct Tables {
  std::array<char, kLetterBytes * kSyllables> syllables{};
  std::array<char, kLetterBytes * kCompatibilityJamo> jamo{};
  Tables() {
    for (int s = 0; s < kSyllables; ++s)
      utf8::Put3(kFirstSyllable + static_cast<char32_t>(s),
                 syllables.data() + kLetterBytes * static_cast<std::size_t>(s));
    for (int k = 0; k < kCompatibilityJamo; ++k)
      utf8::Put3(kFirstJamo + static_cast<char32_t>(k), jamo.data() + kLetterBytes * static_cast<std::size_t>(k));
  }
};

const Tables& Get() {
  static const Tables tables;
  return tables;
}

std::string_view Jamo(char32_t code) {
  return {Get().jamo.data() + kLetterBytes * static_cast<std::size_t>(code - kFirstJamo), kLetterBytes};
}

}  // namespace

std::string_view Utf8(int syllable) {
  return {Get().syllables.data() + kLetterBytes * static_cast<std::size_t>(syllable), kLetterBytes};
}

std::string_view InitialJamo(int initial) { return Jamo(kInitialJamo[initial]); }
std::string_view VowelJamo(int vowel) { return Jamo(static_cast<char32_t>(0x314F + vowel)); }
std::string_view FinalJamo(int final) { return final == 0 ? std::string_view() : Jamo(kFinalJamo[final]); }

}  // namespace zuvin::hangul

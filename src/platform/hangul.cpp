#include "platform/hangul.h"

#include <array>
#include <cstddef>
#include <string>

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

bool HasConjoiningJamo(std::string_view text) {
  // U+1100 to U+11FF are E1 84 80 to E1 87 BF; E1 is rare in Korean text
  // (the syllables begin with EA to ED).
  for (std::size_t at = text.find('\xE1'); at != std::string_view::npos; at = text.find('\xE1', at + 1)) {
    const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    if (next >= 0x84 && next <= 0x87) return true;
  }
  return false;
}

std::string ComposedHangul(std::string_view text) {
  constexpr char32_t kL = 0x1100, kV = 0x1161, kT = 0x11A7;  // T is one before the first trailing consonant
  std::string out;
  out.reserve(text.size());
  // The syllable being composed (its code point, 0 for none) and whether it
  // may still take a trailing consonant.
  char32_t syllable = 0;
  auto flush = [&] {
    if (syllable == 0) return;
    char bytes[3];
    utf8::Put3(syllable, bytes);
    out.append(bytes, 3);
    syllable = 0;
  };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t size = 0;
    const char32_t c = utf8::CodeAt(text, i, &size);
    const char32_t next = i + size < text.size() ? utf8::CodeAt(text, i + size) : 0;
    if (c >= kL && c < kL + kInitials && next >= kV && next < kV + kVowels) {
      flush();
      syllable =
          kFirstSyllable + static_cast<char32_t>(Compose(static_cast<int>(c - kL), static_cast<int>(next - kV), 0));
      i += size + utf8::CharSizeAt(text, i + size);
      continue;
    }
    if (syllable != 0 && c > kT && c < kT + kFinals) {
      syllable += c - kT;
      flush();
      i += size;
      continue;
    }
    flush();
    // A syllable as typed without a final may take a trailing consonant.
    if (c >= kFirstSyllable && c < kFirstSyllable + kSyllables && (c - kFirstSyllable) % kFinals == 0 && next > kT &&
        next < kT + kFinals) {
      syllable = c;
      i += size;
      continue;
    }
    out.append(text.substr(i, size));
    i += size;
  }
  flush();
  return out;
}

std::string_view InitialJamo(int initial) { return Jamo(kInitialJamo[initial]); }
std::string_view VowelJamo(int vowel) { return Jamo(static_cast<char32_t>(0x314F + vowel)); }
std::string_view FinalJamo(int final) { return final == 0 ? std::string_view() : Jamo(kFinalJamo[final]); }

}  // namespace zuvin::hangul

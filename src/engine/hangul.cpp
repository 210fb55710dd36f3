#include "engine/hangul.h"

#include <array>
#include <cstddef>
#include <string>
#include <unordered_set>

#include "platform/codec.h"

namespace zuvin::hangul {
namespace {

constexpr int kCompatibilityJamo = 0x3163 - 0x3131 + 1;

// The compatibility jamo of each initial and final (the vowels are U+314F on).
constexpr char32_t kInitialJamo[kInitials] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                              0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                              0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char32_t kFinalJamo[kFinals] = {
    0,      0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E,
    0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

// A code point of the Basic Multilingual Plane from U+0800 on, in UTF-8.
std::string Utf8Of(char32_t code) {
  return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
          static_cast<char>(0x80 | (code & 0x3F))};
}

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

// The compatibility jamo U+3131 to U+3163, two bytes each (made apart from
// the syllables: only the letter tables' readers ask for them).
struct JamoTable {
  std::array<char, std::size_t{2} * kCompatibilityJamo> bytes{};
  JamoTable() {
    for (int k = 0; k < kCompatibilityJamo; ++k) {
      const std::string cp = Utf8ToCp949(Utf8Of(static_cast<char32_t>(0x3131 + k)));
      if (cp.size() != 2) continue;
      bytes[2 * static_cast<std::size_t>(k)] = cp[0];
      bytes[2 * static_cast<std::size_t>(k) + 1] = cp[1];
    }
  }
};

std::string_view Jamo(char32_t code) {
  static const JamoTable table;
  return {table.bytes.data() + 2 * static_cast<std::ptrdiff_t>(code - 0x3131), 2};
}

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

std::string_view InitialJamo(int initial) { return Jamo(kInitialJamo[initial]); }
std::string_view VowelJamo(int vowel) { return Jamo(static_cast<char32_t>(0x314F + vowel)); }
std::string_view FinalJamo(int final) { return final == 0 ? std::string_view() : Jamo(kFinalJamo[final]); }

}  // namespace zuvin::hangul

// Byte counting for line counts of large texts (tables, input batches).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuvin {

// How many bytes of `text` equal `ch`.
inline std::size_t CountByte(std::string_view text, char ch) {
  std::size_t n = 0, i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a step: each match takes one from a byte lane's
  // counter (a match compares as 0xFF, that is -1), and the lanes are
  // summed before any of them could wrap.
  const __m128i pattern = _mm_set1_epi8(ch);
  while (i + 16 <= text.size()) {
    __m128i lanes = _mm_setzero_si128();
    const std::size_t steps = std::min<std::size_t>((text.size() - i) / 16, 255);
    for (std::size_t k = 0; k < steps; ++k, i += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, pattern));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    n += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
#else
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(ch);
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    const std::uint64_t x = w ^ pattern;  // a zero byte where `ch` is
    // The high bit of each byte that is zero, and of no other.
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    // One bit at the top of each such byte: moved down and summed into the
    // top byte by the multiplication.
    n += static_cast<std::size_t>(((zero >> 7) * 0x0101010101010101ULL) >> 56);
  }
#endif
  for (; i < text.size(); ++i) n += text[i] == ch;
  return n;
}

}  // namespace zuvin

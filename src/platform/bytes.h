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

// A key's sign in 16 bits, made of its length, its first three bytes and
// its last three: a bit set for each key of a set turns away most other
// texts with a look at a few bytes (the set of lookups that filters before
// an exact one).
inline unsigned KeySign(std::string_view key) {
  const std::size_t n = key.size();
  auto b = [&](std::size_t k) { return std::uint64_t{static_cast<unsigned char>(key[k])}; };
  std::uint64_t first = 0, last = 0;
  if (n >= 3) {
    first = b(0) << 16 | b(1) << 8 | b(2);
    last = b(n - 1) << 16 | b(n - 2) << 8 | b(n - 3);
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      first = first << 8 | b(k);
      last = last << 8 | b(n - 1 - k);
    }
  }
  const std::uint64_t h = first * 0x9E3779B97F4A7C15ULL ^ last * 0xC2B2AE3D27D4EB4FULL ^ n * 0x165667B19E3779F9ULL;
  return static_cast<unsigned>(h >> 48);
}

}  // namespace zuvin

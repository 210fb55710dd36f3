// Byte counting for line counts of large texts (tables, input batches).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace zuvin {

// How many bytes of `text` equal `ch`, eight bytes at a step.
inline std::size_t CountByte(std::string_view text, char ch) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(ch);
  std::size_t n = 0, i = 0;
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
  for (; i < text.size(); ++i) n += text[i] == ch;
  return n;
}

}  // namespace zuvin

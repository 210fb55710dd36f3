#include "tablestore/source_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/codec.h"

// The hash is compiled in, from the header alone.
#define XXH_INLINE_ALL
#include <xxhash.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuvin {
namespace {

constexpr bool IsTrail(unsigned char t) {
  return (t >= 0x41 && t <= 0x5A) || (t >= 0x61 && t <= 0x7A) || (t >= 0x81 && t <= 0xFE);
}

std::size_t LineAt(std::string_view text, std::size_t at) {
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace

bool IsCp949Text(std::string_view text, std::size_t* bad_at) {
  // The bytes that may follow a lead byte, built once.
  static constexpr auto kTrail = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = IsTrail(static_cast<unsigned char>(c));
    return t;
  }();
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* p = begin;
  const auto* const end = begin + text.size();
  // Checks the characters from p (the start of one) while they start
  // before `stop`.
  auto check = [&](const unsigned char* stop) {
    while (p < stop) {
      const unsigned char c = *p;
      if (c < 0x80) {
        ++p;
      } else if (c != 0x80 && c != 0xFF && end - p >= 2 && kTrail[p[1]]) {
        p += 2;
      } else {
        if (bad_at) *bad_at = static_cast<std::size_t>(p - begin);
        return false;
      }
    }
    return true;
  };
#if defined(__SSE2__)
  // Sixty-four bytes at a step while they hold ASCII and bytes A1..FE
  // alone (KS X 1001 pairs, the bulk of a table) and every run of the
  // latter pairs up: a run's bytes are lead, trail, lead, ... from its
  // start, so a run of odd length followed by ASCII ends in a lead whose
  // trail is that ASCII byte, which the character check looks at. A run
  // that reaches the end of the block goes on in the next.
  const __m128i above_a0 = _mm_set1_epi8(static_cast<char>(0xA0));  // as signed bytes
  const __m128i below_ff = _mm_set1_epi8(static_cast<char>(0xFF));
  constexpr std::uint64_t kEven = 0x5555555555555555ULL;
  while (end - p >= 64) {
    std::uint64_t high = 0, ks = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      high |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(b))) << (16 * k);
      const __m128i in_ks = _mm_and_si128(_mm_cmpgt_epi8(b, above_a0), _mm_cmplt_epi8(b, below_ff));
      ks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(in_ks))) << (16 * k);
    }
    const std::uint64_t starts = high & ~(high << 1);
    const std::uint64_t even_ends = (high + (starts & kEven)) & ~high;
    const std::uint64_t odd_ends = (high + (starts & ~kEven)) & ~high;
    const std::uint64_t odd_runs = (even_ends & ~kEven) | (odd_ends & kEven);
    if (high != ks || odd_runs != 0) {
      if (!check(p + 64)) return false;
      continue;
    }
    // A run to the end of the block of odd length ends in a lead.
    p += 64 - (std::countl_one(high) & 1);
  }
#endif
  return check(end);
}

std::uint64_t ContentHash(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

bool ContentHashOfFile(const std::string& path, std::size_t most, std::uint64_t* hash) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // One block of memory, used again for each: a large file costs no more
  // memory than a small one.
  constexpr std::size_t kBlock = std::size_t{64} << 10;
  const std::unique_ptr<char[]> block(new char[kBlock]);
  XXH3_state_t state;
  XXH3_64bits_reset(&state);
  std::size_t total = 0;
  bool ok = true;
  while (true) {
    const ssize_t n = read(fd, block.get(), kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
    if (total > most) {
      ok = false;
      break;
    }
    XXH3_64bits_update(&state, block.get(), static_cast<std::size_t>(n));
  }
  close(fd);
  if (ok) *hash = XXH3_64bits_digest(&state);
  return ok;
}

std::string TableText(std::string&& raw, SourceNote* note) {
  const std::uint64_t hash = ContentHash(raw);
  return TableText(std::move(raw), hash, note);
}

std::string TableText(std::string&& raw, std::uint64_t content_hash, SourceNote* note) {
  *note = {};
  note->content_hash = content_hash;
  // Old Macintosh line ends: a text of lone CRs has its lines all the same.
  if (raw.find('\n') == std::string::npos && raw.find('\r') != std::string::npos)
    std::replace(raw.begin(), raw.end(), '\r', '\n');
  if (IsAscii(raw)) return std::move(raw);
  std::string_view text = raw;
  const bool bom = text.substr(0, 3) == "\xEF\xBB\xBF";
  if (bom) text.remove_prefix(3);
  if (IsValidUtf8(text)) {
    note->utf8 = true;
    if (bom) raw.erase(0, 3);
    return std::move(raw);
  }
  // Code page 949; in a text that is neither, what is no character of it
  // becomes U+FFFD, its first line noted.
  std::string utf8 = Cp949ToUtf8(raw);
  // Only a text with a replacement character can hold a bad line (code
  // page 949 has no such character of its own).
  std::size_t bad_at = 0;
  if (utf8.find("\xEF\xBF\xBD") != std::string::npos && !IsCp949Text(raw, &bad_at))
    note->bad_line = LineAt(raw, bad_at);
  return utf8;
}

}  // namespace zuvin

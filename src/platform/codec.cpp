#include "platform/codec.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <memory>

namespace zuvin {
namespace {

// One converter per direction and thread: iconv_open is far too costly to
// run per text.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  iconv_t get() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    return cd_;
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

 private:
  iconv_t cd_;
};

}  // namespace

std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t* cp) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) {
    *cp = c;
    return 1;
  }
  std::size_t n;
  char32_t v;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    v = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return n;
}

void AppendUtf8(std::string& out, char32_t v) {
  if (v < 0x80) {
    out += static_cast<char>(v);
  } else if (v < 0x800) {
    out += static_cast<char>(0xC0 | (v >> 6));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    out += static_cast<char>(0xE0 | (v >> 12));
    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (v & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (v >> 18));
    out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (v & 0x3F));
  }
}

namespace {

// The 11,172 modern syllables, the bulk of every Korean text, are mapped by
// tables instead of iconv: the 2,350 of KS X 1001 sit at B0A1..C8FE in
// syllable order (their list is built in), the other 8,822 fill the
// extended area from 8141 in the same order. iconv is loaded only for the
// other characters.
// The 2,350 syllables of KS X 1001, in code order, as syllable indexes.
constexpr std::uint16_t kKsSyllables[2350] = {
#include "platform/ksx1001_syllables.inc"
};

// Built by the compiler: a run pays nothing to set them up.
struct HangulTables {
  std::uint16_t to_cp[11172] = {};     // syllable index -> code
  std::uint16_t ks_index[2350] = {};   // (lead-B0)*94+(trail-A1) -> syllable index
  std::uint16_t ext_index[8822] = {};  // extended ordinal -> syllable index
  bool ok = false;

  constexpr HangulTables() {
    const std::uint16_t* ks = kKsSyllables;
    bool is_ks[11172] = {};
    for (int k = 0; k < 2350; ++k) {
      int s = ks[k];
      ks_index[k] = static_cast<std::uint16_t>(s);
      is_ks[s] = true;
      to_cp[s] = static_cast<std::uint16_t>(((0xB0 + k / 94) << 8) | (0xA1 + k % 94));
    }
    int ordinal = 0;
    for (int s = 0; s < 11172; ++s) {
      if (is_ks[s]) continue;
      ext_index[ordinal] = static_cast<std::uint16_t>(s);
      to_cp[s] = ExtendedCode(ordinal);
      ++ordinal;
    }
    ok = ordinal == 8822;
  }

  // Trail bytes 41-5A, 61-7A, then 81-FE (leads 81-A0) or 81-A0 (leads A1-C6).
  static constexpr std::uint16_t ExtendedCode(int ordinal) {
    int lead, t;
    if (ordinal < 32 * 178) {
      lead = 0x81 + ordinal / 178;
      t = ordinal % 178;
    } else {
      ordinal -= 32 * 178;
      lead = 0xA1 + ordinal / 84;
      t = ordinal % 84;
    }
    int trail = t < 26 ? 0x41 + t : t < 52 ? 0x61 + (t - 26) : 0x81 + (t - 52);
    return static_cast<std::uint16_t>((lead << 8) | trail);
  }

  // Syllable index of a code, or -1.
  constexpr int FromCode(unsigned char lead, unsigned char trail) const {
    if (lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1 && trail <= 0xFE)
      return ks_index[(lead - 0xB0) * 94 + (trail - 0xA1)];
    int t;
    if (trail >= 0x41 && trail <= 0x5A)
      t = trail - 0x41;
    else if (trail >= 0x61 && trail <= 0x7A)
      t = 26 + trail - 0x61;
    else if (trail >= 0x81 && trail <= 0xFE)
      t = 52 + trail - 0x81;
    else
      return -1;
    int ordinal;
    if (lead >= 0x81 && lead <= 0xA0) {
      ordinal = (lead - 0x81) * 178 + t;
    } else if (lead >= 0xA1 && lead <= 0xC6 && t < 84) {
      ordinal = 32 * 178 + (lead - 0xA1) * 84 + t;
    } else {
      return -1;
    }
    return ordinal < 8822 ? ext_index[ordinal] : -1;
  }
};

const HangulTables& Hangul() {
  static constexpr HangulTables tables;
  return tables;
}

// Converts one character (or one run) with iconv; false when it has no form.
bool ConvertRun(Converter& conv, std::string_view in, std::string& out) {
  char buf[64];
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  iconv_t cd = conv.get();
  while (left > 0) {
    char* dst = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

// What a byte of a UTF-16 or UTF-32 code unit cut short stands for, among
// the code units (see UnitForm): beyond every code unit.
constexpr std::uint64_t CutUnitByteKey(unsigned char byte) { return (std::uint64_t{2} << 32) + byte; }

// The forms WideDecoder writes for a code unit that is no character and
// for a byte of a unit cut short (see there).
void AppendUnitForm(std::string& out, std::uint32_t unit) {
  if (unit <= 0xFFFF) {
    AppendUtf8(out, unit);  // a surrogate: ED A0..BF 80..BF
    return;
  }
  out += '\xFE';
  for (int shift = 30; shift >= 0; shift -= 6) out += static_cast<char>(0x80 | ((unit >> shift) & 0x3F));
}

void AppendCutByteForm(std::string& out, unsigned char byte) {
  out += '\xFF';
  out += static_cast<char>(0x80 | (byte >> 6));
  out += static_cast<char>(0x80 | (byte & 0x3F));
}

// The length of such a form at s[i], with what it stands for (a code unit,
// or CutUnitByteKey of the byte); 0 when none begins there.
std::size_t UnitForm(std::string_view s, std::size_t i, std::uint64_t* key) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  auto continuation = [&](std::size_t k) { return (b(k) & 0xC0) == 0x80; };
  const unsigned char c = b(i);
  if (c == 0xED && s.size() - i >= 3 && b(i + 1) >= 0xA0 && b(i + 1) <= 0xBF && continuation(i + 2)) {
    *key = 0xD000u | (b(i + 1) & 0x3Fu) << 6 | (b(i + 2) & 0x3Fu);
    return 3;
  }
  if (c == 0xFE && s.size() - i >= 7) {
    std::uint64_t v = 0;
    for (std::size_t k = 1; k <= 6; ++k) {
      if (!continuation(i + k)) return 0;
      v = v << 6 | (b(i + k) & 0x3Fu);
    }
    if (v <= 0x10FFFF || v > 0xFFFFFFFFu) return 0;
    *key = v;
    return 7;
  }
  if (c == 0xFF && s.size() - i >= 3 && b(i + 1) >= 0x80 && b(i + 1) <= 0x83 && continuation(i + 2)) {
    *key = CutUnitByteKey(static_cast<unsigned char>((b(i + 1) & 0x3u) << 6 | (b(i + 2) & 0x3Fu)));
    return 3;
  }
  return 0;
}

}  // namespace

namespace {

// Text of ASCII and Hangul syllables alone, the usual case, in one pass
// into a buffer of the right size; false (nothing written) otherwise.
bool Utf8ToCp949Plain(std::string_view utf8, std::string* out) {
  const HangulTables& h = Hangul();
  if (!h.ok) return false;
  bool plain = true;
  // Never longer: 1 -> 1, 3 -> 2. Written straight into the string's room.
  auto convert = [&](char* room, std::size_t) -> std::size_t {
    char* o = room;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
      unsigned char c = *p;
      if (c < 0x80) {
        *o++ = static_cast<char>(c);
        ++p;
        continue;
      }
      // U+AC00..U+D7A3 is EA B0 80 .. ED 9E A3: a three-byte lead (E0..EF),
      // two continuation bytes, and the code point in the range. The three
      // bytes are read as one little-endian word where four are there.
      std::uint32_t v;
      if (end - p >= 4) {
        std::memcpy(&v, p, 4);
      } else if (end - p == 3) {
        v = c | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16;
      } else {
        plain = false;
        return 0;
      }
      if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
      const std::uint32_t index = ((v & 0x0Fu) << 12 | (v >> 2 & 0x0FC0u) | (v >> 16 & 0x3Fu)) - 0xAC00u;
      if ((v & 0x00C0C0F0u) != 0x008080E0u || index > 0xD7A3u - 0xAC00u) {
        plain = false;
        return 0;
      }
      std::uint16_t code = h.to_cp[index];
      o[0] = static_cast<char>(code >> 8);
      o[1] = static_cast<char>(code & 0xFF);
      o += 2;
      p += 3;
    }
    return static_cast<std::size_t>(o - room);
  };
#if defined(__cpp_lib_string_resize_and_overwrite)
  out->resize_and_overwrite(utf8.size(), convert);
#else
  // A short text (a word, most lines) is made in place on the stack and
  // copied in: growing the string would first fill it with zeros.
  constexpr std::size_t kRoom = 256;
  if (utf8.size() <= kRoom) {
    char room[kRoom];
    out->assign(room, convert(room, utf8.size()));
  } else {
    out->resize(utf8.size());
    out->resize(convert(out->data(), out->size()));
  }
#endif
  return plain;
}

// The code point of every pair of bytes that is a syllable or a jamo of
// code page 949 (0 for any other pair), by (lead - 0x81) * 256 + trail:
// one look-up a character for the bulk of a table's text. Built by the
// compiler, as the tables above.
struct PairTable {
  std::uint16_t code[std::size_t{0x7E} * 256] = {};

  constexpr PairTable() {
    const HangulTables h;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
      for (int trail = 0x41; trail <= 0xFE; ++trail) {
        const int s = h.ok ? h.FromCode(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)) : -1;
        std::uint16_t c = 0;
        if (s >= 0) c = static_cast<std::uint16_t>(0xAC00 + s);
        // The jamo row (A4A1 to A4FE) is the compatibility jamo in their order.
        if (lead == 0xA4 && trail >= 0xA1) c = static_cast<std::uint16_t>(0x3131 + trail - 0xA1);
        code[static_cast<std::size_t>(lead - 0x81) * 256 + static_cast<std::size_t>(trail)] = c;
      }
  }
};

const std::uint16_t* SimplePairs() {
  static constexpr PairTable pairs;
  return pairs.code;
}

// Appends the text from `at` on while it is ASCII, syllables and jamo;
// returns where it stopped (the end, or a character of another kind).
std::size_t AppendCp949AsUtf8Run(std::string_view cp949, std::size_t at, std::string* out) {
  const std::uint16_t* pairs = SimplePairs();
  const std::size_t before = out->size();
  const std::size_t rest = cp949.size() - at;
  // 1 -> 1, 2 -> 3, and room for a block of 16 written whole at the end.
  constexpr std::size_t kBlock = 16;
  out->resize(before + rest + rest / 2 + kBlock);
  char* o = out->data() + before;
  const auto* const begin = reinterpret_cast<const unsigned char*>(cp949.data());
  const auto* p = begin + at;
  const auto* end = begin + cp949.size();
  while (p < end) {
#if defined(__SSE2__)
    // Sixteen bytes at a step: all of them copied, as many kept as are
    // ASCII before the first that is not.
    if (end - p >= static_cast<std::ptrdiff_t>(kBlock)) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b);
      const auto high = static_cast<unsigned>(_mm_movemask_epi8(b));
      const int ascii = high == 0 ? static_cast<int>(kBlock) : std::countr_zero(high);
      o += ascii;
      p += ascii;
      if (high == 0) continue;
    } else {
      while (p < end && *p < 0x80) *o++ = static_cast<char>(*p++);
      if (p == end) break;
    }
#else
    if (*p < 0x80) {
      *o++ = static_cast<char>(*p++);
      continue;
    }
#endif
    const unsigned char c = *p;
    if (end - p < 2 || c == 0x80 || c == 0xFF) break;
    const char32_t cp = pairs[static_cast<std::size_t>(c - 0x81) * 256 + p[1]];
    if (cp == 0) break;
    o[0] = static_cast<char>(0xE0 | (cp >> 12));
    o[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    o[2] = static_cast<char>(0x80 | (cp & 0x3F));
    o += 3;
    p += 2;
  }
  out->resize(static_cast<std::size_t>(o - out->data()));
  return static_cast<std::size_t>(p - begin);
}

}  // namespace

std::string Utf8ToCp949(std::string_view utf8, std::vector<EncodeProblem>* problems, std::size_t first_line) {
  std::string out;
  Utf8ToCp949(utf8, &out, problems, first_line);
  return out;
}

bool Utf8ToCp949(std::string_view utf8, std::string* into, std::vector<EncodeProblem>* problems,
                 std::size_t first_line) {
  if (Utf8ToCp949Plain(utf8, into)) return true;
  std::string& out = *into;
  out.clear();
  out.reserve(utf8.size());
  std::size_t line = first_line, column = 1;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // ASCII passes straight through; the common case costs nothing.
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      if (c == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
      continue;
    }
    char32_t cp = 0;
    std::size_t n = DecodeUtf8(utf8, i, &cp);
    if (n == 0) {
      const auto byte = static_cast<unsigned char>(utf8[i]);
      if (problems) problems->push_back({byte, line, column, true});
      ++i;
      ++column;
      continue;
    }
    if (cp >= 0xAC00 && cp <= 0xD7A3 && Hangul().ok) {
      std::uint16_t code = Hangul().to_cp[cp - 0xAC00];
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
      i += n;
      ++column;
      continue;
    }
    // Safe per thread: this thread's iconv handle, opened at the first such
    // character and reset at each use, so it carries nothing between texts.
    thread_local Converter conv("CP949", "UTF-8");
    std::size_t before = out.size();
    if (!conv.ok() || !ConvertRun(conv, utf8.substr(i, n), out)) {
      out.resize(before);
      if (problems) problems->push_back({cp, line, column});
    }
    i += n;
    ++column;
  }
  return false;
}

std::string Cp949ToUtf8(std::string_view cp949) {
  std::string out;
  AppendCp949AsUtf8(cp949, &out);
  return out;
}

void AppendCp949AsUtf8(std::string_view cp949, std::string* into) {
  if (IsAscii(cp949)) {
    into->append(cp949);  // the same in both
    return;
  }
  std::string& out = *into;
  out.reserve(out.size() + cp949.size() * 3 / 2);
  std::size_t i = 0;
  // Runs of ASCII, syllables and jamo at full speed; what stops a run is
  // taken on its own here.
  while ((i = AppendCp949AsUtf8Run(cp949, i, into)) < cp949.size()) {
    unsigned char c = static_cast<unsigned char>(cp949[i]);
    if (i + 1 < cp949.size() && c >= 0x81 && c <= 0xFE) {
      // Safe per thread: this thread's iconv handle, opened at the first
      // such character and reset at each use, so it carries nothing between
      // texts.
      thread_local Converter conv("UTF-8", "CP949");
      std::size_t before = out.size();
      if (conv.ok() && ConvertRun(conv, cp949.substr(i, 2), out)) {
        i += 2;
        continue;
      }
      out.resize(before);
    }
    AppendUtf8(out, 0xFFFD);
    ++i;
  }
}

bool IsAscii(std::string_view text) {
  // Every byte's top bit, gathered eight bytes at a step without a branch.
  std::uint64_t high = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    high |= word;
  }
  for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
  return (high & 0x8080808080808080ULL) == 0;
}

namespace {

// Checks the characters from `from` (the start of one) while they start
// before `stop`; *end is where the next one starts. ASCII and three-byte
// forms are checked in place, four bytes read as one little-endian word
// while four are left: a three-byte form (lead E0..EF, two continuation
// bytes) is valid unless it is an overlong E0 80..9F or a surrogate
// ED A0..BF, told apart by the lead's low four bits and bit 5 of the second
// byte. The rest, and the last bytes of the text, go to the decoder.
bool ValidUtf8Stretch(std::string_view text, std::size_t from, std::size_t stop, std::size_t* end) {
  const char* const begin = text.data();
  const char* p = begin + from;
  const char* const last = begin + std::min(stop, text.size());
  const char* const text_end = begin + text.size();
  while (p < last) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      ++p;
      continue;
    }
    if (text_end - p >= 4) {
      std::uint32_t v;
      std::memcpy(&v, p, 4);
      if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
      const std::uint32_t t = v & 0x200Fu;
      if ((v & 0x00C0C0F0u) == 0x008080E0u && t != 0x0000u && t != 0x200Du) {
        p += 3;
        continue;
      }
    }
    char32_t cp;
    const std::size_t n = DecodeUtf8(text, static_cast<std::size_t>(p - begin), &cp);
    if (n == 0) return false;
    p += n;
  }
  *end = static_cast<std::size_t>(p - begin);
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
#if defined(__SSE2__)
  // Sixteen bytes at a step while they hold ASCII and three-byte forms
  // alone (all of Hangul): the continuation bytes must be exactly the two
  // after each lead, the second byte after E0 at least A0 and after ED below
  // A0. A lead near the end of a block carries its expectations into the
  // next. A block that holds anything else, or breaks a rule, is checked
  // character by character from the start of the character it begins in;
  // the steps go on after it.
  const __m128i below_cont = _mm_set1_epi8(static_cast<char>(0xC0));  // 80..BF are below, as signed bytes
  const __m128i above_e0_less = _mm_set1_epi8(static_cast<char>(0xDF));
  const __m128i below_f0 = _mm_set1_epi8(static_cast<char>(0xF0));
  const __m128i above_a0_less = _mm_set1_epi8(static_cast<char>(0x9F));
  const __m128i e0 = _mm_set1_epi8(static_cast<char>(0xE0));
  const __m128i ed = _mm_set1_epi8(static_cast<char>(0xED));
  while (true) {
    unsigned carry = 0, e0_carry = 0, ed_carry = 0;
    while (i + 16 <= n) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      const unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(b)) ^ 0xFFFFu;
      const unsigned cont = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(b, below_cont)));
      const unsigned lead = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(b, above_e0_less), _mm_cmplt_epi8(b, below_f0))));
      if ((ascii | cont | lead) != 0xFFFFu) break;
      const unsigned expected = (lead << 1) | (lead << 2) | carry;
      if (cont != (expected & 0xFFFFu)) break;
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(b, above_a0_less))) & cont;
      const unsigned after_e0 = ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, e0))) << 1) | e0_carry);
      const unsigned after_ed = ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, ed))) << 1) | ed_carry);
      if ((after_e0 & 0xFFFFu & ~high) != 0 || (after_ed & 0xFFFFu & high) != 0) break;
      carry = expected >> 16;
      e0_carry = after_e0 >> 16;
      ed_carry = after_ed >> 16;
      i += 16;
    }
    // The character the block begins in started one byte back (a lead last
    // in the block before) or two (a lead last but one).
    const std::size_t from = i - (carry == 0b11u ? 1 : carry == 0b01u ? 2 : 0);
    if (!ValidUtf8Stretch(text, from, i + 16, &i)) return false;
    if (i >= n) return true;
  }
#else
  return ValidUtf8Stretch(text, 0, n, &i);
#endif
}

std::size_t CountBadUtf8(std::string_view text, bool last, std::size_t* used) {
  std::size_t bad = 0, i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (!last && n - i < 4) break;  // may go on in the next block
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp;
    const std::size_t len = DecodeUtf8(text, i, &cp);
    if (len == 0) {
      ++bad;
      ++i;
    } else {
      i += len;
    }
  }
  if (used) *used = i;
  return bad;
}

namespace {

// Which two-byte sequences are code page 949 characters, by lead * 256 +
// trail: the system converter's answer for each, taken once.
const std::vector<bool>& Cp949Pairs() {
  static const std::vector<bool> pairs = [] {
    std::vector<bool> v(1 << 16, false);
    Converter conv("UTF-8", "CP949");
    std::string out;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
      for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        bool ok =
            Hangul().ok && Hangul().FromCode(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)) >= 0;
        if (!ok && conv.ok()) {
          out.clear();
          ok = ConvertRun(conv, std::string_view(pair, 2), out);
        }
        v[lead << 8 | trail] = ok;
      }
    return v;
  }();
  return pairs;
}

}  // namespace

std::size_t CountBadCp949(std::string_view text, bool last, std::size_t* used) {
  const std::vector<bool>& pairs = Cp949Pairs();
  std::size_t bad = 0, i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (i + 1 == n && !last && c >= 0x81 && c <= 0xFE) break;  // may go on in the next block
    if (i + 1 < n && pairs[static_cast<std::size_t>(c) << 8 | static_cast<unsigned char>(text[i + 1])]) {
      i += 2;
      continue;
    }
    ++bad;
    ++i;
  }
  if (used) *used = i;
  return bad;
}

std::size_t Utf8Columns(std::string_view utf8, bool code_units) {
  std::size_t columns = 0;
  if (IsValidUtf8(utf8)) {
    for (const char c : utf8) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
  }
  for (std::size_t i = 0; i < utf8.size(); ++columns) i += Utf8CharLength(utf8, i, code_units);
  return columns;
}

std::size_t Utf8CharLength(std::string_view s, std::size_t i, bool code_units) {
  if (static_cast<unsigned char>(s[i]) < 0x80) return 1;
  char32_t cp;
  std::uint64_t unit;
  std::size_t n = DecodeUtf8(s, i, &cp);
  if (n == 0 && code_units) n = UnitForm(s, i, &unit);
  return n == 0 ? 1 : n;
}

std::string DescribeProblem(const EncodeProblem& p) {
  char head[48];
  std::string s;
  if (p.code_unit) {
    std::snprintf(head, sizeof head, "code unit 0x%04X", static_cast<unsigned>(p.codepoint));
    s = head;
  } else if (p.invalid_utf8) {
    std::snprintf(head, sizeof head, "byte 0x%02X", static_cast<unsigned>(p.codepoint));
    s = head;
  } else {
    std::snprintf(head, sizeof head, "U+%04X", static_cast<unsigned>(p.codepoint));
    s = head;
    s += " '";
    AppendUtf8(s, p.codepoint);
    s += "'";
  }
  s += " at line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
  return s;
}

std::string Cp949(std::string_view utf8) { return Utf8ToCp949(utf8); }

WideForm WideFormOfMark(std::string_view head) {
  using namespace std::string_view_literals;
  if (head.starts_with("\x00\x00\xFE\xFF"sv)) return WideForm::kUtf32Be;
  if (head.starts_with("\xFF\xFE\x00\x00"sv)) return WideForm::kUtf32Le;
  if (head.starts_with("\xFE\xFF"sv)) return WideForm::kUtf16Be;
  if (head.starts_with("\xFF\xFE"sv)) return WideForm::kUtf16Le;
  return WideForm::kNone;
}

std::string_view ByteOrderMark(WideForm form) {
  using namespace std::string_view_literals;
  switch (form) {
    case WideForm::kUtf16Le:
      return "\xFF\xFE"sv;
    case WideForm::kUtf16Be:
      return "\xFE\xFF"sv;
    case WideForm::kUtf32Le:
      return "\xFF\xFE\x00\x00"sv;
    case WideForm::kUtf32Be:
      return "\x00\x00\xFE\xFF"sv;
    case WideForm::kNone:
      break;
  }
  return {};
}

std::string_view WideFormName(WideForm form) {
  return form == WideForm::kUtf32Le || form == WideForm::kUtf32Be ? "UTF-32" : "UTF-16";
}

namespace {

bool IsUtf32(WideForm form) { return form == WideForm::kUtf32Le || form == WideForm::kUtf32Be; }
bool IsBigEndian(WideForm form) { return form == WideForm::kUtf16Be || form == WideForm::kUtf32Be; }

}  // namespace

void WideDecoder::Decode(std::string_view bytes, bool last, std::string* out) {
  const std::size_t size = IsUtf32(form_) ? 4 : 2;
  const bool big = IsBigEndian(form_);
  auto read = [&](const unsigned char* p) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < size; ++k)
      v |= static_cast<std::uint32_t>(p[big ? k : size - 1 - k]) << (8 * (size - 1 - k));
    return v;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0;
  if (carried_ > 0) {
    while (carried_ < size && i < bytes.size()) carry_[carried_++] = p[i++];
    if (carried_ == size) {
      Unit(read(carry_), out);
      carried_ = 0;
    }
  }
  for (; bytes.size() - i >= size; i += size) Unit(read(p + i), out);
  while (i < bytes.size()) carry_[carried_++] = p[i++];
  if (!last) return;
  if (high_ != 0) AppendUnitForm(*out, high_);
  high_ = 0;
  for (std::size_t k = 0; k < carried_; ++k) AppendCutByteForm(*out, carry_[k]);
  carried_ = 0;
}

void WideDecoder::Unit(std::uint32_t unit, std::string* out) {
  const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
  if (IsUtf32(form_)) {
    if (surrogate || unit > 0x10FFFF)
      AppendUnitForm(*out, unit);
    else
      AppendUtf8(*out, unit);
    return;
  }
  if (high_ != 0) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(*out, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
      high_ = 0;
      return;
    }
    AppendUnitForm(*out, high_);
    high_ = 0;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF)
    high_ = unit;
  else if (surrogate)
    AppendUnitForm(*out, unit);
  else
    AppendUtf8(*out, unit);
}

void AppendWide(std::string_view utf8, WideForm form, std::string* out) {
  const bool wide32 = IsUtf32(form);
  const bool big = IsBigEndian(form);
  const std::size_t size = wide32 ? 4 : 2;
  auto put_unit = [&](std::uint32_t u) {
    for (std::size_t k = 0; k < size; ++k) {
      const std::size_t shift = 8 * (big ? size - 1 - k : k);
      *out += static_cast<char>((u >> shift) & 0xFF);
    }
  };
  auto put = [&](char32_t cp) {
    if (!wide32 && cp >= 0x10000) {
      cp -= 0x10000;
      put_unit(0xD800 + (cp >> 10));
      put_unit(0xDC00 + (cp & 0x3FF));
    } else {
      put_unit(cp);
    }
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      put_unit(c);
      ++i;
      continue;
    }
    char32_t cp;
    std::size_t n = DecodeUtf8(utf8, i, &cp);
    if (n > 0) {
      put(cp);
      i += n;
      continue;
    }
    std::uint64_t unit = 0;
    n = UnitForm(utf8, i, &unit);
    if (n > 0 && unit >= CutUnitByteKey(0))
      *out += static_cast<char>(unit - CutUnitByteKey(0));
    else if (n > 0 && (wide32 || unit <= 0xFFFF))
      put_unit(static_cast<std::uint32_t>(unit));
    else
      put(0xFFFD);
    i += n > 0 ? n : 1;
  }
}

}  // namespace zuvin

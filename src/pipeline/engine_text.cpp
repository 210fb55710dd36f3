#include "pipeline/engine_text.h"

#include <cstring>

#include "platform/hangul.h"

namespace zuvin {
namespace {

constexpr char32_t kFirstCode = 0x100000;  // plane 16, the last private-use plane
constexpr unsigned char kPlane16Lead = 0xF4;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool HasByte(std::string_view text, unsigned char byte) {
  return !text.empty() && std::memchr(text.data(), byte, text.size()) != nullptr;
}

// The bytes of the character (valid UTF-8) whose lead is `c`.
std::size_t Utf8Size(unsigned char c) { return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

// What a UTF-8 text's thing that is no character is, for its message: a
// byte, or one of WideDecoder's forms (a surrogate, a value beyond
// U+10FFFF, a byte of a code unit cut short).
EncodeProblem ProblemOf(std::string_view form, std::size_t line, std::size_t column, bool kept) {
  auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(form[k])); };
  EncodeProblem p;
  p.line = line;
  p.column = column;
  p.left_out = !kept;
  if (form.size() == 1) {
    p.codepoint = b(0);
    p.invalid_utf8 = true;
  } else if (b(0) == 0xFF) {
    p.codepoint = (b(1) & 0x3) << 6 | (b(2) & 0x3F);
    p.invalid_utf8 = true;
  } else if (b(0) == 0xED) {
    p.codepoint = 0xD000 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    p.code_unit = true;
  } else {
    char32_t v = 0;
    for (std::size_t k = 1; k < form.size(); ++k) v = v << 6 | (b(k) & 0x3F);
    p.codepoint = v;
    p.code_unit = true;
  }
  return p;
}

}  // namespace

void EngineText::clear() {
  // Most lines keep nothing: the map is left alone then.
  if (!forms_.empty()) {
    forms_.clear();
    ordinals_.clear();
  }
  cp949_ = false;
}

bool EngineText::Keep(std::string_view form, std::string* out) {
  std::size_t ordinal;
  if (auto it = ordinals_.find(std::string(form)); it != ordinals_.end()) {
    ordinal = it->second;
  } else {
    if (forms_.size() == kCodes) return false;
    ordinal = forms_.size();
    forms_.emplace_back(form);
    ordinals_.emplace(std::string(form), ordinal);
  }
  zuvin::AppendUtf8(*out, kFirstCode + static_cast<char32_t>(ordinal));
  return true;
}

const std::string* EngineText::FormAt(std::string_view text, std::size_t at) const {
  if (at + 4 > text.size() || static_cast<unsigned char>(text[at]) != kPlane16Lead) return nullptr;
  char32_t cp = 0;
  if (DecodeUtf8(text, at, &cp) != 4 || cp < kFirstCode) return nullptr;
  const std::size_t ordinal = cp - kFirstCode;
  return ordinal < forms_.size() ? &forms_[ordinal] : nullptr;
}

std::string_view EngineText::FromUtf8(std::string_view utf8, std::string* room, std::vector<EncodeProblem>* problems,
                                      const Reading& how) {
  const std::string_view text = ReadUtf8(utf8, room, problems, how);
  // Hangul in decomposed form converts as the composed text does.
  if (!hangul::HasConjoiningJamo(text)) return text;
  composed_ = hangul::ComposedHangul(text);
  room->swap(composed_);
  return *room;
}

std::string_view EngineText::ReadUtf8(std::string_view utf8, std::string* room, std::vector<EncodeProblem>* problems,
                                      const Reading& how) {
  if (!how.continued) clear();
  cp949_ = false;
  if (!HasByte(utf8, kPlane16Lead) && IsValidUtf8(utf8)) return utf8;
  std::string& out = *room;
  out.clear();
  out.reserve(utf8.size() + 8);
  std::size_t line = how.line, column = how.column;
  for (std::size_t i = 0; i < utf8.size(); ++column) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      if (c == '\n') {
        ++line;
        column = 0;
      }
      continue;
    }
    char32_t cp = 0;
    std::size_t n = DecodeUtf8(utf8, i, &cp);
    if (n > 0) {
      const std::string_view character = utf8.substr(i, n);
      i += n;
      if (cp < kFirstCode) {
        out.append(character);
      } else if (!Keep(character, &out) && problems) {
        problems->push_back({cp, line, column});
      }
      continue;
    }
    n = how.code_units ? Utf8CharLength(utf8, i, true) : 1;
    const std::string_view form = utf8.substr(i, n);
    i += n;
    const bool kept = Keep(form, &out);
    if (problems) problems->push_back(ProblemOf(form, line, column, kept));
  }
  return out;
}

std::string_view EngineText::FromCp949(std::string_view cp949, std::string* room, bool continued, bool last,
                                       std::size_t* used) {
  if (!continued) clear();
  cp949_ = true;
  if (used) *used = cp949.size();
  if (IsAscii(cp949)) return cp949;
  std::string& out = *room;
  out.clear();
  // Text without damage converts at once: no byte of it gives U+FFFD.
  AppendCp949AsUtf8(cp949, &out);
  if (out.find(kReplacement) == std::string::npos) return out;
  // A lead byte and a trail byte are one character (as the rules read code
  // page 949), kept whole when they are none.
  out.clear();
  std::string one;
  std::size_t i = 0;
  while (i < cp949.size()) {
    const auto c = static_cast<unsigned char>(cp949[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const bool lead = c >= 0x81 && c <= 0xFE;
    if (lead && i + 1 == cp949.size() && !last) break;
    const auto t = i + 1 < cp949.size() ? static_cast<unsigned char>(cp949[i + 1]) : 0;
    if (lead && t >= 0x41 && t <= 0xFE) {
      const std::string_view pair = cp949.substr(i, 2);
      one.clear();
      AppendCp949AsUtf8(pair, &one);
      if (one.find(kReplacement) == std::string::npos)
        out += one;
      else
        Keep(pair, &out);  // never more than the pairs and bytes there are: a character is left
      i += 2;
      continue;
    }
    Keep(cp949.substr(i, 1), &out);
    ++i;
  }
  if (used) *used = i;
  return out;
}

void EngineText::AppendUtf8Kept(std::string_view text, std::string* out) const {
  std::size_t from = 0;
  for (std::size_t at = text.find(static_cast<char>(kPlane16Lead)); at != std::string_view::npos;
       at = text.find(static_cast<char>(kPlane16Lead), at + 1)) {
    const std::string* form = FormAt(text, at);
    if (!form) continue;
    out->append(text.substr(from, at - from));
    out->append(*form);
    from = at + 4;
    at += 3;
  }
  out->append(text.substr(from));
}

bool EngineText::AppendCp949(std::string_view text, std::string* out, std::vector<char32_t>* lost) const {
  bool whole = true;
  auto run = [&](std::string_view utf8) {
    if (utf8.empty()) return;
    scratch_problems_.clear();
    Utf8ToCp949(utf8, &scratch_, &scratch_problems_);
    out->append(scratch_);
    if (scratch_problems_.empty()) return;
    whole = false;
    if (lost)
      for (const EncodeProblem& p : scratch_problems_) lost->push_back(p.codepoint);
  };
  std::size_t from = 0;
  if (!forms_.empty()) {
    for (std::size_t at = text.find(static_cast<char>(kPlane16Lead)); at != std::string_view::npos;
         at = text.find(static_cast<char>(kPlane16Lead), at + 1)) {
      const std::string* form = FormAt(text, at);
      if (!form) continue;
      run(text.substr(from, at - from));
      out->append(*form);
      from = at + 4;
      at += 3;
    }
  }
  run(text.substr(from));
  return whole;
}

void EngineText::AppendReadable(std::string_view text, std::string* out) const {
  if (forms_.empty()) {
    out->append(text);
    return;
  }
  std::size_t from = 0;
  for (std::size_t at = text.find(static_cast<char>(kPlane16Lead)); at != std::string_view::npos;
       at = text.find(static_cast<char>(kPlane16Lead), at + 1)) {
    const std::string* form = FormAt(text, at);
    if (!form) continue;
    out->append(text.substr(from, at - from));
    // A character of the text's own (plane 16) is itself; the rest is none.
    out->append(form->size() == 4 && IsValidUtf8(*form) ? std::string_view(*form) : kReplacement);
    from = at + 4;
    at += 3;
  }
  out->append(text.substr(from));
}

std::size_t EngineText::CharWidth(std::string_view text, std::size_t at, std::size_t* size) const {
  const auto c = static_cast<unsigned char>(text[at]);
  const std::size_t n = Utf8Size(c);
  *size = n <= text.size() - at ? n : text.size() - at;
  if (c < 0x80) return 1;
  if (cp949_ && c == kPlane16Lead) {
    const std::string* form = FormAt(text, at);
    if (form && form->size() == 1) return 1;
  }
  return 2;
}

std::size_t EngineText::Cp949Width(std::string_view text) const {
  std::size_t width = 0;
  if (!cp949_ || forms_.empty()) {
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      width += c < 0x80 ? 1 : c >= 0xC0 ? 2 : 0;
    }
    return width;
  }
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) width += CharWidth(text, i, &n);
  return width;
}

}  // namespace zuvin

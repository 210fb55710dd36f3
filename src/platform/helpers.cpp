#include "platform/helpers.h"

#include <algorithm>
#include <cstring>

namespace zuvin {

void EraseByte(std::string& text, char ch) {
  char* first = static_cast<char*>(std::memchr(text.data(), ch, text.size()));
  if (!first) return;
  char* end = text.data() + text.size();
  char* to = first;
  for (const char* p = first; p != end; ++p) {
    // Without a branch: every byte is written, only the kept ones advance.
    *to = *p;
    to += *p != ch;
  }
  text.resize(static_cast<std::size_t>(to - text.data()));
}

namespace {

// The first place of `pattern` in `text` at or after `from`, or npos. The
// texts here are a word's letters and the patterns a few bytes: a plain
// walk beats the library's search, which is made for long texts.
std::size_t FindShort(std::string_view text, std::string_view pattern, std::size_t from) {
  const std::size_t m = pattern.size();
  if (m > text.size()) return std::string_view::npos;
  const char first = pattern[0];
  for (std::size_t i = from; i + m <= text.size(); ++i) {
    if (text[i] != first) continue;
    std::size_t k = 1;
    while (k < m && text[i + k] == pattern[k]) ++k;
    if (k == m) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return 0;
  auto find = [&](std::size_t from) {
    return text.size() <= 64 && pattern.size() <= 8 ? FindShort(text, pattern, from) : text.find(pattern, from);
  };
  std::size_t pos = find(0);
  if (pos == std::string::npos) return 0;
  if (pattern.size() == replacement.size()) {
    // Same length: in place. The search goes on after each replacement, so
    // it sees only bytes of the text as it was.
    std::size_t count = 0;
    while (pos != std::string::npos) {
      std::memcpy(text.data() + pos, replacement.data(), replacement.size());
      ++count;
      pos = find(pos + pattern.size());
    }
    return count;
  }
  // Safe per thread: scratch room of one call, holding nothing between calls.
  thread_local std::string out;
  out.clear();
  out.reserve(text.size() + replacement.size());
  std::size_t from = 0, count = 0;
  while (pos != std::string::npos) {
    out.append(text, from, pos - from);
    out.append(replacement);
    from = pos + pattern.size();
    ++count;
    pos = find(from);
  }
  out.append(text, from, std::string::npos);
  text.swap(out);  // the buffers trade places; both are kept
  return count;
}

bool ReplaceSuffix(std::string& text, std::string_view ending, std::string_view replacement) {
  if (text.size() < ending.size() || std::string_view(text).substr(text.size() - ending.size()) != ending) return false;
  text.replace(text.size() - ending.size(), ending.size(), replacement);
  return true;
}

}  // namespace zuvin

#include "engine/helpers.h"

#include <algorithm>
#include <cstring>

#include "engine/texts.h"
#include "platform/host.h"

namespace zuvin {

bool RemoveTocken(std::string& text, char ch, Host& host) {
  if (text.size() > 100) {
    host.ShowMessage(texts::RemoveTockenTooLong());
    return false;
  }
  EraseByte(text, ch);
  return true;
}

void EraseByte(std::string& text, char ch) {
  char* first = static_cast<char*>(std::memchr(text.data(), ch, text.size()));
  if (!first) return;
  char* end = text.data() + text.size();
  char* to = first;
  for (const char* p = first; p != end; ++p)
    if (*p != ch) *to++ = *p;
  text.resize(static_cast<std::size_t>(to - text.data()));
}

std::size_t ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return 0;
  std::size_t pos = text.find(pattern);
  if (pos == std::string::npos) return 0;
  if (pattern.size() == replacement.size()) {
    // Same length: in place. The search goes on after each replacement, so
    // it sees only bytes of the text as it was.
    std::size_t count = 0;
    while (pos != std::string::npos) {
      text.replace(pos, pattern.size(), replacement);
      ++count;
      pos = text.find(pattern, pos + pattern.size());
    }
    return count;
  }
  std::string out;
  out.reserve(text.size() + replacement.size());
  std::size_t from = 0, count = 0;
  while (pos != std::string::npos) {
    out.append(text, from, pos - from);
    out.append(replacement);
    from = pos + pattern.size();
    ++count;
    pos = text.find(pattern, from);
  }
  out.append(text, from, std::string::npos);
  text.swap(out);
  return count;
}

bool ReplaceSuffix(std::string& text, std::string_view ending, std::string_view replacement) {
  if (text.size() < ending.size() ||
      std::string_view(text).substr(text.size() - ending.size()) != ending)
    return false;
  text.replace(text.size() - ending.size(), ending.size(), replacement);
  return true;
}

}  // namespace zuvin

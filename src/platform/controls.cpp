#include "platform/controls.h"

namespace zuvin {

namespace {
unsigned char Fold(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}
}  // namespace

int CompareLinesNoCase(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int SortedInsertIndex(const std::vector<std::string>& lines, std::string_view line) {
  std::size_t lo = 0, hi = lines.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (CompareLinesNoCase(lines[mid], line) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return static_cast<int>(lo);
}

int FindPrefix(const std::vector<std::string>& lines, std::string_view prefix) {
  if (prefix.empty()) return -1;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() >= prefix.size() &&
        CompareLinesNoCase(std::string_view(lines[i]).substr(0, prefix.size()), prefix) == 0)
      return static_cast<int>(i);
  return -1;
}

}  // namespace zuvin

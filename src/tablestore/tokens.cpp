#include "tablestore/tokens.h"

#include <sys/stat.h>
#include <time.h>

#include <fstream>
#include <iterator>

namespace zuvin {

TokenList::TokenList(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && space(text[i])) ++i;
    std::size_t b = i;
    while (i < text.size() && !space(text[i])) ++i;
    if (i > b) tokens_.emplace_back(text.substr(b, i - b));
  }
  // Views into tokens_, which no longer changes.
  for (const std::string& t : tokens_) {
    set_.insert(t);
    std::size_t colon = t.find(':');
    if (colon == std::string::npos) continue;
    std::string_view v(t);
    colon_.emplace(v.substr(0, colon), v.substr(colon + 1));  // first one wins
  }
}

const std::string_view* TokenList::ColonValue(std::string_view key) const {
  auto it = colon_.find(key);
  return it == colon_.end() ? nullptr : &it->second;
}

TokenListCache& TokenListCache::Global() {
  static TokenListCache cache;
  return cache;
}

std::shared_ptr<const TokenList> TokenListCache::Get(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(path);
    if (it != entries_.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
        it->second.size == st.st_size && it->second.mtime_ns == mtime)
      return it->second.list;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return nullptr;
  auto list = std::make_shared<const TokenList>(text);
  // A version written a moment ago may change again unseen; read it anew.
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec - mtime < 100000000LL) return list;
  std::lock_guard<std::mutex> lock(mutex_);
  entries_[path] = Entry{st.st_dev, st.st_ino, st.st_size, mtime, list};
  return list;
}

}  // namespace zuvin

#include "tablestore/tokens.h"

#include "tablestore/file_cache.h"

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

std::shared_ptr<const TokenList> LoadTokenList(const std::string& dir, std::string_view file_name) {
  auto parse = [](std::string&& text, std::string_view) -> std::shared_ptr<const void> {
    return std::make_shared<const TokenList>(text);
  };
  return std::static_pointer_cast<const TokenList>(FileCache::Global().Get(dir, file_name, parse));
}

}  // namespace zuvin

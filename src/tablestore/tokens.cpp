#include "tablestore/tokens.h"

#include <algorithm>

#include "platform/bytes.h"
#include "platform/utf8.h"
#include "tablestore/file_cache.h"

namespace zuvin {

TokenList::TokenList(std::string_view text, SourceNote source, const ListLayout& layout) : source_(source) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && space(text[i])) ++i;
    // A comment runs from the mark at the start of a line to its end.
    if (layout.comment != '\0' && i < text.size() && text[i] == layout.comment &&
        (i == 0 || text[i - 1] == '\n' || text[i - 1] == '\r')) {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
      continue;
    }
    std::size_t b = i;
    while (i < text.size() && !space(text[i])) ++i;
    if (i > b) tokens_.emplace_back(text.substr(b, i - b));
  }
  if (layout.known) {
    shortfall_.no_rows = tokens_.empty();
    // The last entry, on a line that ends without a line end, may be where
    // a copy or a write stopped: it must have all its parts.
    if (!tokens_.empty() && !space(text.back()) &&
        static_cast<std::size_t>(std::count(tokens_.back().begin(), tokens_.back().end(), ':')) < layout.colons) {
      shortfall_.torn_line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
      shortfall_.fields = 1 + static_cast<std::size_t>(std::count(tokens_.back().begin(), tokens_.back().end(), ':'));
      shortfall_.needed = layout.colons + 1;
      shortfall_.torn_text = utf8::CutToWidth(tokens_.back(), 40);
    }
  }
  // Views into tokens_, which no longer changes; each table at least twice
  // as large as what it holds.
  std::size_t colons = 0;
  for (const std::string& t : tokens_) colons += t.find(':') != std::string::npos;
  auto room = [](std::size_t keys) {
    std::size_t size = 16;
    while (size < keys * 2) size <<= 1;
    return size;
  };
  tokens_index_.slots.resize(room(tokens_.size()));
  colon_index_.slots.resize(room(colons));
  colon_index_.entries.reserve(colons);
  for (std::size_t n = 0; n < tokens_.size(); ++n) {
    const std::string_view v(tokens_[n]);
    Insert(tokens_index_, v, static_cast<std::uint32_t>(n));
    const std::size_t colon = v.find(':');
    if (colon == std::string_view::npos) continue;
    // The first one wins.
    const auto k = static_cast<std::uint32_t>(colon_index_.entries.size());
    colon_index_.entries.push_back({v.substr(0, colon), v.substr(colon + 1)});
    if (!Insert(colon_index_, colon_index_.entries.back().key, k)) colon_index_.entries.pop_back();
  }
}

std::uint64_t TokenList::Hash(std::string_view key) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a: keys are short
  for (unsigned char ch : key) h = (h ^ ch) * 1099511628211ULL;
  return h ^ (h >> 29);
}

namespace {

// What a key of two bytes or more begins with, in 16 bits: its first
// character when that is one of three bytes (a Hangul syllable), else its
// first two bytes.
unsigned Head(std::string_view key) {
  const int code = utf8::Code3At(key, 0);
  if (code >= 0) return static_cast<unsigned>(code);
  return static_cast<unsigned char>(key[0]) << 8 | static_cast<unsigned char>(key[1]);
}

}  // namespace

bool TokenList::Insert(Index& index, std::string_view key, std::uint32_t n) {
  const std::size_t mask = index.slots.size() - 1;
  std::size_t s = Hash(key) & mask;
  for (; index.slots[s] != 0; s = (s + 1) & mask)
    if (KeyOf(index, index.slots[s] - 1) == key) return false;
  index.slots[s] = n + 1;
  index.lengths |= std::uint64_t{1} << (key.size() < 63 ? key.size() : 63);
  const unsigned sign = KeySign(key);
  index.signs[sign >> 6] |= std::uint64_t{1} << (sign & 63);
  if (key.size() >= 2) {
    const unsigned head = Head(key);
    index.heads[head >> 6] |= std::uint64_t{1} << (head & 63);
  }
  if (key.size() >= 6) {
    const unsigned head = LongHead(key);
    index.long_heads[head >> 6] |= std::uint64_t{1} << (head & 63);
  }
  return true;
}

std::int64_t TokenList::Probe(const Index& index, std::string_view key) const {
  if (!((index.lengths >> (key.size() < 63 ? key.size() : 63)) & 1)) return -1;
  const unsigned sign = KeySign(key);
  if (!((index.signs[sign >> 6] >> (sign & 63)) & 1)) return -1;
  const std::size_t mask = index.slots.size() - 1;
  for (std::size_t s = Hash(key) & mask; index.slots[s] != 0; s = (s + 1) & mask)
    if (KeyOf(index, index.slots[s] - 1) == key) return index.slots[s] - 1;
  return -1;
}

const std::string_view* TokenList::ColonValue(std::string_view key) const {
  const std::int64_t n = Probe(colon_index_, key);
  return n >= 0 ? &colon_index_.entries[static_cast<std::size_t>(n)].value : nullptr;
}

bool TokenList::MayBeginColonKey(std::string_view text) const {
  const unsigned head = Head(text);
  return (colon_index_.heads[head >> 6] >> (head & 63)) & 1;
}

bool TokenList::MayBeginLongColonKey(std::string_view text) const {
  const unsigned head = LongHead(text);
  return (colon_index_.long_heads[head >> 6] >> (head & 63)) & 1;
}

std::shared_ptr<const TokenList> LoadTokenList(const std::string& dir, std::string_view file_name) {
  auto parse = [](std::string&& text, std::string_view name) -> std::shared_ptr<const void> {
    SourceNote note;
    const std::string utf8 = TableText(std::move(text), &note);
    return std::make_shared<const TokenList>(utf8, note, ListLayoutOf(name));
  };
  auto whole = [](const void* list) { return static_cast<const TokenList*>(list)->whole(); };
  return std::static_pointer_cast<const TokenList>(FileCache::Global().Get(dir, file_name, parse, whole));
}

}  // namespace zuvin

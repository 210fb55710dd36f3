// Plain word-list files read token by token (dicsam.txt, addrexp.txt,
// seong.txt): tokens are separated by white space (space, tab, line ends,
// vertical tab, form feed); a list whose layout has a comment mark skips
// the lines that begin with it. Parsed once per version of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tablestore/layout.h"
#include "tablestore/source_text.h"

namespace zuvin {

class TokenList {
 public:
  explicit TokenList(std::string_view text, SourceNote source = {}, const ListLayout& layout = {});

  const std::vector<std::string>& tokens() const { return tokens_; }
  bool Contains(std::string_view token) const { return Probe(tokens_index_, token) >= 0; }
  // "key:value" tokens: the value of the first token in file order whose
  // text before its first colon is `key`; null when there is none.
  const std::string_view* ColonValue(std::string_view key) const;
  // False when no "key:value" token's key of two bytes or more begins as
  // `text` does (its first character when that is one of three bytes, else
  // its first two bytes): then no such key is `text` or any longer start of
  // it. `text` has two bytes or more.
  bool MayBeginColonKey(std::string_view text) const;
  // False when no such key of six bytes or more begins with the first six
  // bytes of `text` (six bytes or more: two syllables).
  bool MayBeginLongColonKey(std::string_view text) const;
  // How the file's text was read (see source_text.h).
  const SourceNote& source() const { return source_; }
  // What it lacks of what its layout's kind needs (see layout.h): no
  // entry, or a last entry of too few parts on a line without a line end.
  const Shortfall& shortfall() const { return shortfall_; }
  bool whole() const { return shortfall_.whole() && source_.bad_line == 0; }

 private:
  // Open-addressing tables over tokens_: each key once, with the value of
  // its first token in file order. The tokens' own index finds a token by
  // its number; the colon index keeps the parts of each "key:value" token.
  struct Entry {
    std::string_view key, value;
  };
  struct Index {
    std::vector<std::uint32_t> slots;  // a power of two of them: a number + 1, or 0 (free)
    std::vector<Entry> entries;        // the colon index's; the tokens' own index numbers tokens_
    std::uint64_t lengths = 0;         // bit k: a key of k bytes (63: longer)
    // Bit (first byte << 8 | second byte): a key of two or more bytes
    // begins so. Most words looked up begin as no key of a short list does.
    std::vector<std::uint64_t> heads = std::vector<std::uint64_t>(1024);
    // Bit (a hash of the first six bytes, 16 bits): a key of six bytes or
    // more begins so.
    std::vector<std::uint64_t> long_heads = std::vector<std::uint64_t>(1024);
    // Bit KeySign(key): a key of that sign. Most words looked up have the
    // sign of none.
    std::vector<std::uint64_t> signs = std::vector<std::uint64_t>(1024);
  };
  static std::uint64_t Hash(std::string_view key);
  static unsigned LongHead(std::string_view key) { return static_cast<unsigned>(Hash(key.substr(0, 6)) & 0xFFFF); }
  std::string_view KeyOf(const Index& index, std::uint32_t n) const {
    return &index == &tokens_index_ ? std::string_view(tokens_[n]) : index.entries[n].key;
  }
  // Enters key number n (false: the key is there already).
  bool Insert(Index& index, std::string_view key, std::uint32_t n);
  // The key's number; -1 when it is not there.
  std::int64_t Probe(const Index& index, std::string_view key) const;

  SourceNote source_;
  Shortfall shortfall_;
  std::vector<std::string> tokens_;
  Index tokens_index_, colon_index_;
};

// The list of the file `dir`/`file_name` as it is now; null when it cannot
// be read. Its text is read as TableText reads it.
std::shared_ptr<const TokenList> LoadTokenList(const std::string& dir, std::string_view file_name);

}  // namespace zuvin

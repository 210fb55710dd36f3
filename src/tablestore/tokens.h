// Plain word-list files read token by token (dicsam.txt, addrexp.txt,
// seong.txt): tokens are separated by white space (space, tab, line ends,
// vertical tab, form feed). Parsed once per version of the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>


namespace zuvin {

class TokenList {
 public:
  explicit TokenList(std::string_view text);

  const std::vector<std::string>& tokens() const { return tokens_; }
  bool Contains(std::string_view token) const { return set_.count(token) != 0; }
  // "key:value" tokens: the value of the first token in file order whose
  // text before its first colon is `key`; null when there is none.
  const std::string_view* ColonValue(std::string_view key) const;

 private:
  std::vector<std::string> tokens_;
  std::unordered_set<std::string_view> set_;
  std::unordered_map<std::string_view, std::string_view> colon_;
};

// The list of the file `dir`/`file_name` as it is now; null when it cannot
// be read.
std::shared_ptr<const TokenList> LoadTokenList(const std::string& dir, std::string_view file_name);

}  // namespace zuvin

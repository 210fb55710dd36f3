// Pronunciation-based romanization read back into Hangul: what the forward
// rules write for the lexicon's words and the surnames, looked up by its
// letters (small, without hyphens), made once for each snapshot of a data
// directory by the engine's own forward conversion and shared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zuvin {

struct RomanEntry {
  enum class Kind : std::uint8_t { kWord, kSurname };
  std::string hangul;
  Kind kind = Kind::kWord;
  float commonness = 0;  // its syllables' weights (see Lexicon)
};

class RomanIndex {
 public:
  // The entries whose romanization has these letters (small, no hyphen),
  // the lexicon's words first, the commoner first; null when none.
  const std::vector<RomanEntry>* Find(std::string_view key) const {
    auto it = entries_.find(std::string(key));
    return it == entries_.end() ? nullptr : &it->second;
  }
  void Add(std::string key, RomanEntry entry) { entries_[std::move(key)].push_back(std::move(entry)); }
  // Puts each key's entries in order (see Find).
  void Sort();
  std::size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, std::vector<RomanEntry>> entries_;
};

// The letters of a romanization as they are looked up: small, and only the
// letters (Jongno-gu and jongnogu are one key).
std::string RomanKey(std::string_view roman);

}  // namespace zuvin

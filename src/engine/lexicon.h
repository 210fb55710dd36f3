// The words that tell real Korean from letters that merely spell
// syllables, for reading Roman letters back into Hangul: the lexicon
// (lexicon.txt) and the general dictionary's words (dicsam.txt), with how
// often each syllable occurs in them. Made once for each snapshot of a data
// directory and shared by every engine that reads it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tablestore/connection.h"
#include "tablestore/snapshot.h"

namespace zuvin {

// The slots of the snapshot that hold what the engine makes from it.
inline constexpr std::size_t kLexiconSlot = 0, kRomanIndexSlot = 1;
// The letters of the reverse table and of each forward letter set (from
// kForwardLettersSlot on, by LetterSet::slot; see system_letters.h), and the
// units of addresses (ConversionEngine::UnitTable).
inline constexpr std::size_t kReverseLettersSlot = 2, kAddressUnitsSlot = 3, kForwardLettersSlot = 4;
static_assert(kForwardLettersSlot + kLetterSetSlots <= kDerivedSlotCount, "a snapshot slot for each letter set");

class Lexicon {
 public:
  // The lexicon of a snapshot (empty when its lists cannot be read).
  static std::shared_ptr<const Lexicon> Of(const Snapshot& snapshot);

  explicit Lexicon(const Snapshot& snapshot);
  // The words, each once, the lexicon's first.
  const std::vector<std::string_view>& words() const { return words_; }
  bool Contains(std::string_view word) const { return set_.contains(word); }
  bool empty() const { return words_.empty(); }

  // How a run of syllables reads as Korean: the fewest
  // words of the lexicon it splits into (kNoWords: it splits into none),
  // and how common its syllables are (the sum of their weights).
  static constexpr int kNoWords = 1 << 20;
  struct Rating {
    int words = kNoWords;
    double commonness = 0;
  };
  Rating Rate(std::string_view syllables) const;
  // A syllable's weight: the logarithm of the number of its occurrences in
  // the words, plus one (0 for one that occurs in none).
  double Weight(int syllable) const { return weights_[static_cast<std::size_t>(syllable)]; }

 private:
  void Add(std::string_view word);

  std::string arena_;  // every word, one after the other
  std::vector<std::string_view> words_;
  std::unordered_set<std::string_view> set_;
  std::array<float, 11172> weights_{};
};

}  // namespace zuvin

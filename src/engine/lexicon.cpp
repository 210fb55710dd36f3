#include "engine/lexicon.h"

#include <cmath>

#include "platform/hangul.h"

namespace zuvin {
namespace {

constexpr std::size_t kBytes = hangul::kLetterBytes;  // a syllable's

}  // namespace

std::shared_ptr<const Lexicon> Lexicon::Of(const Snapshot& snapshot) {
  return std::static_pointer_cast<const Lexicon>(
      snapshot.Derived(kLexiconSlot, [&snapshot] { return std::make_shared<const Lexicon>(snapshot); }));
}

Lexicon::Lexicon(const Snapshot& snapshot) {
  // The lexicon's header and any other token that is not a word are left out;
  // a dictionary entry is "word:respelling".
  const TokenList* lexicon = snapshot.WordList(WordListFile::kLexicon);
  const TokenList* general = snapshot.WordList(WordListFile::kGeneral);
  std::size_t bytes = 0;
  for (const TokenList* list : {lexicon, general})
    if (list)
      for (const std::string& t : list->tokens()) bytes += t.size();
  arena_.reserve(bytes);  // the views into it stay where they are
  const std::size_t most = (lexicon ? lexicon->tokens().size() : 0) + (general ? general->tokens().size() : 0);
  words_.reserve(most);
  set_.reserve(most);
  std::vector<std::size_t> counts(hangul::kSyllables);
  std::vector<int> syllables;
  auto add = [&](std::string_view word) {
    // A run of Hangul syllables alone, each read once.
    if (word.empty() || word.size() % kBytes) return;
    syllables.clear();
    for (std::size_t i = 0; i < word.size(); i += kBytes) {
      const int s = hangul::SyllableAt(word, i);
      if (s < 0) return;
      syllables.push_back(s);
    }
    if (set_.contains(word)) return;
    const std::size_t at = arena_.size();
    arena_ += word;
    const std::string_view kept(arena_.data() + at, word.size());
    words_.push_back(kept);
    set_.insert(kept);
    for (int s : syllables) ++counts[static_cast<std::size_t>(s)];
  };
  if (lexicon)
    for (const std::string& t : lexicon->tokens()) add(t);
  if (general)
    for (const std::string& t : general->tokens()) add(std::string_view(t).substr(0, t.find(':')));
  for (std::size_t s = 0; s < counts.size(); ++s)
    weights_[s] = counts[s] ? static_cast<float>(std::log(static_cast<double>(counts[s]) + 1.0)) : 0.0F;
}

Lexicon::Rating Lexicon::Rate(std::string_view syllables) const {
  Rating r;
  const std::size_t n = syllables.size() / kBytes;
  for (std::size_t i = 0; i < n; ++i) r.commonness += Weight(hangul::SyllableAt(syllables, kBytes * i));
  if (n == 0 || words_.empty()) return r;
  // The fewest words that make up the first k syllables, for each k; words
  // longer than 12 syllables are not looked for inside longer runs.
  constexpr std::size_t kLongest = 12;
  std::vector<int> fewest(n + 1, kNoWords);
  fewest[0] = 0;
  for (std::size_t end = 1; end <= n; ++end)
    for (std::size_t begin = end > kLongest ? end - kLongest : 0; begin < end; ++begin)
      if (fewest[begin] + 1 < fewest[end] && Contains(syllables.substr(kBytes * begin, kBytes * (end - begin))))
        fewest[end] = fewest[begin] + 1;
  if (n > kLongest && Contains(syllables)) fewest[n] = 1;
  r.words = fewest[n];
  return r;
}

}  // namespace zuvin

#include "engine/translit_cut.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/hangul.h"
#include "engine/reverse_rows.h"
#include "messages/texts.h"
#include "platform/helpers.h"

namespace zuvin {
namespace {

// The jamo whose letters begin `text` at `at`, longest first (at most
// `count`, into `out`); their number.
template <typename Letters>
int Matching(std::string_view text, std::size_t at, int count, Letters letters, int* out) {
  int n = 0;
  if (at >= text.size()) return 0;
  const char first = text[at];
  for (int j = 0; j < count; ++j) {
    const std::string_view l = letters(j);
    if (!l.empty() && l[0] == first && text.compare(at, l.size(), l) == 0) out[n++] = j;
  }
  std::stable_sort(out, out + n, [&](int a, int b) { return letters(a).size() > letters(b).size(); });
  return n;
}

struct Reading {
  std::vector<int> syllables;
  std::string hangul;  // code page 949
  Lexicon::Rating rating;
  bool hyphen_free = true;  // the transliteration writes it without a hyphen
};

// Every cut of a run of small letters into syllables, up to a bound of
// steps (a run past it is not cut: false); with `hyphen_free`, only the
// cuts the transliteration writes without a hyphen (no syllable but the
// first begins with its vowel).
class Cutter {
 public:
  Cutter(std::string_view run, bool hyphen_free) : run_(run), hyphen_free_(hyphen_free) {}
  bool Run(std::vector<Reading>& readings) {
    readings_ = &readings;
    Walk(0);
    return steps_ <= kMostSteps;
  }

 private:
  static constexpr std::size_t kMostSteps = 20000, kMostReadings = 512;

  void Walk(std::size_t at) {
    if (++steps_ > kMostSteps || readings_->size() >= kMostReadings) {
      steps_ = kMostSteps + 1;
      return;
    }
    if (at == run_.size()) {
      readings_->push_back({current_, {}, {}, true});
      return;
    }
    int initials[hangul::kInitials + 1], vowels[hangul::kVowels], finals[hangul::kFinals + 1];
    int n_initials = Matching(run_, at, hangul::kInitials, hangul::TranslitInitial, initials);
    // No letters: the vowel begins the syllable.
    if (at == 0 || !hyphen_free_) initials[n_initials++] = hangul::kSilentInitial;
    for (int a = 0; a < n_initials; ++a) {
      const int i = initials[a];
      const std::size_t after_initial = at + hangul::TranslitInitial(i).size();
      const int n_vowels = Matching(run_, after_initial, hangul::kVowels, hangul::Vowel, vowels);
      for (int b = 0; b < n_vowels; ++b) {
        const int v = vowels[b];
        const std::size_t after_vowel = after_initial + hangul::Vowel(v).size();
        int n_finals = Matching(run_, after_vowel, hangul::kFinals, hangul::TranslitFinal, finals);
        finals[n_finals++] = 0;
        for (int c = 0; c < n_finals; ++c) {
          const int f = finals[c];
          current_.push_back(hangul::Compose(i, v, f));
          Walk(after_vowel + hangul::TranslitFinal(f).size());
          current_.pop_back();
          if (steps_ > kMostSteps) return;
        }
      }
    }
  }

  std::string_view run_;
  bool hyphen_free_;
  std::vector<Reading>* readings_ = nullptr;
  std::vector<int> current_;
  std::size_t steps_ = 0;
};

// The letters of a reading, a hyphen between its syllables.
std::string Spelled(const Reading& r) {
  std::string out;
  for (int s : r.syllables) {
    if (!out.empty()) out += '-';
    out += hangul::TranslitInitial(hangul::InitialOf(s));
    out += hangul::Vowel(hangul::VowelOf(s));
    out += hangul::TranslitFinal(hangul::FinalOf(s));
  }
  return out;
}

// The run rewritten as chosen; empty when it cannot be cut.
std::string CutRun(std::string_view run, const std::function<const Lexicon&()>& lexicon) {
  // The cuts the transliteration writes so come first whenever there are
  // any: only when there are none are the others looked for.
  std::vector<Reading> readings;
  if (!Cutter(run, true).Run(readings)) return {};
  if (readings.empty() && (!Cutter(run, false).Run(readings) || readings.empty())) return {};
  // One reading: nothing to choose (nor a second to give).
  if (readings.size() == 1) return Spelled(readings[0]);
  const Lexicon& words = lexicon();
  for (Reading& r : readings) {
    for (std::size_t k = 0; k < r.syllables.size(); ++k) {
      r.hangul += hangul::Cp949(r.syllables[k]);
      if (k > 0 && hangul::InitialOf(r.syllables[k]) == hangul::kSilentInitial) r.hyphen_free = false;
    }
    r.rating = words.Rate(r.hangul);
  }
  // What the transliteration writes so first: whatever it writes comes
  // back as it was ("guib" is 긥, since 구입 is written "gu-ib"). Then the
  // fewest words of the lexicon, then the commonest syllables.
  std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
    if (a.hyphen_free != b.hyphen_free) return a.hyphen_free;
    if (a.rating.words != b.rating.words) return a.rating.words < b.rating.words;
    return a.rating.commonness > b.rating.commonness;
  });
  std::string out = Spelled(readings[0]);
  if (readings.size() > 1 && readings[0].rating.words == 1 && readings[1].rating.words == 1 && readings[1].hyphen_free)
    out += texts::Or() + Spelled(readings[1]);
  return out;
}

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

// A letter that begins a letter group, letter case aside (see reverse_rows.h).
bool Spells(std::string_view word, std::size_t i) {
  const char next = i + 1 < word.size() ? Lower(word[i + 1]) : '\0';
  return BeginsLetterGroup(Lower(word[i]), next);
}

}  // namespace

bool CutHyphenFree(std::string& word, const std::function<const Lexicon&()>& lexicon) {
  std::string out;
  bool changed = false;
  for (std::size_t i = 0; i < word.size();) {
    // What spells nothing stands as it is and parts the runs around it. A
    // two-byte character stands whole: its second byte may look like a letter.
    if (!Spells(word, i)) {
      const std::size_t length = CharLength(word, i);
      out.append(word, i, length);
      i += length;
      continue;
    }
    // A run of letters, with the hyphens typed between two of them.
    std::size_t end = i + 1;
    bool hyphens = false;
    while (end < word.size()) {
      if (word[end] == '-' && end + 1 < word.size() && Spells(word, end + 1))
        hyphens = true;
      else if (!Spells(word, end))
        break;
      ++end;
    }
    std::string cut;
    if (!hyphens) {
      std::string run(word, i, end - i);
      for (char& ch : run) ch = Lower(ch);
      cut = CutRun(run, lexicon);
    }
    if (cut.empty()) {
      out.append(word, i, end - i);
    } else {
      out += cut;
      changed = true;
    }
    i = end;
  }
  if (changed) word = std::move(out);
  return changed;
}

}  // namespace zuvin

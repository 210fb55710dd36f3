// The rr-reverse mode: pronunciation-based romanization, as signs, maps,
// names and documents write it, read back into Hangul. The forward rules
// are the judge: a spelling is given when romanizing it gives the letters
// typed back (case and hyphens aside). Known words come from the index of
// what the forward rules write for the lexicon's words and the surnames;
// other words are read syllable by syllable, the candidates tried in order
// of how likely they are.
#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/engine.h"
#include "engine/lexicon.h"
#include "engine/roman_index.h"
#include "messages/texts.h"
#include "platform/hangul.h"
#include "platform/helpers.h"
#include "platform/utf8.h"

namespace zuvin {
namespace {

bool IsLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

struct Candidate {
  std::vector<int> syllables;
  int closed = 0;
  float commonness = 0;
};

// Every cut of the small letters `key` into pronounced syllables, each
// written as it sounds by the system's letters (an initial as it is
// pronounced between syllables, a vowel, a final's sound), up to a bound.
void Cuts(const SystemLetters& letters, std::string_view key, std::size_t at, std::vector<int>& current,
          std::vector<Candidate>& out, std::size_t& steps) {
  constexpr std::size_t kMostSteps = 4000, kMost = 256;
  if (++steps > kMostSteps || out.size() >= kMost) return;
  if (at == key.size()) {
    Candidate c;
    c.syllables = current;
    for (int s : current) c.closed += hangul::FinalOf(s) != 0;
    out.push_back(std::move(c));
    return;
  }
  auto with_vowel = [&](std::size_t from, int initial) {
    for (int v = 0; v < hangul::kVowels; ++v) {
      const std::string_view vowel = letters.Vowel(v);
      if (vowel.empty() || key.compare(from, vowel.size(), vowel) != 0) continue;
      const std::size_t after = from + vowel.size();
      if (after < key.size()) {
        for (const Spelling& c : letters.Codas(key[after])) {
          if (key.compare(after, c.letters.size(), c.letters) != 0) continue;
          current.push_back(hangul::Compose(initial, v, c.jamo));
          Cuts(letters, key, after + c.letters.size(), current, out, steps);
          current.pop_back();
        }
      }
      current.push_back(hangul::Compose(initial, v, 0));
      Cuts(letters, key, after, current, out, steps);
      current.pop_back();
    }
  };
  for (const Spelling& o : letters.Onsets(key[at]))
    if (key.compare(at, o.letters.size(), o.letters) == 0) with_vowel(at + o.letters.size(), o.jamo);
  with_vowel(at, hangul::kSilentInitial);
}

// What the index was made from: every table read so far, and the
// lexicon's lists (which the disk cache may have spared reading); none
// when one of them cannot vouch for it (a problem was told of it).
std::vector<disk_cache::Input> IndexInputs(const Snapshot& snapshot, const Lexicon& lexicon) {
  if (lexicon.inputs().empty()) return {};
  const std::vector<std::string_view> read = snapshot.FilesRead();
  std::vector<disk_cache::Input> inputs = disk_cache::InputsOf(snapshot, read);
  if (inputs.empty()) return {};
  for (const disk_cache::Input& i : lexicon.inputs())
    if (std::none_of(inputs.begin(), inputs.end(), [&](const disk_cache::Input& o) { return o.name == i.name; }))
      inputs.push_back(i);
  return inputs;
}

std::string JoinedSyllables(const std::vector<int>& syllables) {
  std::string out;
  for (int s : syllables) out += hangul::Utf8(s);
  return out;
}

}  // namespace

std::string RomanKey(std::string_view roman) {
  std::string key;
  for (char ch : roman) {
    if (IsLetter(ch))
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    else if (ch != '-' && ch != ' ' && ch != '\'')
      return {};  // more than one word's letters (a choice of readings, a number)
  }
  return key;
}

ConversionEngine::~ConversionEngine() = default;

ConversionEngine& ConversionEngine::Judge() {
  if (!judge_ || judge_->data_dir_ != data_dir_) {
    judge_ = std::make_unique<ConversionEngine>(data_dir_);
    judge_->judge_only_ = true;
    judge_->set_refresh_per_request(false);
  }
  return *judge_;
}

std::string ConversionEngine::ForwardKey(std::string_view hangul, ConversionMode mode) {
  Judge().Convert({mode, hangul, true}, judge_result_);
  judge_problems_met_ += judge_result_.problems.size();
  // What the judge met of the tables is this request's too.
  for (Problem& p : judge_result_.problems)
    if (IsFileFault(p)) AddProblem(judge_faults_, std::move(p));
  judge_unconverted_ = judge_unconverted_ || judge_result_.unconverted;
  return RomanKey(judge_result_.Text());
}

const RomanIndex& ConversionEngine::RomanIndexNow() {
  if (roman_index_ && roman_index_serial_ == snapshot_serial_) return *roman_index_;
  roman_index_ = std::static_pointer_cast<const RomanIndex>(
      snapshot_->Derived(kRomanIndexSlot, [&]() -> std::shared_ptr<const void> {
        constexpr std::string_view kCacheKind = "rr-index";
        if (std::shared_ptr<const RomanIndex> cached = RomanIndex::FromBlob(disk_cache::Load(kCacheKind, *snapshot_)))
          return cached;
        const Lexicon& lexicon = LexiconNow();
        // Made while the judge met nothing to tell (no fault of a table, nothing
        // left unconverted), the index is the same whenever its tables are, and
        // is kept on disk for the next run.
        const std::size_t problems_before = judge_problems_met_;
        const bool unconverted_before = judge_unconverted_;
        judge_unconverted_ = false;
        RomanIndex::Builder index;
        index.Reserve(lexicon.size());
        for (std::size_t k = 0; k < lexicon.size(); ++k) {
          const std::string_view word = lexicon.word(k);
          std::string key = ForwardKey(word, ConversionMode::kGeneral);
          if (key.empty()) continue;
          const Lexicon::Rating r = lexicon.Rate(word);
          index.Add(key, word, RomanIndex::Kind::kWord, static_cast<float>(r.commonness));
        }
        // Surnames by the rules (Gim, I, Bak) and as most people write them
        // (Kim, Lee, Park).
        const TokenList* surnames = snapshot_->WordList(WordListFile::kSurnames);
        const TokenList* customary = snapshot_->WordList(WordListFile::kCustomarySurnames);
        if (surnames) {
          for (const std::string& s : surnames->tokens()) {
            if (std::string key = ForwardKey(s, ConversionMode::kPersonalName); !key.empty())
              index.Add(key, s, RomanIndex::Kind::kSurname, 0);
            if (const std::string_view* spelling = customary ? customary->ColonValue(s) : nullptr)
              if (std::string key = RomanKey(*spelling); !key.empty()) index.Add(key, s, RomanIndex::Kind::kSurname, 0);
          }
        }
        const bool clean = judge_problems_met_ == problems_before && !judge_unconverted_;
        judge_unconverted_ = judge_unconverted_ || unconverted_before;
        std::shared_ptr<const RomanIndex> built =
            index.Finish(clean ? IndexInputs(*snapshot_, lexicon) : std::vector<disk_cache::Input>());
        disk_cache::Store(kCacheKind, *snapshot_, built->inputs(), built->payload());
        return built;
      }));
  roman_index_serial_ = snapshot_serial_;
  return *roman_index_;
}

const std::string* ConversionEngine::UnitHangul(std::string_view key) {
  for (const auto& [letters, hangul] : UnitsNow().readings)
    if (letters == key) return &hangul;
  return nullptr;
}

std::string ConversionEngine::ReadBySyllables(std::string_view key, ConversionMode judge) {
  std::vector<Candidate> candidates;
  std::vector<int> current;
  std::size_t steps = 0;
  Cuts(LettersNow(LettersOf(ConversionMode::kRrReverse)), key, 0, current, candidates, steps);
  if (candidates.empty()) return {};
  const Lexicon& lexicon = LexiconNow();
  for (Candidate& c : candidates)
    for (int s : c.syllables) c.commonness += static_cast<float>(lexicon.Weight(s));
  // Fewest syllables, then open syllables, then the commonest.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.syllables.size() != b.syllables.size()) return a.syllables.size() < b.syllables.size();
    if (a.closed != b.closed) return a.closed < b.closed;
    return a.commonness > b.commonness;
  });
  constexpr std::size_t kMostTried = 24;
  for (std::size_t k = 0; k < candidates.size() && k < kMostTried; ++k) {
    std::string hangul = JoinedSyllables(candidates[k].syllables);
    if (ForwardKey(hangul, judge) == key) return hangul;
  }
  // No candidate romanizes back (a sound change the letters do not show):
  // the likeliest spelling.
  return JoinedSyllables(candidates[0].syllables);
}

std::string ConversionEngine::ReadRomanLetters(std::string_view key, bool after_number_or_hyphen) {
  if (after_number_or_hyphen)
    if (const std::string* unit = UnitHangul(key)) return *unit;
  const RomanIndex& index = RomanIndexNow();
  using Kind = RomanIndex::Kind;
  if (const RomanIndex::Entries found = index.Find(key)) {
    std::string out(found.hangul(0));
    // Two words of the lexicon the letters cannot tell apart.
    if (found.size() > 1 && found.kind(1) == Kind::kWord && found.kind(0) == Kind::kWord)
      out += texts::Or() + std::string(found.hangul(1));
    return out;
  }
  // Two known words written together (a compound, a place and its kind),
  // the first of two syllables or more.
  for (std::size_t cut = key.size() > 3 ? key.size() - 2 : 0; cut >= 2; --cut) {
    const RomanIndex::Entries head = index.Find(key.substr(0, cut));
    if (!head || head.kind(0) != Kind::kWord || utf8::Cp949Width(head.hangul(0)) < 4) continue;
    const std::string_view rest = key.substr(cut);
    const RomanIndex::Entries tail = index.Find(rest);
    std::string tail_hangul;
    if (tail && tail.kind(0) == Kind::kWord && utf8::Cp949Width(tail.hangul(0)) >= 4)
      tail_hangul = tail.hangul(0);
    else if (const std::string* unit = UnitHangul(rest))
      tail_hangul = *unit;
    else
      continue;
    std::string joined = std::string(head.hangul(0)) + tail_hangul;
    if (ForwardKey(joined, ConversionMode::kGeneral) == key) return joined;
  }
  std::string read = ReadBySyllables(key, ConversionMode::kGeneral);
  return read.empty() ? std::string(key) : read;
}

std::string ConversionEngine::ReadRomanWord(std::string_view word) {
  // Parts between hyphens: a unit or a word after a place name (Jongno-gu,
  // Seoul-teukbyeolsi) is written onto it; between numbers the hyphen stays
  // (56-1). A part that reads two ways (mok: 목 or 몫) makes the whole word
  // read two ways, each written whole (목동 또는 몫동), a few at most.
  constexpr std::size_t kMostReadings = 4;
  const std::string_view kOr = texts::Or();
  std::vector<std::string> readings(1);
  auto append = [&](std::string_view piece) {
    for (std::string& r : readings) r.append(piece);
  };
  auto append_readings = [&](std::string_view read) {
    if (read.find(kOr) == std::string_view::npos) return append(read);
    std::vector<std::string_view> ways;
    for (std::size_t from = 0;;) {
      const std::size_t at = read.find(kOr, from);
      ways.push_back(read.substr(from, at == std::string_view::npos ? at : at - from));
      if (at == std::string_view::npos) break;
      from = at + kOr.size();
    }
    std::vector<std::string> made;
    for (const std::string& r : readings)
      for (std::size_t k = 0; k < ways.size(); ++k)
        if (k == 0 || made.size() < kMostReadings) made.push_back(r + std::string(ways[k]));
    readings.swap(made);
  };
  bool first_part = true;
  for (std::size_t from = 0; from <= word.size();) {
    const std::size_t hyphen = std::min(word.find('-', from), word.size());
    const std::string_view part = word.substr(from, hyphen - from);
    if (!first_part && (part.empty() || !IsLetter(part[0]))) append("-");
    bool after_number = false;
    for (std::size_t i = 0; i < part.size();) {
      if (IsLetter(part[i])) {
        std::size_t end = i;
        while (end < part.size() && IsLetter(part[end])) ++end;
        append_readings(ReadRomanLetters(RomanKey(part.substr(i, end - i)), after_number || (!first_part && i == 0)));
        i = end;
        after_number = false;
        continue;
      }
      // A number's reading in brackets (1(il)-dong) is the number's.
      if (part[i] == '(' && after_number) {
        const std::size_t close = part.find(')', i);
        bool reading = close != std::string_view::npos && close > i + 1;
        for (std::size_t k = i + 1; reading && k < close; ++k) reading = IsLetter(part[k]);
        if (reading) {
          i = close + 1;
          continue;
        }
      }
      after_number = IsDigit(part[i]);
      const std::size_t length = CharLength(part, i);
      append(part.substr(i, length));
      i += length;
    }
    first_part = false;
    if (hyphen == word.size()) break;
    from = hyphen + 1;
  }
  std::string out = std::move(readings[0]);
  for (std::size_t k = 1; k < readings.size(); ++k) {
    out += kOr;
    out += readings[k];
  }
  return out;
}

void ConversionEngine::ConvertRrReverse(const Request& request, Result& result) {
  judge_faults_.clear();
  judge_unconverted_ = false;
  ReadRomanWords(request, result);
  for (Problem& p : judge_faults_) TellFileFault(std::move(p), result);
  result.unconverted = result.unconverted || judge_unconverted_;
}

void ConversionEngine::ReadRomanWords(const Request& request, Result& result) {
  std::vector<std::string_view> words;
  for (std::size_t from = 0;;) {
    const std::size_t space = request.text.find(' ', from);
    words.push_back(request.text.substr(from, std::min(space, request.text.size()) - from));
    if (space == std::string_view::npos) break;
    from = space + 1;
  }
  auto capital = [](std::string_view w) { return !w.empty() && w[0] >= 'A' && w[0] <= 'Z'; };
  auto letters_only = [](std::string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char ch) { return IsLetter(ch) || ch == '-'; });
  };
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string_view w = words[k];
    // A name: a surname and a given name, both with their capitals (Kim
    // Minjun, Gim Min-jun), written together; the given name's syllables
    // take no sound change.
    if (k + 1 < words.size() && capital(w) && letters_only(w) && capital(words[k + 1]) && letters_only(words[k + 1])) {
      const RomanIndex::Entries found = RomanIndexNow().Find(RomanKey(w));
      const TokenList* surnames = snapshot_->WordList(WordListFile::kSurnames);
      std::optional<std::string_view> surname;
      if (found && surnames)
        for (std::size_t e = 0; e < found.size(); ++e)
          if (!surname && surnames->Contains(found.hangul(e))) surname = found.hangul(e);
      const std::string given_key = RomanKey(words[k + 1]);
      const std::string given = surname ? ReadBySyllables(given_key, ConversionMode::kPersonalName) : std::string();
      if (!given.empty() && utf8::Cp949Width(given) <= 6) {
        result.output += *surname;
        result.output += given + ' ';
        ++k;
        continue;
      }
    }
    result.output += ReadRomanWord(w);
    result.output += ' ';
  }
  // What the letter tables lack for the syllables' letters, once they were read.
  if (letters_[0] && letters_serial_[0] == snapshot_serial_)
    for (const Problem& p : letters_[0]->faults()) TellFileFault(p, result);
}

}  // namespace zuvin

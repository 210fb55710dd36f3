#include "engine/reverse_rows.h"

#include <array>
#include <cstdint>

#include "engine/marks.h"
#include "platform/helpers.h"

namespace zuvin {
namespace {

enum class Kind {
  kVowel,
  kConsonant,
  kFailure,  // a w or a y that begins no vowel
  kNothing,  // a letter that begins no spelling (f, q, r, a lone c, ...)
};

struct Token {
  std::string_view text;  // its spelling; empty for kFailure and kNothing
  Kind kind;
};

// The letter (made small) and the two bytes after it as typed ('\0' past
// the end): a token continues only over small letters ("SEOUL": s, e, o,
// u, l).
using Typed = std::array<char, 3>;

// The first of the spellings (longest first, so the cut is greedy) that the
// typed bytes begin with; empty when none does.
template <std::size_t N>
std::string_view Longest(const std::string_view (&spellings)[N], const Typed& typed) {
  for (std::string_view s : spellings)
    if (s[0] == typed[0] && (s.size() < 2 || s[1] == typed[1]) && (s.size() < 3 || s[2] == typed[2])) return s;
  return {};
}

constexpr std::string_view kWVowels[] = {"wae", "wa", "we", "wi", "wo"};
constexpr std::string_view kYVowels[] = {"yae", "yeo", "ya", "ye", "yo", "yu"};
// The finals that may be clusters ("dalg", "anj").
constexpr std::string_view kLFinals[] = {"lb", "lg", "lh", "lm", "lp", "ls", "lt", "l"};
constexpr std::string_view kNFinals[] = {"ng", "nh", "nj", "n"};

// A vowel at a e i o u w y; empty at a w or a y that begins none ("wx").
std::string_view ReadVowel(const Typed& typed) {
  const char n1 = typed[1];
  switch (typed[0]) {
    case 'a':
      return n1 == 'e' ? "ae" : "a";
    case 'e':
      return n1 == 'o' ? "eo" : n1 == 'u' ? "eu" : "e";
    case 'i':
      return "i";
    case 'o':
      return n1 == 'e' ? "oe" : "o";
    case 'u':
      return n1 == 'i' ? "ui" : "u";
    case 'w':
      return Longest(kWVowels, typed);
    default:
      return Longest(kYVowels, typed);
  }
}

// A consonant, maybe doubled ("kk", "ss"); a final may be a cluster ("eobs",
// "dalg") and is never jj. Empty at a letter that begins none.
std::string_view ReadConsonant(const Typed& typed, bool as_final) {
  const char n1 = typed[1];
  switch (typed[0]) {
    case 'b':
      return as_final && n1 == 's' ? "bs" : "b";
    case 'g':
      return as_final && n1 == 's' ? "gs" : "g";
    case 'c':
      return n1 == 'h' ? "ch" : "";
    case 'd':
      return "d";
    case 'h':
      return "h";
    case 'm':
      return "m";
    case 'j':
      return !as_final && n1 == 'j' ? "jj" : "j";
    case 'k':
      return n1 == 'k' ? "kk" : "k";
    case 'l':
      return as_final ? Longest(kLFinals, typed) : "l";
    case 'n':
      return as_final ? Longest(kNFinals, typed) : "n";
    case 'p':
      return n1 == 'p' ? "pp" : "p";
    case 's':
      return n1 == 's' ? "ss" : "s";
    case 't':
      return n1 == 't' ? "tt" : "t";
    default:
      return {};  // f q r v x z [ \ ] ^ _ `
  }
}

// One Roman token, a vowel or a consonant (an initial, or a final as the
// syllable stands).
Token ReadToken(const Typed& typed, bool as_final) {
  switch (typed[0]) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'w':
    case 'y': {
      const std::string_view vowel = ReadVowel(typed);
      return {vowel, vowel.empty() ? Kind::kFailure : Kind::kVowel};
    }
    default: {
      const std::string_view consonant = ReadConsonant(typed, as_final);
      return {consonant, consonant.empty() ? Kind::kNothing : Kind::kConsonant};
    }
  }
}

// Where the cut stands in the syllable being read.
enum class Phase {
  // No vowel yet: a consonant is the initial (the last one read).
  kInitial,
  // The vowel read (or a w or y in its place): a consonant is the final and
  // ends the syllable.
  kAfterVowel,
};

// Walks the word a token at a time, keeping the syllable being read, and
// writes a row for each syllable and each byte that is no letter.
class ReverseCut {
 public:
  ReverseCut(std::string_view word, std::vector<WorkRow>& rows) : w_(word), writer_(rows) {}

  std::size_t Run() {
    for (std::size_t i = 0; i < w_.size();) i = IsLetter(Small(i)) ? ReadLetter(i) : ReadOther(i);
    return mismatches_;
  }

 private:
  char Small(std::size_t i) const {
    const char ch = w_[i];
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
  }
  // A letter of the system's alphabet, or one of the bytes between the
  // capitals and the small letters, which spell nothing.
  static bool IsLetter(char small) { return small >= 'A' && small <= 'z'; }
  char At(std::size_t i) const { return i < w_.size() ? w_[i] : '\0'; }

  // A syllable's row, at the position of its last byte (but see TakeVowel).
  void EmitSyllable(std::size_t at, std::string_view initial, std::string_view vowel, std::string_view final = {}) {
    char buf[9];  // three spellings of at most three letters
    std::size_t k = 0;
    for (std::string_view part : {initial, vowel, final})
      for (char ch : part) buf[k++] = ch;
    Emit(at, std::string_view(buf, k));
  }
  void Emit(std::size_t at, std::string_view f1) {
    WorkRow& r = writer_.Next();
    r.n1 = static_cast<std::uint32_t>(at);
    r.f1.assign(f1);
    r.literal = false;
    r.text.clear();
  }
  void StartSyllable() {
    initial_ = {};
    vowel_ = {};
    phase_ = Phase::kInitial;
  }

  std::size_t ReadLetter(std::size_t i);
  void TakeVowel(const Token& token, std::size_t end);
  void TakeFinal(std::string_view final, std::size_t end);
  std::size_t ReadOther(std::size_t i);

  std::string_view w_;
  WorkRowWriter writer_;
  Phase phase_ = Phase::kInitial;
  std::string_view initial_, vowel_;  // of the syllable being read
  // A hyphen met now is a boundary (◈): a syllable ended right before it.
  // The next byte that is no letter clears it, but a line end does not
  // ("ga\r\nb-": ga, ♠, ◈).
  bool hyphen_is_boundary_ = false;
  std::size_t mismatches_ = 0;
};

// Reads the token at a letter and returns the position after it.
std::size_t ReverseCut::ReadLetter(std::size_t i) {
  const Token token = ReadToken({Small(i), At(i + 1), At(i + 2)}, phase_ == Phase::kAfterVowel);
  const std::size_t end = token.text.empty() ? i : i + token.text.size() - 1;  // its last byte
  switch (token.kind) {
    case Kind::kVowel:
    case Kind::kFailure:
      TakeVowel(token, end);
      break;
    case Kind::kConsonant:
      if (phase_ == Phase::kAfterVowel)
        TakeFinal(token.text, end);
      else
        initial_ = token.text;  // "bbang": the last of the two b's
      break;
    case Kind::kNothing:
      break;
  }
  // The word ends inside a syllable past its vowel.
  if (phase_ == Phase::kAfterVowel && end + 1 == w_.size()) {
    EmitSyllable(end, initial_, vowel_);
    StartSyllable();
  }
  return end + 1;
}

// A vowel, or a w or y that begins none (its syllable keeps the vowel it
// had: "aw" is a, a). A second vowel right after the first ends the
// first's syllable, without a final, and begins one without an initial
// ("aiga": a, ig, a); the first's row stands one byte before the second
// vowel's end ("eoeo": 2 eo, 3 eo).
void ReverseCut::TakeVowel(const Token& token, std::size_t end) {
  if (token.kind == Kind::kFailure) ++mismatches_;
  if (phase_ == Phase::kAfterVowel) {
    EmitSyllable(end - 1, initial_, vowel_);
    initial_ = {};
    if (At(end + 1) == '-') hyphen_is_boundary_ = true;
  }
  if (token.kind == Kind::kVowel) vowel_ = token.text;
  phase_ = Phase::kAfterVowel;
}

// A consonant after the vowel ends the syllable ("hangugeo": hang, ug, eo).
void ReverseCut::TakeFinal(std::string_view final, std::size_t end) {
  EmitSyllable(end, initial_, vowel_, final);
  StartSyllable();
  if (At(end + 1) == '-') hyphen_is_boundary_ = true;
}

// A byte that is no letter ends the syllable being read (one with no vowel
// is dropped) and is a row of its own, a mark for a space, a tab, a line
// end and a boundary hyphen. Returns the position after it.
std::size_t ReverseCut::ReadOther(std::size_t i) {
  if (!vowel_.empty()) {
    EmitSyllable(i - 1, initial_, vowel_);
    hyphen_is_boundary_ = true;
  }
  StartSyllable();
  if (w_[i] == '\r' && At(i + 1) == '\n') {
    Emit(i, marks::kLineEnd);
    return i + 2;
  }
  // A two-byte character (a symbol, Hanja, a syllable typed among the
  // letters) stands for itself, whole: its second byte may look like a
  // letter.
  if (CharLength(w_, i) == 2) {
    WorkRow& r = writer_.Next();
    r.n1 = static_cast<std::uint32_t>(i);
    r.f1.assign(w_.substr(i, 2));
    r.literal = true;
    r.text.assign(w_.substr(i, 2));
    hyphen_is_boundary_ = false;
    return i + 2;
  }
  if (w_[i] == ' ')
    Emit(i, marks::kSpace);
  else if (w_[i] == '-' && hyphen_is_boundary_)
    Emit(i, marks::kBoundary);
  else if (w_[i] == '\t')
    Emit(i, marks::kTab);
  else
    Emit(i, w_.substr(i, 1));
  hyphen_is_boundary_ = false;
  return i + 1;
}

}  // namespace

std::size_t BuildReverseRows(std::string_view word, std::vector<WorkRow>& rows) { return ReverseCut(word, rows).Run(); }

}  // namespace zuvin

#include "engine/reverse_rows.h"

#include <array>
#include <cstdint>
#include <optional>

#include "engine/marks.h"
#include "platform/helpers.h"

namespace zuvin {

bool BeginsLetterGroup(char letter, char next) {
  switch (letter) {
    case 'f':
    case 'q':
    case 'r':
    case 'v':
    case 'x':
    case 'z':
      return false;
    case 'c':
      return next == 'h';
    case 'w':
      return next == 'a' || next == 'e' || next == 'i' || next == 'o';
    case 'y':
      return next == 'a' || next == 'e' || next == 'o' || next == 'u';
    default:
      return letter >= 'a' && letter <= 'z';
  }
}

namespace {

struct Token {
  std::string_view text;  // its spelling
  bool vowel;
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

// A vowel at a e i o u w y (a w or y that begins one).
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
// "dalg") and is never jj.
std::string_view ReadConsonant(const Typed& typed, bool as_final) {
  const char n1 = typed[1];
  switch (typed[0]) {
    case 'b':
      return as_final && n1 == 's' ? "bs" : "b";
    case 'g':
      return as_final && n1 == 's' ? "gs" : "g";
    case 'c':
      return "ch";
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
    default:  // t
      return n1 == 't' ? "tt" : "t";
  }
}

// One Roman token at a letter that begins a letter group: a vowel or a
// consonant (an initial, or a final as the syllable stands).
Token ReadToken(const Typed& typed, bool as_final) {
  switch (typed[0]) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
    case 'w':
    case 'y':
      return {ReadVowel(typed), true};
    default:
      return {ReadConsonant(typed, as_final), false};
  }
}

// Where the cut stands in the syllable being read.
enum class Phase {
  // No vowel yet: a consonant is the initial (the last one read).
  kInitial,
  // The vowel read: a consonant is the final and ends the syllable.
  kAfterVowel,
};

// Walks the word a token at a time, keeping the syllable being read, and
// writes a row for each syllable and for each byte, letter or consonant
// that spells none.
class ReverseCut {
 public:
  ReverseCut(std::string_view word, std::vector<WorkRow>& rows) : w_(word), writer_(rows) {}

  std::size_t Run() {
    for (std::size_t i = 0; i < w_.size();) i = BeginsToken(i) ? ReadLetter(i) : ReadOther(i);
    KeepInitial();
    FlushHyphen(false);
    return mismatches_;
  }

 private:
  char Small(std::size_t i) const {
    const char ch = w_[i];
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
  }
  char At(std::size_t i) const { return i < w_.size() ? w_[i] : '\0'; }
  // The look-ahead compares the next byte as typed: "CH" is no ch.
  bool BeginsToken(std::size_t i) const { return BeginsLetterGroup(Small(i), At(i + 1)); }

  // A row; a hyphen held back before it is written first (see ReadOther).
  void Put(std::size_t at, std::string_view f1, bool literal, bool keeps_boundary) {
    FlushHyphen(keeps_boundary);
    WorkRow& r = writer_.Next();
    r.n1 = static_cast<std::uint32_t>(at);
    r.f1.assign(f1);
    r.literal = literal;
    if (literal)
      r.text.assign(f1);
    else
      r.text.clear();
  }
  // A syllable's row, at the position of its last byte (but see TakeVowel).
  void EmitSyllable(std::size_t at, std::string_view initial, std::string_view vowel, std::string_view final = {}) {
    char buf[9];  // three spellings of at most three letters
    std::size_t k = 0;
    for (std::string_view part : {initial, vowel, final})
      for (char ch : part) buf[k++] = ch;
    Put(at, std::string_view(buf, k), false, true);
  }
  // Bytes that stand for themselves, whatever the reverse table says.
  void EmitAsTyped(std::size_t at, std::size_t length) { Put(at, w_.substr(at, length), true, false); }
  // A consonant read with no vowel after it stays as it was typed ("a\tb",
  // "k-a", the first b of "bbang").
  void KeepInitial() {
    if (!initial_.empty()) EmitAsTyped(initial_at_, initial_.size());
    initial_ = {};
  }
  // The hyphen right after a syllable is its boundary when a syllable
  // follows ("han-gug"), or another hyphen ("han--gug": 한-국); before
  // anything else, or at the end, it stays a hyphen ("hangug-q", "ga-").
  void FlushHyphen(bool boundary) {
    if (!held_hyphen_) return;
    const std::size_t at = *held_hyphen_;
    held_hyphen_.reset();
    Put(at, boundary ? marks::kBoundary : std::string_view("-"), false, false);
  }
  void StartSyllable() {
    initial_ = {};
    vowel_ = {};
    phase_ = Phase::kInitial;
  }

  std::size_t ReadLetter(std::size_t i);
  void TakeVowel(std::string_view vowel, std::size_t end);
  void TakeFinal(std::string_view final, std::size_t end);
  std::size_t ReadOther(std::size_t i);

  std::string_view w_;
  WorkRowWriter writer_;
  Phase phase_ = Phase::kInitial;
  std::string_view initial_, vowel_;  // of the syllable being read
  std::size_t initial_at_ = 0;        // where the initial was typed
  // A hyphen met now is a boundary (◈): a syllable ended right before it.
  // The next byte that is no letter clears it, but a line end does not
  // ("ga\r\n-a": ga, ♠, ◈, a).
  bool hyphen_is_boundary_ = false;
  // Such a hyphen, until what follows it is known.
  std::optional<std::size_t> held_hyphen_;
  std::size_t mismatches_ = 0;
};

// Reads the token at a letter and returns the position after it.
std::size_t ReverseCut::ReadLetter(std::size_t i) {
  const Token token = ReadToken({Small(i), At(i + 1), At(i + 2)}, phase_ == Phase::kAfterVowel);
  const std::size_t end = i + token.text.size() - 1;  // its last byte
  if (token.vowel) {
    TakeVowel(token.text, end);
  } else if (phase_ == Phase::kAfterVowel) {
    TakeFinal(token.text, end);
  } else {
    KeepInitial();
    initial_ = token.text;
    initial_at_ = i;
  }
  // The word ends inside a syllable past its vowel.
  if (phase_ == Phase::kAfterVowel && end + 1 == w_.size()) {
    EmitSyllable(end, initial_, vowel_);
    StartSyllable();
  }
  return end + 1;
}

// A second vowel right after the first ends the first's syllable, without a
// final, and begins one without an initial ("aiga": a, ig, a); the first's
// row stands one byte before the second vowel's end ("eoeo": 2 eo, 3 eo).
void ReverseCut::TakeVowel(std::string_view vowel, std::size_t end) {
  if (phase_ == Phase::kAfterVowel) {
    EmitSyllable(end - 1, initial_, vowel_);
    initial_ = {};
    if (At(end + 1) == '-') hyphen_is_boundary_ = true;
  }
  vowel_ = vowel;
  phase_ = Phase::kAfterVowel;
}

// A consonant after the vowel ends the syllable ("hangugeo": hang, ug, eo).
void ReverseCut::TakeFinal(std::string_view final, std::size_t end) {
  EmitSyllable(end, initial_, vowel_, final);
  StartSyllable();
  if (At(end + 1) == '-') hyphen_is_boundary_ = true;
}

// What begins no token parts the letters around it as a space does: the
// syllable being read ends (a consonant without a vowel is kept as typed),
// and it is a row of its own: a mark for a space, a tab and a line end; a
// boundary for a hyphen right after a syllable; the byte itself for a
// symbol, which the reverse table spells; and as typed for a letter that
// begins no letter group, a control byte or a two-byte character. Returns
// the position after it.
std::size_t ReverseCut::ReadOther(std::size_t i) {
  if (!vowel_.empty()) {
    EmitSyllable(i - 1, initial_, vowel_);
    hyphen_is_boundary_ = true;
  } else {
    KeepInitial();
  }
  StartSyllable();
  if (w_[i] == '\r' && At(i + 1) == '\n') {
    Put(i, marks::kLineEnd, false, false);
    return i + 2;
  }
  // A two-byte character (a symbol, Hanja, a syllable typed among the
  // letters) stands for itself, whole: its second byte may look like a
  // letter.
  const std::size_t length = CharLength(w_, i);
  const auto ch = static_cast<unsigned char>(w_[i]);
  const char small = Small(i);
  if (length == 2 || ch < 0x20 || ch >= 0x7F) {
    if (ch == '\t')
      Put(i, marks::kTab, false, false);
    else
      EmitAsTyped(i, length);
  } else if (small >= 'a' && small <= 'z') {
    if (small == 'w' || small == 'y') ++mismatches_;  // no vowel after it
    EmitAsTyped(i, 1);
  } else if (ch == ' ') {
    Put(i, marks::kSpace, false, false);
  } else if (ch == '-' && hyphen_is_boundary_) {
    held_hyphen_ = i;
  } else {
    Put(i, w_.substr(i, 1), false, ch == '-');
  }
  hyphen_is_boundary_ = false;
  return i + length;
}

}  // namespace

std::size_t BuildReverseRows(std::string_view word, std::vector<WorkRow>& rows) { return ReverseCut(word, rows).Run(); }

}  // namespace zuvin

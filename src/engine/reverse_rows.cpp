// The reverse mode's rows: the word is cut greedily, letter by letter.
#include "engine/reverse_rows.h"

#include "engine/marks.h"

namespace zuvin {
namespace {


enum class Kind { kVowel, kConsonant, kFailure, kNothing };

// A token of at most three letters, held in place.
struct Tok {
  char b[4] = {};
  std::uint8_t n = 0;
  void clear() { n = 0; }
  bool empty() const { return n == 0; }
  std::size_t size() const { return n; }
  std::string_view view() const { return {b, n}; }
  Tok& operator=(std::string_view v) {
    n = static_cast<std::uint8_t>(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) b[k] = v[k];
    return *this;
  }
  Tok& operator+=(char ch) {
    b[n++] = ch;
    return *this;
  }
};

}  // namespace

std::size_t BuildReverseRows(std::string_view w, std::vector<WorkRow>& rows) {
  WorkRowWriter writer(rows);
  std::size_t mismatches = 0;
  const std::size_t len = w.size();
  Tok initial, vowel, final_text, previous;
  int phase = 0;
  bool final_taken = false, hyphen_flag = false;
  auto row = [&](std::size_t n1, std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    WorkRow& r = writer.Next();
    r.n1 = static_cast<std::uint32_t>(n1);
    char buf[16];  // a syllable of three tokens, or a mark
    std::size_t k = 0;
    for (std::string_view part : {a, b, c})
      for (char ch : part)
        if (k < sizeof buf) buf[k++] = ch;
    if (a.size() + b.size() + c.size() <= sizeof buf)
      r.f1.assign(buf, k);
    else
      r.f1.assign(a).append(b).append(c);
    r.literal = false;
    r.text.clear();
  };
  auto clear_texts = [&] {
    initial.clear();
    vowel.clear();
    final_text.clear();
    previous.clear();
  };
  // Look-ahead compares the bytes as typed: a token continues only over
  // small letters.
  auto next = [&](std::size_t i, std::size_t k) { return i + k < len ? w[i + k] : '\0'; };

  std::size_t i = 0;
  while (i < len) {
    unsigned char b = static_cast<unsigned char>(w[i]);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (b <= 0x40 || b >= 0x7B) {
      if (!vowel.empty()) {
        row(i - 1, initial.view(), vowel.view(), final_text.view());
        hyphen_flag = true;
      }
      clear_texts();
      phase = 0;
      final_taken = false;
      if (b == 0x0D && i + 1 < len && w[i + 1] == '\n') {
        row(i, marks::kLineEnd);
        i += 2;
        continue;
      }
      if (b == ' ')
        row(i, marks::kSpace);
      else if (b == '-' && hyphen_flag)
        row(i, marks::kBoundary);
      else if (b == '\t')
        row(i, marks::kTab);
      else
        row(i, w.substr(i, 1));
      hyphen_flag = false;
      ++i;
      continue;
    }

    const bool as_final = phase == 1;
    Tok token;
    Kind kind = Kind::kConsonant;
    const char n1 = next(i, 1), n2 = next(i, 2);
    switch (b) {
      case 'a': token = n1 == 'e' ? "ae" : "a"; kind = Kind::kVowel; break;
      case 'e': token = n1 == 'o' ? "eo" : n1 == 'u' ? "eu" : "e"; kind = Kind::kVowel; break;
      case 'i': token = "i"; kind = Kind::kVowel; break;
      case 'o': token = n1 == 'e' ? "oe" : "o"; kind = Kind::kVowel; break;
      case 'u': token = n1 == 'i' ? "ui" : "u"; kind = Kind::kVowel; break;
      case 'w':
        kind = Kind::kVowel;
        if (n1 == 'a' && n2 == 'e') token = "wae";
        else if (n1 == 'a') token = "wa";
        else if (n1 == 'e') token = "we";
        else if (n1 == 'i') token = "wi";
        else if (n1 == 'o') token = "wo";
        else kind = Kind::kFailure;
        break;
      case 'y':
        kind = Kind::kVowel;
        if (n1 == 'a' && n2 == 'e') token = "yae";
        else if (n1 == 'e' && n2 == 'o') token = "yeo";
        else if (n1 == 'a') token = "ya";
        else if (n1 == 'e') token = "ye";
        else if (n1 == 'o') token = "yo";
        else if (n1 == 'u') token = "yu";
        else kind = Kind::kFailure;
        break;
      case 'b': token = as_final && n1 == 's' ? "bs" : "b"; break;
      case 'g': token = as_final && n1 == 's' ? "gs" : "g"; break;
      case 'c':
        if (n1 == 'h') token = "ch";
        else kind = Kind::kNothing;
        break;
      case 'd': case 'h': case 'm': token += static_cast<char>(b); break;
      case 'j': token = !as_final && n1 == 'j' ? "jj" : "j"; break;
      case 'k': token = n1 == 'k' ? "kk" : "k"; break;
      case 'l':
        token = "l";
        if (as_final && (n1 == 'g' || n1 == 'm' || n1 == 'b' || n1 == 's' || n1 == 't' || n1 == 'p' || n1 == 'h'))
          token += n1;
        break;
      case 'n':
        token = "n";
        if (as_final && (n1 == 'j' || n1 == 'h' || n1 == 'g')) token += n1;
        break;
      case 'p': case 's': case 't':
        token += static_cast<char>(b);
        if (n1 == static_cast<char>(b)) token += n1;
        break;
      default: kind = Kind::kNothing; break;  // f q r v x z [ \ ] ^ _ `
    }
    if (!token.empty()) i += token.size() - 1;

    switch (kind) {
      case Kind::kVowel:
        if (phase == 1) previous = vowel.view();
        vowel = token.view();
        ++phase;
        break;
      case Kind::kFailure:
        if (phase == 1) previous = vowel.view();
        ++mismatches;
        ++phase;
        break;
      case Kind::kConsonant:
        if (phase == 1) {
          final_text = token.view();
          final_taken = true;
        } else {
          initial = token.view();
        }
        break;
      case Kind::kNothing: break;
    }

    const bool last = i + 1 == len;
    if (phase == 1 && final_taken) {
      row(i, initial.view(), vowel.view(), final_text.view());
      clear_texts();
      phase = 0;
      final_taken = false;
      if (next(i, 1) == '-') hyphen_flag = true;
    } else if (phase == 1 && last) {
      row(i, initial.view(), vowel.view(), final_text.view());
      clear_texts();
      phase = 0;
    } else if (phase == 2 && last) {
      row(i - 1, initial.view(), previous.view());
      row(i, vowel.view());
      clear_texts();
      phase = 0;
    } else if (phase == 2) {
      row(i - 1, initial.view(), previous.view());
      initial.clear();
      final_text.clear();
      previous.clear();
      phase = 1;
      final_taken = false;
      if (next(i, 1) == '-') hyphen_flag = true;
    }
    ++i;
  }
  return mismatches;
}

}  // namespace zuvin

// AssembleWord: the letter lookup and the assembly of one word.
#include <algorithm>
#include <array>

#include "engine/engine.h"
#include "engine/helpers.h"
#include "platform/codec.h"

namespace zuvin {
namespace {

constexpr std::string_view kEndMark = "\xA1\xDA";   // ★
constexpr std::string_view kLineEnd = "\xA2\xBC";   // ♠
constexpr std::string_view kSpace = "\xA2\xBE";     // ♥
constexpr std::string_view kBoundary = "\xA2\xC2";  // ◈
constexpr std::string_view kTab = "\xA2\xC0";       // ♣

bool IsUnitWord(std::string_view roman) {
  static constexpr std::array<std::string_view, 10> units = {"do", "si",   "gun", "gu", "eup",
                                                             "myeon", "ri", "dong", "ga", "gil"};
  for (auto u : units)
    if (roman == u) return true;
  return false;
}

void Capitalise(std::string& roman) {
  if (!roman.empty() && roman[0] >= 'a' && roman[0] <= 'z') roman[0] = static_cast<char>(roman[0] - 32);
}

}  // namespace

void ConversionEngine::AssembleWord() {
  std::optional<Connection> conn = Connect();
  if (!conn) return;
  std::string statement;

  if (m_nMode == ModeReverse) {
    QueryResult<std::string_view> res;
    if (!conn->SelectReverse(work_rows_, &res, &statement)) {
      host().ShowMessage(PathText(statement));
      return;
    }
    if (res.rows.empty()) return;
    std::string result;
    for (std::string_view v : res.rows) {
      if (v == kLineEnd)
        result += "\r\n";
      else if (v == kTab)
        result += '\t';
      else if (v == kSpace)
        result += ' ';
      else if (v != kBoundary)
        result += v;
    }
    m_strWord = std::move(result);
    return;
  }

  const bool translit = m_nMode == ModeTransliteration;
  // Kept from word to word, so that their buffers are made once.
  QueryResult<LetterRow>& res = letter_rows_;
  if (!conn->SelectLetters(work_rows_, translit ? LetterSet::kTransliteration : LetterSet::kPronunciation,
                           &res, &statement)) {
    host().ShowMessage(PathText(statement));
    return;
  }

  struct ActiveConnection {
    const Connection*& slot;
    ~ActiveConnection() { slot = nullptr; }
  } active{active_connection_ = &*conn};

  const bool rules = m_nMode == ModeGeneral || m_nMode == ModeAddress || m_nMode == ModeProperNoun;
  const bool empty_at = m_nMode == ModePersonalName || translit;
  std::string& result = assembled_;
  std::string& seg_jamo = seg_jamo_;
  std::string& seg_roman = seg_roman_;
  result.clear();
  seg_jamo.clear();
  seg_roman.clear();
  // Appends a letter value as the mode has it: without rules to use them,
  // the "@" marks are no letters at all (a value that begins with one is
  // empty; those inside a value, which keep finals of one sound apart for
  // the rules, are dropped).
  auto append_value = [empty_at](std::string& to, std::string_view v) {
    if (!empty_at) {
      to.append(v);
      return;
    }
    if (v.empty() || v[0] == '@') return;
    for (char ch : v)
      if (ch != '@') to += ch;
  };
  // Address mode: a unit word stays lower case only right after the hyphen
  // that splits it from its place name (Jongno-gu, -si); a segment that is a
  // unit word elsewhere (the district Dong-gu's "dong") is a name.
  bool after_hyphen = false;
  for (const LetterRow& row : res.rows) {
    std::string_view f4 = row.f4;
    if (f4.size() < 2) f4 = rules ? "@@" : "";
    const bool one_byte = !row.literal && row.f1.size() == 1;
    if (!row.literal && !one_byte && row.f1 != kEndMark) {
      // A letter of the segment: its jamo and its Roman letters. "$" makes
      // spaces, of an initial's letters or of an initial jamo.
      std::string_view f2 = row.f2;
      if (!f2.empty() && f2[0] == '$')
        seg_jamo.append(f2.size(), ' ');
      else
        seg_jamo.append(f2);
      if (row.f3.size() >= 2) seg_jamo.append(row.f3);
      seg_jamo.append(f4);
      std::string_view v2 = row.e2;
      if (empty_at && (v2.empty() || v2[0] == '@')) v2 = {};
      if (!v2.empty() && v2[0] == '$')
        seg_roman.append(v2.size() - (empty_at ? static_cast<std::size_t>(std::count(v2.begin(), v2.end(), '@')) : 0), ' ');
      else
        append_value(seg_roman, v2);
      append_value(seg_roman, row.e3);
      append_value(seg_roman, row.e4);
      continue;
    }

    // A one-byte character or mark, or ★, closes the segment.
    if (rules)
      ApplySoundChanges(seg_jamo, seg_roman);
    else
      EraseByte(seg_roman, '@');  // no letters, also inside a value ("m@")
    if ((m_nMode == ModeAddress && !(after_hyphen && IsUnitWord(seg_roman))) ||
        m_nMode == ModePersonalName || m_nMode == ModeProperNoun)
      Capitalise(seg_roman);
    if (translit) {
      if (!seg_roman.empty() && seg_roman.front() == '-') seg_roman.erase(0, 1);
      if (!seg_roman.empty() && seg_roman.back() == '-') seg_roman.pop_back();
    }
    result += seg_roman;
    if (row.literal) {
      result += row.literal->text;
    } else if (one_byte) {
      if (row.f1 == "#") {
        result += "\r\n";
      } else if (row.f1 == "^") {
        result += '\t';
      } else {
        std::string_view v2 = row.e2;
        if (empty_at && (v2.empty() || v2[0] == '@')) v2 = {};
        if (!v2.empty() && v2[0] == '$')
          result.append(v2.size() - (empty_at ? static_cast<std::size_t>(std::count(v2.begin(), v2.end(), '@')) : 0), ' ');
        else
          append_value(result, v2);
      }
    }
    after_hyphen = row.f1 == "-";
    seg_jamo.clear();
    seg_roman.clear();
  }

  if (!res.rows.empty()) {
    m_strWord.assign(result);
    if (translit) CleanSeparators();
  }
}

void ConversionEngine::CleanSeparators() {
  ReplaceAll(m_strWord, "--", "-");
  ReplaceAll(m_strWord, " -", " ");
  ReplaceAll(m_strWord, "- ", " ");
  ReplaceAll(m_strWord, "sss", "ss-s");
}

}  // namespace zuvin

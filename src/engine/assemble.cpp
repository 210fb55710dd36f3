// AssembleWord: the letter lookup and the assembly of one word.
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
  QueryResult<LetterRow> res;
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
  std::string result, seg_jamo, seg_roman, e2;
  // Address mode: a unit word stays lower case only right after the hyphen
  // that splits it from its place name (Jongno-gu, -si); a segment that is a
  // unit word elsewhere (the district Dong-gu's "dong") is a name.
  bool after_hyphen = false;
  for (const LetterRow& row : res.rows) {
    std::string_view f2 = row.f2, f3 = row.f3.size() < 2 ? std::string_view() : row.f3;
    std::string_view f4 = row.f4;
    if (f4.size() < 2) f4 = rules ? "@@" : "";
    std::string_view v2 = row.e2, v3 = row.e3, v4 = row.e4;
    // Without rules to use them, the "@" marks in letter values are no
    // letters at all: a value that begins with one is empty, and those
    // inside a value (which keep finals of one sound apart for the rules)
    // are dropped.
    std::string k2, k3, k4;
    if (empty_at) {
      auto clean = [](std::string_view v, std::string& keep) -> std::string_view {
        if (v.empty() || v[0] == '@') return {};
        if (v.find('@') == std::string_view::npos) return v;
        keep.assign(v);
        EraseByte(keep, '@');
        return keep;
      };
      v2 = clean(v2, k2);
      v3 = clean(v3, k3);
      v4 = clean(v4, k4);
    }
    // "$" makes spaces: of an initial's letters, or of an initial jamo.
    e2.assign(v2);
    if (!e2.empty() && e2[0] == '$') e2.assign(e2.size(), ' ');
    std::string spaces;
    if (!f2.empty() && f2[0] == '$') {
      spaces.assign(f2.size(), ' ');
      f2 = spaces;
    }

    std::string_view own;
    if (row.literal) {
      own = row.literal->text;
    } else if (row.f1.size() == 1) {
      own = row.f1 == "#" ? std::string_view("\r\n") : row.f1 == "^" ? std::string_view("\t") : e2;
    } else if (row.f1 != kEndMark) {
      seg_jamo.append(f2).append(f3).append(f4);
      seg_roman.append(e2).append(v3).append(v4);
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
    result += own;
    after_hyphen = row.f1 == "-";
    seg_jamo.clear();
    seg_roman.clear();
  }

  if (!res.rows.empty()) {
    m_strWord = std::move(result);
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

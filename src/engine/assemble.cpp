// AssembleWord: the letter lookup and the assembly of one word.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/engine.h"
#include "engine/helpers.h"
#include "engine/marks.h"
#include "platform/codec.h"
#include "tablestore/file_cache.h"

namespace zuvin {
namespace {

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

// Appends a letter value as the mode has it: without rules to use them, the
// "@" marks are no letters at all (a value that begins with one is empty;
// those inside a value, which keep finals of one sound apart for the rules,
// are dropped).
void AppendValue(std::string& to, std::string_view v, bool empty_at) {
  if (!empty_at) {
    to.append(v);
    return;
  }
  if (v.empty() || v[0] == '@') return;
  for (char ch : v)
    if (ch != '@') to += ch;
}

// Appends an initial's letters: "$" letters are as many spaces.
void AppendInitial(std::string& to, std::string_view v, bool empty_at) {
  if (empty_at && (v.empty() || v[0] == '@')) return;
  if (!v.empty() && v[0] == '$')
    to.append(v.size() - (empty_at ? static_cast<std::size_t>(std::count(v.begin(), v.end(), '@')) : 0), ' ');
  else
    AppendValue(to, v, empty_at);
}

// Appends what one letter row of a segment adds: its jamo (initial, vowel,
// final, "@@" for no final when the rules read them) and its Roman letters.
void AppendLetters(const LetterRow& row, bool rules, bool empty_at, std::string& jamo, std::string& roman) {
  std::string_view f4 = row.f4;
  if (f4.size() < 2) f4 = rules ? "@@" : "";
  std::string_view f2 = row.f2;
  if (!f2.empty() && f2[0] == '$')
    jamo.append(f2.size(), ' ');
  else
    jamo.append(f2);
  if (row.f3.size() >= 2) jamo.append(row.f3);
  jamo.append(f4);
  AppendInitial(roman, row.e2, empty_at);
  AppendValue(roman, row.e3, empty_at);
  AppendValue(roman, row.e4, empty_at);
}

}  // namespace

void ConversionEngine::AssembleWord() {
  std::optional<Connection> conn = Connect();
  if (!conn) return;
  std::string statement;

  if (m_nMode == ModeReverse) {
    thread_local QueryResult<std::string_view> res;  // its buffer kept from word to word
    if (!conn->SelectReverse(work_rows_, &res, &statement)) {
      host().ShowMessage(PathText(statement));
      return;
    }
    if (res.rows.empty()) return;
    std::string& result = assembled_;
    result.clear();
    for (std::string_view v : res.rows) {
      if (v == marks::kLineEnd)
        result += "\r\n";
      else if (v == marks::kTab)
        result += '\t';
      else if (v == marks::kSpace)
        result += ' ';
      else if (v != marks::kBoundary)
        result += v;
    }
    m_strWord.assign(result);
    return;
  }

  // A word of syllables alone: the work table's rows are its syllables and
  // the end mark (made or not); before the end mark, maybe a line end.
  if (word_is_syllables_ && AssembleFromPieces(*conn, m_strWord)) return;
  if (word_ends_line_ &&
      AssembleFromPieces(*conn, std::string_view(m_strWord).substr(0, m_strWord.size() - 2), true))
    return;
  MaterializeRows();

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
  bool after_hyphen = false;  // the last row was a hyphen
  for (const LetterRow& row : res.rows) {
    const bool one_byte = !row.literal && row.f1.size() == 1;
    if (!row.literal && !one_byte && row.f1 != marks::kWordEnd) {
      AppendLetters(row, rules, empty_at, seg_jamo, seg_roman);
      continue;
    }

    // A one-byte character or mark, or ★, closes the segment.
    CloseSegment(after_hyphen);
    result += seg_roman;
    if (row.literal) {
      result += row.literal->text;
    } else if (one_byte) {
      if (row.f1 == "#") {
        result += "\r\n";
      } else if (row.f1 == "^") {
        result += '\t';
      } else {
        AppendInitial(result, row.e2, empty_at);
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

void ConversionEngine::CloseSegment(bool after_hyphen) {
  std::string& seg_roman = seg_roman_;
  if (m_nMode == ModeGeneral || m_nMode == ModeAddress || m_nMode == ModeProperNoun)
    ApplySoundChanges(seg_jamo_, seg_roman);
  else
    EraseByte(seg_roman, '@');  // no letters, also inside a value ("m@")
  // Address mode: a unit word stays lower case only right after the hyphen
  // that splits it from its place name (Jongno-gu, -si); a segment that is a
  // unit word elsewhere (the district Dong-gu's "dong") is a name.
  if ((m_nMode == ModeAddress && !(after_hyphen && IsUnitWord(seg_roman))) || m_nMode == ModePersonalName ||
      m_nMode == ModeProperNoun)
    Capitalise(seg_roman);
  if (m_nMode == ModeTransliteration) {
    if (!seg_roman.empty() && seg_roman.front() == '-') seg_roman.erase(0, 1);
    if (!seg_roman.empty() && seg_roman.back() == '-') seg_roman.pop_back();
  }
}

const ConversionEngine::SyllablePiece* ConversionEngine::MakePiece(PieceCache& cache, const Connection& conn,
                                                                   std::string_view syllable, LetterSet set,
                                                                   bool rules, bool empty_at) {
  constexpr std::size_t kJamo = SyllablePiece::kJamo, kRoman = SyllablePiece::kRoman;
  auto& block = cache.blocks[static_cast<unsigned char>(syllable[0])];
  if (!block) block = std::make_unique<PieceBlock>();
  SyllablePiece& piece = block->pieces[static_cast<unsigned char>(syllable[1])];
  std::string statement;
  std::span<const LetterRow> rows;
  if (!conn.LettersOf(syllable, set, &rows, &statement)) return nullptr;
  // As the full assembly appends each row of a syllable.
  WholePiece made;
  for (const LetterRow& row : rows) AppendLetters(row, rules, empty_at, made.jamo, made.roman);
  piece.fits = made.jamo.size() <= kJamo && made.roman.size() <= kRoman;
  if (piece.fits) {
    std::memset(piece.jamo_bytes, 0, kJamo);
    std::memset(piece.roman_bytes, 0, kRoman);
    std::memcpy(piece.jamo_bytes, made.jamo.data(), made.jamo.size());
    std::memcpy(piece.roman_bytes, made.roman.data(), made.roman.size());
    piece.jamo_size = static_cast<std::uint8_t>(made.jamo.size());
    piece.roman_size = static_cast<std::uint8_t>(made.roman.size());
  } else {
    piece.whole = static_cast<std::uint32_t>(block->whole.size());
    block->whole.push_back(std::move(made));
  }
  piece.known = true;
  return &piece;
}

bool ConversionEngine::AssembleFromPieces(const Connection& conn, std::string_view syllables, bool line_end) {
  // Only words of two-byte syllables, ended by the end mark (and, with
  // line_end, a line end before it): the work table of most words.
  // Anything else takes the full assembly.
  const std::size_t n = syllables.size() / 2 + 1;

  const bool translit = m_nMode == ModeTransliteration;
  const bool rules = m_nMode == ModeGeneral || m_nMode == ModeAddress || m_nMode == ModeProperNoun;
  const bool empty_at = m_nMode == ModePersonalName || translit;
  if (rules == empty_at) return false;
  PieceCache& cache = piece_caches_[translit ? 2 : empty_at ? 1 : 0];
  const LetterSet set = translit ? LetterSet::kTransliteration : LetterSet::kPronunciation;
  const std::uint64_t view = CurrentView();
  if (cache.view != view) {
    // Something in the data directory may have changed: the pieces stay
    // while the letter tables are the very ones they were made from.
    std::shared_ptr<const Table> tables[4];
    if (!conn.LetterTables(set, tables)) return false;  // the full assembly tells
    bool same = cache.dir == m_strDataDir;
    for (int k = 0; k < 4; ++k) same = same && cache.tables[k] == tables[k];
    if (!same) {
      for (auto& b : cache.blocks) b.reset();
      cache.end_rows = -1;
      cache.line_end_rows = -1;
      for (int k = 0; k < 4; ++k) cache.tables[k] = std::move(tables[k]);
      cache.dir = m_strDataDir;
    }
    cache.view = view;
  }
  std::string statement;
  std::span<const LetterRow> rows;
  if (cache.end_rows < 0) {
    if (!conn.LettersOf(marks::kWordEnd, set, &rows, &statement)) return false;  // the full assembly tells
    cache.end_rows = static_cast<int>(rows.size());
  }
  // The end mark must close the segment exactly once, as it does when it
  // has one row.
  if (cache.end_rows != 1) return false;
  if (line_end) {
    // So must the line end's row, which then adds CR LF.
    if (cache.line_end_rows < 0) {
      if (!conn.LettersOf("#", set, &rows, &statement)) return false;  // the full assembly tells
      cache.line_end_rows = static_cast<int>(rows.size());
    }
    if (cache.line_end_rows != 1) return false;
  }

  // Each syllable's piece, made the first time it is met. While the pieces
  // fit their records, they are put together in fixed-size blocks as they
  // come; from the first one that does not, the rest are appended one by
  // one.
  constexpr std::size_t kJamo = SyllablePiece::kJamo, kRoman = SyllablePiece::kRoman;
  const std::size_t count = n - 1;
  if (piece_jamo_.size() < (count + 1) * kJamo) piece_jamo_.resize((count + 1) * kJamo);
  if (piece_roman_.size() < (count + 1) * kRoman) piece_roman_.resize((count + 1) * kRoman);
  // A piece known already is found in place; one met for the first time is
  // made from its letter rows.
  auto piece_of = [&](std::size_t k) -> const SyllablePiece* {
    const PieceBlock* block = cache.blocks[static_cast<unsigned char>(syllables[2 * k])].get();
    if (block) {
      const SyllablePiece& piece = block->pieces[static_cast<unsigned char>(syllables[2 * k + 1])];
      if (piece.known) return &piece;
    }
    return MakePiece(cache, conn, syllables.substr(2 * k, 2), set, rules, empty_at);
  };
  auto whole_of = [&](std::size_t k, const SyllablePiece& piece) -> const WholePiece& {
    return cache.blocks[static_cast<unsigned char>(syllables[2 * k])]->whole[piece.whole];
  };
  std::string& seg_jamo = seg_jamo_;
  std::string& seg_roman = seg_roman_;
  char* j = piece_jamo_.data();
  char* r = piece_roman_.data();
  std::size_t k = 0;
  for (; k < count; ++k) {
    const SyllablePiece* p = piece_of(k);
    if (!p) return false;  // the full assembly tells
    if (!p->fits) break;
    std::memcpy(j, p->jamo_bytes, kJamo);
    std::memcpy(r, p->roman_bytes, kRoman);
    j += p->jamo_size;
    r += p->roman_size;
  }
  seg_jamo.assign(piece_jamo_.data(), j);
  seg_roman.assign(piece_roman_.data(), r);
  for (; k < count; ++k) {
    const SyllablePiece* p = piece_of(k);
    if (!p) return false;
    if (p->fits) {
      seg_jamo.append(p->jamo_bytes, p->jamo_size);
      seg_roman.append(p->roman_bytes, p->roman_size);
    } else {
      const WholePiece& w = whole_of(k, *p);
      seg_jamo += w.jamo;
      seg_roman += w.roman;
    }
  }

  struct ActiveConnection {
    const Connection*& slot;
    ~ActiveConnection() { slot = nullptr; }
  } active{active_connection_ = &conn};
  // The end mark closes the segment (no hyphen before it); it adds nothing
  // of its own.
  CloseSegment(false);
  m_strWord.swap(seg_roman);  // the buffers trade places; both are kept
  // The line end's row closed the segment; the end mark then closes an
  // empty one, which adds nothing.
  if (line_end) m_strWord += "\r\n";
  if (translit) CleanSeparators();
  return true;
}

void ConversionEngine::CleanSeparators() {
  ReplaceAll(m_strWord, "--", "-");
  ReplaceAll(m_strWord, " -", " ");
  ReplaceAll(m_strWord, "- ", " ");
  ReplaceAll(m_strWord, "sss", "ss-s");
}

}  // namespace zuvin

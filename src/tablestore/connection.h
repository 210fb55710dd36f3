// The query service over the table files of one data directory. It answers
// the fixed query shapes that the engine and the dictionaries ask, with the
// results a text-file database driver gives: inner joins on text equality,
// rows in the order asked for (ties in file order), DISTINCT values in
// first-seen order, values cut to the sizes of the columns they are bound
// to. Values from the user's text are keys passed in, never parsed.
//
// A connection is refused when the data directory is not a readable
// directory. A query fails when a table file it names cannot be read or
// lacks a column it names; the caller then gets the statement text (a
// readable rendering of the query) for its message.
//
// Results point into the cached tables, which stay alive until the cache
// has moved on by two generations: a request (which starts with at most one
// move) can hold them from start to end. A connection serves any number of
// statements at once (the rule queries run while the letter query's rows
// are still being walked).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tablestore/table.h"

namespace zuvin {

// One row of the work table: its position and its item (code page 949).
struct WorkRow {
  std::uint32_t n1 = 0;
  std::string f1;
  // A byte the user typed that stands for itself: one that the work table
  // also uses as a mark (# $ ^ @ and the double quote, written "'"), or a
  // byte of a character no letter table spells (a symbol or Hanja). The
  // letter query carries such rows through unjoined; the row's own bytes
  // are in `text`.
  bool literal = false;
  std::string text;
};

// Writes the rows of one work table over those of the last, so that their
// strings keep their buffers; rows left over are dropped at the end.
class WorkRowWriter {
 public:
  explicit WorkRowWriter(std::vector<WorkRow>& rows) : rows_(rows) {}
  ~WorkRowWriter() { rows_.resize(used_); }
  WorkRowWriter(const WorkRowWriter&) = delete;
  WorkRowWriter& operator=(const WorkRowWriter&) = delete;
  // The next row, to be filled in whole.
  WorkRow& Next() {
    if (used_ == rows_.size()) rows_.emplace_back();
    return rows_[used_++];
  }

 private:
  std::vector<WorkRow>& rows_;
  std::size_t used_ = 0;
};

// A row of the letter query: dataorg.F1, spell.F2, spell.F3, spell.F4, then
// the Roman letters of the initial, vowel and final. Each is cut to its
// bound size: 2 bytes, E3 3 bytes.
struct LetterRow {
  std::string_view f1, f2, f3, f4, e2, e3, e4;
  const WorkRow* literal = nullptr;  // a literal work row, carried through
};

// A row of the rule query, each value cut to 2 bytes, ID1 to 1.
struct RuleRow {
  std::string_view df4, df2, oe4, oe2, ef4, ef2, of3, of5, id1;
};

// The rules of one pair in query order, with what the rule step asks of
// them found without a walk: the first row whose OF3 and OF5 are a given
// vowel and final, and the first class-2 row. Each rule is held as its row
// of change.txt and what the choice reads; the whole rows are made only
// when asked for.
struct RuleList {
  struct Entry {
    std::uint32_t row = 0;    // in change.txt
    char id = '1';            // '1' or '2'
    bool star = false;        // OF3 begins with "*"
    std::uint64_t key = 0;    // OF3 and OF5, each cut to two bytes
  };
  std::vector<Entry> entries;
  // The whole rows, made on request (RuleFinder::RowsOf).
  mutable std::vector<RuleRow> rows;
  mutable bool rows_made = false;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t first_class2 = kNone;
  // The first row matching (OF3, OF5), or kNone.
  std::size_t FirstMatch(std::string_view of3, std::string_view of5) const;
  void Index();
  static std::uint64_t Key(std::string_view of3, std::string_view of5);

 private:
  std::vector<std::pair<std::uint64_t, std::uint32_t>> first_;  // sorted by key
};

template <typename Row>
struct QueryResult {
  std::vector<Row> rows;
};

enum class LetterSet { kPronunciation, kTransliteration };

class Connection {
 public:
  // The connection text sent for a data directory.
  static std::string ConnectionText(const std::string& data_dir);

  // Connects; nothing when refused. *completed receives the completed
  // connection text (empty when refused). The connection refers to
  // `data_dir`, which must outlive it.
  static std::optional<Connection> Open(const std::string& data_dir, std::string* completed);
  static std::optional<Connection> Open(std::string&& data_dir, std::string* completed) = delete;

  const std::string& data_dir() const { return *data_dir_; }

  // dataorg joined with spell and the three sound tables of the letter set,
  // ordered by dataorg.N1; literal rows come through unjoined, in place.
  bool SelectLetters(const std::vector<WorkRow>& work, LetterSet set,
                     QueryResult<LetterRow>* out, std::string* statement) const;

  // The four tables the letter query of a set reads as they are now, for a
  // caller that keeps what it made of them as long as they stay the same;
  // false when the query would fail.
  bool LetterTables(LetterSet set, std::shared_ptr<const Table> tables[4]) const;

  // The letter rows SelectLetters gives for a work table of one item: valid
  // until the next call on this thread (their table values, until the
  // cache's generation has moved on twice).
  bool LettersOf(std::string_view item, LetterSet set, std::span<const LetterRow>* rows,
                 std::string* statement) const;

  // spelleng.F1 (cut to 2 bytes) for each work row whose F1 is a spelleng E1,
  // ordered by dataorg.N1.
  bool SelectReverse(const std::vector<WorkRow>& work, QueryResult<std::string_view>* out,
                     std::string* statement) const;

  // The rules of change.txt for a final and the next initial whose class is
  // "1", or "1" or "2" when `admit_class2`, ordered by OF3 descending
  // byte-wise (ties in file order).
  bool SelectRules(std::string_view final_jamo, std::string_view initial_jamo, bool admit_class2,
                   QueryResult<RuleRow>* out, std::string* statement) const;
  // The same rows without a copy: valid until the cache's generation has
  // moved on twice; null when the query fails.
  const std::vector<RuleRow>* FindRules(std::string_view final_jamo, std::string_view initial_jamo,
                                        bool admit_class2, std::string* statement) const;

  // The rule query bound once for many pairs (the pairs of one segment):
  // ok() is false when the query fails; Find then answers each pair as
  // FindRules would, without binding the table again.
  class RuleFinder {
   public:
    bool ok() const { return cache_ != nullptr; }
    // True while the finder's thread-local rule cache still serves the
    // table it was bound to (another connection on the thread may have
    // taken it over since).
    bool Current() const;
    const RuleList* Find(std::string_view final_jamo, std::string_view initial_jamo) const;
    // The whole rows of a list Find gave.
    const std::vector<RuleRow>& RowsOf(const RuleList& list) const;
    // What the rule step makes of one boundary, given as eight bytes: the
    // final, the next initial, its vowel and its final (two bytes each).
    // `row` is the first row of the pair whose OF3 and OF5 are that vowel
    // and final, else the pair's last row when its OF3 begins with "*",
    // else null; `notice` is true when a class-2 row comes at or before the
    // match (anywhere when nothing matches). Kept per boundary for the
    // version of change.txt.
    struct Decision {
      const RuleRow* row = nullptr;
      bool notice = false;
    };
    Decision Decide(const char boundary[8]) const;

   private:
    friend class Connection;
    struct Cache;
    Cache* cache_ = nullptr;
    const Table* table_ = nullptr;
    const int* cols_ = nullptr;
    bool admit_class2_ = false;
  };
  RuleFinder Rules(bool admit_class2, std::string* statement) const;

  // presear.txt as the pre-search reads it now, with its W1 column: for a
  // caller that turns away absent keys itself. Null when it cannot be read.
  std::shared_ptr<const Table> PreSearchTable(int* w1_column) const;

  // DISTINCT W2 of presear.txt where W1 equals one of the keys, first seen
  // first, each cut to 99 bytes.
  bool SelectPreSearch(std::span<const std::string_view> keys, QueryResult<std::string_view>* out,
                       std::string* statement) const;

  // W2 of the named table for every row whose W1 equals the key, in file
  // order, each cut to 99 bytes.
  bool SelectW2(const std::string& file_name, std::string_view key,
                QueryResult<std::string_view>* out, std::string* statement) const;

 private:
  explicit Connection(const std::string& data_dir) : data_dir_(&data_dir) {}
  // keep_joins: the join of each one- or two-byte item is kept per thread.
  bool SelectLetters(const std::vector<WorkRow>& work, LetterSet set, QueryResult<LetterRow>* out,
                     std::string* statement, bool keep_joins) const;
  // A table with the columns a query names resolved; `ok` is false when
  // the file cannot be read or lacks one of them. Kept per thread for the
  // current generation of the file cache.
  struct Bound {
    const Table* table = nullptr;
    const std::shared_ptr<const Table>* owner = nullptr;
    int cols[11] = {};
    bool ok = false;
  };
  Bound Bind(std::string_view file_name, std::initializer_list<std::string_view> columns) const;
  // The four tables of the letter query of a set.
  void BindLetters(LetterSet set, Bound* bs, Bound* b1, Bound* b2, Bound* b3) const;
  // Bind through one query's own slot (thread-local at its call site): the
  // same table as last time is found without searching the memo.
  struct BindSlot {
    std::uint64_t generation = 0;
    const std::string* dir_seen = nullptr;
    std::string dir, name;
    const char* name_seen = nullptr;  // the query's own literal, when it was one
    Bound bound;
  };
  // A name that is a string literal of the call site may be known by its
  // address; any other is compared by its text.
  Bound BindAt(BindSlot& slot, std::string_view file_name, std::initializer_list<std::string_view> columns,
               bool literal_name = true) const;

  const std::string* data_dir_;
};

}  // namespace zuvin

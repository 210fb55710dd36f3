#include "tablestore/connection.h"

#include "tablestore/file_cache.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace zuvin {
namespace {

std::string_view Cut(std::string_view v, std::size_t n) { return v.substr(0, std::min(n, v.size())); }

// The columns a query needs, resolved once per table; false when one is
// missing.
bool Resolve(const Table& t, std::initializer_list<std::string_view> names, int* out) {
  for (std::string_view n : names) {
    *out = t.ColumnIndex(n);
    if (*out < 0) return false;
    ++out;
  }
  return true;
}

void SortByN1(const std::vector<WorkRow>& work, std::vector<const WorkRow*>* order) {
  order->clear();
  order->reserve(work.size());
  for (const auto& w : work) order->push_back(&w);
  if (!std::is_sorted(order->begin(), order->end(),
                      [](const WorkRow* a, const WorkRow* b) { return a->n1 < b->n1; }))
    std::stable_sort(order->begin(), order->end(),
                     [](const WorkRow* a, const WorkRow* b) { return a->n1 < b->n1; });
}

}  // namespace

std::string Connection::ConnectionText(const std::string& data_dir) {
  return "Driver={Zuvin Text Tables (*.txt)};DBQ=" + data_dir;
}

std::optional<Connection> Connection::Open(const std::string& data_dir, std::string* completed) {
  completed->clear();  // a refused connection completes nothing
  // Known for the current generation of the cache, per thread.
  thread_local std::uint64_t generation = 0;
  thread_local std::string known_dir;
  thread_local bool known_readable = false;
  const std::uint64_t now = FileCache::Global().generation();
  if (generation != now || known_dir != data_dir) {
    known_readable = FileCache::Global().DirectoryReadable(data_dir);
    known_dir = data_dir;
    generation = now;
  }
  if (!known_readable) return std::nullopt;
  return Connection(data_dir);
}

Connection::Bound Connection::Bind(std::string_view file_name,
                                          std::initializer_list<std::string_view> columns) const {
  struct Memo {
    std::string dir, name;
    const std::string* dir_seen;  // where the directory was asked for from
    const char* name_seen;        // the query's own literal
    std::shared_ptr<const Table> table;
    Bound bound;
  };
  // The tables of the last generation are kept one generation longer, so
  // that rows found just before a change stay valid.
  thread_local std::uint64_t generation = 0;
  thread_local std::deque<Memo> memo, retired;  // a deque: its elements never move
  const std::uint64_t now = FileCache::Global().generation();
  if (generation != now) {
    retired = std::move(memo);
    memo.clear();
    generation = now;
  }
  // The same query from the same engine: the same pointers, no comparing of
  // texts.
  for (const Memo& m : memo)
    if (m.name_seen == file_name.data() && m.dir_seen == data_dir_ && m.name.size() == file_name.size() &&
        m.dir == *data_dir_)
      return m.bound;
  for (const Memo& m : memo)
    if (m.name == file_name && m.dir == *data_dir_) return m.bound;
  Memo m{*data_dir_, std::string(file_name), data_dir_, file_name.data(), LoadTable(*data_dir_, file_name), {}};
  m.bound.table = m.table.get();
  m.bound.ok = m.table && Resolve(*m.table, columns, m.bound.cols);
  memo.push_back(std::move(m));
  memo.back().bound.owner = &memo.back().table;
  return memo.back().bound;
}

Connection::Bound Connection::BindAt(BindSlot& slot, std::string_view file_name,
                                     std::initializer_list<std::string_view> columns, bool literal_name) const {
  const std::uint64_t now = FileCache::Global().generation();
  if (slot.generation == now && slot.dir_seen == data_dir_ &&
      (slot.name_seen == file_name.data() ? slot.name.size() == file_name.size() : slot.name == file_name) &&
      slot.dir == *data_dir_)
    return slot.bound;
  Bound b = Bind(file_name, columns);
  slot.generation = now;
  slot.dir_seen = data_dir_;
  slot.dir = *data_dir_;
  slot.name = file_name;
  slot.name_seen = literal_name ? file_name.data() : nullptr;
  slot.bound = b;
  return b;
}

void Connection::BindLetters(LetterSet set, Bound* bs, Bound* b1, Bound* b2, Bound* b3) const {
  const bool tr = set == LetterSet::kTransliteration;
  thread_local BindSlot slots[2][4];
  BindSlot* slot = slots[tr ? 1 : 0];
  *bs = BindAt(slot[0], "spell.txt", {"F1", "F2", "F3", "F4"});
  *b1 = BindAt(slot[1], tr ? "sounda1.txt" : "sound1.txt", {"F2", "E2"});
  *b2 = BindAt(slot[2], "sound2.txt", {"F3", "E3"});
  *b3 = BindAt(slot[3], tr ? "sounda3.txt" : "sound3.txt", {"F4", "E4"});
}

bool Connection::LetterTables(LetterSet set, std::shared_ptr<const Table> tables[4]) const {
  Bound b[4];
  BindLetters(set, &b[0], &b[1], &b[2], &b[3]);
  for (int k = 0; k < 4; ++k) {
    if (!b[k].ok) return false;
    tables[k] = *b[k].owner;
  }
  return true;
}

bool Connection::SelectLetters(const std::vector<WorkRow>& work, LetterSet set,
                               QueryResult<LetterRow>* out, std::string* statement) const {
  return SelectLetters(work, set, out, statement, true);
}

bool Connection::SelectLetters(const std::vector<WorkRow>& work, LetterSet set, QueryResult<LetterRow>* out,
                               std::string* statement, bool keep_joins) const {
  const bool tr = set == LetterSet::kTransliteration;
  const char* s1 = tr ? "sounda1" : "sound1";
  const char* s3 = tr ? "sounda3" : "sound3";
  out->rows.clear();
  Bound bs, b1, b2, b3;
  BindLetters(set, &bs, &b1, &b2, &b3);
  if (!bs.ok || !b1.ok || !b2.ok || !b3.ok) {
    const std::string d = *data_dir_ + "/";
    *statement = std::string("SELECT dataorg.F1, spell.F2, spell.F3, spell.F4, ") + s1 + ".E2, sound2.E3, " +
                 s3 + ".E4 FROM " + d + "spell.txt spell, " + d + s1 + ".txt " + s1 + ", " + d +
                 "sound2.txt sound2, " + d + s3 + ".txt " + s3 + ", " + d +
                 "dataorg.txt dataorg WHERE dataorg.F1 = spell.F1 AND spell.F2 = " + s1 +
                 ".F2 AND spell.F3 = sound2.F3 AND spell.F4 = " + s3 + ".F4 ORDER BY dataorg.N1";
    return false;
  }
  const Table *spell = bs.table, *t1 = b1.table, *t2 = b2.table, *t3 = b3.table;
  const int *cs = bs.cols, *c1 = b1.cols, *c2 = b2.cols, *c3 = b3.cols;

  // The join of one work-table item depends on the item alone, so it is
  // worked out once per item and generation of the tables, per thread. Items
  // of one or two bytes (all that the Hangul modes write) are found by their
  // code.
  struct JoinCache {
    const Table* tables[4] = {};
    std::shared_ptr<const void> keep[4];  // so that no other table takes their place
    // Per code, by its first byte (256 for one-byte items) then its second:
    // first row + 1 (0: not worked out yet) and the number of rows. Blocks
    // are made as codes are met, so a short run touches little memory.
    struct Block {
      std::uint32_t start[256] = {};
      std::uint32_t count[256] = {};
    };
    std::unique_ptr<Block> blocks[257];
    std::vector<LetterRow> rows;
  };
  thread_local JoinCache caches[2];
  JoinCache& jc = caches[tr ? 1 : 0];
  if (jc.tables[0] != bs.table || jc.tables[1] != b1.table || jc.tables[2] != b2.table ||
      jc.tables[3] != b3.table) {
    const Bound* now[4] = {&bs, &b1, &b2, &b3};
    for (int k = 0; k < 4; ++k) {
      jc.tables[k] = now[k]->table;
      jc.keep[k] = *now[k]->owner;
    }
    for (auto& b : jc.blocks) b.reset();
    jc.rows.clear();
  }
  auto join = [&](std::string_view f1, auto&& emit) {
    for (std::uint32_t r : spell->RowsWhere(cs[0], f1)) {
      std::string_view f2 = spell->Field(r, cs[1]), f3 = spell->Field(r, cs[2]), f4 = spell->Field(r, cs[3]);
      for (std::uint32_t a : t1->RowsWhere(c1[0], f2))
        for (std::uint32_t b : t2->RowsWhere(c2[0], f3))
          for (std::uint32_t k : t3->RowsWhere(c3[0], f4))
            emit(LetterRow{{}, Cut(f2, 2), Cut(f3, 2), Cut(f4, 2), Cut(t1->Field(a, c1[1]), 2),
                           Cut(t2->Field(b, c2[1]), 3), Cut(t3->Field(k, c3[1]), 2)});
    }
  };

  thread_local std::vector<const WorkRow*> order;
  SortByN1(work, &order);
  out->rows.reserve(work.size());
  for (const WorkRow* w : order) {
    if (w->literal) {
      LetterRow lit{};
      lit.f1 = Cut(w->f1, 2);
      lit.literal = w;
      out->rows.push_back(lit);
      continue;
    }
    const std::string_view f1 = w->f1;
    if (f1.empty() || f1.size() > 2 || !keep_joins) {
      join(f1, [&](LetterRow row) {
        row.f1 = Cut(f1, 2);
        out->rows.push_back(row);
      });
      continue;
    }
    const std::size_t hi = f1.size() == 1 ? 256 : static_cast<unsigned char>(f1[0]);
    const std::size_t lo = static_cast<unsigned char>(f1.back());
    auto& block = jc.blocks[hi];
    if (!block) block = std::make_unique<JoinCache::Block>();
    if (block->start[lo] == 0) {
      block->start[lo] = static_cast<std::uint32_t>(jc.rows.size()) + 1;
      join(f1, [&](const LetterRow& row) { jc.rows.push_back(row); });
      block->count[lo] = static_cast<std::uint32_t>(jc.rows.size() - (block->start[lo] - 1));
    }
    for (std::uint32_t k = 0; k < block->count[lo]; ++k) {
      LetterRow row = jc.rows[block->start[lo] - 1 + k];
      row.f1 = f1;
      out->rows.push_back(row);
    }
  }
  return true;
}

bool Connection::LettersOf(std::string_view item, LetterSet set, std::span<const LetterRow>* rows,
                           std::string* statement) const {
  thread_local std::vector<WorkRow> one(1);
  thread_local QueryResult<LetterRow> res;
  one[0].n1 = 0;
  one[0].f1.assign(item);
  // Its caller keeps what it makes of the rows: they are not kept here too.
  if (!SelectLetters(one, set, &res, statement, false)) return false;
  *rows = res.rows;
  return true;
}

bool Connection::SelectReverse(const std::vector<WorkRow>& work,
                               QueryResult<std::string_view>* out, std::string* statement) const {
  out->rows.clear();
  thread_local BindSlot slot;
  const Bound b = BindAt(slot, "spelleng.txt", {"E1", "F1"});
  const Table* t = b.table;
  const int* c = b.cols;
  if (!b.ok) {
    const std::string d = *data_dir_ + "/";
    *statement = "SELECT spelleng.F1 FROM " + d + "spelleng.txt spelleng, " + d +
                 "dataorg.txt dataorg WHERE dataorg.F1 = spelleng.E1 ORDER BY dataorg.N1";
    return false;
  }
  // F1 of each row, cut, split out once per version of the table.
  thread_local const Table* split_table = nullptr;
  thread_local std::shared_ptr<const Table> split_keep;
  thread_local std::vector<std::string_view> f1_of;
  if (split_table != t) {
    split_table = t;
    split_keep = *b.owner;
    f1_of.assign(t->size(), std::string_view());
    for (std::size_t r = 0; r < t->size(); ++r) f1_of[r] = Cut(t->Field(r, c[1]), 2);
  }
  auto emit = [&](const WorkRow& w) {
    for (std::uint32_t r : t->RowsWhere(c[0], w.f1)) out->rows.push_back(f1_of[r]);
  };
  if (std::is_sorted(work.begin(), work.end(), [](const WorkRow& x, const WorkRow& y) { return x.n1 < y.n1; })) {
    for (const WorkRow& w : work) emit(w);
    return true;
  }
  thread_local std::vector<const WorkRow*> order;
  SortByN1(work, &order);
  for (const WorkRow* w : order) emit(*w);
  return true;
}

bool Connection::SelectRules(std::string_view final_jamo, std::string_view initial_jamo,
                             bool admit_class2, QueryResult<RuleRow>* out,
                             std::string* statement) const {
  out->rows.clear();
  const std::vector<RuleRow>* rows = FindRules(final_jamo, initial_jamo, admit_class2, statement);
  if (!rows) return false;
  out->rows.assign(rows->begin(), rows->end());
  return true;
}

const std::vector<RuleRow>* Connection::FindRules(std::string_view final_jamo, std::string_view initial_jamo,
                                                  bool admit_class2, std::string* statement) const {
  RuleFinder finder = Rules(admit_class2, statement);
  return finder.ok() ? &finder.RowsOf(*finder.Find(final_jamo, initial_jamo)) : nullptr;
}

std::uint64_t RuleList::Key(std::string_view of3, std::string_view of5) {
  // Each value is at most two bytes (cut when fetched); the lengths keep
  // "a" apart from "a\0".
  std::uint64_t k = of3.size() << 4 | of5.size();
  for (char ch : of3) k = k << 8 | static_cast<unsigned char>(ch);
  for (std::size_t i = of3.size(); i < 2; ++i) k <<= 8;
  for (char ch : of5) k = k << 8 | static_cast<unsigned char>(ch);
  for (std::size_t i = of5.size(); i < 2; ++i) k <<= 8;
  return k;
}

void RuleList::Index() {
  first_class2 = kNone;
  first_.clear();
  first_.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (first_class2 == kNone && entries[i].id == '2') first_class2 = i;
    first_.push_back({entries[i].key, static_cast<std::uint32_t>(i)});
  }
  // The first row of each key: sorted by key, then by position.
  std::sort(first_.begin(), first_.end());
  first_.erase(std::unique(first_.begin(), first_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               first_.end());
}

std::size_t RuleList::FirstMatch(std::string_view of3, std::string_view of5) const {
  if (of3.size() > 2 || of5.size() > 2) return kNone;  // no fetched value is longer
  const std::uint64_t k = Key(of3, of5);
  auto it = std::lower_bound(first_.begin(), first_.end(), std::pair<std::uint64_t, std::uint32_t>{k, 0});
  return it != first_.end() && it->first == k ? it->second : kNone;
}

// The rules of a pair depend on the pair alone: the rows of one final are
// grouped by the initial the first time that final is asked for, each group
// in descending order of OF3 (ties in file order), per thread and version of
// change.txt.
struct Connection::RuleFinder::Cache {
  const Table* table = nullptr;
  std::shared_ptr<const Table> keep;  // so that no other table takes its place
  int cols[11] = {};
  std::unordered_set<std::string> finals;  // grouped already
  // Every pair's rules of both classes, in query order.
  std::unordered_map<std::string, std::vector<RuleList::Entry>> pairs;
  // The rows of a pair with the class filter. Pairs of two compatibility
  // jamo (as the letter tables write them) are found by position; others by
  // the pair key and the filter.
  static constexpr int kJamo = 51;  // A4A1 to A4D3
  std::deque<RuleList> lists;
  // By the final, then the initial and the filter; a final's row is made
  // when it is first met (a run on one word meets two or three).
  using ByInitial = std::array<const RuleList*, 2 * kJamo>;
  std::unique_ptr<ByInitial> by_jamo[kJamo];
  std::unordered_map<std::string, RuleList> chosen;
  // Whole rows made so far, by their row in change.txt (nodes stay put).
  std::unordered_map<std::uint32_t, RuleRow> made;
  // Decisions per boundary, by class filter: an open-addressing table of
  // the eight bytes and the decision (row address, bit 1 the notice, bit 0
  // set in every slot taken).
  struct Decided {
    std::uint64_t key = 0;
    std::uintptr_t value = 0;
  };
  std::vector<Decided> decided[2];
  std::size_t decided_count[2] = {};

  // The row as the rule query gives it, each value cut to its bound.
  const RuleRow& Row(std::uint32_t r) {
    auto it = made.find(r);
    if (it != made.end()) return it->second;
    thread_local std::vector<std::string_view> f;
    table->Fields(r, f, static_cast<std::size_t>(*std::max_element(cols, cols + 11)) + 1);
    const int* c = cols;
    RuleRow row{Cut(f[c[2]], 2), Cut(f[c[3]], 2), Cut(f[c[4]], 2), Cut(f[c[5]], 2), Cut(f[c[6]], 2),
                Cut(f[c[7]], 2), Cut(f[c[8]], 2), Cut(f[c[9]], 2), Cut(f[c[10]], 1)};
    return made.emplace(r, row).first->second;
  }

  void Reset(const Table* t, const std::shared_ptr<const Table>& owner, const int* c) {
    table = t;
    keep = owner;
    std::copy(c, c + 11, cols);
    finals.clear();
    pairs.clear();
    lists.clear();
    for (auto& row : by_jamo) row.reset();
    chosen.clear();
    made.clear();
    for (int k = 0; k < 2; ++k) {
      decided[k].clear();
      decided_count[k] = 0;
    }
  }
};

const std::vector<RuleRow>& Connection::RuleFinder::RowsOf(const RuleList& list) const {
  if (!list.rows_made) {
    list.rows.clear();
    for (const RuleList::Entry& e : list.entries) list.rows.push_back(cache_->Row(e.row));
    list.rows_made = true;
  }
  return list.rows;
}

bool Connection::RuleFinder::Current() const { return cache_ != nullptr && cache_->table == table_; }

Connection::RuleFinder::Decision Connection::RuleFinder::Decide(const char boundary[8]) const {
  static_assert(alignof(RuleRow) >= 4, "the low bits of a row's address carry flags");
  Cache& cache = *cache_;
  std::uint64_t key;
  std::memcpy(&key, boundary, 8);
  std::vector<Cache::Decided>& table = cache.decided[admit_class2_ ? 1 : 0];
  // The slot holding the key in a table, or the free one where it goes.
  auto slot_of = [](const std::vector<Cache::Decided>& in, std::uint64_t k) {
    const std::size_t mask = in.size() - 1;
    std::size_t s = static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ULL) >> 40) & mask;
    while (in[s].value != 0 && in[s].key != k) s = (s + 1) & mask;
    return s;
  };
  std::size_t s = 0;
  if (!table.empty()) {
    s = slot_of(table, key);
    if (const std::uintptr_t v = table[s].value; v != 0)
      return {reinterpret_cast<const RuleRow*>(v & ~std::uintptr_t{3}), (v & 2) != 0};
  }

  const std::string_view fin(boundary, 2), ini(boundary + 2, 2), vowel(boundary + 4, 2), next_final(boundary + 6, 2);
  const RuleList* list = Find(fin, ini);
  const std::vector<RuleList::Entry>& rules = list->entries;
  const std::size_t match = list->FirstMatch(vowel, next_final);
  Decision d;
  d.notice = list->first_class2 != RuleList::kNone && list->first_class2 <= match;
  if (match != RuleList::kNone)
    d.row = &cache.Row(rules[match].row);
  else if (!rules.empty() && rules.back().star)
    d.row = &cache.Row(rules.back().row);

  // Kept while the table stays small; a flood of odd boundaries is just
  // decided anew.
  constexpr std::size_t kMostKept = std::size_t{1} << 16;
  std::size_t& count = cache.decided_count[admit_class2_ ? 1 : 0];
  if (count >= kMostKept) return d;
  if (2 * (count + 1) > table.size()) {
    std::vector<Cache::Decided> grown(table.empty() ? 1024 : 2 * table.size());
    for (const Cache::Decided& e : table)
      if (e.value != 0) grown[slot_of(grown, e.key)] = e;
    table.swap(grown);
    s = slot_of(table, key);
  }
  table[s] = {key, reinterpret_cast<std::uintptr_t>(d.row) | (d.notice ? 2 : 0) | 1};
  ++count;
  return d;
}

Connection::RuleFinder Connection::Rules(bool admit_class2, std::string* statement) const {
  thread_local BindSlot slot;
  const Bound b = BindAt(slot, "change.txt", {"OF4", "OF2", "DF4", "DF2", "OE4", "OE2", "EF4", "EF2", "OF3", "OF5", "ID1"});
  RuleFinder f;
  if (!b.ok) {
    *statement = "SELECT DF4, DF2, OE4, OE2, EF4, EF2, OF3, OF5, ID1 FROM " + *data_dir_ +
                 "/change.txt cc WHERE " +
                 (admit_class2 ? "(ID1 = '1' OR ID1 = '2')" : "ID1 = '1'") +
                 " AND OF4 = ? AND OF2 = ? ORDER BY OF3 DESC";
    return f;
  }
  thread_local RuleFinder::Cache cache;
  if (cache.table != b.table) cache.Reset(b.table, *b.owner, b.cols);
  f.cache_ = &cache;
  f.table_ = b.table;
  f.cols_ = cache.cols;
  f.admit_class2_ = admit_class2;
  return f;
}

const RuleList* Connection::RuleFinder::Find(std::string_view final_jamo,
                                            std::string_view initial_jamo) const {
  Cache& cache = *cache_;
  const Table* t = table_;
  const int* c = cols_;
  const bool admit_class2 = admit_class2_;
  auto jamo = [](std::string_view j) {
    return j.size() == 2 && static_cast<unsigned char>(j[0]) == 0xA4 && static_cast<unsigned char>(j[1]) >= 0xA1 &&
                   static_cast<unsigned char>(j[1]) < 0xA1 + Cache::kJamo
               ? static_cast<unsigned char>(j[1]) - 0xA1
               : -1;
  };
  // Most calls: a pair seen before.
  const int jf = jamo(final_jamo), ji = jamo(initial_jamo);
  const std::size_t slot = jf >= 0 && ji >= 0 ? static_cast<std::size_t>(ji) * 2 + (admit_class2 ? 1 : 0) : SIZE_MAX;
  if (slot != SIZE_MAX) {
    auto& row = cache.by_jamo[jf];
    if (!row) row = std::make_unique<Cache::ByInitial>();
    if (const RuleList* known = (*row)[slot]) return known;
  }

  auto pair_key = [](std::string_view f, std::string_view i) {
    std::string key;
    key.reserve(f.size() + i.size() + 3);
    key.append(f).append(1, '\0').append(i);
    return key;
  };
  if (cache.finals.insert(std::string(final_jamo)).second) {
    // The final's rows, grouped by the initial; in each group the rows in
    // descending order of the whole OF3, byte-wise ("*" sorts below every
    // jamo), ties in file order.
    struct Grouped {
      std::string_view of3;
      RuleList::Entry entry;
    };
    std::vector<std::string_view> f;
    std::vector<std::pair<std::string, std::vector<Grouped>>> groups;
    const std::size_t last_column = static_cast<std::size_t>(std::max(c[0], std::max(c[1], std::max(c[8], std::max(c[9], c[10])))));
    for (std::uint32_t r : t->RowsWhere(c[0], final_jamo)) {
      // Only what the grouping and the choice read: OF4, OF2, OF3, OF5, ID1.
      t->Fields(r, f, last_column + 1);
      std::string_view id = f[c[10]];
      if (id != "1" && id != "2") continue;  // never fetched by any query
      std::string key = pair_key(f[c[0]], f[c[1]]);
      auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == key; });
      if (g == groups.end()) {
        groups.emplace_back(std::move(key), std::vector<Grouped>());
        g = groups.end() - 1;
      }
      const std::string_view of3 = Cut(f[c[8]], 2), of5 = Cut(f[c[9]], 2);
      g->second.push_back({f[c[8]], {r, id[0], !of3.empty() && of3[0] == '*', RuleList::Key(of3, of5)}});
    }
    for (auto& [key, rows] : groups) {
      std::stable_sort(rows.begin(), rows.end(), [](const Grouped& a, const Grouped& b) { return a.of3 > b.of3; });
      auto& out_rows = cache.pairs[key];
      out_rows.reserve(rows.size());
      for (const Grouped& r : rows) out_rows.push_back(r.entry);
    }
  }
  auto choose = [&](const std::string& pair) {
    RuleList list;
    auto group = cache.pairs.find(pair);
    if (group != cache.pairs.end())
      for (const RuleList::Entry& e : group->second)
        if (e.id == '1' || (admit_class2 && e.id == '2')) list.entries.push_back(e);
    list.Index();
    return list;
  };
  if (slot != SIZE_MAX) {
    cache.lists.push_back(choose(pair_key(final_jamo, initial_jamo)));
    return (*cache.by_jamo[jf])[slot] = &cache.lists.back();
  }
  std::string key = pair_key(final_jamo, initial_jamo);
  key += admit_class2 ? '2' : '1';
  auto found = cache.chosen.find(key);
  if (found == cache.chosen.end())
    found = cache.chosen.emplace(key, choose(key.substr(0, key.size() - 1))).first;
  return &found->second;
}

std::shared_ptr<const Table> Connection::PreSearchTable(int* w1_column) const {
  thread_local BindSlot slot;
  const Bound b = BindAt(slot, "presear.txt", {"W1", "W2"});
  if (!b.ok) return nullptr;
  *w1_column = b.cols[0];
  return *b.owner;
}

bool Connection::SelectPreSearch(std::span<const std::string_view> keys, QueryResult<std::string_view>* out,
                                 std::string* statement) const {
  out->rows.clear();
  thread_local BindSlot slot;
  const Bound b = BindAt(slot, "presear.txt", {"W1", "W2"});
  const Table* t = b.table;
  const int* c = b.cols;
  if (!b.ok) {
    *statement = "SELECT DISTINCT W2 FROM " + *data_dir_ + "/presear.txt presear WHERE W1 = ?" +
                 (keys.size() > 1 ? " OR W1 = ?" : "");
    return false;
  }
  // Most requests that get here: one key that is not in the table (keys of
  // lengths the table lacks are turned away before, by the engine).
  if (keys.size() == 1) {
    RowSet rows = t->RowsWhere(c[0], keys[0]);
    if (rows.empty()) return true;
  }
  // Rows of every key, in file order, then DISTINCT on the whole value.
  std::vector<std::uint32_t> hits;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (std::find(keys.begin(), keys.begin() + k, keys[k]) != keys.begin() + k) continue;
    auto rows = t->RowsWhere(c[0], keys[k]);
    hits.insert(hits.end(), rows.begin(), rows.end());
  }
  std::sort(hits.begin(), hits.end());
  std::vector<std::string_view> seen;
  for (std::uint32_t r : hits) {
    std::string_view v = t->Field(r, c[1]);
    if (std::find(seen.begin(), seen.end(), v) != seen.end()) continue;
    seen.push_back(v);
    out->rows.push_back(Cut(v, 99));
  }
  return true;
}

bool Connection::SelectW2(const std::string& file_name, std::string_view key,
                          QueryResult<std::string_view>* out, std::string* statement) const {
  out->rows.clear();
  thread_local BindSlot slot;
  const Bound b = BindAt(slot, file_name, {"W1", "W2"}, false);
  const Table* t = b.table;
  const int* c = b.cols;
  if (!b.ok) {
    std::string alias = file_name.substr(0, file_name.find('.'));
    *statement = "SELECT W2 FROM " + *data_dir_ + "/" + file_name + " " + alias + " WHERE W1 = ?";
    return false;
  }
  for (std::uint32_t r : t->RowsWhere(c[0], key)) out->rows.push_back(Cut(t->Field(r, c[1]), 99));
  return true;
}

}  // namespace zuvin

#include "tablestore/connection.h"

#include "tablestore/file_cache.h"

#include <algorithm>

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
  completed->clear();
  if (!FileCache::Global().DirectoryReadable(data_dir)) return std::nullopt;
  *completed = ConnectionText(data_dir) + ";DefaultDir=" + data_dir + ";";
  return Connection(data_dir);
}

std::string Connection::TablePath(std::string_view file_name) const {
  std::string p = data_dir_;
  p += '/';
  p += file_name;
  return p;
}

std::shared_ptr<const Table> Connection::Load(std::string_view file_name) const {
  return LoadTable(data_dir_, file_name);
}

bool Connection::SelectLetters(const std::vector<WorkRow>& work, LetterSet set,
                               QueryResult<LetterRow>* out, std::string* statement) const {
  const bool tr = set == LetterSet::kTransliteration;
  const char* s1 = tr ? "sounda1" : "sound1";
  const char* s3 = tr ? "sounda3" : "sound3";
  out->rows.clear();
  out->tables.clear();
  auto spell = Load("spell.txt");
  auto t1 = Load(std::string(s1) + ".txt");
  auto t2 = Load("sound2.txt");
  auto t3 = Load(std::string(s3) + ".txt");
  int cs[4], c1[2], c2[2], c3[2];
  if (!spell || !t1 || !t2 || !t3 || !Resolve(*spell, {"F1", "F2", "F3", "F4"}, cs) ||
      !Resolve(*t1, {"F2", "E2"}, c1) || !Resolve(*t2, {"F3", "E3"}, c2) ||
      !Resolve(*t3, {"F4", "E4"}, c3)) {
    const std::string d = data_dir_ + "/";
    *statement = std::string("SELECT dataorg.F1, spell.F2, spell.F3, spell.F4, ") + s1 + ".E2, sound2.E3, " +
                 s3 + ".E4 FROM " + d + "spell.txt spell, " + d + s1 + ".txt " + s1 + ", " + d +
                 "sound2.txt sound2, " + d + s3 + ".txt " + s3 + ", " + d +
                 "dataorg.txt dataorg WHERE dataorg.F1 = spell.F1 AND spell.F2 = " + s1 +
                 ".F2 AND spell.F3 = sound2.F3 AND spell.F4 = " + s3 + ".F4 ORDER BY dataorg.N1";
    return false;
  }
  out->tables = {spell, t1, t2, t3};
  std::vector<const WorkRow*> order;
  SortByN1(work, &order);
  for (const WorkRow* w : order) {
    if (w->literal) {
      LetterRow lit{};
      lit.f1 = Cut(w->f1, 2);
      lit.literal = w;
      out->rows.push_back(lit);
      continue;
    }
    for (std::uint32_t r : spell->RowsWhere(cs[0], w->f1)) {
      std::string_view f2 = spell->Field(r, cs[1]), f3 = spell->Field(r, cs[2]),
                       f4 = spell->Field(r, cs[3]);
      for (std::uint32_t a : t1->RowsWhere(c1[0], f2))
        for (std::uint32_t b : t2->RowsWhere(c2[0], f3))
          for (std::uint32_t c : t3->RowsWhere(c3[0], f4))
            out->rows.push_back({Cut(w->f1, 2), Cut(f2, 2), Cut(f3, 2), Cut(f4, 2),
                                 Cut(t1->Field(a, c1[1]), 2), Cut(t2->Field(b, c2[1]), 3),
                                 Cut(t3->Field(c, c3[1]), 2)});
    }
  }
  return true;
}

bool Connection::SelectReverse(const std::vector<WorkRow>& work,
                               QueryResult<std::string_view>* out, std::string* statement) const {
  out->rows.clear();
  out->tables.clear();
  auto t = Load("spelleng.txt");
  int c[2];
  if (!t || !Resolve(*t, {"E1", "F1"}, c)) {
    const std::string d = data_dir_ + "/";
    *statement = "SELECT spelleng.F1 FROM " + d + "spelleng.txt spelleng, " + d +
                 "dataorg.txt dataorg WHERE dataorg.F1 = spelleng.E1 ORDER BY dataorg.N1";
    return false;
  }
  out->tables = {t};
  std::vector<const WorkRow*> order;
  SortByN1(work, &order);
  for (const WorkRow* w : order)
    for (std::uint32_t r : t->RowsWhere(c[0], w->f1)) out->rows.push_back(Cut(t->Field(r, c[1]), 2));
  return true;
}

bool Connection::SelectRules(std::string_view final_jamo, std::string_view initial_jamo,
                             bool admit_class2, QueryResult<RuleRow>* out,
                             std::string* statement) const {
  out->rows.clear();
  out->tables.clear();
  auto t = Load("change.txt");
  int c[11];
  if (!t || !Resolve(*t, {"OF4", "OF2", "DF4", "DF2", "OE4", "OE2", "EF4", "EF2", "OF3", "OF5", "ID1"},
                     c)) {
    *statement = "SELECT DF4, DF2, OE4, OE2, EF4, EF2, OF3, OF5, ID1 FROM " + data_dir_ +
                 "/change.txt cc WHERE " +
                 (admit_class2 ? "(ID1 = '1' OR ID1 = '2')" : "ID1 = '1'") +
                 " AND OF4 = ? AND OF2 = ? ORDER BY OF3 DESC";
    return false;
  }
  out->tables = {t};
  std::vector<std::uint32_t> hits;
  for (std::uint32_t r : t->RowsWhere(c[0], final_jamo)) {
    std::string_view id = t->Field(r, c[10]);
    if (t->Field(r, c[1]) == initial_jamo && (id == "1" || (admit_class2 && id == "2")))
      hits.push_back(r);
  }
  std::stable_sort(hits.begin(), hits.end(), [&](std::uint32_t a, std::uint32_t b) {
    return t->Field(a, c[8]) > t->Field(b, c[8]);  // byte-wise: "*" sorts below every jamo
  });
  for (std::uint32_t r : hits)
    out->rows.push_back({Cut(t->Field(r, c[2]), 2), Cut(t->Field(r, c[3]), 2), Cut(t->Field(r, c[4]), 2),
                         Cut(t->Field(r, c[5]), 2), Cut(t->Field(r, c[6]), 2), Cut(t->Field(r, c[7]), 2),
                         Cut(t->Field(r, c[8]), 2), Cut(t->Field(r, c[9]), 2), Cut(t->Field(r, c[10]), 1)});
  return true;
}

bool Connection::SelectPreSearch(const std::vector<std::string>& keys,
                                 QueryResult<std::string_view>* out, std::string* statement) const {
  out->rows.clear();
  out->tables.clear();
  auto t = Load("presear.txt");
  int c[2];
  if (!t || !Resolve(*t, {"W1", "W2"}, c)) {
    *statement = "SELECT DISTINCT W2 FROM " + data_dir_ + "/presear.txt presear WHERE W1 = ?" +
                 (keys.size() > 1 ? " OR W1 = ?" : "");
    return false;
  }
  out->tables = {t};
  // Rows of every key, in file order, then DISTINCT on the whole value.
  std::vector<std::uint32_t> hits;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (std::find(keys.begin(), keys.begin() + k, keys[k]) != keys.begin() + k) continue;
    const auto& rows = t->RowsWhere(c[0], keys[k]);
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
  out->tables.clear();
  auto t = Load(file_name);
  int c[2];
  if (!t || !Resolve(*t, {"W1", "W2"}, c)) {
    std::string alias = file_name.substr(0, file_name.find('.'));
    *statement = "SELECT W2 FROM " + data_dir_ + "/" + file_name + " " + alias + " WHERE W1 = ?";
    return false;
  }
  out->tables = {t};
  for (std::uint32_t r : t->RowsWhere(c[0], key)) out->rows.push_back(Cut(t->Field(r, c[1]), 99));
  return true;
}

}  // namespace zuvin

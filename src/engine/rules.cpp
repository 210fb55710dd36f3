#include "engine/rules.h"

#include <algorithm>
#include <cstring>

#include "platform/helpers.h"

namespace zuvin {
namespace {

// Each value is cut to two bytes when fetched: the texts fit in four.
std::string_view Join(std::string_view a, std::string_view b, char* into) {
  std::size_t n = 0;
  for (std::string_view part : {a.substr(0, 2), b.substr(0, 2)})
    for (char ch : part) into[n++] = ch;
  return {into, n};
}

// The compatibility jamo's place (0 for ㄱ A4A1), or -1.
int JamoIndex(std::string_view j, int count) {
  if (j.size() != 2 || static_cast<unsigned char>(j[0]) != 0xA4) return -1;
  const int trail = static_cast<unsigned char>(j[1]);
  return trail >= 0xA1 && trail < 0xA1 + count ? trail - 0xA1 : -1;
}

}  // namespace

std::size_t RuleBook::RuleList::FirstMatch(std::string_view of3, std::string_view of5) const {
  if (of3.size() > 2 || of5.size() > 2) return kNone;  // no fetched value is longer
  const std::uint64_t k = RuleKey(of3, of5);
  auto it = std::lower_bound(first.begin(), first.end(), std::pair<std::uint64_t, std::uint32_t>{k, 0});
  return it != first.end() && it->first == k ? it->second : kNone;
}

bool RuleBook::Apply(const Connection& connection, std::uint64_t snapshot_serial, bool admit_class2, std::string& jamo,
                     std::string& roman) {
  bool notice = false, bound = false;
  const std::size_t n = jamo.size();
  auto at = [&](std::size_t k) { return k < n ? jamo[k] : '@'; };
  // Six bytes a syllable; a pair with no final or no initial takes no rule.
  for (std::size_t s = 0; s + 6 < n; s += 6) {
    if (at(s + 4) == '@' || at(s + 5) == '@' || at(s + 6) == '@' || at(s + 7) == '@') continue;
    if (!bound) {
      if (bound_serial_ != snapshot_serial) {
        bound_ok_ = Bind(connection, admit_class2);
        bound_serial_ = snapshot_serial;
      }
      if (!bound_ok_) break;
      bound = true;
    }
    // The final, the next initial, its vowel and its final.
    char boundary[8];
    if (s + 12 <= n)
      std::memcpy(boundary, jamo.data() + s + 4, 8);
    else
      for (std::size_t k = 0; k < 8; ++k) boundary[k] = at(s + 4 + k);
    const Decision decided = Decide(connection, boundary, admit_class2);
    notice = notice || decided.notice;
    const RuleRow* chosen = decided.row;
    if (!chosen) continue;
    // The jamo as changed (later keys lie outside these bytes), then every
    // occurrence of the Roman pair.
    for (std::size_t k = 0; k < 2; ++k) {
      if (s + 4 + k < n) jamo[s + 4 + k] = k < chosen->df4.size() ? chosen->df4[k] : '@';
      if (s + 6 + k < n) jamo[s + 6 + k] = k < chosen->df2.size() ? chosen->df2[k] : '@';
    }
    char pattern[8], replacement[8];
    ReplaceAll(roman, Join(chosen->oe4, chosen->oe2, pattern), Join(chosen->ef4, chosen->ef2, replacement));
  }
  EraseByte(roman, '@');
  return notice;
}

bool RuleBook::Bind(const Connection& connection, bool admit_class2) {
  std::string statement;
  const Table* table = connection.RuleTable(admit_class2, &statement);
  if (!table) return false;
  if (table != table_.get()) {
    // Another version of change.txt: nothing worked out before holds.
    table_ = connection.snapshot().Table(TableFile::kChange).table;
    lists_.clear();
    for (auto& row : by_jamo_) row.reset();
    other_pairs_.clear();
    for (int k = 0; k < 2; ++k) {
      decided_[k].clear();
      decided_count_[k] = 0;
    }
  }
  return true;
}

RuleBook::RuleList RuleBook::Choose(const Connection& connection, std::string_view final_jamo,
                                    std::string_view initial_jamo, bool admit_class2) const {
  RuleList list;
  for (const RuleEntry& e : connection.RulesOf(final_jamo, initial_jamo))
    if (e.id == '1' || (admit_class2 && e.id == '2')) list.entries.push_back(e);
  list.first.reserve(list.entries.size());
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    if (list.first_class2 == RuleList::kNone && list.entries[i].id == '2') list.first_class2 = i;
    list.first.push_back({list.entries[i].key, static_cast<std::uint32_t>(i)});
  }
  // The first entry of each key: sorted by key, then by position.
  std::sort(list.first.begin(), list.first.end());
  list.first.erase(std::unique(list.first.begin(), list.first.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   list.first.end());
  return list;
}

const RuleBook::RuleList& RuleBook::ListOf(const Connection& connection, std::string_view final_jamo,
                                           std::string_view initial_jamo, bool admit_class2) {
  const int jf = JamoIndex(final_jamo, kJamo), ji = JamoIndex(initial_jamo, kJamo);
  if (jf >= 0 && ji >= 0) {
    auto& row = by_jamo_[jf];
    if (!row) row = std::make_unique<ByInitial>();
    const RuleList*& known = (*row)[static_cast<std::size_t>(ji) * 2 + (admit_class2 ? 1 : 0)];
    if (!known) {
      lists_.push_back(Choose(connection, final_jamo, initial_jamo, admit_class2));
      known = &lists_.back();
    }
    return *known;
  }
  std::string key;
  key.append(final_jamo).append(1, '\0').append(initial_jamo).append(1, admit_class2 ? '2' : '1');
  auto found = other_pairs_.find(key);
  if (found == other_pairs_.end())
    found = other_pairs_.emplace(key, Choose(connection, final_jamo, initial_jamo, admit_class2)).first;
  return found->second;
}

RuleBook::Decision RuleBook::Decide(const Connection& connection, const char boundary[8], bool admit_class2) {
  static_assert(alignof(RuleRow) >= 4, "the low bits of a row's address carry flags");
  std::uint64_t key;
  std::memcpy(&key, boundary, 8);
  std::vector<Decided>& table = decided_[admit_class2 ? 1 : 0];
  // The slot holding the key in a table, or the free one where it goes.
  auto slot_of = [](const std::vector<Decided>& in, std::uint64_t k) {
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
  const RuleList& list = ListOf(connection, fin, ini, admit_class2);
  const std::size_t match = list.FirstMatch(vowel, next_final);
  Decision d;
  d.notice = list.first_class2 != RuleList::kNone && list.first_class2 <= match;
  if (match != RuleList::kNone)
    d.row = &connection.RuleRowAt(list.entries[match].row);
  else if (!list.entries.empty() && list.entries.back().star)
    d.row = &connection.RuleRowAt(list.entries.back().row);

  // Kept while the table stays small; a flood of odd boundaries is just
  // decided anew.
  constexpr std::size_t kMostKept = std::size_t{1} << 16;
  std::size_t& count = decided_count_[admit_class2 ? 1 : 0];
  if (count >= kMostKept) return d;
  if (2 * (count + 1) > table.size()) {
    std::vector<Decided> grown(table.empty() ? 1024 : 2 * table.size());
    for (const Decided& e : table)
      if (e.value != 0) grown[slot_of(grown, e.key)] = e;
    table.swap(grown);
    s = slot_of(table, key);
  }
  table[s] = {key, reinterpret_cast<std::uintptr_t>(d.row) | (d.notice ? 2 : 0) | 1};
  ++count;
  return d;
}

}  // namespace zuvin

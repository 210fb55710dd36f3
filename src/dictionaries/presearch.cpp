// LookupPreSearch: whole texts answered outright by presear.txt.
#include "engine/engine.h"
#include "engine/texts.h"
#include "platform/bytes.h"

#include <algorithm>

namespace zuvin {

void ConversionEngine::LookupPreSearch() {
  // presear.txt's table and the lengths of its keys, taken once per view:
  // most texts (one key of a length the table lacks, or absent from it) are
  // turned away by them, without a query.
  PreSearchGate& gate = presearch_gate_;
  const std::uint64_t view = CurrentView();
  std::optional<Connection> conn;
  if (gate.view != view) {
    conn = Connect();
    if (!conn) return;
    gate.table = conn->PreSearchTable(&gate.w1);
    // Without the table, every length may hold: the query itself tells.
    gate.lengths = gate.table ? gate.table->LengthMask(gate.w1) : ~std::uint64_t{0};
    gate.view = view;
  }
  // A space after the first byte gives a second key without any space.
  const std::size_t space = m_strWord.find(' ');
  const bool two_keys = space != std::string::npos && space > 0;
  const std::size_t joined = two_keys ? m_strWord.size() - CountByte(m_strWord, ' ') : m_strWord.size();
  auto may_hold = [&](std::size_t length) { return (gate.lengths >> std::min<std::size_t>(length, 63)) & 1; };
  if (!may_hold(m_strWord.size()) && !may_hold(joined)) {
    m_bFound = 0;
    return;
  }
  // One key, not in the table: nothing to find.
  if (gate.table && !two_keys && gate.table->RowsWhere(gate.w1, m_strWord).empty()) {
    m_bFound = 0;
    return;
  }
  // The gate was taken after a connection was made in this view, which
  // Connect keeps: asking again costs nothing and tells nothing new.
  if (!conn) {
    conn = Connect();
    if (!conn) return;
  }
  // The text itself, and without its spaces.
  thread_local std::string joined_key;  // reused: no allocation per request
  std::string_view keys[2] = {m_strWord, {}};
  std::size_t key_count = 1;
  if (two_keys) {
    joined_key.clear();
    for (char c : m_strWord)
      if (c != ' ') joined_key += c;
    keys[key_count++] = joined_key;
  }
  thread_local QueryResult<std::string_view> res;
  std::string statement;
  if (!conn->SelectPreSearch(std::span<const std::string_view>(keys, key_count), &res, &statement)) return;
  m_bFound = 0;
  std::string answer;
  for (std::size_t k = 0; k < res.rows.size(); ++k) {
    if (k > 0) answer += texts::Or();
    answer += res.rows[k];
  }
  if (!res.rows.empty()) {
    host().SetOutputText(answer);
    m_bFound = 1;
  }
}

}  // namespace zuvin

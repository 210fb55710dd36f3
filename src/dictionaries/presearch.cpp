// LookupPreSearch: whole texts answered outright by presear.txt.
#include "engine/engine.h"
#include "engine/texts.h"
#include "platform/bytes.h"

#include <algorithm>

namespace zuvin {

void ConversionEngine::LookupPreSearch() {
  // Most texts: one key (no space) of a length the table lacks, or absent
  // from it, with the table known for this view (a connection was made in
  // it, so nothing is left to tell).
  {
    const PreSearchGate& gate = presearch_gate_;
    if (gate.view == CurrentView() && gate.table) {
      const std::string_view text = m_strWord;
      if (text.find(' ') == std::string_view::npos &&
          (!((gate.lengths >> std::min<std::size_t>(text.size(), 63)) & 1) ||
           gate.table->RowsWhere(gate.w1, text).empty())) {
        m_bFound = 0;
        return;
      }
    }
  }
  std::optional<Connection> conn = Connect();
  if (!conn) return;
  // A space after the first byte gives a second key without any space.
  // Keys of lengths the table lacks are answered before they are made.
  {
    const std::size_t space = m_strWord.find(' ');
    const std::size_t joined =
        space != std::string::npos && space > 0 ? m_strWord.size() - CountByte(m_strWord, ' ') : m_strWord.size();
    PreSearchGate& gate = presearch_gate_;
    const std::uint64_t view = CurrentView();
    if (gate.view != view) {
      gate.table = conn->PreSearchTable(&gate.w1);
      // Without the table, every length may hold: the query itself tells.
      gate.lengths = gate.table ? gate.table->LengthMask(gate.w1) : ~std::uint64_t{0};
      gate.view = view;
    }
    auto may_hold = [&](std::size_t length) { return (gate.lengths >> std::min<std::size_t>(length, 63)) & 1; };
    if (!may_hold(m_strWord.size()) && !may_hold(joined)) {
      m_bFound = 0;
      return;
    }
    // One key (no space), not in the table: nothing to find.
    if (gate.table && joined == m_strWord.size() && gate.table->RowsWhere(gate.w1, m_strWord).empty()) {
      m_bFound = 0;
      return;
    }
  }
  // The text itself, and without its spaces when one follows the first byte.
  thread_local std::string joined_key;  // reused: no allocation per request
  std::string_view keys[2] = {m_strWord, {}};
  std::size_t key_count = 1;
  std::size_t first_space = m_strWord.find(' ');
  if (first_space != std::string::npos && first_space > 0) {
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

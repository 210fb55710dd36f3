// LookupPreSearch: whole texts answered outright by presear.txt.
#include "engine/engine.h"
#include "engine/texts.h"
#include "platform/bytes.h"

namespace zuvin {

void ConversionEngine::LookupPreSearch() {
  std::optional<Connection> conn = Connect();
  if (!conn) return;
  // A space after the first byte gives a second key without any space.
  // Keys of lengths the table lacks are answered before they are made.
  {
    const std::size_t space = m_strWord.find(' ');
    const std::size_t joined =
        space != std::string::npos && space > 0 ? m_strWord.size() - CountByte(m_strWord, ' ') : m_strWord.size();
    if (!conn->PreSearchMayHold(m_strWord.size(), joined)) {
      m_bFound = 0;
      return;
    }
  }
  thread_local std::vector<std::string> keys(1);  // reused: no allocation per request
  keys.resize(1);
  keys[0].assign(m_strWord);
  std::size_t first_space = m_strWord.find(' ');
  if (first_space != std::string::npos && first_space > 0) {
    keys.emplace_back();
    for (char c : m_strWord)
      if (c != ' ') keys.back() += c;
  }
  thread_local QueryResult<std::string_view> res;
  std::string statement;
  if (!conn->SelectPreSearch(keys, &res, &statement)) return;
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

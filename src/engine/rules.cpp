// ApplySoundChanges: the sound-change rules of change.txt between the final
// of one syllable and the initial of the next, inside one segment.
#include <cstring>

#include "engine/engine.h"
#include "engine/helpers.h"
#include "engine/texts.h"

namespace zuvin {

void ConversionEngine::ApplySoundChanges(std::string& jamo, std::string& roman) {
  // A word that a dictionary supplied takes no table rule.
  if (m_bFound) {
    EraseByte(roman, '@');
    ReplaceAll(roman, "lr", "ll");
    return;
  }
  const bool admit_class2 = m_nMode == ModeGeneral;
  std::optional<Connection> own;
  const Connection* conn = active_connection_;
  if (!conn) {
    own = Connect();
    if (!own) return;
    conn = &*own;
  }

  // Six bytes a syllable: initial, vowel, final ("@@" for none). The bound
  // is fixed before the scan.
  const std::size_t n = jamo.size();
  auto at = [&](std::size_t k) { return k < jamo.size() ? jamo[k] : '@'; };
  std::string statement;
  // Bound at the first pair, for all the pairs of the segment.
  const Connection::RuleFinder* finder = nullptr;
  for (std::size_t s = 0; s + 6 < n; s += 6) {
    if (at(s + 4) == '@' || at(s + 5) == '@' || at(s + 6) == '@' || at(s + 7) == '@') continue;
    if (!finder) {
      BoundRules& bound = bound_rules_[admit_class2 ? 1 : 0];
      const std::uint64_t view = CurrentView();
      if (bound.view != view || !bound.finder.Current()) {
        bound.finder = conn->Rules(admit_class2, &statement);
        bound.view = view;
      }
      finder = &bound.finder;
    }
    if (!finder->ok()) break;
    // The final, the next initial, its vowel and its final.
    char boundary[8];
    if (s + 12 <= n)
      std::memcpy(boundary, jamo.data() + s + 4, 8);
    else
      for (std::size_t k = 0; k < 8; ++k) boundary[k] = at(s + 4 + k);
    const Connection::RuleFinder::Decision decided = finder->Decide(boundary);
    // The rows are taken in order up to the first whose vowel and next
    // final match; a class-2 row among those taken brings the notice.
    if (decided.notice && m_strNotice != texts::HNotice()) m_strNotice = texts::HNotice();
    const RuleRow* chosen = decided.row;
    if (!chosen) continue;
    // The jamo as changed (later keys lie outside these bytes), then every
    // occurrence of the Roman pair.
    for (std::size_t k = 0; k < 2; ++k) {
      if (s + 4 + k < n) jamo[s + 4 + k] = k < chosen->df4.size() ? chosen->df4[k] : '@';
      if (s + 6 + k < n) jamo[s + 6 + k] = k < chosen->df2.size() ? chosen->df2[k] : '@';
    }
    // Each value is cut to two bytes when fetched: the texts fit in four.
    char pattern[8], replacement[8];
    auto join = [](std::string_view a, std::string_view b, char* into) {
      std::size_t len = 0;
      for (std::string_view part : {a.substr(0, 2), b.substr(0, 2)})
        for (char ch : part) into[len++] = ch;
      return std::string_view(into, len);
    };
    ReplaceAll(roman, join(chosen->oe4, chosen->oe2, pattern), join(chosen->ef4, chosen->ef2, replacement));
  }
  // The segment grows as needed, so the removal has no 100-byte limit here.
  EraseByte(roman, '@');
}

}  // namespace zuvin

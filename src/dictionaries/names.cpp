// SplitPersonalName: the surname of a name typed in one piece, found by
// seong.txt, gets a space after it; an ambiguous surname gives both readings.
#include "engine/engine.h"
#include "engine/texts.h"
#include "tablestore/tokens.h"

namespace zuvin {
namespace {

// The surname at the start of the name gets the space. (Only there: a later
// occurrence of the same syllable belongs to the given name, as in 이이경.)
std::string WithSpaceAfter(const std::string& name, const std::string& surname) {
  return surname + " " + name.substr(surname.size());
}

}  // namespace

void ConversionEngine::SplitPersonalName(std::string& name) {
  if (name.size() > 32) {
    host().ShowMessage(texts::NameTooLong());
    return;
  }
  const TokenList* list = TokenListFor("seong.txt");
  if (!list) {
    host().ShowMessage("seong.txt!");
    return;
  }
  const std::string typed = name;
  int matches = 0;
  for (const std::string& s : list->tokens()) {
    if (s.size() > 4) continue;  // longer than any surname of one or two syllables
    if (name.compare(0, s.size(), s) != 0) continue;
    ++matches;
    if (matches == 1) {
      m_strNotice = texts::SurnameNotice();
      // A name that is only a surname (typed apart from the given name, or
      // alone) is one surname: no space after it, no second reading.
      if (name.size() == s.size()) break;
      name = WithSpaceAfter(name, s);
    } else {
      name += ", " + WithSpaceAfter(typed, s);
      break;
    }
  }
  host().RefreshStatus();
}

}  // namespace zuvin

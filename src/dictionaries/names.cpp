#include "dictionaries/names.h"

#include "platform/helpers.h"

namespace zuvin {
namespace {

// The surname at the start of the name gets the space. (Only there: a later
// occurrence of the same syllable belongs to the given name, as in 이이경.)
std::string WithSpaceAfter(const std::string& name, const std::string& surname) {
  return surname + " " + name.substr(surname.size());
}

}  // namespace

bool SplitSurname(const TokenList& surnames, std::string& name) {
  const std::string typed = name;
  bool found = false;
  for (const std::string& s : surnames.tokens()) {
    if (s.size() > 4) continue;  // longer than any surname of one or two syllables
    // Against the name as split so far: a second surname must begin it too,
    // and end on a character of it.
    if (name.compare(0, s.size(), s) != 0 || !IsCharBoundary(name, s.size())) continue;
    if (!found) {
      found = true;
      // A name that is only a surname (typed apart from the given name, or
      // alone) is one surname: no space after it, no second reading.
      if (typed.size() == s.size()) break;
      name = WithSpaceAfter(typed, s);
    } else {
      name += ", " + WithSpaceAfter(typed, s);
      break;
    }
  }
  return found;
}

}  // namespace zuvin

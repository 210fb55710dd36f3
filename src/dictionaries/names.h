// Personal names typed in one piece: the surname, found by seong.txt, gets a
// space after it; a name that two surnames begin gives both readings.
#pragma once

#include <string>
#include <vector>

#include "tablestore/tokens.h"

namespace zuvin {

// The longest name taken (code page 949 bytes); a longer one is told and
// left as it is.
inline constexpr std::size_t kMostNameBytes = 32;

// Splits `name` in place; true when it begins with a surname.
bool SplitSurname(const TokenList& surnames, std::string& name);

}  // namespace zuvin

// The text of the work table's file dataorg.txt: code page 949 with CR LF
// line ends, as it has always been written, whoever reads it.
#pragma once

#include <string>
#include <vector>

#include "tablestore/connection.h"

namespace zuvin {

// "N1 F1", then a line "N1|F1" per row. A row marked `byte_rows` whose item
// takes two bytes is written as two rows of one byte each (as the Hangul
// rows have always cut a character that is no letter); a character that
// code page 949 cannot hold is written as "?" in each of its two bytes.
std::string WorkTableText(const std::vector<WorkRow>& rows);

}  // namespace zuvin

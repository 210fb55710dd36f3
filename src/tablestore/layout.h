// How each table file of the data directory is laid out. One place for all of
// them; the reader takes its rules from here.
//
//   spell.txt      F1|F2|F3|F4        한|ㅎ|ㅏ|ㄴ
//   sound1.txt     F2|E2              ㄱ|g          (also sounda1.txt)
//   sound2.txt     F3|E3              ㅓ|eo
//   sound3.txt     F4|E4              ㄱ|k          (also sounda3.txt)
//   spelleng.txt   E1|F1              han|한
//   change.txt     P1|OF4|OF2|DF4|DF2|OE4|OE2|EF4|EF2|OF3|OF5|ID1|DESC
//                  1|ㄱ|ㄴ|ㅇ|ㄴ|k|n|ng|n|*|*|1|nasalisation
//   addrexp2.txt   W1|W2              서울|Seoul
//   presear.txt    W1:W2              대한민국:Daehanminguk
//   dataorg.txt    first line "N1 F1" (no row), then rows N1|F1: 0|한
//
// Files are code page 949 text with LF or CR LF line ends. A field is taken
// as it stands, only the line end removed; a missing trailing field is empty;
// empty lines are no rows. A field that begins with a double quote is quoted:
// it runs to the next lone double quote, "" stands for one, so a delimiter
// can itself be a value ("|").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuvin {

struct Layout {
  char delimiter = '|';
  // The first line names the columns. Otherwise `fixed_columns` names them
  // and the first line is skipped all the same (dataorg.txt's "N1 F1").
  bool header_names_columns = true;
  std::vector<std::string> fixed_columns;
  // The last column takes the rest of the line, delimiters included.
  bool last_takes_rest = false;
};

// The layout of the file of that name; unknown files are pipe-delimited with
// a header line.
const Layout& LayoutOf(std::string_view file_name);

}  // namespace zuvin

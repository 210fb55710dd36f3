// The rows of the reverse mode: a word typed in the transliteration letters
// cut greedily into Roman syllables (initial, vowel, final), one work-table
// row per syllable; a hyphen right after a syllable becomes a boundary mark
// ("han-gug-eo": han, ◈, gug, ◈, eo).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tablestore/connection.h"

namespace zuvin {

// Fills `rows` with the work table of `word` (their buffers are kept) and
// returns the number of spelling mismatches met: a w or a y that begins no
// vowel ("hwx").
std::size_t BuildReverseRows(std::string_view word, std::vector<WorkRow>& rows);

}  // namespace zuvin

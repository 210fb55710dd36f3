// The rows of the reverse mode: a word typed in the transliteration letters
// cut into Roman syllables (initial, vowel, final), one work-table row per
// syllable; a hyphen right after a syllable becomes a boundary mark.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tablestore/connection.h"

namespace zuvin {

// Fills `rows` (their room reused) and returns the number of spelling
// mismatches met (a w or y that begins no vowel), each worth one message.
std::size_t BuildReverseRows(std::string_view word, std::vector<WorkRow>& rows);

}  // namespace zuvin

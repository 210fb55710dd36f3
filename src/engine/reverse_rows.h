// The rows of the reverse mode: a word typed in the transliteration letters
// cut greedily into Roman syllables (initial, vowel, final), one work-table
// row per syllable; a hyphen right after a syllable becomes a boundary mark
// ("han-gug-eo": han, ◈, gug, ◈, eo). What spells no syllable stays as it
// was typed, in its place: symbols, control bytes, the letters that begin
// no letter group ("hangug[1]", "a_q"), and consonants left without a vowel
// ("a\tb", "k-a").
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "tablestore/connection.h"

namespace zuvin {

// A small letter a to z that begins a letter group of the transliteration,
// given the small letter after it ('\0' for none): not f q r v x z, nor a c
// without h, nor a w or y that begins no vowel ("wx"). Such letters spell
// nothing and part the letters around them as a space would.
bool BeginsLetterGroup(char letter, char next);

// Fills `rows` with the work table of `word` (their buffers are kept) and
// returns the number of spelling mismatches met: a w or a y that begins no
// vowel ("hwx"), which is kept as it was typed.
std::size_t BuildReverseRows(std::string_view word, std::vector<WorkRow>& rows);

}  // namespace zuvin

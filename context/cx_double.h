// SPDX-License-Identifier: MIT
// Doubled words: the same word twice in a row with only blanks between
// them, a line end among them ("на на", "и\nи"), the second offered for
// deletion. Punctuation between them ("Да, да") or a blank line (a new
// paragraph) breaks the pair, as does a line end next to a word that is its
// line's only one (a heading or an item of a list repeated) or a
// capital on the second word alone (an item or a sentence that starts
// with the word the line before ends with), and so does a doubling that Russian writes
// so (the interjections and particles of CX_DOUBLE_ACCEPTED: "так так",
// "да да", "ну ну"). Only Cyrillic words are compared: a doubled Latin
// word is more often a name ("Duran Duran") than a slip. Owns nothing.
#pragma once

#include <vector>

#include "context/cx_scan.h"

namespace sver {

// Appends the doubled words of s to `out`: each second word, CX_DOUBLED,
// with the one replacement "". Example: "Он на на столе" gives "на" at
// characters 6-7.
void cx_double(const CxScan& s, std::vector<CxFinding>& out);

// True when the doubling of `lower` (a word in lower case, CP866) is
// accepted.
bool cx_double_accepted(const std::string& lower);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Mixed alphabets: a word that holds both Latin and Cyrillic letters, where
// the letters of one alphabet all have a twin that looks the same in the
// other (a Latin o in "Мoсква", a Cyrillic С in "Сisco"). The one-alphabet
// forms are offered: the Cyrillic one first when the dictionaries know it,
// else the one of the alphabet most of the word is written in. A word that
// mixes alphabets with letters that have no twin ("SMSки") is a borrowing
// written so on purpose and is left alone, as is each part of a word joined
// by a hyphen ("Wi-Fi-роутер"). Owns nothing.
#pragma once

#include <vector>

#include "context/cx_scan.h"

namespace sver {

// Appends the mixed words of s to `out` (CX_ALPHABET). Example: "Мoсква"
// with a Latin o gives the word with the replacement "Москва".
void cx_alpha(const CxScan& s, std::vector<CxFinding>& out);

// The twin of c in the other alphabet (Latin o gives Cyrillic о and back),
// or 0 when it has none.
unsigned char cx_alpha_twin(unsigned char c);

}  // namespace sver

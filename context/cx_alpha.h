// SPDX-License-Identifier: MIT
// Mixed alphabets: a word that holds both Latin and Cyrillic letters, where
// the letters of one alphabet all have a twin that looks the same in the
// other (a Latin o in "Мoсква", a Cyrillic С in "Сisco"). The one-alphabet
// forms are offered, the Cyrillic one first: a form whose turned letters
// are fewer than those kept, and the Cyrillic form whenever the
// dictionaries know it. A word with no such form ("ZТЕСТ") is left alone,
// and so is one that mixes alphabets with letters that have no twin
// ("SMSки", a borrowing written so on purpose), and each part of a word
// joined by a hyphen ("Wi-Fi-роутер") by itself. Owns nothing.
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

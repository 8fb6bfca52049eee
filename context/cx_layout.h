// SPDX-License-Identifier: MIT
// The wrong keyboard layout: a run of Latin keys that spells, key for key
// on the Russian ЙЦУКЕН layout, a word the dictionaries know ("ghbdtn" is
// привет, "Ntcn" is Тест, "hfp,jh" is разбор: the keys of б, ю, ж, э, х, ъ
// and ё are punctuation in the Latin layout). The Russian word is offered.
// Left alone: a run of one letter (a variable, "план B"); a run of
// capitals, which is far more often an abbreviation ("TV" is ЕМ, "DC." is
// ВСЮ) than a slip made with Caps Lock on; a run where a quarter of the
// letters or more are English vowels (a, e, i, o, u), since the keys of a
// Russian word are mostly consonants in the Latin layout (only у is e)
// while English words and code are not ("ru" is ки, "buf" is ига, "Next."
// is Тучею); an English word
// whose keys happen to spell a Russian word (CX_LAYOUT_ENGLISH: "her" is
// рук, "the" is еру); a run that touches a digit, a Cyrillic letter or a
// character of code or addresses ('/', '_', '@', '=', ...). Owns nothing.
#pragma once

#include <string>
#include <vector>

#include "context/cx_scan.h"

namespace sver {

// Appends the runs of s typed in the wrong layout to `out` (CX_LAYOUT).
void cx_layout(const CxScan& s, std::vector<CxFinding>& out);

// The Cyrillic letter of the key that gives Latin character c (a letter or
// one of "[]{};:'\",.<>`~"), or 0 when the key gives none.
unsigned char cx_layout_key(unsigned char c);

// True when `lower` (Latin, lower case) is an English word of the built-in
// list that is left alone.
bool cx_layout_english(const std::string& lower);

}  // namespace sver

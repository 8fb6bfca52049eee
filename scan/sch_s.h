// SPDX-License-Identifier: MIT
// Line scanner of the module SCH_S (its personal dictionary is
// scan/sch_s_pers.h, a layer below the dictionaries).
//
// The scanner cuts the words out of a line of CP866 text, joins a word
// hyphenated at the line end with its continuation on the next line, folds
// each word into the normal form and asks WORD_SCH; it stops at the first
// word that is not recognised. It owns the scan position CONTn and three
// 260-byte working buffers, and allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "scan/sch_s_pers.h"

namespace sver {

// SCH_POSLINE clamps its column to 0..SCH_S_MAX_COLUMN.
inline constexpr int SCH_S_MAX_COLUMN = 255;

// Character classes of CP866 bytes, one 256-entry table.
inline constexpr unsigned char SCH_S_LETTER = 1;
inline constexpr unsigned char SCH_S_HYPHEN = 2;
// A mark inside a word (sch_s_is_mark): a word character that the judged
// word leaves out. A word begins with a letter, so a mark before it is not
// part of it; one behind its last letter is ("вода́").
inline constexpr unsigned char SCH_S_MARK = 3;
inline constexpr std::array<unsigned char, 256> SCH_S_CLASS = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0x80; c <= 0xAF; ++c) t[c] = SCH_S_LETTER;  // А-Я, а-п
    for (int c = 0xE0; c <= 0xF1; ++c) t[c] = SCH_S_LETTER;  // р-я, Ё, ё
    t['-'] = SCH_S_HYPHEN;
    t[0xC4] = SCH_S_HYPHEN;  // the box-drawing line ─
    t[SCH_S_SOFT_HYPHEN] = SCH_S_MARK;
    t[SCH_S_STRESS] = SCH_S_MARK;
    return t;
}();
static_assert(SCH_S_CLASS[0x9F] == SCH_S_LETTER && SCH_S_CLASS[0xB0] == 0 &&
              SCH_S_CLASS[0xF2] == 0 && SCH_S_CLASS['a'] == 0 && SCH_S_CLASS['0'] == 0 &&
              SCH_S_CLASS[0x1C] == SCH_S_MARK && SCH_S_CLASS[0x1B] == 0);

constexpr bool sch_s_is_letter(unsigned char c) {
    return SCH_S_CLASS[c] == SCH_S_LETTER;
}
constexpr bool sch_s_is_hyphen(unsigned char c) {
    return SCH_S_CLASS[c] == SCH_S_HYPHEN;
}
constexpr bool sch_s_is_word_char(unsigned char c) {
    return SCH_S_CLASS[c] != 0;
}

// Scan position CONTn: the index in the current line where the next
// LINE_SCH begins to look for a word. Never negative. The scanner's own,
// set by SCH_POS0 and SCH_POSLINE, read by sch_pos0inq.

// The working buffers of the last scan (NUL-terminated): `sword` the word as
// cut from the text (with its marks), `word` its folded form (without
// them), `word1` the hyphenated variant or the word part judged last
// (folded, without marks). A word longer than the buffers is held cut
// to 259 characters; it is never recognised. Reached through functions, so
// that the `word` parameters of other modules do not shadow them.
const unsigned char* sch_s_sword();
const unsigned char* sch_s_word();
const unsigned char* sch_s_word1();

// Sets CONTn; a negative position is fatal ("sch_pos0:пар<0").
void SCH_POS0(int pos0);
// The scan position CONTn.
int sch_pos0inq();
// Sets CONTn so that the next scan of L1 starts with the word that holds
// column `curpos`: walks back over letters and marks (not hyphens) to the
// character in front of the word. Example: in "кто-то нет" column 5 gives 3
// (the hyphen), column 8 gives 6 (the blank), column 0 gives 0; in "за́мок"
// (a stress mark at 2) column 4 gives 0.
void SCH_POSLINE(const unsigned char* L1, int curpos);

// Judges the line L1 from CONTn on, with L2 the next line ("" for none).
// 1: an unrecognised word, err_no[0]..err_no[1] its first and last index in
// L1 (marks inside it and behind its last letter included, and counted as
// the characters of the line they are), CONTn just behind it. 0: nothing
// more to report in L1; CONTn is 0, or, when a word hyphenated at the line
// end was accepted, the index in L2 just behind its continuation. A word is
// judged without its marks: "за́мок" as "замок". L1 is not changed; a NUL is written into L2
// behind the continuation of a joined word. Example: "при-" / "вет" with
// привет known gives 0 and CONTn 3; with neither привет, при-вет nor при
// known it gives 1, err_no [0, 2], CONTn 3 (the hyphen).
int LINE_SCH(const unsigned char* L1, unsigned char* L2, unsigned char err_no[2]);

}  // namespace sver

// SPDX-License-Identifier: MIT
// The checking core: the one way every caller judges text and asks for
// corrections, whether it draws a screen (the interactive check) or not
// (the script modes, and every mode built on them). It knows the
// dictionaries, the line scanner and the suggestion searches, and nothing of
// the screen, the keyboard or the file being checked. Text is CP866.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sver {

// The working copies of a line and of the next one: 259 characters and a NUL.
inline constexpr int CK_LINE_SIZE = 260;

// Which dictionaries judge (the bits of DIC_MODE): the personal dictionary
// with the stem-and-ending analysis, the large dictionary, or both.
enum CkDicts : int { CK_MEMORY = 1, CK_LARGE = 4, CK_ALL = 7 };

// Judges line L1 from the scan position on, with L2 the next line; the
// result and err_no are LINE_SCH's (1: an unrecognised word at
// err_no[0]..err_no[1], the scan position behind it; 0: nothing more in L1).
// Trailing blanks and frame characters (space, tab, '|', '│', '║') of L1 are
// dropped and leading ones of L2 skipped first, so that a hyphen at the
// right edge of a table cell still ends the line. A scan position left in L2
// is given as an index into L2 itself. Neither line is changed. Example:
// "при-   │" / "│ вет" with привет known gives 0 and the scan position 5
// (behind "вет" in "│ вет").
int ck_line(const unsigned char* L1, const unsigned char* L2, unsigned char err_no[2]);

// An unrecognised stretch of a word: its first and last index in the word.
struct CkSpan {
    int first, last;
};

// The unrecognised stretches of one word (a run of word characters that
// begins with a letter), as the line scanner reports them in a line that
// holds the word alone; empty when the word is recognised. A word longer
// than a line (CK_LINE_SIZE - 1) is one stretch. The scan position is 0
// before and after.
// Verdicts are kept in the word cache (proof/ck_cache.h) until the
// dictionaries change, so that a word is judged once.
std::vector<CkSpan> ck_word(const unsigned char* w, std::size_t n);
// The same into `spans`, which keeps its memory from call to call.
void ck_word_spans(const unsigned char* w, std::size_t n, std::vector<CkSpan>& spans);

// Copies the word w (n bytes, NUL-terminated or not) into out without the
// marks that do not belong to its spelling (a soft hyphen, a stress mark:
// sch_s_is_mark), NUL-terminated; at most size - 1 bytes. The length.
std::size_t ck_unmarked(const unsigned char* w, std::size_t n, unsigned char* out,
                        std::size_t size);

// Which list of corrections: the classic generator's, in the order it finds
// them, or the wider search's, ranked.
enum CkList { CK_CLASSIC, CK_RANKED };

// The corrections for an unrecognised word as written (any capitalisation,
// marks inside it left out; at most SCH_MAX_WORD characters are looked at),
// each in the word's capitalisation.
std::vector<std::string> ck_suggest(const unsigned char* w, std::size_t n, CkList list);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Checks beyond the dictionary: errors made of correct words or of letters
// the dictionaries never see, which a word-by-word check passes over
// (doubled words, mixed alphabets, the wrong keyboard layout, -тся/-ться;
// context/cx_double.h, cx_alpha.h, cx_layout.h, cx_tsya.h). This module
// runs the checks switched on over a whole text, gives their findings with
// the offsets of ck_text, merges them with ck_text's for callers that
// report both, reads the names of the checks, and keeps the words the user
// has accepted during a run. Every check is off unless a caller asks for
// it.
//
// State: the findings the user accepted for the rest of the run (their kind
// and word), written by cx_accept, read by cx_text and cx_line, emptied by
// cx_forget; and cx_interactive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "context/cx_scan.h"
#include "proof/ck_text.h"
#include "textfile/enc.h"

namespace sver {

// The checks of the interactive check: CxKind bits, 0 for none. Written by
// the start-up (start/mn, from the command line or "sver.cfg"), read by the
// error cursor (proof/sc).
extern unsigned cx_interactive;

// The findings of the checks in `checks` (CxKind bits) over `text` in
// encoding e, in the order of the text; the offsets count as ck_text's do,
// so both lists can be laid over the same text. Example, UTF-8, all
// checks: "Он на на столе" gives one finding, CX_DOUBLED, byte 10, 4
// bytes, chr 6, 2 chars, line 0, col 6, "на", replacement "".
std::vector<CxFinding> cx_text(EncKind e, std::string_view text, unsigned checks);

// The findings of ck_text and of cx_text over one text as one list in the
// order of the text (a ck finding becomes CX_UNKNOWN). A ck finding inside
// a CX_ALPHABET finding is dropped, since the finding of the whole word
// says more ("Мoсква" rather than its "сква"); a cx finding on exactly the
// stretch of a ck finding is dropped, since a misspelling is told once.
std::vector<CxFinding> cx_merge(const std::vector<CkFinding>& ck, std::vector<CxFinding> cx);

// The two rules of cx_merge, on stretches [from, to) counted alike in both
// lists, for callers that merge findings of their own form. A word the
// dictionaries do not recognise at [from, to) gives way to a finding of
// kind `kind` at [cx_from, cx_to) when that is a CX_ALPHABET finding that
// holds it.
constexpr bool cx_unknown_gives_way(std::size_t from, std::size_t to, unsigned kind,
                                    std::size_t cx_from, std::size_t cx_to) {
    return kind == CX_ALPHABET && cx_from <= from && to <= cx_to;
}
// A check's finding at [from, to) gives way to a word the dictionaries do
// not recognise at [ck_from, ck_to) when both lie on the same stretch.
constexpr bool cx_check_gives_way(std::size_t from, std::size_t to, std::size_t ck_from,
                                  std::size_t ck_to) {
    return from == ck_from && to == ck_to;
}

// The first finding of the checks in `checks` on `line` (CP866, NUL-ended)
// that begins at or after its character `from`, with the line before and
// the line after as context (nullptr: none). True when there is one; f then
// holds it, its offsets in `line`.
bool cx_line(const unsigned char* before, const unsigned char* line, const unsigned char* after,
             int from, unsigned checks, CxFinding& f);

// The checks named in `names`, a comma-separated list of "doubled",
// "alphabet", "layout", "tsya", "all" and "none" ("none" switches off
// those named before it); -1 when a name is not one of them.
// Example: "doubled,tsya" gives CX_DOUBLED | CX_TSYA.
int cx_parse(std::string_view names);
// The name of one check, as cx_parse takes it ("doubled").
const char* cx_name(CxKind kind);
// What a finding is, in CP866 capitals for the prompt box ("ПОВТОР СЛОВА").
const char* cx_reason(CxKind kind);

// The finding's word is no longer reported by its check until cx_forget.
void cx_accept(const CxFinding& f);
void cx_forget();

// The stretch [*from, *to] of `line` (CP866, NUL-ended) that deleting the
// word at first..last takes away: the word with the blanks before it, or,
// for the first word of the line, with the blanks after it. Example:
// "на на столе" with 3..4 gives 2..4.
void cx_deletion(const unsigned char* line, int first, int last, int* from, int* to);

}  // namespace sver

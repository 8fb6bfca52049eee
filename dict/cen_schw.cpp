// SPDX-License-Identifier: MIT
// Word test against the large dictionary. The rules are those of the
// analysis in memory, with CEN_GIVE_WORD in the place of the stem table:
//   1. stem + ending, endings longest first along the ending links;
//   2. the whole word as a stem with a zero-ending class;
//   3. не + stem + ending agreeing on a NeClass code, or не + a bare stem of
//      class 190.
#include "dict/cen_schw.h"

#include <cstring>

#include "base/cp866.h"
#include "base/misc.h"
#include "dict/cen.h"
#include "dict/sch_data.h"

namespace sver {

namespace {

// The candidate stem: words are at most 80 characters.
constexpr int CENS_STEM_BUF = 84;

// Looks up the first `len` characters of `text` as a stem; its class list
// goes to tmp.
int cens_lookup(const unsigned char* text, int len, unsigned char* wordstm, unsigned char* tmp) {
    std::memcpy(wordstm, text, static_cast<std::size_t>(len));
    wordstm[len] = 0;
    return CEN_GIVE_WORD(wordstm, tmp);
}

}  // namespace

int WORD_CEN(const unsigned char* wordp, int iendp, int Lwordp) {
    if (Lwordp > SCH_MAX_WORD) return 0;  // never a word, and wordstm holds no more
    unsigned char wordstm[CENS_STEM_BUF];
    unsigned char tmp[CEN_CLASS_BUF];

    for (int e = iendp; e >= 0 && e < Nend; e = preend[e]) {
        int stem = Lwordp - Lend[e];
        if (stem == 0) continue;
        if (stem < 0) post_mortem("word_cen:1");
        if (cens_lookup(wordp, stem, wordstm, tmp) &&
            sch_classes_agree(tmp, sch_classes(pend[e], Lend[e]), false))
            return 1;
    }
    if (cens_lookup(wordp, Lwordp, wordstm, tmp) && sch_has_zero_class(tmp)) return 1;

    if (Lwordp > 2 && wordp[0] == cp866_ch("н") && wordp[1] == cp866_ch("е")) {
        const unsigned char* rest = wordp + 2;
        for (int e = iendp; e >= 0 && e < Nend; e = preend[e]) {
            int stem = Lwordp - 2 - Lend[e];
            if (stem <= 0) continue;
            if (cens_lookup(rest, stem, wordstm, tmp) &&
                sch_classes_agree(tmp, sch_classes(pend[e], Lend[e]), true))
                return 1;
        }
        if (cens_lookup(rest, Lwordp - 2, wordstm, tmp) &&
            sch_classes_agree(tmp, NeClassNoEnds.data(), false))
            return 1;
    }
    return 0;
}

}  // namespace sver

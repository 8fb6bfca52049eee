// SPDX-License-Identifier: MIT
// Line scanner (the personal dictionary is scan/sch_s_pers).
//
// The scanner walks the line by index and never writes past its buffers: a
// word is described by its place in the line (and, when joined, in the next
// line), and every character of it is read from there, so that a word of
// any length is cut into parts correctly. The buffers sword, word and word1
// hold at most 259 characters; a longer text is held cut, and since the cut
// text is still longer than 80 characters, WORD_SCH gives it the verdict
// the whole would get.
#include "scan/sch_s.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/cp866.h"
#include "base/fio.h"
#include "base/misc.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"

namespace sver {

namespace {

// The scanner's state: the scan position, the one value that lasts between
// calls, and the working buffers of the last scan.
struct ScState {
    int16_t CONTn = 0;
    std::array<unsigned char, SCH_S_BUF_SIZE> sword{};
    std::array<unsigned char, SCH_S_BUF_SIZE> word{};
    std::array<unsigned char, SCH_S_BUF_SIZE> word1{};
};
ScState S;

}  // namespace

const unsigned char* sch_s_sword() {
    return S.sword.data();
}
const unsigned char* sch_s_word() {
    return S.word.data();
}
const unsigned char* sch_s_word1() {
    return S.word1.data();
}

namespace {

constexpr auto SCH_S_POS0_NEG = cp866("sch_pos0:пар<0");
constexpr int SCH_S_HOLD = SCH_S_BUF_SIZE - 1;

// An index into L1 as the error record holds it. Lines have at most 254
// characters, so every real position fits; one that does not (or a negative
// one) is an internal error, caught here before it is cut to a byte.
unsigned char sch_s_byte(int i) {
    if (i < 0 || i > UCHAR_MAX) post_mortem("sc3");
    return static_cast<unsigned char>(i);
}

// The word under judgement: `n` characters, the first `hypno` of them in
// the current line from `first`, the rest at the start of the next line.
struct SchSWord {
    const unsigned char* l1;
    const unsigned char* l2;
    int first;
    int hypno;
    int n;
    unsigned char raw(int k) const { return k < hypno ? l1[first + k] : l2[k - hypno]; }
    unsigned char folded(int k) const { return sch_s_fold(raw(k)); }
};

// Copies characters from..to-1 of the word into buf, cut to what the buffer
// holds: as they stand, or folded and without the marks.
void sch_s_put(const SchSWord& w, int from, int to, bool fold, unsigned char* buf) {
    int m = 0;
    for (int k = from; k < to && m < SCH_S_HOLD; ++k)
        if (!fold || !sch_s_is_mark(w.raw(k))) buf[m++] = fold ? w.folded(k) : w.raw(k);
    buf[m] = 0;
}

// Judges characters s..e (inclusive) of the word through word1; an empty
// stretch counts as recognised.
bool sch_s_known(const SchSWord& w, int s, int e) {
    sch_s_put(w, s, e + 1, true, S.word1.data());
    return WORD_SCH(S.word1.data()) == 0;
}

// The end (exclusive) of the word part that begins at s.
int sch_s_part_end(const SchSWord& w, int s) {
    while (s < w.n && w.folded(s) != '-') ++s;
    return s;
}

// The start of the next part after the hyphens from e on.
int sch_s_next_part(const SchSWord& w, int e) {
    while (e < w.n && w.folded(e) == '-') ++e;
    return e;
}

}  // namespace

void SCH_POS0(int pos0) {
    if (pos0 < 0) post_mortem(SCH_S_POS0_NEG.c_str());
    S.CONTn = static_cast<int16_t>(std::min(pos0, static_cast<int>(INT16_MAX)));
}

int sch_pos0inq() {
    return S.CONTn;
}

void SCH_POSLINE(const unsigned char* L1, int curpos) {
    curpos = std::clamp(curpos, 0, SCH_S_MAX_COLUMN);
    // Only characters of the line are looked at: a column behind its end
    // stands on no letter.
    int len = cp866_len(L1);
    while (curpos > 0 && curpos < len && (sch_s_is_letter(L1[curpos]) || sch_s_is_mark(L1[curpos])))
        --curpos;
    S.CONTn = static_cast<int16_t>(curpos);
}

namespace {

// Reports the unrecognised stretch from..to of L1 and where the scan goes on.
int sch_s_found(unsigned char err_no[2], int from, int to, int next) {
    err_no[0] = sch_s_byte(from);
    err_no[1] = sch_s_byte(to);
    S.CONTn = static_cast<int16_t>(next);
    return 1;
}

// A word wholly in the current line, ending at index `last` of it: 1 when it
// or one of its parts is not recognised (reported), 0 when all of it is.
int sch_s_judge_alone(const SchSWord& w, int last, int whw, unsigned char err_no[2]) {
    if (WORD_SCH(S.word.data()) == 0) return 0;
    if (whw == 0) return sch_s_found(err_no, w.first, last, last + 1);
    for (int s = 0; s < w.n;) {
        int e = sch_s_part_end(w, s) - 1;
        if (!sch_s_known(w, s, e))
            return sch_s_found(err_no, w.first + s, w.first + e, w.first + e + 1);
        s = sch_s_next_part(w, e + 1);
    }
    return 0;
}

// A word joined across the line end, `cont` of its characters in the next
// line; the result is LINE_SCH's.
int sch_s_judge_joined(const SchSWord& w, int cont, int whw, unsigned char err_no[2]) {
    if (WORD_SCH(S.word.data()) == 0) {
        S.CONTn = static_cast<int16_t>(cont);
        return 0;
    }
    // The hyphen put back at the break: word1 = word[0, hypno) '-' word[hypno, n).
    int m = 0;
    for (int k = 0; k < w.n + 1 && m < SCH_S_HOLD; ++k) {
        if (k != w.hypno && sch_s_is_mark(w.raw(k < w.hypno ? k : k - 1))) continue;
        S.word1[m++] = k < w.hypno ? w.folded(k) : k == w.hypno ? '-' : w.folded(k - 1);
    }
    S.word1[m] = 0;
    if (WORD_SCH(S.word1.data()) == 0) {
        S.CONTn = static_cast<int16_t>(cont);
        return 0;
    }
    // The part in the current line alone, from s to the break.
    auto line_end_part = [&](int s) {
        if (sch_s_known(w, s, w.hypno - 1)) {
            S.CONTn = 0;
            return 0;
        }
        return sch_s_found(err_no, w.first + s, w.first + w.hypno - 1, w.first + w.hypno);
    };
    if (whw == 0) return line_end_part(0);
    for (int s = 0; s < w.n;) {
        int e = sch_s_part_end(w, s) - 1;
        if (e < w.hypno) {
            if (!sch_s_known(w, s, e))
                return sch_s_found(err_no, w.first + s, w.first + e, w.first + e + 1);
        } else {
            if (sch_s_known(w, s, e)) {
                S.CONTn = static_cast<int16_t>(e + 1 - w.hypno);
                return 0;
            }
            return line_end_part(s);
        }
        s = sch_s_next_part(w, e + 1);
    }
    S.CONTn = static_cast<int16_t>(cont);
    return 0;
}

}  // namespace

int LINE_SCH(const unsigned char* L1, unsigned char* L2, unsigned char err_no[2]) {
    const int len1 = cp866_len(L1);
    int pos = S.CONTn;
    for (;;) {
        // 1. The first letter from pos on.
        while (pos >= 0 && pos < len1 && !sch_s_is_letter(L1[pos])) ++pos;
        if (pos < 0 || pos >= len1) {
            S.CONTn = 0;
            return 0;
        }
        // 2. The word: that letter and the word characters behind it.
        SchSWord w{L1, L2, pos, 0, 0};
        int last = pos;
        while (last + 1 < len1 && sch_s_is_word_char(L1[last + 1])) ++last;
        w.n = last - w.first + 1;
        w.hypno = w.n;

        // 3. A line-end hyphen with a continuation at the start of L2.
        bool hyp = sch_s_is_hyphen(L1[last]) && EMPTY_LINE(L1 + last + 1) == 1 && L2 != nullptr &&
                   sch_s_is_word_char(L2[0]);
        int cont = 0;  // the continuation's length in L2
        if (hyp) {
            w.hypno = w.n - 1;
            while (L2[cont] && sch_s_is_word_char(L2[cont])) ++cont;
            L2[cont] = 0;
            w.n = w.hypno + cont;
        }
        // 4. One trailing hyphen is dropped.
        if (sch_s_is_hyphen(w.raw(w.n - 1))) {
            --w.n;
            if (!hyp) {
                --last;
                w.hypno = w.n;
            }
        }
        // 5, 6. The folded word and its hyphens.
        sch_s_put(w, 0, w.n, false, S.sword.data());
        sch_s_put(w, 0, w.n, true, S.word.data());
        int whw = 0;
        for (int k = 0; k < w.n; ++k) whw += w.folded(k) == '-';

        // 7. A word of this line alone; 8. a word joined across the line end.
        if (hyp) return sch_s_judge_joined(w, cont, whw, err_no);
        if (sch_s_judge_alone(w, last, whw, err_no)) return 1;
        pos = last + 1;
    }
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// Suggestions for an unrecognised word: the generator and the letter case.
//
// The generator keeps no state between calls. It works on one word of at
// most 79 characters, builds each candidate in tword, hands each recognised
// one to the caller's sink and between candidates asks the sink's poll
// whether to go on; the places of those polls set how soon a key is answered
// on the screen, so they stand where the two passes need them. Each pass
// selects its dictionaries for as long as it runs (SchDicMode).
#include <array>
#include <cstring>

#include "base/misc.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "suggest/sg.h"
#include "suggest/sg_internal.h"

namespace sver {

namespace {

constexpr unsigned char SG_YO_SMALL = cp866_ch("ё");
constexpr unsigned char SG_YO_CAPITAL = cp866_ch("Ё");
constexpr unsigned char SG_YE = cp866_ch("е");

// Results of one stretch of the search.
constexpr int SG_GO_ON = 0;
constexpr int SG_DECIDED = 1;  // the user decided at a poll
constexpr int SG_FULL = 2;     // the list takes no more

SgState S;

// The letters of alphabet, for loops over them.
constexpr std::array<unsigned char, 32> sg_letters = [] {
    std::array<unsigned char, 32> a{};
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = alphabet[k];
    return a;
}();

bool sg_is_capital(unsigned char c) {
    return c >= cp866_ch("А") && c <= cp866_ch("Я");
}

// The string after `s` in a table of strings; the table ends at an empty one.
const unsigned char* sg_next(const unsigned char* s) {
    return s + cp866_len(s) + 1;
}

// ---------------------------------------------------------------------------
// The two actions of the generator

int sg_poll() {
    return S.sink->poll(S.sink->ctx) ? SG_DECIDED : SG_GO_ON;
}

// A poll made only in pass 2, where every candidate may cost a disk read.
int sg_poll2() {
    return S.pass == 2 ? sg_poll() : SG_GO_ON;
}

// Gives a recognised candidate, in the word's capitalisation, to the sink;
// the search ends once the sink takes no more. The candidate itself stays
// as it is: the next ones are built from it.
int sg_offer(const unsigned char* cand) {
    int n = cp866_len(cand);
    if (n == 0) return SG_GO_ON;
    if (n >= SG_WORD_SIZE) post_mortem("");
    unsigned char cap[SG_WORD_SIZE];
    std::memcpy(cap, cand, static_cast<std::size_t>(n + 1));
    rs_capitalize(cap, S.capitalizing);
    return S.sink->take(S.sink->ctx, cap) ? SG_FULL : SG_GO_ON;
}

int sg_test(const unsigned char* cand) {
    return F_WORD_SCH(cand) == 0 ? sg_offer(cand) : SG_GO_ON;
}

// ---------------------------------------------------------------------------
// Candidates in tword from the word w of length L

void sg_delete(const unsigned char* w, int L, int i, int n) {
    std::memcpy(S.tword, w, static_cast<std::size_t>(i));
    std::memcpy(S.tword + i, w + i + n, static_cast<std::size_t>(L - i - n + 1));
}

// The word with room at p: tword[p] is then set by the caller.
void sg_open_gap(const unsigned char* w, int L, int p) {
    std::memcpy(S.tword, w, static_cast<std::size_t>(p));
    std::memcpy(S.tword + p + 1, w + p, static_cast<std::size_t>(L - p + 1));
}

void sg_copy(const unsigned char* w, int L) {
    std::memcpy(S.tword, w, static_cast<std::size_t>(L + 1));
}

// ---------------------------------------------------------------------------
// The eleven operations. Each returns SG_GO_ON, or why the search stops.

// 1: a letter too many.
int sg_op_delete(const unsigned char* w, int L) {
    for (int i = 0; i < L; ++i) {
        sg_delete(w, L, i, 1);
        if (int r = sg_test(S.tword)) return r;
    }
    return sg_poll();
}

// 2: letter groups often misspelt, each occurrence of a pattern on its own.
int sg_op_patterns(const unsigned char* w, int L) {
    for (const unsigned char* p = manymany.data(); *p; p = sg_next(sg_next(p))) {
        const unsigned char* chg = sg_next(p);
        for (int i = 0; i < L; ++i) {
            if (int r = sg_poll2()) return r;
            S.rep = {i, p, cp866_len(p), cp866_len(p), chg, cp866_len(chg)};
            if (strrep(S.tword, w))
                if (int r = sg_test(S.tword)) return r;
        }
    }
    return SG_GO_ON;
}

// 3: two neighbours exchanged.
int sg_op_swap(const unsigned char* w, int L) {
    for (int i = 0; i + 1 < L; ++i) {
        if (int r = sg_poll2()) return r;
        if (w[i] == w[i + 1]) continue;  // the word itself
        sg_copy(w, L);
        S.tword[i] = w[i + 1];
        S.tword[i + 1] = w[i];
        if (int r = sg_test(S.tword)) return r;
    }
    return sg_poll();
}

// 4: a letter confused with its neighbours on the keyboard or in sound.
int sg_op_confusable(const unsigned char* w, int L) {
    for (const unsigned char* g = oneone.data(); *g; g = sg_next(g)) {
        if (int r = sg_poll()) return r;
        for (int i = 0; i < L; ++i) {
            if (int r = sg_poll2()) return r;
            if (w[i] != g[0]) continue;
            sg_copy(w, L);
            for (const unsigned char* c = g + 1; *c; ++c) {
                if (*c == w[i]) continue;  // the word itself
                S.tword[i] = *c;
                if (int r = sg_test(S.tword)) return r;
            }
        }
    }
    return SG_GO_ON;
}

// The group of twothre whose key is c, or nullptr; `poll` before each group
// examined. Sets *stop when the user decided meanwhile.
const unsigned char* sg_find_group(unsigned char c, bool poll, int* stop) {
    for (const unsigned char* g = twothre.data(); *g; g = sg_next(g)) {
        if (poll && (*stop = sg_poll())) return nullptr;
        if (g[0] == c) return g;
    }
    return nullptr;
}

// 5: a letter left out between two neighbours.
int sg_op_left_out(const unsigned char* w, int L) {
    for (int i = 0; i + 1 < L; ++i) {
        int stop = SG_GO_ON;
        const unsigned char* g1 = sg_find_group(w[i], S.pass == 2, &stop);
        if (stop) return stop;
        const unsigned char* g2 = sg_find_group(w[i + 1], true, &stop);
        if (stop) return stop;
        if (!g1 || !g2) continue;
        unsigned char set[SG_WORD_SIZE];
        int n = 0;
        for (const unsigned char* c = g1 + 1; *c; ++c) set[n++] = *c;
        for (const unsigned char* c = g2 + 1; *c; ++c)
            if (!std::memchr(set, *c, static_cast<std::size_t>(n))) set[n++] = *c;
        sg_open_gap(w, L, i + 1);
        for (int k = 0; k < n; ++k) {
            S.tword[i + 1] = set[k];
            if (int r = sg_test(S.tword)) return r;
        }
    }
    return SG_GO_ON;
}

// 6 and 7: a run of `n` letters written twice.
int sg_op_doubled(const unsigned char* w, int L, int n) {
    for (int i = 0; i + 2 * n <= L; ++i) {
        if (std::memcmp(w + i, w + i + n, static_cast<std::size_t>(n)) != 0) continue;
        if (int r = sg_poll2()) return r;
        sg_delete(w, L, i + n, n);
        if (int r = sg_test(S.tword)) return r;
    }
    return SG_GO_ON;
}

// 8: two letters exchanged over the one between them.
int sg_op_swap_over(const unsigned char* w, int L) {
    for (int i = 0; i + 2 < L; ++i) {
        if (w[i] == w[i + 2]) continue;
        if (int r = sg_poll2()) return r;
        sg_copy(w, L);
        S.tword[i] = w[i + 2];
        S.tword[i + 2] = w[i];
        if (int r = sg_test(S.tword)) return r;
    }
    return SG_GO_ON;
}

// 9: any letter in the place of a letter.
int sg_op_any_letter(const unsigned char* w, int L) {
    for (int i = 0; i < L; ++i) {
        if (int r = sg_poll()) return r;
        sg_copy(w, L);
        for (unsigned char c : sg_letters) {
            if (int r = sg_poll2()) return r;
            if (c == w[i]) continue;  // the word itself
            S.tword[i] = c;
            if (int r = sg_test(S.tword)) return r;
        }
    }
    return SG_GO_ON;
}

// 10: any letter left out.
int sg_op_insert(const unsigned char* w, int L) {
    for (int p = 0; p <= L; ++p) {
        if (int r = sg_poll()) return r;
        sg_open_gap(w, L, p);
        for (unsigned char c : sg_letters) {
            if (int r = sg_poll2()) return r;
            S.tword[p] = c;
            if (int r = sg_test(S.tword)) return r;
        }
    }
    return SG_GO_ON;
}

// A part of a split: one letter of one_correct, or a longer word. In pass 2
// a part may be known to either kind of dictionary, so that a split of a
// word in memory and one on disk is found.
bool sg_part_ok(const unsigned char* part, int n) {
    if (n == 1) return std::memchr(one_correct.data(), part[0], one_correct.size()) != nullptr;
    if (S.pass == 1) return F_WORD_SCH(part) == 0;
    SchDicMode all(7);
    return F_WORD_SCH(part) == 0;
}

// 11: two words written together.
int sg_op_split(const unsigned char* w, int L) {
    for (int i = 1; i < L; ++i) {
        if (int r = sg_poll2()) return r;
        unsigned char left[SG_WORD_SIZE];
        std::memcpy(left, w, static_cast<std::size_t>(i));
        left[i] = 0;
        if (!sg_part_ok(left, i) || !sg_part_ok(w + i, L - i)) continue;
        std::memcpy(S.tword, w, static_cast<std::size_t>(i));
        S.tword[i] = ' ';
        std::memcpy(S.tword + i + 1, w + i, static_cast<std::size_t>(L - i + 1));
        if (int r = sg_offer(S.tword)) return r;
    }
    return sg_poll();
}

int sg_run_pass(const unsigned char* w, int L) {
    SchDicMode dicts(S.pass == 1 ? 3 : 4);
    if (int r = sg_op_delete(w, L)) return r;
    if (int r = sg_op_patterns(w, L)) return r;
    if (int r = sg_op_swap(w, L)) return r;
    if (int r = sg_op_confusable(w, L)) return r;
    if (int r = sg_op_left_out(w, L)) return r;
    if (int r = sg_op_doubled(w, L, 2)) return r;
    if (int r = sg_op_doubled(w, L, 3)) return r;
    if (int r = sg_op_swap_over(w, L)) return r;
    if (int r = sg_op_any_letter(w, L)) return r;
    if (int r = sg_op_insert(w, L)) return r;
    return sg_op_split(w, L);
}

}  // namespace

// ---------------------------------------------------------------------------
// Generator

int strrep(unsigned char* d, const unsigned char* s) {
    const sg_rep_record& rep = S.rep;
    if (!s || !*s || rep.spos < 0 || rep.lpat < 0 || rep.ldpat < 0 || rep.lchg < 0 ||
        rep.ldpat > rep.lpat || (rep.lpat > 0 && !rep.pat) ||
        (rep.lchg > 0 && (!rep.chg || cp866_len(rep.chg) < rep.lchg)))
        post_mortem("");
    int len = cp866_len(s);
    // The comparison stops at the word's end, so nothing after it is read.
    for (int k = 0; k < rep.lpat; ++k)
        if (rep.spos + k > len || s[rep.spos + k] != rep.pat[k]) return 0;
    if (len < rep.spos + rep.lpat) post_mortem("");
    int n = rep.spos;
    std::memcpy(d, s, static_cast<std::size_t>(n));
    int kept = rep.lpat - rep.ldpat;
    std::memcpy(d + n, s + rep.spos + rep.ldpat, static_cast<std::size_t>(kept));
    n += kept;
    std::memcpy(d + n, rep.chg, static_cast<std::size_t>(rep.lchg));
    n += rep.lchg;
    std::memcpy(d + n, s + rep.spos + rep.lpat,
                static_cast<std::size_t>(len - rep.spos - rep.lpat + 1));
    return 1;
}

int F_WORD_SCH(const unsigned char* w) {
    int n = cp866_len(w);
    if (n == 2)
        for (const unsigned char* t = two_misspelled.data(); *t; t = sg_next(t))
            if (w[0] == t[0] && w[1] == t[1]) return 1;
    ++S.word_sch_calls;
    if (n > SCH_MAX_WORD) return WORD_SCH(w);
    unsigned char folded[SG_WORD_SIZE];
    const unsigned char* q = w;
    for (int k = 0; k < n; ++k)
        if (w[k] == SG_YO_SMALL || w[k] == SG_YO_CAPITAL) {
            for (int j = 0; j <= n; ++j)
                folded[j] = w[j] == SG_YO_SMALL || w[j] == SG_YO_CAPITAL ? SG_YE : w[j];
            q = folded;
            break;
        }
    return WORD_SCH(q);
}

int sg_passes(const unsigned char* word, int capitalizing, const SgSink& sink) {
    S.capitalizing = capitalizing;
    S.sink = &sink;
    int L = cp866_len(word);
    int decided = 0;
    for (S.pass = 1; S.pass <= 2; ++S.pass) {
        int r = sg_run_pass(word, L);
        if (r == SG_DECIDED) decided = 1;
        if (r != SG_GO_ON) break;
    }
    S.sink = nullptr;
    return decided;
}

long sg_word_sch_calls() {
    return S.word_sch_calls;
}

SgState& sg_state() {
    return S;
}

// ---------------------------------------------------------------------------
// Letter case

int rs_tolower(unsigned char* str) {
    int mode = 1;
    if (sg_is_capital(str[0])) mode = sg_is_capital(str[1]) ? 0 : 2;
    for (; *str; ++str) *str = r_tolower(*str);
    return mode;
}

void rs_capitalize(unsigned char* str, int mode) {
    if (!*str) post_mortem("");
    for (unsigned char* p = str; *p; ++p) *p = mode == 0 ? r_toupper(*p) : r_tolower(*p);
    if (mode == 2) str[0] = r_toupper(str[0]);
}

}  // namespace sver

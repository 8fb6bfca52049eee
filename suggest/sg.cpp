// Suggestions for an unrecognised word: the generator and the list.
//
// The list lives for one call of sg_main:
//   sg_list_open   entry table and text store taken; only the refusal entry,
//                  selected; SG_FINISHED -1.
//   sg_add         a new suggestion appended; the first is selected and
//                  SG_FINISHED becomes 0.
//   sg_kbd         moves the selection, or ends the list with a decision.
//   end of search  SG_FINISHED 1; the list waits for the decision.
//   sg_list_close  both blocks given back.
// Invariants while open: 1 <= Nsg <= SG_ENTRIES; every slot below Nsg points
// to a NUL-terminated text (slot 0 to the refusal entry, the others into the
// store below pwfree); 0 <= cur_left, cur_choise < Nsg.
//
// The generator keeps no state between calls. It works on one word of at
// most 79 characters, builds each candidate in tword, and between candidates
// asks sg_kbd whether the user has decided; the places of those polls set
// how soon a key is answered, so they stand where the two passes need them.
#include "suggest/sg.h"

#include <array>
#include <cstring>
#include <string>

#include "base/misc.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "suggest/ws.h"
#include "ui/k.h"
#include "ui/low.h"
#include "ui/sd.h"

namespace sver {

sg_rep_record rep = {};
unsigned char tword[SG_WORD_SIZE];
long sg_word_sch_calls = 0;
int sg_max_suggestions = SG_MAX_SUGGESTIONS;
bool sg_wider = false;

const unsigned char** sg_word = nullptr;
unsigned char* pwfree = nullptr;
int Nsg = 0;
int cur_choise = 0;
int cur_left = 0;
int SG_FINISHED = -1;
int capitalizing = 1;

namespace {

constexpr auto SG_LONG_NOTICE = cp866("Длинное слово");
constexpr auto SG_REFUSE_LABEL = cp866("Отказаться от подсказки");
constexpr auto SG_REPLACE_LABEL = cp866("Заменить неопознанное слово на это");
constexpr auto SG_SEARCHING = cp866("Поиск продолжается");
constexpr auto SG_SEARCH_DONE = cp866("▒▒▒▒▒▒ ПОИСК ОКОНЧЕН ▒▒▒▒▒▒");
constexpr auto SG_HELP = cp866("Выберите при помощи стрелок или ESC для отказа");

constexpr unsigned char SG_YO_SMALL = cp866_ch("ё");
constexpr unsigned char SG_YO_CAPITAL = cp866_ch("Ё");
constexpr unsigned char SG_YE = cp866_ch("е");

// Results of one stretch of the search.
constexpr int SG_GO_ON = 0;
constexpr int SG_DECIDED = 1;  // the user decided at a poll
constexpr int SG_FULL = 2;     // the list takes no more

// The block of the text store, and the pass under way (1 or 2).
unsigned char* sg_store = nullptr;
int sg_pass = 1;
// Set by sg_collect: the list is neither drawn nor polled.
bool sg_unattended = false;

// The letters of alphabet, for loops over them.
constexpr std::array<unsigned char, 32> sg_letters = [] {
    std::array<unsigned char, 32> a{};
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = alphabet[k];
    return a;
}();

int sg_len(const unsigned char* s) {
    return static_cast<int>(std::strlen(reinterpret_cast<const char*>(s)));
}

void sg_show(int row, int col, const unsigned char* text) {
    sd_show(row, col, sg_len(text), text);
}

bool sg_is_capital(unsigned char c) {
    return c >= cp866_ch("А") && c <= cp866_ch("Я");
}

// The string after `s` in a table of strings; the table ends at an empty one.
const unsigned char* sg_next(const unsigned char* s) {
    return s + sg_len(s) + 1;
}

// ---------------------------------------------------------------------------
// The two actions of the generator

int sg_poll() {
    if (sg_unattended) return SG_GO_ON;
    return sg_kbd() ? SG_DECIDED : SG_GO_ON;
}

// A poll made only in pass 2, where every candidate may cost a disk read.
int sg_poll2() {
    return sg_pass == 2 ? sg_poll() : SG_GO_ON;
}

// Puts a recognised candidate into the list; the search ends once the list
// is full.
int sg_offer(const unsigned char* cand) {
    if (sg_add(cand) == 0 || Nsg > sg_max_suggestions) return SG_FULL;
    return SG_GO_ON;
}

int sg_test(const unsigned char* cand) {
    return F_WORD_SCH(cand) == 0 ? sg_offer(cand) : SG_GO_ON;
}

// ---------------------------------------------------------------------------
// Candidates in tword from the word w of length L

void sg_delete(const unsigned char* w, int L, int i, int n) {
    std::memcpy(tword, w, static_cast<std::size_t>(i));
    std::memcpy(tword + i, w + i + n, static_cast<std::size_t>(L - i - n + 1));
}

// The word with room at p: tword[p] is then set by the caller.
void sg_open_gap(const unsigned char* w, int L, int p) {
    std::memcpy(tword, w, static_cast<std::size_t>(p));
    std::memcpy(tword + p + 1, w + p, static_cast<std::size_t>(L - p + 1));
}

void sg_copy(const unsigned char* w, int L) {
    std::memcpy(tword, w, static_cast<std::size_t>(L + 1));
}

// ---------------------------------------------------------------------------
// The eleven operations. Each returns SG_GO_ON, or why the search stops.

// 1: a letter too many.
int sg_op_delete(const unsigned char* w, int L) {
    for (int i = 0; i < L; ++i) {
        sg_delete(w, L, i, 1);
        if (int r = sg_test(tword)) return r;
    }
    return sg_poll();
}

// 2: letter groups often misspelt, each occurrence of a pattern on its own.
int sg_op_patterns(const unsigned char* w, int L) {
    for (const unsigned char* p = manymany.data(); *p; p = sg_next(sg_next(p))) {
        const unsigned char* chg = sg_next(p);
        for (int i = 0; i < L; ++i) {
            if (int r = sg_poll2()) return r;
            rep = {i, p, sg_len(p), sg_len(p), chg, sg_len(chg)};
            if (strrep(tword, w))
                if (int r = sg_test(tword)) return r;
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
        tword[i] = w[i + 1];
        tword[i + 1] = w[i];
        if (int r = sg_test(tword)) return r;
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
                tword[i] = *c;
                if (int r = sg_test(tword)) return r;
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
        const unsigned char* g1 = sg_find_group(w[i], sg_pass == 2, &stop);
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
            tword[i + 1] = set[k];
            if (int r = sg_test(tword)) return r;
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
        if (int r = sg_test(tword)) return r;
    }
    return SG_GO_ON;
}

// 8: two letters exchanged over the one between them.
int sg_op_swap_over(const unsigned char* w, int L) {
    for (int i = 0; i + 2 < L; ++i) {
        if (w[i] == w[i + 2]) continue;
        if (int r = sg_poll2()) return r;
        sg_copy(w, L);
        tword[i] = w[i + 2];
        tword[i + 2] = w[i];
        if (int r = sg_test(tword)) return r;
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
            tword[i] = c;
            if (int r = sg_test(tword)) return r;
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
            tword[p] = c;
            if (int r = sg_test(tword)) return r;
        }
    }
    return SG_GO_ON;
}

// A part of a split: one letter of one_correct, or a longer word. In pass 2
// a part may be known to either kind of dictionary, so that a split of a
// word in memory and one on disk is found.
bool sg_part_ok(const unsigned char* part, int n) {
    if (n == 1) return std::memchr(one_correct.data(), part[0], one_correct.size()) != nullptr;
    if (sg_pass == 1) return F_WORD_SCH(part) == 0;
    int mode = DIC_MODE;
    DIC_MODE = 7;
    bool ok = F_WORD_SCH(part) == 0;
    DIC_MODE = mode;
    return ok;
}

// 11: two words written together.
int sg_op_split(const unsigned char* w, int L) {
    for (int i = 1; i < L; ++i) {
        if (int r = sg_poll2()) return r;
        unsigned char left[SG_WORD_SIZE];
        std::memcpy(left, w, static_cast<std::size_t>(i));
        left[i] = 0;
        if (!sg_part_ok(left, i) || !sg_part_ok(w + i, L - i)) continue;
        std::memcpy(tword, w, static_cast<std::size_t>(i));
        tword[i] = ' ';
        std::memcpy(tword + i + 1, w + i, static_cast<std::size_t>(L - i + 1));
        if (int r = sg_offer(tword)) return r;
    }
    return sg_poll();
}

int sg_run_pass(const unsigned char* w, int L) {
    DIC_MODE = sg_pass == 1 ? 3 : 4;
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

// Acts on one key event of the list; 1 when it ends the list.
int sg_act(int c) {
    switch (c) {
        case K_RIGHT:
            if (cur_choise < Nsg - 1)
                ++cur_choise;
            else
                beep();
            break;
        case K_LEFT:
            if (cur_choise > 0)
                --cur_choise;
            else
                beep();
            break;
        case K_HOME: cur_choise = 0; break;
        case K_END: cur_choise = Nsg - 1; break;
        case K_ENTER:
        case K_DOWN: return 1;
        case K_ESC: cur_choise = 0; return 1;
        default: beep(); return 0;
    }
    sg_display();
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Generator

int strrep(unsigned char* d, const unsigned char* s) {
    if (!s || !*s || rep.spos < 0 || rep.lpat < 0 || rep.ldpat < 0 || rep.lchg < 0 ||
        rep.ldpat > rep.lpat || (rep.lpat > 0 && !rep.pat) ||
        (rep.lchg > 0 && (!rep.chg || sg_len(rep.chg) < rep.lchg)))
        post_mortem("");
    int len = sg_len(s);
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
    int n = sg_len(w);
    if (n == 2)
        for (const unsigned char* t = two_misspelled.data(); *t; t = sg_next(t))
            if (w[0] == t[0] && w[1] == t[1]) return 1;
    ++sg_word_sch_calls;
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

int sg_passes(const unsigned char* word) {
    int L = sg_len(word);
    for (sg_pass = 1; sg_pass <= 2; ++sg_pass) {
        int r = sg_run_pass(word, L);
        if (r == SG_DECIDED) return 1;
        if (r == SG_FULL) return 0;
    }
    return 0;
}

int sg_collect(const unsigned char* word) {
    sg_unattended = true;
    sg_passes(word);
    sg_unattended = false;
    DIC_MODE = 7;
    return Nsg - 1;
}

void sg_work(unsigned char* uword) {
    if (sg_len(uword) >= SG_LONG_WORD) {
        uword[SG_LONG_WORD] = 0;
        mess_attention(SG_LONG_NOTICE.c_str());
    }
    if (sg_passes(uword)) return;
    if (sg_wider)
        for (const std::string& w : ws_suggest(uword))
            if (sg_add(reinterpret_cast<const unsigned char*>(w.c_str())) == 0) break;
    SG_FINISHED = 1;
    sg_display();
    // Nothing is left to search: the list waits for the decision instead of
    // asking again and again.
    for (;;) {
        int c;
        k_get(&c);
        if (sg_act(c)) break;
    }
}

// ---------------------------------------------------------------------------
// List

void sg_list_open() {
    sg_word = static_cast<const unsigned char**>(misc_alloc(SG_ENTRIES * sizeof *sg_word));
    sg_store = static_cast<unsigned char*>(misc_alloc(SG_STORE_SIZE));
    if (!sg_word || !sg_store) post_mortem("");
    pwfree = sg_store;
    SG_FINISHED = -1;
    sg_word[0] = SG_REFUSAL.data();
    cur_left = 0;
    cur_choise = 0;
    Nsg = 1;
}

void sg_list_close() {
    misc_free(sg_store, SG_STORE_SIZE);
    misc_free(sg_word, SG_ENTRIES * sizeof *sg_word);
    sg_store = pwfree = nullptr;
    sg_word = nullptr;
}

int sg_main(unsigned char* pword) {
    capitalizing = rs_tolower(pword);
    sg_list_open();
    sg_display();
    sg_work(pword);
    std::memcpy(pword, sg_word[cur_choise],
                static_cast<std::size_t>(sg_len(sg_word[cur_choise]) + 1));
    int chosen = cur_choise;
    sg_list_close();
    DIC_MODE = 7;
    return chosen;
}

int sg_add(const unsigned char* nw) {
    int n = sg_len(nw);
    if (n == 0) return -1;
    unsigned char cap[SG_WORD_SIZE];
    if (n >= SG_WORD_SIZE) post_mortem("");
    std::memcpy(cap, nw, static_cast<std::size_t>(n + 1));
    rs_capitalize(cap, capitalizing);
    for (int k = 1; k < Nsg; ++k)
        if (std::strcmp(reinterpret_cast<const char*>(sg_word[k]),
                        reinterpret_cast<const char*>(cap)) == 0)
            return -1;
    if (Nsg > sg_max_suggestions || pwfree + n + 1 > sg_store + SG_STORE_SIZE) return 0;
    std::memcpy(pwfree, cap, static_cast<std::size_t>(n + 1));
    sg_word[Nsg++] = pwfree;
    pwfree += n + 1;
    if (SG_FINISHED == -1) {
        cur_choise = 1;
        SG_FINISHED = 0;
    }
    if (!sg_unattended) sg_display();
    return 1;
}

void sg_display() {
    me_clear_rect(ME_MENU_BOX);
    me_clear_rect(SG_BELOW_FRAME);
    if (cur_choise == 0)
        sg_show(ME_MENU_HELP_ROW, SG_CHOICE_COL, SG_REFUSE_LABEL.data());
    else
        sg_show(ME_MENU_HELP_ROW, SG_CHOICE_COL, SG_REPLACE_LABEL.data());
    if (SG_FINISHED == 1)
        sg_show(ME_MENU_HELP_ROW, SG_STATE_COL, SG_SEARCH_DONE.data());
    else
        sg_show(ME_MENU_HELP_ROW, SG_STATE_COL, SG_SEARCHING.data());
    sg_show(ME_HELP_LINE.ymin, SG_HELP_COL, SG_HELP.data());

    if (cur_choise < 0 || cur_choise >= Nsg) post_mortem("");
    // The window moves right by whole entries until the selected one ends
    // within the row; an entry too long for the row stands first, cut.
    int sel = sg_len(sg_word[cur_choise]);
    int offset = 0;
    if (cur_choise <= cur_left) cur_left = cur_choise;
    while (cur_left < cur_choise) {
        offset = 0;
        for (int k = cur_left; k < cur_choise; ++k) offset += sg_len(sg_word[k]) + 1;
        if (offset + sel + 1 <= SG_ROW_LEN) break;
        ++cur_left;
        offset = 0;
    }

    unsigned char row[SG_ROW_LEN + SG_WORD_SIZE + 1];
    int n = 0;
    for (int k = cur_left; k < Nsg && n < SG_ROW_LEN; ++k) {
        row[n++] = ' ';
        int len = sg_len(sg_word[k]);
        std::memcpy(row + n, sg_word[k], static_cast<std::size_t>(len));
        n += len;
    }
    while (n < SG_ROW_LEN) row[n++] = ' ';
    if (n < SG_ROW_LEN) post_mortem("");
    sd_show(ME_MENU_ROW, SG_ROW_COL, SG_ROW_LEN, row);
    int shown = sel < SG_ROW_LEN - 1 - offset ? sel : SG_ROW_LEN - 1 - offset;
    sd_show_inv(ME_MENU_ROW, SG_ROW_COL + offset + 1, shown, sg_word[cur_choise]);
}

int sg_kbd() {
    if (!low_kbhit()) return 0;
    int c;
    return k_get_waiting(&c) ? sg_act(c) : 0;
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

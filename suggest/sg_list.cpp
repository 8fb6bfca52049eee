// SPDX-License-Identifier: MIT
// The suggestion list on the screen.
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
// The generator's sink is the list itself: each word it takes is drawn at
// once, and its poll is sg_kbd, which reads a waiting key and redraws.
#include "suggest/sg_list.h"

#include <cstring>
#include <string>

#include "base/misc.h"
#include "suggest/sg_list_internal.h"
#include "suggest/ws.h"
#include "ui/k.h"
#include "ui/low.h"
#include "ui/sd.h"

namespace sver {

bool sg_wider = false;

namespace {

constexpr auto SG_LONG_NOTICE = cp866("Длинное слово");
constexpr auto SG_REFUSE_LABEL = cp866("Отказаться от подсказки");
constexpr auto SG_REPLACE_LABEL = cp866("Заменить неопознанное слово на это");
constexpr auto SG_SEARCHING = cp866("Поиск продолжается");
constexpr auto SG_SEARCH_DONE = cp866("▒▒▒▒▒▒ ПОИСК ОКОНЧЕН ▒▒▒▒▒▒");
constexpr auto SG_HELP = cp866("Выберите при помощи стрелок или ESC для отказа");

SgListState SL;

void sg_show(int row, int col, const unsigned char* text) {
    sd_show(row, col, cp866_len(text), text);
}

// Appends a suggestion already in the word's capitalisation: sg_add's result.
int sg_store(const unsigned char* cap) {
    int n = cp866_len(cap);
    for (int k = 1; k < SL.Nsg; ++k)
        if (std::strcmp(reinterpret_cast<const char*>(SL.sg_word[k]),
                        reinterpret_cast<const char*>(cap)) == 0)
            return -1;
    if (!sg_fits(SL.Nsg - 1, static_cast<int>(SL.pwfree - SL.store), n)) return 0;
    std::memcpy(SL.pwfree, cap, static_cast<std::size_t>(n + 1));
    SL.sg_word[SL.Nsg++] = SL.pwfree;
    SL.pwfree += n + 1;
    if (SL.SG_FINISHED == -1) {
        SL.cur_choise = 1;
        SL.SG_FINISHED = 0;
    }
    sg_display();
    return 1;
}

// The generator's sink: the search ends once the list is full.
int sg_take(void*, const unsigned char* word) {
    return sg_store(word) == 0 || SL.Nsg - 1 >= SG_MAX_SUGGESTIONS;
}

int sg_poll(void*) {
    return sg_kbd();
}

// Acts on one key event of the list; 1 when it ends the list.
int sg_act(int c) {
    switch (c) {
        case K_RIGHT:
            if (SL.cur_choise < SL.Nsg - 1)
                ++SL.cur_choise;
            else
                beep();
            break;
        case K_LEFT:
            if (SL.cur_choise > 0)
                --SL.cur_choise;
            else
                beep();
            break;
        case K_HOME: SL.cur_choise = 0; break;
        case K_END: SL.cur_choise = SL.Nsg - 1; break;
        case K_ENTER:
        case K_DOWN: return 1;
        case K_ESC: SL.cur_choise = 0; return 1;
        default: beep(); return 0;
    }
    sg_display();
    return 0;
}

}  // namespace

void sg_work(unsigned char* uword) {
    if (cp866_len(uword) >= SG_LONG_WORD) {
        uword[SG_LONG_WORD] = 0;
        mess_attention(SG_LONG_NOTICE.c_str());
    }
    const SgSink screen = {sg_take, sg_poll, nullptr};
    if (sg_passes(uword, SL.capitalizing, screen)) return;
    if (sg_wider)
        for (const std::string& w : ws_suggest(uword))
            if (sg_add(reinterpret_cast<const unsigned char*>(w.c_str())) == 0) break;
    SL.SG_FINISHED = 1;
    sg_display();
    // Nothing is left to search: the list waits for the decision instead of
    // asking again and again.
    for (;;) {
        int c;
        k_get(&c);
        if (sg_act(c)) break;
    }
}

void sg_list_open() {
    SL.sg_word = static_cast<const unsigned char**>(misc_alloc(SG_ENTRIES * sizeof *SL.sg_word));
    SL.store = static_cast<unsigned char*>(misc_alloc(SG_STORE_SIZE));
    if (!SL.sg_word || !SL.store) post_mortem("");
    SL.pwfree = SL.store;
    SL.SG_FINISHED = -1;
    SL.sg_word[0] = SG_REFUSAL.data();
    SL.cur_left = 0;
    SL.cur_choise = 0;
    SL.Nsg = 1;
}

void sg_list_close() {
    misc_free(SL.store, SG_STORE_SIZE);
    misc_free(SL.sg_word, SG_ENTRIES * sizeof *SL.sg_word);
    SL.store = SL.pwfree = nullptr;
    SL.sg_word = nullptr;
}

int sg_main(unsigned char* pword) {
    SL.capitalizing = rs_tolower(pword);
    sg_list_open();
    sg_display();
    sg_work(pword);
    const unsigned char* chosen_text = SL.sg_word[SL.cur_choise];
    std::memcpy(pword, chosen_text, static_cast<std::size_t>(cp866_len(chosen_text) + 1));
    int chosen = SL.cur_choise;
    sg_list_close();
    return chosen;
}

int sg_add(const unsigned char* nw) {
    int n = cp866_len(nw);
    if (n == 0) return -1;
    unsigned char cap[SG_WORD_SIZE];
    if (n >= SG_WORD_SIZE) post_mortem("");
    std::memcpy(cap, nw, static_cast<std::size_t>(n + 1));
    rs_capitalize(cap, SL.capitalizing);
    return sg_store(cap);
}

void sg_display() {
    me_clear_rect(ME_MENU_BOX);
    me_clear_rect(SG_BELOW_FRAME);
    if (SL.cur_choise == 0)
        sg_show(ME_MENU_HELP_ROW, SG_CHOICE_COL, SG_REFUSE_LABEL.data());
    else
        sg_show(ME_MENU_HELP_ROW, SG_CHOICE_COL, SG_REPLACE_LABEL.data());
    if (SL.SG_FINISHED == 1)
        sg_show(ME_MENU_HELP_ROW, SG_STATE_COL, SG_SEARCH_DONE.data());
    else
        sg_show(ME_MENU_HELP_ROW, SG_STATE_COL, SG_SEARCHING.data());
    sg_show(ME_HELP_LINE.ymin, SG_HELP_COL, SG_HELP.data());

    if (SL.cur_choise < 0 || SL.cur_choise >= SL.Nsg) post_mortem("");
    // The window moves right by whole entries until the selected one ends
    // within the row; an entry too long for the row stands first, cut.
    int sel = cp866_len(SL.sg_word[SL.cur_choise]);
    int offset = 0;
    if (SL.cur_choise <= SL.cur_left) SL.cur_left = SL.cur_choise;
    while (SL.cur_left < SL.cur_choise) {
        offset = 0;
        for (int k = SL.cur_left; k < SL.cur_choise; ++k) offset += cp866_len(SL.sg_word[k]) + 1;
        if (offset + sel + 1 <= SG_ROW_LEN) break;
        ++SL.cur_left;
        offset = 0;
    }

    // Only whole entries stand on the row: the first entry that would pass
    // its end is left off, with what follows it. Only the first one shown
    // may be cut, when it alone is too long for the row.
    unsigned char row[SG_ROW_LEN + SG_WORD_SIZE + 1];
    int n = 0;
    for (int k = SL.cur_left; k < SL.Nsg; ++k) {
        int len = cp866_len(SL.sg_word[k]);
        if (k > SL.cur_left && n + 1 + len > SG_ROW_LEN) break;
        row[n++] = ' ';
        std::memcpy(row + n, SL.sg_word[k], static_cast<std::size_t>(len));
        n += len;
    }
    while (n < SG_ROW_LEN) row[n++] = ' ';
    if (n < SG_ROW_LEN) post_mortem("");
    sd_show(ME_MENU_ROW, SG_ROW_COL, SG_ROW_LEN, row);
    int shown = sel < SG_ROW_LEN - 1 - offset ? sel : SG_ROW_LEN - 1 - offset;
    sd_show_inv(ME_MENU_ROW, SG_ROW_COL + offset + 1, shown, SL.sg_word[SL.cur_choise]);
}

int sg_kbd() {
    if (!low_kbhit()) return 0;
    int c;
    return k_get_waiting(&c) ? sg_act(c) : 0;
}

SgListState& sg_list_state() {
    return SL;
}

}  // namespace sver

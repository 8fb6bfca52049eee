// SPDX-License-Identifier: MIT
// Proofreading: the shared state of a check, the error cursor, the error
// display with the corrections, the driver of a file check and the check of
// a single word. Lines are read and changed only through the line window and
// judged only through the checking core; the module owns no memory beyond
// its one state object and line copies on the stack (the suggestion list
// takes its own, for the time it is open).
//
// Design. The state (ScState, proof/sc_internal.h) is written in two
// places only: sc_geterr moves the cursor (nl, l1, l2) and makes an error
// current (nl_err, err_no0, err_no1, errword), and sc_showerr cuts the text
// around it into rows (tbuf, t_errline), as sc_showfixed does again once a
// correction has changed the line. The corrections read the current error
// and change the line through the window; where the scan goes on next they
// tell the line scanner, not the state.
#include "proof/sc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/cp866.h"
#include "base/misc.h"
#include "proof/ck.h"
#include "proof/sc_internal.h"
#include "scan/sch_s.h"
#include "suggest/sg_list.h"
#include "textfile/fl.h"
#include "ui/dr.h"
#include "ui/k.h"
#include "ui/me.h"
#include "ui/sd.h"

namespace sver {

namespace {

// The shared state of the file check.
ScState S;

const char* sc_chars(const unsigned char* s) {
    return reinterpret_cast<const char*>(s);
}

}  // namespace

ScState& sc_state() {
    return S;
}

void sc_geterr_init() {
    S.nl = 1;
    SCH_POS0(0);
}

namespace {

// The hook of the checks beyond the dictionary (cx_interactive): the first
// finding of line nl at or after the scan position `from` becomes the error
// when it comes before the unrecognised word the scanner found (r, err_no)
// or holds it ("Мoсква" rather than its "сква"); the scan then goes on
// behind it. `before` is line nl - 1 ("" for the first line).
int sc_cx_geterr(const std::string& before, int from, int r, unsigned char err_no[2]) {
    S.cx = CxFinding{};
    CxFinding f;
    const auto* prev = reinterpret_cast<const unsigned char*>(before.c_str());
    if (!cx_line(S.nl > 1 ? prev : nullptr, S.l1, S.l2, from, cx_interactive, f)) return r;
    const int first = static_cast<int>(f.col);
    const int last = first + static_cast<int>(f.chars) - 1;
    if (r == 1 && first > err_no[0] && !(f.kind == CX_ALPHABET && err_no[1] <= last)) return r;
    if (r == 1 && first == err_no[0] && last == err_no[1]) return r;
    err_no[0] = static_cast<unsigned char>(first);
    err_no[1] = static_cast<unsigned char>(last);
    SCH_POS0(last + 1);
    S.cx = std::move(f);
    return 1;
}

}  // namespace

int sc_geterr() {
    unsigned char err_no[2] = {0, 0};
    for (;;) {
        std::string before;
        unsigned char* p = nullptr;
        if (cx_interactive && S.nl > 1 && fl_line(S.nl - 1, &p) == 1) before = sc_chars(p);
        int r = fl_line(S.nl, &S.l1);
        if (r == 0) return 0;
        if (r == -1) {
            std::snprintf(S.sss.data(), S.sss.size(), " sc1 nl = %ld ", S.nl);
            mess_err(S.sss.data());
            post_mortem("sc1");
        }
        r = fl_line(S.nl + 1, &S.l2);
        if (r == 0) S.l2 = S.emptyline.data();
        if (r == -1) post_mortem("sc2");
        const int from = sch_pos0inq();
        r = sc_line(S.l1, S.l2, err_no);
        if (cx_interactive) r = sc_cx_geterr(before, from, r, err_no);
        if (r == 1) break;
        ++S.nl;
    }
    // The positions are checked where LINE_SCH stores them as bytes ("sc3").
    S.err_no0 = err_no[0];
    S.err_no1 = err_no[1];
    // A run of letters longer than errword holds is cut: no such word is
    // ever recognised, and the display needs only its beginning.
    int n = 0;
    for (int i = S.err_no0; i <= S.err_no1 && S.l1[i] && n < SC_WORD_SIZE - 1; ++i)
        S.errword[n++] = S.l1[i];
    S.errword[n] = 0;
    S.nl_err = S.nl;
    return 1;
}

int sc_line(const unsigned char* L1, const unsigned char* L2, unsigned char err_no[2]) {
    return ck_line(L1, L2, err_no);
}

// ---------------------------------------------------------------------------
// Error display and corrections

namespace {

constexpr auto SC_UNKNOWN = cp866("НЕ ОПОЗНАНО:");
constexpr auto SC_PROOF = cp866("Идет проверка текста");
constexpr auto SC_ADDED = cp866(" - занесено в персональный словарь (в памяти)");
constexpr auto SC_IGNORED = cp866(" - будет считаться правильным до конца работы");
constexpr auto SC_FULL = cp866("НЕ МОГУ: в памяти нет больше места для новых слов (>)");
constexpr auto SC_NO_MEMORY = cp866("НЕ МОГУ: в памяти нет больше места для новых слов (coreleft)");
constexpr auto SC_MARKED = cp866("Перед словом поставлен знак ");
constexpr auto SC_OFFER = cp866("   подсказка: ");
constexpr auto SC_DELETE = cp866("удалить");
constexpr auto SC_TOO_LONG = cp866("Строка стала бы длиннее 254 символов - исправление не сделано");

// Characters of a context row, and the rows that the context may fill.
constexpr int SC_ROW_CHARS = 80;
constexpr int SC_ROWS_FILLED = 28;
constexpr int SC_ROWS_USED = 30;
// A line as sc_flreplace meets it in a slot, and the longest it makes.
constexpr int SC_STORED_MAX = 256;
constexpr int SC_NEW_MAX = FL_SLOT_SIZE - 1;

// The word of the current error as the line holds it, whole: errword is cut
// to 83 characters, the line is not.
std::string sc_word_in_line() {
    const int n = std::min(S.err_no1 + 1, cp866_len(S.l1));
    return std::string(sc_chars(S.l1) + S.err_no0,
                       static_cast<std::size_t>(std::max(0, n - S.err_no0)));
}

// "Добавить" and "Верно" on a finding of the checks beyond the dictionary:
// its check passes the word over until the end of the run (a word that is
// right as a word has no place in the personal dictionary). False for an
// unrecognised word.
bool sc_cx_accept() {
    if (S.cx.kind == CX_UNKNOWN) return false;
    cx_accept(S.cx);
    me_inq0(sc_chars(S.errword.data()), SC_IGNORED.c_str(), "");
    return true;
}

// "Подсказка" on a finding of the checks beyond the dictionary: its first
// replacement takes its place at once (a doubled word goes with the blanks
// before it), and the scan goes on from there. False, with the line as it
// was, for an unrecognised word or a finding without a replacement.
bool sc_cx_replace(int* replaced) {
    if (S.cx.kind == CX_UNKNOWN || S.cx.repl.empty()) return false;
    int from = S.err_no0, to = S.err_no1;
    if (S.cx.repl[0].empty()) cx_deletion(S.l1, S.err_no0, S.err_no1, &from, &to);
    const ScReplace r = sc_flreplace(S.nl_err, from, to,
                                     reinterpret_cast<const unsigned char*>(S.cx.repl[0].c_str()));
    if (r == SC_REPLACE_NOT_HELD) post_mortem("scG");
    SCH_POS0(r == SC_REPLACE_DONE ? from : S.err_no0);
    *replaced = r == SC_REPLACE_DONE ? 1 : 0;
    if (r == SC_REPLACE_DONE) sc_showfixed();
    return true;
}

// "Добавить" and "Верно": the word into the personal dictionary, with the
// report of the result.
void sc_remember(int mode, const char* done) {
    switch (ADD_SCH(mode, S.errword.data())) {
        case 1: me_inq0(sc_chars(S.errword.data()), done, ""); break;
        case 0: mess_err(SC_FULL.c_str()); break;
        default: mess_err(SC_NO_MEMORY.c_str()); break;
    }
}

}  // namespace

void sc_showerr_clear() {
    me_clear_rect(ME_PROMPT_BOX);
    me_clear_rect(ME_HELP_LINE);
}

void sc_showproof() {
    me_clear_rect(ME_HELP_LINE);
    sd_hidecur();
    sd_show(ME_HELP_LINE.ymin, 0, static_cast<int>(SC_PROOF.size()), SC_PROOF.data());
    sd_showcur();
    sd_flush();  // the search for the next error may take a while in a long file
}

void sc_text_clr0() {
    me_clear_rect(ME_TEXT_WINDOW);
}

void sc_text_clr1() {
    me_clear_rect(ME_TEXT_WINDOW.xmin, ME_TEXT_WINDOW.xmax, SC_CONTEXT_ROW,
                  SC_CONTEXT_ROW + SC_CONTEXT_ROWS - 1);
}

int sc_text_no(int itb) {
    if (S.t_errline < 0 || S.t_errline > SC_ROWS_FILLED) mess_err("sc6");
    const int r = S.t_errline + S.err_no0 / SC_ROW_CHARS;
    const int first = r >= 3 ? r - 3 : 0;
    if (itb < first || itb > first + SC_CONTEXT_ROWS - 1) return -1;
    return itb - first + SC_CONTEXT_ROW;
}

namespace {

// Cuts the lines around the error into rows of 80 (tbuf) and notes the row
// where the error line begins (t_errline).
void sc_cut_context() {
    int row = 0;
    S.t_errline = 0;
    for (long no = std::max(1L, S.nl_err - 3); no <= S.nl_err + 9 && row < SC_ROWS_FILLED; ++no) {
        unsigned char* p = nullptr;
        const int r = fl_line(no, &p);
        if (r == -1) continue;
        if (r == 0) break;
        if (no == S.nl_err) S.t_errline = row;
        const int n = cp866_len(p);
        for (int at = 0; at <= n && row < SC_ROWS_FILLED; at += SC_ROW_CHARS) {
            const int k = std::min(SC_ROW_CHARS, n - at);
            std::memcpy(S.tbuf[row].data(), p + at, static_cast<std::size_t>(k));
            S.tbuf[row++][k] = 0;
            if (k < SC_ROW_CHARS) break;
        }
    }
    for (; row < SC_ROWS_USED; ++row) S.tbuf[row][0] = 0;
}

// The seven context rows of tbuf, plain.
void sc_show_context() {
    sc_text_clr1();
    for (int k = 0; k < SC_ROWS_USED; ++k) {
        const int at = S.tbuf[k][0] ? sc_text_no(k) : -1;
        if (at >= 0) sd_show(at, 0, cp866_len(S.tbuf[k].data()), S.tbuf[k].data());
    }
}

// Blanks what the suggestion list drew once it has closed: the menu box and
// the rows below the frame.
void sc_clear_list() {
    me_clear_rect(ME_MENU_BOX);
    me_clear_rect(SG_BELOW_FRAME);
}

}  // namespace

void sc_showerr() {
    // The line as the file counts it: a long one is held as several.
    me_indline(fl_file_line(S.nl_err));
    sc_cut_context();
    sc_show_context();
    sc_word_text();
    if (S.cx.kind == CX_UNKNOWN) {
        me_inq0rus(SC_UNKNOWN.c_str(), sc_chars(S.errword.data()), "");
        return;
    }
    // A finding of the checks beyond the dictionary: its reason and what
    // Подсказка puts in its place.
    std::string said = sc_chars(S.errword.data());
    if (!S.cx.repl.empty())
        said += SC_OFFER.c_str() + (S.cx.repl[0].empty() ? SC_DELETE.c_str() : S.cx.repl[0]);
    me_inq0rus(cx_reason(S.cx.kind), said.c_str(), "");
}

void sc_showfixed() {
    sc_cut_context();
    sc_show_context();
}

void sc_word_text() {
    if (S.nl_err != S.nl) post_mortem("sc4");
    const int d = S.err_no0 / SC_ROW_CHARS;
    const int r = S.t_errline + d;
    int c0 = S.err_no0 - SC_ROW_CHARS * d;
    const int c1 = S.err_no1 - SC_ROW_CHARS * d;
    if (c1 < c0) post_mortem("sc5");
    // The word as the line holds it, one piece per screen row it covers; a
    // row that is not shown ends the highlight.
    const std::string w = sc_word_in_line();
    const int n = static_cast<int>(w.size());
    for (int done = 0, k = r; done < n; ++k) {
        const int at = sc_text_no(k);
        if (at < 0) break;
        const int piece = std::min(n - done, SC_ROW_CHARS - c0);
        sd_show_inv(at, c0, piece, w.c_str() + done);
        done += piece;
        c0 = 0;
    }
}

void sc_add() {
    if (sc_cx_accept()) return;
    sc_remember('a', SC_ADDED.c_str());
}

void sc_ignore() {
    if (sc_cx_accept()) return;
    sc_remember('i', SC_IGNORED.c_str());
}

void sc_mark() {
    const std::string repl = b_mark + sc_word_in_line();
    const ScReplace r = sc_flreplace(S.nl_err, S.err_no0, S.err_no1,
                                     reinterpret_cast<const unsigned char*>(repl.c_str()));
    if (r == SC_REPLACE_NOT_HELD) post_mortem("sc7");
    if (r == SC_REPLACE_TOO_LONG) return;  // the line stays; the scan goes on behind the word
    const std::string said = std::string(SC_MARKED.c_str()) + b_mark;
    me_inq0rus(said.c_str(), "", "");
    SCH_POS0(S.err_no1 + 1 + static_cast<int>(std::strlen(b_mark)));
    sc_showfixed();
}

int sc_suggest() {
    int replaced = 0;
    if (sc_cx_replace(&replaced)) return replaced;
    // Room for the word and for any suggestion (at most 81 bytes).
    // The list is made for the word's spelling: without its marks.
    unsigned char buf[SC_WORD_SIZE];
    ck_unmarked(S.errword.data(), SC_WORD_SIZE, buf, SC_WORD_SIZE);
    if (sg_main(buf) == 0) return 0;
    const ScReplace r = sc_flreplace(S.nl_err, S.err_no0, S.err_no1, buf);
    if (r == SC_REPLACE_NOT_HELD) post_mortem("scG");
    // The replacement (or, when it was refused, the word) is judged again.
    SCH_POS0(S.err_no0);
    if (r != SC_REPLACE_DONE) return 0;
    sc_clear_list();
    sc_showfixed();
    return 1;
}

ScReplace sc_flreplace(long no, int pos0, int pos1, const unsigned char* repl) {
    unsigned char* p = nullptr;
    if (fl_line(no, &p) != 1) return SC_REPLACE_NOT_HELD;
    const int len = cp866_len(p);
    if (len > SC_STORED_MAX) post_mortem("sc9");
    if (pos0 < 0 || pos0 >= len) post_mortem("sc10");
    const int tail = std::min(pos1 + 1, len);
    const int nrepl = cp866_len(repl);
    std::string line(sc_chars(p), static_cast<std::size_t>(pos0));
    line.append(sc_chars(repl), static_cast<std::size_t>(nrepl));
    line.append(sc_chars(p) + tail);
    if (static_cast<int>(line.size()) != len - (tail - pos0) + nrepl) post_mortem("sc11");
    if (static_cast<int>(line.size()) > SC_NEW_MAX) {
        mess_err(SC_TOO_LONG.c_str());
        return SC_REPLACE_TOO_LONG;
    }
    std::memcpy(p, line.c_str(), line.size() + 1);
    fl_set_wasmodifyed(1);
    return SC_REPLACE_DONE;
}

// ---------------------------------------------------------------------------
// File check and single-word check

namespace {

constexpr auto SC_CANNOT_OPEN_THIS = cp866("Не могу открыть этот файл");
constexpr auto SC_CANNOT_OPEN = cp866("Не могу открыть файл");
constexpr auto SC_NAME_LABEL = cp866("ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >");
constexpr auto SC_NAME_HELP =
    cp866("Имя и ENTER  ║  Стрелка вверх/вниз - выбор из списка файлов  ║  ESC - возврат");
constexpr auto SC_STOP_QUESTION = cp866("Прекратить проверку файла ?");
constexpr auto SC_BROKEN = cp866("  П Р О В Е Р К А   Т Е К С Т А   П Р Е К Р А Щ Е Н А");
constexpr auto SC_FINISHED = cp866("      П Р О В Е Р К А   О К О Н Ч И Л А С Ь");
constexpr auto SC_WRITE_QUESTION = cp866("Записать исправленный файл ?");
constexpr auto SC_WORD_LABEL = cp866("СЛОВО: ");
constexpr auto SC_WORD_HELP =
    cp866("Введите слово для проверки (или нажмите ESC для возврата в предыдущее меню)");
constexpr auto SC_NOT_KNOWN = cp866("Слово не опознано");
constexpr auto SC_NOT_KNOWN_HELP =
    cp866("П или стрелка вверх - подсказка  ║  любая другая клавиша - продолжение работы");
static_assert(SC_NOT_KNOWN_HELP.size() <= 80);
constexpr auto SC_KNOWN = cp866("Верно");

// Characters of the name that the frame's file field shows (me_indfile).
constexpr std::size_t SC_FILE_SHOWN = 50;

// Colours of a typed or chosen file that cannot be opened: light magenta
// for the message, green afterwards.
constexpr int SC_OPEN_FAILED_COLOUR = 13;
constexpr int SC_AFTER_FAILED_COLOUR = 2;

// Asks for the name of the file to check (typed, or chosen from the listing
// on an empty answer) and opens it. True when a file is open; `name` then
// holds it as the file system spells it.
bool sc_ask_and_open(std::string& name) {
    for (;;) {
        me_inq0(SC_NAME_LABEL.c_str(), "", SC_NAME_HELP.c_str());
        // Any name the system takes; the field scrolls over a longer one.
        char typed[ME_NAME_MAX + 1] = {};
        if (me_inqanswer(typed, 1, static_cast<int>(sizeof typed)) < 0) {
            sound_err();
            return false;
        }
        if (typed[0]) {
            name = cp866_to_utf8(typed);
            break;
        }
        char chosen[DR_NAME_SIZE] = {};
        if (dir_1(chosen) == 1) {
            name = chosen;
            break;
        }
        sound_err();
    }
    if (fl_open(name.c_str())) return true;
    sd_color(SC_OPEN_FAILED_COLOUR);
    mess_err(SC_CANNOT_OPEN.c_str());
    sd_color(SC_AFTER_FAILED_COLOUR);
    return false;
}

// The file in the frame: its name and, when it is not in CP866 (the
// program's own encoding, and that of a file without any non-ASCII byte),
// the encoding it is read in: "notes.txt [UTF-8]". A long name is cut so
// that the encoding still shows.
void sc_indfile(const std::string& name) {
    std::string shown = cp866_from_utf8(name);
    if (fl_encoding() != ENC_CP866) {
        const std::string tag = std::string(" [") + enc_name(fl_encoding()) + "]";
        shown = shown.substr(0, SC_FILE_SHOWN - tag.size()) + tag;
    }
    me_indfile(shown.c_str());
}

// "Исправить": the error line in the line editor. True when it was changed
// and stored (the scan then starts again at the word where the first change
// is); false when the editor was cancelled.
bool sc_edit_line() {
    unsigned char* cp = nullptr;
    if (fl_line(S.nl_err, &cp) != 1) post_mortem("scг");
    unsigned char lline[FL_SLOT_SIZE + 1] = {};
    const int oldlen = cp866_len(cp);
    std::memcpy(lline, cp, static_cast<std::size_t>(oldlen) + 1);
    const int p = me_ledit(lline, S.err_no0);
    if (p < 0) return false;
    SCH_POSLINE(lline, p);
    const int newbeg = sch_pos0inq();
    if (sc_flreplace(S.nl_err, 0, oldlen - 1, lline) != SC_REPLACE_DONE) post_mortem("scз");
    SCH_POS0(newbeg);
    sc_showfixed();
    return true;
}

// The walk from error to error, with the user's choice at each. True when
// the user ended it early.
bool sc_walk() {
    for (;;) {
        sc_showerr_clear();
        sc_showproof();
        if (sc_geterr() == 0) return false;
        k_flush();
        for (bool same = true; same;) {
            same = false;
            sc_showerr();
            sd_poscur(SD_HIDE_ROW, SD_HIDE_COL);
            const unsigned char c = me_me1();
            if (c == ME_C_MARK) {
                sc_mark();
            } else if (c == ME_C_EDIT) {
                same = !sc_edit_line();
            } else if (c == ME_C_SUGGEST) {
                same = sc_suggest() == 0;
            } else if (c == ME_C_LEAVE) {
            } else if (c == ME_C_RIGHT) {
                sc_ignore();
            } else if (c == ME_C_ADD) {
                sc_add();
            } else if (c == ME_C_WORD) {
                sc_showerr_clear();
                sc_lookup();
                same = true;
            } else if (c == ME_C_END) {
                beep();
                beep();
                if (yes_no(SC_STOP_QUESTION.c_str())) return true;
                SCH_POS0(S.err_no0);
                same = true;
            }
        }
    }
}

}  // namespace

void sc_proof(const char* fname) {
    std::string name = fname ? fname : "";
    sd_hidecur();
    bool open = false;
    if (!name.empty()) {
        open = fl_open(name.c_str()) == 1;
        if (!open) mess_err(SC_CANNOT_OPEN_THIS.c_str());
    }
    if (!open && !sc_ask_and_open(name)) return;

    sc_indfile(name);
    fl_set_wasmodifyed(0);
    sc_geterr_init();
    const bool was_breaked = sc_walk();

    me_inq0(was_breaked ? SC_BROKEN.c_str() : SC_FINISHED.c_str(), "", "");
    sound_att();
    if (fl_f_wasmodifyed() && yes_no(SC_WRITE_QUESTION.c_str())) {
        sd_flush();
        fl_write();
    }
    fl_close();
    me_indfile("");
    me_indline(0);
}

namespace {

// "Слово не опознано" as mess shows it, but with the keys that open the
// suggestion list on the help line; on П or Up the list for the word at
// err_no[0]..err_no[1] of `typed`, whose chosen word then takes that word's
// place in `typed` (cut to SC_LINE_SIZE - 1 characters). True when the text
// is to be asked for again: a suggestion was taken, or the list refused
// (`typed` as it was); false after any other key.
// Example: "кот домм" with домм unknown and дом chosen gives "кот дом".
bool sc_lookup_suggest(unsigned char (&typed)[SC_LINE_SIZE], const unsigned char err_no[2]) {
    sd_color(COLOR_HEAD);
    me_clear_rect(ME_PROMPT_BOX);
    sd_show(ME_PROMPT_ROW, ME_PROMPT_COL, static_cast<int>(SC_NOT_KNOWN.size()),
            SC_NOT_KNOWN.data());
    me_clear_rect(ME_HELP_LINE);
    sd_show(ME_HELP_LINE.ymin, 0, static_cast<int>(SC_NOT_KNOWN_HELP.size()),
            SC_NOT_KNOWN_HELP.data());
    int c = 0;
    k_get(&c);
    me_clear_rect(ME_HELP_LINE);
    sd_color(COLOR_TEXT);
    const bool wants = c == K_UP || (c >= 0 && c <= 255 &&
                                     rus_toupper(static_cast<unsigned char>(c)) == ME_C_SUGGEST);
    if (!wants) return false;

    // Room for the word and for any suggestion (at most 81 bytes); the typed
    // text is shorter than the prompt's field.
    const int len = cp866_len(typed);
    const int first = err_no[0];
    const int end = std::min(static_cast<int>(err_no[1]) + 1, len);
    unsigned char buf[SC_WORD_SIZE] = {};
    const int n = std::clamp(end - first, 0, SC_WORD_SIZE - 1);
    std::memcpy(buf, typed + first, static_cast<std::size_t>(n));
    const int chosen = sg_main(buf);
    sc_clear_list();
    if (chosen == 0) return true;
    std::string again(sc_chars(typed), static_cast<std::size_t>(first));
    again += sc_chars(buf);
    again += sc_chars(typed) + end;
    again.resize(std::min(again.size(), static_cast<std::size_t>(SC_LINE_SIZE - 1)));
    std::memset(typed, 0, SC_LINE_SIZE);
    std::memcpy(typed, again.c_str(), again.size());
    return true;
}

}  // namespace

void sc_lookup() {
    unsigned char word[SC_LINE_SIZE] = {};
    const int pos0 = sch_pos0inq();
    for (;;) {
        me_inq0rus(SC_WORD_LABEL.c_str(), sc_chars(word), SC_WORD_HELP.c_str());
        if (me_inqanswer(word, 0) < 0) break;
        SCH_POS0(0);
        unsigned char next[1] = {0};
        unsigned char err_no[2] = {0, 0};
        if (LINE_SCH(word, next, err_no) == 0) {
            mess(SC_KNOWN.c_str());
            break;
        }
        if (!sc_lookup_suggest(word, err_no)) break;
    }
    SCH_POS0(pos0);
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// Screen frame, menus, prompts and the line editor.
//
// State: the three prompt descriptions, the current one (q) and the editing
// limit (Le), in one object (MeState, ui/me_internal.h); the frame and the
// menus are constants, and the menus keep nothing between calls.
//
// The prompts and the line editor share one picture of an edited text: a
// NUL-terminated line of L characters with a cursor index k, 0 <= k <= L,
// k < Le, and a limit Le on L. me_edit is the only routine that changes the
// line, and it keeps L <= Le; its callers keep k in range after every key.
// The line editor adds a window start s with s <= k <= s + 79 (the 80 visible
// columns of row 14), and P, the leftmost place where the line may have
// changed, which only decreases. A prompt whose answer may grow beyond its
// field (the file name) has a window start of its own, s <= k <= s + W - 1
// for a field of W columns; where the answer ends at the field, s stays 0.
//
// While a prompt or the line editor waits for keys it takes pasted text, and
// the right end of its help row shows the keyboard layout ("РУС" or "LAT",
// each in the alphabet it gives), redrawn by the keyboard layer's call on
// every F9 and F10; both end with the wait.
#include "ui/me.h"

#include <cstdio>
#include <cstring>

#include "base/cp866.h"
#include "base/misc.h"
#include "ui/data.h"
#include "ui/k.h"
#include "ui/low.h"
#include "ui/me_internal.h"
#include "ui/sd.h"

namespace sver {

namespace {

MeState S;

// A frame row of one character at each end and one filling the middle.
struct MeRow {
    std::array<unsigned char, LOW_COLS + 1> b{};
    constexpr const unsigned char* data() const { return b.data(); }
};

template <std::size_t A, std::size_t B, std::size_t C>
consteval MeRow me_row(const Cp866Text<A>& left, const Cp866Text<B>& fill,
                       const Cp866Text<C>& right) {
    MeRow r;
    r.b[0] = left[0];
    for (int k = 1; k < LOW_COLS - 1; ++k) r.b[k] = fill[0];
    r.b[LOW_COLS - 1] = right[0];
    return r;
}

constexpr auto ME_ROW0 =
    cp866("┌───────────╜  ' С Л О В О С В Е Р '  - Russian Spell checker     ╙────────────┐");
constexpr auto ME_ROW1 =
    cp866("│  Файл:                                                      Строка:          │");
constexpr auto ME_ROW2 =
    cp866("╞══════════════════════════════════s═v═e═r═════════════════════════════════════╡");
constexpr MeRow ME_BLANK_ROW = me_row(cp866(" "), cp866(" "), cp866(" "));
constexpr MeRow ME_DOUBLE_ROW = me_row(cp866("╞"), cp866("═"), cp866("╡"));
constexpr MeRow ME_BOX_ROW = me_row(cp866("│"), cp866(" "), cp866("│"));
constexpr MeRow ME_SINGLE_ROW = me_row(cp866("├"), cp866("─"), cp866("┤"));
constexpr MeRow ME_BOTTOM_ROW = me_row(cp866("└"), cp866("─"), cp866("┘"));
static_assert(ME_ROW0.size() == 80 && ME_ROW1.size() == 80 && ME_ROW2.size() == 80);
static_assert(ME_ROW0[12] == 0xBD && ME_ROW0[38] == '-' && ME_ROW0[66] == 0xD3);
static_assert(ME_ROW2[35] == 's' && ME_ROW2[41] == 'r');

constexpr auto ME_INSC1 = cp866("  \" С Л О В О С В Е Р \"  - Russian Spell checker");
constexpr auto ME_INSC2 =
    cp866("  Файл:                                                      Строка:");
static_assert(ME_INSC1.size() == 48 && ME_INSC1[25] == '-');
static_assert(ME_INSC2.size() == 68 && ME_INSC2[61] == ME_ROW1[62]);

constexpr std::array<unsigned char, ME_EMPTY_SIZE + 1> ME_EMPTY = [] {
    std::array<unsigned char, ME_EMPTY_SIZE + 1> b{};
    for (int k = 0; k < ME_EMPTY_SIZE; ++k) b[static_cast<std::size_t>(k)] = ' ';
    return b;
}();
static_assert(ME_EMPTY[80] == ' ' && ME_EMPTY[81] == 0);

constexpr auto ME_HELP =
    cp866("Выбери при помощи стрелок и нажми Enter (или нажми начальную букву выбора)");

// "МЕНЮ ═══", the right-pointing triangle 10h and a blank.
constexpr auto ME_TITLE = cp866("МЕНЮ ═══\x10 ");
static_assert(ME_TITLE.size() == 10 && ME_TITLE[8] == 0x10);

constexpr auto ME_WORD = cp866("Слово");
constexpr auto ME_FILE = cp866("Файл");
constexpr auto ME_END = cp866("Конец");
constexpr auto ME_WORD_HELP = cp866("Проверить правильность единичного слова");
constexpr auto ME_FILE_HELP =
    cp866("Начать проверку текста из файла (эта опция вызывается также стрелкой вверх)");
constexpr auto ME_END_HELP = cp866("Закончить работу программы");

constexpr auto ME_MARK = cp866("Метка");
constexpr auto ME_EDIT = cp866("Исправить");
constexpr auto ME_SUGGEST = cp866("Подсказка");
constexpr auto ME_LEAVE = cp866("Оставить");
constexpr auto ME_RIGHT = cp866("Верно");
constexpr auto ME_ADD = cp866("Добавить");
constexpr auto ME_MARK_HELP =
    cp866("Отметить слово знаком '*' (для последующего исправления в редакторе)");
constexpr auto ME_EDIT_HELP = cp866("Исправить строку, содержащую неопознанное слово");
constexpr auto ME_SUGGEST_HELP =
    cp866("Подсказка для исправления ошибочного слова (вызывается также стрелкой вверх)");
constexpr auto ME_LEAVE_HELP = cp866("В этом месте указанное слово оставить без изменений");
constexpr auto ME_RIGHT_HELP = cp866("Считать это слово верным во время сеанса работы программы");
constexpr auto ME_ADD_HELP = cp866("Добавить слово во временный персональный словарь");
constexpr auto ME_STOP_HELP = cp866("Прервать проверку файла");

using MeTexts = std::array<const unsigned char*, ME_MAX_ITEMS>;

// A menu in the box both menus share: ME_MENU_BOX, the title and the items
// on ME_MENU_ROW from column 2, the item help on ME_MENU_HELP_ROW.
constexpr menu me_bar(int n, int init, const MeTexts& items, const MeTexts& help) {
    menu p{.xmin = ME_MENU_BOX.xmin,
           .xmax = ME_MENU_BOX.xmax,
           .ymin = ME_MENU_BOX.ymin,
           .ymax = ME_MENU_BOX.ymax,
           .n = n,
           .init = init,
           .hx = 2,
           .hy = ME_MENU_HELP_ROW,
           .hxmin = ME_MENU_BOX.xmin,
           .hxmax = ME_MENU_BOX.xmax,
           .xcom = 2,
           .ycom = ME_MENU_ROW,
           .command = ME_TITLE.data(),
           .m = {},
           .h = {}};
    for (std::size_t i = 0; i < ME_MAX_ITEMS; ++i) {
        p.m[i] = items[i];
        p.h[i] = help[i];
    }
    return p;
}

constexpr menu ME_MAIN = me_bar(3, 1, {ME_WORD.data(), ME_FILE.data(), ME_END.data()},
                                {ME_WORD_HELP.data(), ME_FILE_HELP.data(), ME_END_HELP.data()});

constexpr menu ME_ERROR =
    me_bar(8, 3,
           {ME_MARK.data(), ME_EDIT.data(), ME_SUGGEST.data(), ME_LEAVE.data(), ME_RIGHT.data(),
            ME_ADD.data(), ME_WORD.data(), ME_END.data()},
           {ME_MARK_HELP.data(), ME_EDIT_HELP.data(), ME_SUGGEST_HELP.data(), ME_LEAVE_HELP.data(),
            ME_RIGHT_HELP.data(), ME_ADD_HELP.data(), ME_WORD_HELP.data(), ME_STOP_HELP.data()});

// Shows n characters of s from (row, col), cut at the end of the row so that
// nothing spills onto the next one.
void me_show_in_row(int row, int col, int n, const unsigned char* s) {
    if (n > LOW_COLS - col) n = LOW_COLS - col;
    if (n > 0) sd_show(row, col, n, s);
}

// Copies at most DATA_TEXT_SIZE - 1 characters of s into a prompt text.
void me_set_text(DataText& to, const char* s) {
    std::size_t n = strnlen(s, DATA_TEXT_SIZE - 1);
    std::memcpy(to.data(), s, n);
    to[n] = 0;
}

bool me_has_help_row(const inquire* p) {
    return p->Hy >= 0 && p->Hy < LOW_ROWS;
}

void me_clear_help(const inquire* p) {
    if (me_has_help_row(p)) me_clear_rect(p->Hxmin, p->Hxmax, p->Hy, p->Hy);
}

// Blanks the help row and shows the prompt's help text on it.
void me_show_help(const inquire* p) {
    if (!me_has_help_row(p)) return;
    me_clear_help(p);
    me_show_in_row(p->Hy, p->Hx, cp866_len(p->Help.data()), p->Help.data());
}

void me_layout(const inquire* p) {
    if (p->Lat == 1)
        k_lat();
    else
        k_rus();
}

// The sign of the layout: three columns at the right end of the help row,
// after at least one blank behind the help text; not shown where the text
// leaves no room for it.
constexpr int ME_LAYOUT_COL = LOW_COLS - 3;
constexpr auto ME_LAYOUT_RUS = cp866("РУС");
constexpr auto ME_LAYOUT_LAT = cp866("LAT");
static_assert(ME_LAYOUT_RUS.size() == 3 && ME_LAYOUT_LAT.size() == 3);

void me_show_layout() {
    const inquire* p = S.q;
    if (!me_has_help_row(p) || p->Hx + cp866_len(p->Help.data()) >= ME_LAYOUT_COL) return;
    sd_show(p->Hy, ME_LAYOUT_COL, 3, k_layout() ? ME_LAYOUT_LAT.data() : ME_LAYOUT_RUS.data());
}

// What holds only while an input loop waits for keys: pasted text is taken,
// the layout shows and follows F9 and F10, and, for a name, letters come as
// the system's layout typed them. On at the start of the loop, off on every
// way out of it.
struct MeWait {
    explicit MeWait(const inquire* p) {
        k_paste(true);
        k_typed(p->Typed == 1);
        k_on_layout(me_show_layout);
        me_show_layout();
    }
    ~MeWait() {
        k_on_layout(nullptr);
        k_typed(false);
        k_paste(false);
    }
    MeWait(const MeWait&) = delete;
    MeWait& operator=(const MeWait&) = delete;
};

// The window start of a field of `width` columns for the cursor: moved only
// as far as needed to keep the cursor among the visible columns.
int me_window(int s, int cur, int width) {
    if (s > cur) s = cur;
    if (s + width - 1 < cur) s = cur - (width - 1);
    return s;
}

void me_inq_show(inquire* p, const char* lword, const char* rword, const char* Help_par,
                 int shown) {
    me_set_text(p->Help, Help_par);
    me_set_text(p->w0, lword);
    me_set_text(p->w1, rword);
    int label = cp866_len(p->w0.data());
    p->x1 = p->x0 + label + 1;
    S.q = p;
    sd_hidecur();
    me_clear_rect(p->xmin, p->xmax, p->ymin, p->ymax);
    me_clear_help(p);
    if (label > 0) {
        sd_color(COLOR_HEAD);
        me_show_in_row(p->y, p->x0, label, p->w0.data());
        sd_color(COLOR_TEXT);
    }
    int answer = cp866_len(p->w1.data());
    me_show_in_row(p->y, p->x1, answer < shown ? answer : shown, p->w1.data());
    sd_poscur(static_cast<unsigned>(p->y), static_cast<unsigned>(p->x1));
}

// The key loop of me_inqanswer on the answer `ans` of L characters, at most
// N, in a field of W columns; returns the result of the key that ends it.
int me_inq_keys(inquire* p, unsigned char* ans, int L, int N, int W, int ArUsing) {
    MeWait wait(p);
    bool insert = false;
    int cur = 0;
    int s = 0;
    for (;;) {
        int c;
        k_get(&c);
        switch (c) {
            case K_RIGHT:
                if (cur >= N - 1) break;
                if (cur < L) {
                    ++cur;
                } else if (p->Space == 1) {
                    if (cur > L) post_mortem("me1");
                    me_edit(ans, &cur, 'r', ' ');
                }
                break;
            case K_LEFT:
                if (cur > 0) --cur;
                break;
            case K_HOME:
            case K_PGUP: cur = 0; break;
            case K_END:
            case K_PGDN: cur = L < N ? L : N - 1; break;
            case K_INS: insert = !insert; break;
            case K_BS: me_edit(ans, &cur, 'b', 0); break;
            case K_DEL: me_edit(ans, &cur, 'x', 0); break;
            case K_UP:
            case K_DOWN:
                if (ArUsing == 1) return 0;
                break;
            case K_ENTER: return L;
            case K_ESC: return -1;
            default:
                if (c >= 32 && c <= 254)
                    me_edit(ans, &cur, insert ? 'i' : 'r', static_cast<unsigned char>(c));
                break;
        }
        L = cp866_len(ans);
        if (cur > N - 1) cur = N - 1;
        s = me_window(s, cur, W);
        me_clear_rect(p->x1, p->xmax, p->y, p->y);
        const int shown = L - s < W ? L - s : W;
        if (shown > 0) sd_show(p->y, p->x1, shown, ans + s);
        sd_poscur(static_cast<unsigned>(p->y), static_cast<unsigned>(p->x1 + cur - s));
    }
}

// Row 14 from the window start s: blanked whole, then the line's characters
// s to s + 79 as far as they go.
void me_ledit_draw(const unsigned char* ans, int L, int s, int cur) {
    me_clear_rect(0, LOW_COLS - 1, ME_PROMPT_ROW, ME_PROMPT_ROW);
    int n = L - s < LOW_COLS ? L - s : LOW_COLS;
    if (n > 0) sd_show(ME_PROMPT_ROW, 0, n, ans + s);
    sd_poscur(ME_PROMPT_ROW, static_cast<unsigned>(cur - s));
}

// The key loop of me_ledit on `ans` with the limit W; *P is the leftmost
// changed position. Returns false after Esc.
bool me_ledit_keys(unsigned char* ans, int W, int icurp, int* P) {
    MeWait wait(S.q);
    bool insert = true;
    int L = cp866_len(ans);
    int cur = icurp;
    int s = me_window(0, cur, LOW_COLS);
    me_ledit_draw(ans, L, s, cur);
    for (;;) {
        int c;
        k_get(&c);
        switch (c) {
            case K_RIGHT:
                if (cur >= W - 1) break;
                if (cur < L)
                    ++cur;
                else
                    beep();
                break;
            case K_LEFT:
                if (cur > 0) --cur;
                break;
            case K_HOME:
                cur = 0;
                s = 0;
                break;
            case K_PGUP: cur = 0; break;
            case K_END:
            case K_PGDN: cur = L < W ? L : W - 1; break;
            case K_INS: insert = !insert; break;
            case K_BS:
                if (cur - 1 < *P) {
                    if (cur > 0)
                        *P = cur - 1;
                    else
                        beep();
                }
                me_edit(ans, &cur, 'b', 0);
                break;
            case K_DEL:
                if (cur < *P) *P = cur;
                me_edit(ans, &cur, 'x', 0);
                break;
            case K_ENTER: return true;
            case K_ESC: return false;
            default:
                if (c >= 32 && c <= 254) {
                    if (cur < *P) *P = cur;
                    me_edit(ans, &cur, insert ? 'i' : 'r', static_cast<unsigned char>(c));
                }
                break;
        }
        L = cp866_len(ans);
        if (cur > W - 1) cur = W - 1;
        s = me_window(s, cur, LOW_COLS);
        if (s > L) post_mortem("le 1");
        me_ledit_draw(ans, L, s, cur);
    }
}

constexpr auto ME_LEDIT_BEYOND = cp866("me>L");

}  // namespace

MeState& me_state() {
    return S;
}

// clang-format off
const std::array<const unsigned char*, 25> grid = {
    ME_ROW0.data(),       ME_ROW1.data(),       ME_ROW2.data(),       ME_BLANK_ROW.data(),
    ME_BLANK_ROW.data(),  ME_BLANK_ROW.data(),  ME_BLANK_ROW.data(),  ME_BLANK_ROW.data(),
    ME_BLANK_ROW.data(),  ME_BLANK_ROW.data(),  ME_BLANK_ROW.data(),  ME_BLANK_ROW.data(),
    ME_DOUBLE_ROW.data(), ME_BOX_ROW.data(),    ME_BOX_ROW.data(),    ME_BOX_ROW.data(),
    ME_SINGLE_ROW.data(), ME_BOX_ROW.data(),    ME_BOX_ROW.data(),    ME_BOX_ROW.data(),
    ME_BOX_ROW.data(),    ME_BOX_ROW.data(),    ME_BOTTOM_ROW.data(), ME_BLANK_ROW.data(),
    ME_BLANK_ROW.data()};
// clang-format on
const unsigned char* const insc1 = ME_INSC1.data();
const unsigned char* const insc2 = ME_INSC2.data();
const unsigned char* const empty = ME_EMPTY.data();

void me_grid() {
    sd_color(COLOR_GRID);
    for (int r = 0; r < LOW_ROWS; ++r) sd_show(r, 0, LOW_COLS, grid[static_cast<std::size_t>(r)]);
}

void me_insc() {
    sd_color(COLOR_STATUS);
    sd_show(ME_TITLE_LINE.ymin, ME_TITLE_LINE.xmin, cp866_len(insc1), insc1);
    sd_show(1, 1, cp866_len(insc2), insc2);
    sd_color(COLOR_GRID);
}

void me_indfile(const unsigned char* name) {
    constexpr int ME_NAME_SHOWN = 50;
    sd_color(COLOR_STATUS);
    me_clear_rect(ME_FILE_FIELD);
    int n = cp866_len(name);
    if (n > 0)
        sd_show(ME_FILE_FIELD.ymin, ME_FILE_COL, n < ME_NAME_SHOWN ? n : ME_NAME_SHOWN, name);
    sd_color(COLOR_TEXT);
}

void me_indline(long no) {
    constexpr int ME_DIGITS_SHOWN = 9;  // columns 70-78
    sd_color(COLOR_STATUS);
    me_clear_rect(ME_LINE_FIELD);
    if (no > 0) {
        char digits[24];
        int n = std::snprintf(digits, sizeof digits, "%ld", no);
        sd_show(ME_LINE_FIELD.ymin, ME_LINE_COL, n < ME_DIGITS_SHOWN ? n : ME_DIGITS_SHOWN, digits);
    }
    sd_color(COLOR_TEXT);
}

void me_clear_rect(int xmin, int xmax, int ymin, int ymax) {
    if (xmin < 0) xmin = 0;
    if (xmax > LOW_COLS - 1) xmax = LOW_COLS - 1;
    if (ymin < 0) ymin = 0;
    if (ymax > LOW_ROWS - 1) ymax = LOW_ROWS - 1;
    if (xmin > xmax) return;
    for (int y = ymin; y <= ymax; ++y) sd_show(y, xmin, xmax - xmin + 1, empty);
}

unsigned char me_menu(const menu* p, int WHO) {
    sd_hidecur();
    int n = p->n < ME_MAX_ITEMS ? p->n : ME_MAX_ITEMS;
    unsigned char letter[ME_MAX_ITEMS];
    int col[ME_MAX_ITEMS], len[ME_MAX_ITEMS];
    int title = cp866_len(p->command);
    for (int i = 0; i < n; ++i) {
        letter[i] = rus_toupper(p->m[i][0]);
        len[i] = cp866_len(p->m[i]);
        col[i] = i == 0 ? p->xcom + title + 2 : col[i - 1] + len[i - 1] + 1;
    }
    me_clear_rect(p->xmin, p->xmax, p->ymin, p->ymax);
    me_clear_rect(ME_HELP_LINE);
    me_clear_rect(p->hxmin, p->hxmax, p->hy, p->hy);
    if (title > 0) {
        sd_color(COLOR_HEAD);
        sd_show(p->ycom, p->xcom, title, p->command);
    }
    sd_color(COLOR_TEXT);
    for (int i = 0; i < n; ++i) sd_show(p->ycom, col[i], len[i], p->m[i]);
    sd_show(ME_HELP_LINE.ymin, 0, static_cast<int>(ME_HELP.size()), ME_HELP.data());

    int cur = p->init, prev = p->init;
    unsigned char result = 0;
    while (result == 0) {
        sd_show(p->ycom, col[prev], len[prev], p->m[prev]);
        sd_show_inv(p->ycom, col[cur], len[cur], p->m[cur]);
        prev = cur;
        me_clear_rect(p->hxmin, p->hxmax, p->hy, p->hy);
        sd_show(p->hy, p->hx, cp866_len(p->h[cur]), p->h[cur]);
        k_rus();
        int c;
        k_get(&c);
        switch (c) {
            case ' ':
            case K_RIGHT: cur = cur + 1 < n ? cur + 1 : 0; break;
            case K_LEFT:
            case K_BS: cur = cur > 0 ? cur - 1 : n - 1; break;
            case K_HOME:
            case K_PGUP: cur = 0; break;
            case K_END:
            case K_PGDN: cur = n - 1; break;
            case K_UP:
                if (WHO == 1 || WHO == 2) {
                    result = WHO == 1 ? ME_C_FILE : ME_C_SUGGEST;
                    break;
                }
                [[fallthrough]];
            case K_ENTER:
            case K_DOWN: result = letter[cur]; break;
            case K_ESC: result = ME_C_END; break;
            default:
                if (c <= 127) break;
                for (int i = 0; i < n; ++i)
                    if (letter[i] == rus_toupper(static_cast<unsigned char>(c & 0xFF))) {
                        sd_show(p->ycom, col[cur], len[cur], p->m[cur]);
                        sd_show_inv(p->ycom, col[i], len[i], p->m[i]);
                        result = letter[i];
                        break;
                    }
                break;
        }
    }
    me_clear_rect(ME_HELP_LINE);
    me_clear_rect(p->hxmin, p->hxmax, p->hy, p->hy);
    return result;
}

unsigned char me_me0() {
    menu m = ME_MAIN;
    return me_menu(&m, 1);
}

unsigned char me_me1() {
    menu m = ME_ERROR;
    return me_menu(&m, 2);
}

void me_inq0(const char* lword, const char* rword, const char* Help_par) {
    me_inq_show(&S.inq0, lword, rword, Help_par, DATA_TEXT_SIZE);
}

void me_inq0rus(const char* lword, const char* rword, const char* Help_par) {
    me_inq_show(&S.inq0rus, lword, rword, Help_par, ME_INQ0RUS_SHOWN);
}

namespace {

// me_inqanswer with an answer of at most `longest` characters, the field's
// width when that is more.
int me_inqanswer_within(unsigned char* ans, int ArUsing, int longest) {
    inquire* p = S.q;
    me_layout(p);
    int W = p->xmax - p->x1 + 1;
    if (W < 1) {
        ans[0] = 0;
        return -1;
    }
    const int N = longest > W ? longest : W;
    int L = cp866_len(p->w1.data());
    if (L > N) L = N;
    std::memcpy(ans, p->w1.data(), static_cast<std::size_t>(L));
    ans[L] = 0;
    me_show_help(p);
    me_editmax(N);
    sd_poscur(static_cast<unsigned>(p->y), static_cast<unsigned>(p->x1));
    sd_showcur();
    int result = me_inq_keys(p, ans, L, N, W, ArUsing);
    me_clear_help(p);
    return result;
}

}  // namespace

int me_inqanswer(unsigned char* ans, int ArUsing) {
    return me_inqanswer_within(ans, ArUsing, 0);
}

int me_inqanswer(unsigned char* ans, int ArUsing, int size) {
    return me_inqanswer_within(ans, ArUsing, size - 1);
}

int me_ledit(unsigned char* ans, int icurp) {
    S.q = &S.linq;
    const inquire* p = S.q;
    me_layout(p);
    if (icurp < 0) post_mortem("me<");
    int L = cp866_len(ans);
    int W = L > ME_LEDIT_MAX ? L : ME_LEDIT_MAX;
    me_show_help(p);
    me_editmax(W);
    int P = icurp;
    bool done = me_ledit_keys(ans, W, icurp, &P);
    me_clear_help(p);
    me_clear_rect(ME_PROMPT_BOX.xmin, ME_PROMPT_BOX.xmax, ME_PROMPT_ROW, ME_PROMPT_ROW);
    const unsigned char* border = grid[ME_PROMPT_ROW];
    sd_color(COLOR_GRID);
    sd_show(ME_PROMPT_ROW, 0, 1, border);
    sd_show(ME_PROMPT_ROW, LOW_COLS - 1, 1, border + LOW_COLS - 1);
    sd_color(COLOR_TEXT);
    if (!done) return -1;
    L = cp866_len(ans);
    if (P < 0) post_mortem("me<");
    if (L == 0 && P > 0) post_mortem("me>0");
    if (L > 0 && P > L) {
        mess_err(ME_LEDIT_BEYOND.c_str());
        P = L;
    }
    return P;
}

void me_editmax(int m) {
    S.Le = m;
}

void me_edit(unsigned char* line, int* cur, char op, unsigned char c) {
    int L = cp866_len(line);
    int k = *cur;
    if (L > S.Le) post_mortem("me2");
    // A cursor outside the text would write or move bytes beyond it; only a
    // delete at or past the end is harmless, and does nothing.
    if (k < 0 || (k > L && op != 'x')) post_mortem("me3");
    switch (op) {
        case 'i':
            if (L >= S.Le) return;
            std::memmove(line + k + 1, line + k, static_cast<std::size_t>(L - k + 1));
            line[k] = c;
            *cur = k + 1;
            return;
        case 'r':
            if (k < L) {
                line[k] = c;
                *cur = k + 1;
            } else if (L < S.Le) {
                line[k] = c;
                line[k + 1] = 0;
                if (k < S.Le - 1) *cur = k + 1;
            }
            return;
        case 'x':
            if (L > 0 && k < L)
                std::memmove(line + k, line + k + 1, static_cast<std::size_t>(L - k));
            return;
        case 'b':
            if (k > 0) {
                std::memmove(line + k - 1, line + k, static_cast<std::size_t>(L - k + 1));
                *cur = k - 1;
            }
            return;
        default: post_mortem("me4");
    }
}

}  // namespace sver

// Screen frame and menus.
#include "ui/me.h"

#include <cstdio>
#include <cstring>

#include "ui/cp866.h"
#include "ui/k.h"
#include "ui/low.h"
#include "ui/sd.h"

namespace sver {

namespace {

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
    cp866("┌───────────╜  ' Z I D I R U V U V '  - Russian Spell checker     ╙────────────┐");
constexpr auto ME_ROW1 =
    cp866("│  Файл:                                                      Строка:          │");
constexpr auto ME_ROW2 =
    cp866("╞══════════════════════════════════D═E═R═O═════════════════════════════════════╡");
constexpr MeRow ME_BLANK_ROW = me_row(cp866(" "), cp866(" "), cp866(" "));
constexpr MeRow ME_DOUBLE_ROW = me_row(cp866("╞"), cp866("═"), cp866("╡"));
constexpr MeRow ME_BOX_ROW = me_row(cp866("│"), cp866(" "), cp866("│"));
constexpr MeRow ME_SINGLE_ROW = me_row(cp866("├"), cp866("─"), cp866("┤"));
constexpr MeRow ME_BOTTOM_ROW = me_row(cp866("└"), cp866("─"), cp866("┘"));
static_assert(ME_ROW0.size() == 80 && ME_ROW1.size() == 80 && ME_ROW2.size() == 80);
static_assert(ME_ROW0[12] == 0xBD && ME_ROW0[38] == '-' && ME_ROW0[66] == 0xD3);
static_assert(ME_ROW2[35] == 'D' && ME_ROW2[41] == 'O');

constexpr auto ME_INSC1 = cp866("  \" Z I D I R U V U V \"  - Russian Spell checker");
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

constexpr unsigned char ME_F = cp866_ch("Ф");
constexpr unsigned char ME_P = cp866_ch("П");
constexpr unsigned char ME_K = cp866_ch("К");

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

int me_len(const unsigned char* s) {
    return static_cast<int>(std::strlen(reinterpret_cast<const char*>(s)));
}

}  // namespace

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

void me_init() {}

void me_grid() {
    sd_color(COLOR_GRID);
    for (int r = 0; r < LOW_ROWS; ++r) sd_show(r, 0, LOW_COLS, grid[static_cast<std::size_t>(r)]);
}

void me_insc() {
    sd_color(COLOR_STATUS);
    if (*insc1) sd_show(ME_TITLE_LINE.ymin, ME_TITLE_LINE.xmin, me_len(insc1), insc1);
    if (*insc2) sd_show(1, 1, me_len(insc2), insc2);
    sd_color(COLOR_GRID);
}

void me_indfile(const unsigned char* name) {
    constexpr int ME_NAME_SHOWN = 50;
    sd_color(COLOR_STATUS);
    me_clear_rect(ME_FILE_FIELD);
    int n = me_len(name);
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
    int title = me_len(p->command);
    for (int i = 0; i < n; ++i) {
        letter[i] = rus_toupper(p->m[i][0]);
        len[i] = me_len(p->m[i]);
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
        sd_show(p->hy, p->hx, me_len(p->h[cur]), p->h[cur]);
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
                    result = WHO == 1 ? ME_F : ME_P;
                    break;
                }
                [[fallthrough]];
            case K_ENTER:
            case K_DOWN: result = letter[cur]; break;
            case K_ESC: result = ME_K; break;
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

unsigned char rus_toupper(unsigned char c) {
    if (c >= cp866_ch("а") && c <= cp866_ch("п"))
        return static_cast<unsigned char>(c - cp866_ch("а") + cp866_ch("А"));
    if (c >= cp866_ch("р") && c <= cp866_ch("я"))
        return static_cast<unsigned char>(c - cp866_ch("р") + cp866_ch("Р"));
    return c;
}

}  // namespace sver

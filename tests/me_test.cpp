// Screen frame and menus: the frame and captions as whole screens, the
// indicators, blanking, the menu key table, the Cyrillic upper case.
#include "ui/me.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/cp866.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::dump_row;
using test::key;
struct MenuCase {
    const char* what;
    std::vector<unsigned> keys;
    int result;
    int inverse;  // the item left inverse
};

class MeTest : public test::ScreenTest {
  protected:
    // Runs a menu on a fresh frame with the keys of `c`; the items start at
    // `columns` on row 18, which must read `row` afterwards.
    void check(const MenuCase& c, unsigned char (*run)(), const std::vector<int>& columns,
               const std::string& row) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        for (unsigned k : c.keys) low_mem_keys({k});
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(low_mem_keys_left(), 0);
        int inverse = -1;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (low_vmem[18 * LOW_COLS + columns[i]].attr == 0x20) inverse = static_cast<int>(i);
        EXPECT_EQ(inverse, c.inverse);
        EXPECT_EQ(low_mem_row(18), row);
    }
};

const char* const FRAME =
    R"frame(┌───────────╜  " Z I D I R U V U V "  - Russian Spell checker     ╙────────────┐
│  Файл:                                                      Строка:          │
╞══════════════════════════════════D═E═R═O═════════════════════════════════════╡









╞══════════════════════════════════════════════════════════════════════════════╡
│                                                                              │
│                                                                              │
│                                                                              │
├──────────────────────────────────────────────────────────────────────────────┤
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘


)frame";

std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

TEST_F(MeTest, FrameAndCaptions) {
    me_init();
    me_grid();
    me_insc();
    EXPECT_EQ(low_mem_dump(), FRAME);
    EXPECT_EQ(low_mem_attr_row(0), repeat('5', 13) + repeat('1', 48) + repeat('5', 19));
    EXPECT_EQ(low_mem_attr_row(1), "5" + repeat('1', 68) + repeat('5', 11));
    for (int r = 2; r < 25; ++r) EXPECT_EQ(low_mem_attr_row(r), repeat('5', 80)) << r;
    EXPECT_EQ(color, COLOR_GRID);
}

TEST_F(MeTest, GridRowsAreEightyCharacters) {
    for (int r = 0; r < 25; ++r) {
        std::string row(reinterpret_cast<const char*>(grid[static_cast<std::size_t>(r)]));
        EXPECT_EQ(row.size(), 80u) << r;
    }
    EXPECT_EQ(grid[0][38], '-');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(insc1)).size(), 48u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(insc2)).size(), 68u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty)), std::string(81, ' '));
}

TEST_F(MeTest, FileIndicator) {
    me_grid();
    me_insc();
    std::string name;
    for (int k = 0; k < 6; ++k) name += "ABCDEFGHI" + std::to_string(k);
    me_indfile(name.c_str());
    EXPECT_EQ(low_mem_row(1), "│  Файл: " + name.substr(0, 50) + "   Строка:          │");
    EXPECT_EQ(low_mem_attr_row(1), "5" + repeat('1', 68) + repeat('5', 11));
    EXPECT_EQ(color, COLOR_TEXT);
    me_indfile("");
    EXPECT_EQ(low_mem_row(1), "│  Файл:" + repeat(' ', 54) + "Строка:          │");
    me_indfile(cp866_from_utf8("короткий.txt").c_str());
    EXPECT_EQ(low_mem_row(1), "│  Файл: короткий.txt" + repeat(' ', 41) + "Строка:          │");
}

TEST_F(MeTest, LineIndicator) {
    me_grid();
    me_insc();
    struct Case {
        long no;
        const char* field;  // columns 69-78
    } cases[] = {
        {1234567, " 1234567  "},       {0, "          "}, {-5, "          "}, {42, " 42       "},
        {123456789012L, " 123456789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no);
        me_indline(c.no);
        EXPECT_EQ(low_mem_row(1), "│  Файл:" + repeat(' ', 54) + "Строка:" + c.field + "│");
        EXPECT_EQ(low_mem_attr_row(1).substr(69, 11), "11111111115");
        EXPECT_EQ(color, COLOR_TEXT);
    }
}

TEST_F(MeTest, ClearRect) {
    me_grid();
    sd_color(0x1E);
    EXPECT_EQ(low_mem_row(13), "│" + repeat(' ', 78) + "│");
    me_clear_rect(0, 79, 12, 16);
    for (int r = 12; r <= 16; ++r) {
        EXPECT_EQ(low_mem_row(r), repeat(' ', 80));
        EXPECT_EQ(low_mem_attr_row(r, true).substr(0, 4), "1E1E");
    }
    EXPECT_EQ(low_mem_row(17), "│" + repeat(' ', 78) + "│");
    me_clear_rect(-5, 200, 22, 30);  // cut to the screen
    EXPECT_EQ(low_mem_row(22), repeat(' ', 80));
}

TEST_F(MeTest, EmptyRectangleBlanksNothing) {
    me_grid();
    std::string before = low_mem_dump();
    me_clear_rect(0, 79, 5, 4);
    me_clear_rect(10, 9, 0, 24);
    EXPECT_EQ(low_mem_dump(), before);
}

const std::string MAIN_ROW = "│ МЕНЮ ═══►   Слово Файл Конец" + repeat(' ', 49) + "│";
const std::string ERROR_ROW =
    "│ МЕНЮ ═══►   Метка Исправить Подсказка Оставить Верно Добавить Слово Конец    │";
const std::string MENU_HELP =
    "Выбери при помощи стрелок и нажми Enter (или нажми начальную букву выбора)";

TEST_F(MeTest, MainMenuScreen) {
    me_grid();
    me_insc();
    low_mem_keys({LOW_KEY_ENTER});
    EXPECT_EQ(me_me0(), 0x94);
    ASSERT_EQ(low_mem_waits().size(), 1u);
    const std::string& at_wait = low_mem_waits()[0];
    EXPECT_EQ(dump_row(at_wait, 17), "│" + repeat(' ', 78) + "│");
    EXPECT_EQ(dump_row(at_wait, 18), MAIN_ROW);
    EXPECT_EQ(dump_row(at_wait, 20),
              "│ Начать проверку текста из файла (эта опция вызывается также стрелкой вверх)  │");
    EXPECT_EQ(dump_row(at_wait, 24), MENU_HELP);
    EXPECT_EQ(dump_row(at_wait, 25), "cursor 0 38");
    // After the choice: the row stays with the item inverse, help texts gone.
    EXPECT_EQ(low_mem_row(18), MAIN_ROW);
    auto cells = [](const char* attr, int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += attr;
        return s;
    };
    EXPECT_EQ(low_mem_attr_row(18, true).substr(2, 60), "05" + cells("01", 10) + cells("05", 2) +
                                                            cells("02", 5) + "05" + cells("20", 4) +
                                                            "05" + cells("02", 5) + "05");
    EXPECT_EQ(low_mem_row(20), "│" + repeat(' ', 78) + "│");
    EXPECT_EQ(low_mem_row(24), repeat(' ', 80));
    EXPECT_EQ(color, COLOR_TEXT);
    EXPECT_EQ(lat, 0);
}

TEST_F(MeTest, MainMenuKeys) {
    const MenuCase cases[] = {
        {"Enter", {LOW_KEY_ENTER}, 0x94, 1},
        {"Right Enter", {LOW_KEY_RIGHT, LOW_KEY_ENTER}, 0x8A, 2},
        {"Right twice wraps", {LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_ENTER}, 0x91, 0},
        {"space", {key(' '), LOW_KEY_ENTER}, 0x8A, 2},
        {"Left", {LOW_KEY_LEFT, LOW_KEY_ENTER}, 0x91, 0},
        {"Left from Слово wraps", {LOW_KEY_LEFT, LOW_KEY_LEFT, LOW_KEY_ENTER}, 0x8A, 2},
        {"Backspace", {LOW_KEY_BS, LOW_KEY_ENTER}, 0x91, 0},
        {"Home", {LOW_KEY_HOME, LOW_KEY_ENTER}, 0x91, 0},
        {"PgUp", {LOW_KEY_PGUP, LOW_KEY_ENTER}, 0x91, 0},
        {"End", {LOW_KEY_END, LOW_KEY_ENTER}, 0x8A, 2},
        {"PgDn", {LOW_KEY_PGDN, LOW_KEY_ENTER}, 0x8A, 2},
        {"Down", {LOW_KEY_HOME, LOW_KEY_DOWN}, 0x91, 0},
        {"Up gives Ф whatever is current", {LOW_KEY_HOME, LOW_KEY_UP}, 0x94, 0},
        {"Esc gives К", {LOW_KEY_ESC}, 0x8A, 1},
        {"Latin key c is с: Слово at once", {key('c')}, 0x91, 0},
        {"capital С", {key('C')}, 0x91, 0},
        {"к", {key('r')}, 0x8A, 2},
        {"р begins nothing", {key('h'), LOW_KEY_ENTER}, 0x94, 1},
        {"Tab, Del, F1, digits ignored",
         {LOW_KEY_TAB, LOW_KEY_DEL, LOW_KEY_F1, key('1'), LOW_KEY_INS, LOW_KEY_ENTER},
         0x94,
         1},
        {"F10 in the menu: the next key is Latin and ignored",
         {LOW_KEY_F10, key('c'), key('c')},
         0x91,
         0},
    };
    for (const auto& c : cases) check(c, me_me0, {14, 20, 25}, MAIN_ROW);
}

TEST_F(MeTest, ErrorMenuKeys) {
    const MenuCase cases[] = {
        {"Enter on Оставить", {LOW_KEY_ENTER}, 0x8E, 3},
        {"Up gives П", {LOW_KEY_END, LOW_KEY_UP}, 0x8F, 7},
        {"Esc gives К", {LOW_KEY_ESC}, 0x8A, 3},
        {"р begins nothing", {key('h'), LOW_KEY_HOME, LOW_KEY_ENTER}, 0x8C, 0},
        {"м", {key('v')}, 0x8C, 0},
        {"и", {key('b')}, 0x88, 1},
        {"п", {key('g')}, 0x8F, 2},
        {"о", {key('j')}, 0x8E, 3},
        {"в", {key('d')}, 0x82, 4},
        {"д", {key('l')}, 0x84, 5},
        {"с", {key('c')}, 0x91, 6},
        {"К", {key('R')}, 0x8A, 7},
        {"Right from the last wraps", {LOW_KEY_END, LOW_KEY_RIGHT, LOW_KEY_ENTER}, 0x8C, 0},
    };
    for (const auto& c : cases) check(c, me_me1, {14, 20, 30, 40, 49, 55, 64, 70}, ERROR_ROW);
    ASSERT_FALSE(low_mem_waits().empty());
    EXPECT_EQ(dump_row(low_mem_waits()[0], 20),
              "│ В этом месте указанное слово оставить без изменений" + repeat(' ', 26) + "│");
}

TEST_F(MeTest, ItemHelpFollowsTheCurrentItem) {
    me_grid();
    low_mem_keys({LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_ESC});
    me_me0();
    ASSERT_EQ(low_mem_waits().size(), 3u);
    EXPECT_EQ(dump_row(low_mem_waits()[1], 20),
              "│ Закончить работу программы" + repeat(' ', 51) + "│");
    EXPECT_EQ(dump_row(low_mem_waits()[2], 20),
              "│ Проверить правильность единичного слова" + repeat(' ', 38) + "│");
}

TEST(RusToupperTest, Cases) {
    const std::string small = cp866_from_utf8("абвгдежзийклмнопрстуфхцчшщъыьэюя");
    const std::string capital = cp866_from_utf8("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    for (std::size_t k = 0; k < small.size(); ++k) {
        EXPECT_EQ(rus_toupper(static_cast<unsigned char>(small[k])),
                  static_cast<unsigned char>(capital[k]));
        EXPECT_EQ(rus_toupper(static_cast<unsigned char>(capital[k])),
                  static_cast<unsigned char>(capital[k]));
    }
    for (int c : {0xF1, 0xF0, int{'a'}, int{'z'}, 0xB0, 0xDF, 0, 0xFF})
        EXPECT_EQ(rus_toupper(static_cast<unsigned char>(c)), c);
}

}  // namespace
}  // namespace sver

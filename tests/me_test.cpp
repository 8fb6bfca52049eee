// SPDX-License-Identifier: MIT
// Screen frame and menus: the frame and captions as whole screens, the
// indicators, blanking, the menu key table, the Cyrillic upper case. Prompts
// and the line editor: the answer field's keys, a name longer than its
// field, the letters of a name, the sign of the layout, the line editor's
// window and its leftmost changed position, the editing step and the fatal
// checks.
#include "ui/me.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/misc.h"
#include "screens.h"
#include "ui/data.h"
#include "ui/me_internal.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::dump_row;
using test::key;
// One row of the menu key tables. `keys` is scripted before the menu function runs, and `result`
// is the CP866 code of the capital letter the menu returns, for example 0x94 for Ф, 0x8A for К and
// 0x91 for С. `inverse` is an index into the `columns` passed to `check`, counted from 0, and not
// a screen column.
struct MenuCase {
    const char* what;
    std::vector<unsigned> keys;
    int result;
    int inverse;  // the item left inverse
};

// The menu tests share `check`, which takes the menu function as a pointer, so one body serves
// both `me_me0` and `me_me1`. The caller supplies what differs between them: the item columns and
// the text of row 18.
class MeTest : public test::ScreenTest {
  protected:
    // Runs a menu on a fresh frame with the keys of `c`; the items start at
    // `columns` on row 18, which must read `row` afterwards.
    void check(const MenuCase& c, unsigned char (*run)(), const std::vector<int>& columns,
               const std::string& row) {
        SCOPED_TRACE(c.what);
        // Cases run in a loop inside one test, so the screen, the recorded key waits and the tones
        // have to start afresh here; otherwise the index 0 of a later case would refer to an
        // earlier one.
        restart();
        me_grid();
        for (unsigned k : c.keys) low_mem_keys({k});
        EXPECT_EQ(run(), c.result);
        // An empty key queue proves that the menu ended on the last scripted key. A menu that
        // returned too early would still give a plausible code but leave keys behind.
        EXPECT_EQ(low_mem_keys_left(), 0);
        // Starts at -1 so that a row with no inverse item fails the comparison. Looking at the
        // first cell of an item is enough to tell whether it is highlighted; if several were, the
        // last one would be kept.
        int inverse = -1;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (low_vmem[18 * LOW_COLS + columns[i]].attr == 0x20) inverse = static_cast<int>(i);
        EXPECT_EQ(inverse, c.inverse);
        EXPECT_EQ(low_mem_row(18), row);
    }
};

// Repeats a single byte, so box-drawing characters in UTF-8 cannot be built with it. `n` must not
// be negative: the cast would turn it into a huge size and the string constructor would throw.
std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

TEST_F(MeTest, FrameAndCaptions) {
    me_grid();
    me_insc();
    EXPECT_EQ(low_mem_dump(), test::FRAME_SCREEN);
    // Each digit is the low half of a cell's attribute. The runs add up to the row: 13 + 48 + 19 =
    // 80, with the 48 cells of `insc1` starting at column 13. On row 1 it is 1 + 68 + 11 = 80,
    // with `insc2` starting right after the border.
    EXPECT_EQ(low_mem_attr_row(0), repeat('5', 13) + repeat('1', 48) + repeat('5', 19));
    EXPECT_EQ(low_mem_attr_row(1), "5" + repeat('1', 68) + repeat('5', 11));
    for (int r = 2; r < 25; ++r) EXPECT_EQ(low_mem_attr_row(r), repeat('5', 80)) << r;
    // The colour left behind matters to whoever draws next, because drawing calls such as
    // `me_clear_rect` use the current one.
    EXPECT_EQ(sd_state().color, COLOR_GRID);
}

TEST_F(MeTest, GridRowsAreEightyCharacters) {
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(cp866_len(grid[static_cast<std::size_t>(r)]), 80) << r;
    }
    // Column 38 lies within columns 13 to 60, where the caption of row 0 goes, so the whole-screen
    // comparison made after `me_insc` cannot see this character. It has to be checked in the table
    // itself.
    EXPECT_EQ(grid[0][38], '-');
    // These two widths are the lengths of the recoloured runs in FrameAndCaptions; a caption of
    // another length would shift what follows it or leave part of the frame showing.
    EXPECT_EQ(cp866_len(insc1), 48);
    EXPECT_EQ(cp866_len(insc2), 68);
    EXPECT_EQ(Cp866View(empty).str(), std::string(81, ' '));
}

TEST_F(MeTest, FileIndicator) {
    me_grid();
    me_insc();
    std::string name;
    // Builds six blocks of ten, "ABCDEFGHI0" to "ABCDEFGHI5", 60 characters in total. The digit
    // that closes a block makes it plain where the indicator cuts: after 50 characters, in columns
    // 9 to 58, which leaves three blanks before the next caption.
    for (int k = 0; k < 6; ++k) name += "ABCDEFGHI" + std::to_string(k);
    me_indfile(name.c_str());
    EXPECT_EQ(low_mem_row(1), "│  Файл: " + name.substr(0, 50) + "   Строка:          │");
    EXPECT_EQ(low_mem_attr_row(1), "5" + repeat('1', 68) + repeat('5', 11));
    EXPECT_EQ(sd_state().color, COLOR_TEXT);
    // The order of the calls is part of the test: an empty name after a long one must blank the
    // whole field, and the short name after that must not bring back old letters.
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
    // The cases run on one screen without a restart, so the 0 after 1234567 also shows that old
    // digits are wiped. Zero and negative numbers give a blank field. A number too long for the
    // field keeps its first digits: 123456789012 shows as a blank and 123456789.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no);
        me_indline(c.no);
        EXPECT_EQ(low_mem_row(1), "│  Файл:" + repeat(' ', 54) + "Строка:" + c.field + "│");
        // Ten cells of the field and then the border at column 79, whose own attribute must
        // survive the redraw.
        EXPECT_EQ(low_mem_attr_row(1).substr(69, 11), "11111111115");
        EXPECT_EQ(sd_state().color, COLOR_TEXT);
    }
}

TEST_F(MeTest, ClearRect) {
    me_grid();
    // A colour the frame does not use, so the attributes checked below can only come from the
    // blanking, which paints with the current colour.
    sd_color(0x1E);
    EXPECT_EQ(low_mem_row(13), "│" + repeat(' ', 78) + "│");
    // The arguments are left, right, top and bottom, with both ends included: rows 12 and 16 go
    // blank while row 17 keeps its border.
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
    // An end one less than its start means an empty range, here first in rows (5 to 4) and then in
    // columns (10 to 9). The second call spans the full height, so a mistake with the columns
    // would show on many rows.
    me_clear_rect(0, 79, 5, 4);
    me_clear_rect(10, 9, 0, 24);
    EXPECT_EQ(low_mem_dump(), before);
}

// The items begin at columns 14, 20 and 25, the numbers passed to `check`. The last one ends at
// column 29, and 49 blanks fill columns 30 to 78 before the border.
const std::string MAIN_ROW = "│ МЕНЮ ═══►   Слово Файл Конец" + repeat(' ', 49) + "│";
// The eight items begin at columns 14, 20, 30, 40, 49, 55, 64 and 70. Changing a word here moves
// the ones after it, and the column list in ErrorMenuKeys has to follow.
const std::string ERROR_ROW =
    "│ МЕНЮ ═══►   Метка Исправить Подсказка Оставить Верно Добавить Слово Конец    │";

TEST_F(MeTest, MainMenuScreen) {
    me_grid();
    me_insc();
    low_mem_keys({LOW_KEY_ENTER});
    EXPECT_EQ(me_me0(), 0x94);
    // A copy of the screen is kept at each key wait. One scripted key means one wait, and that
    // copy shows the menu before the choice; the live screen below shows it afterwards.
    ASSERT_EQ(low_mem_waits().size(), 1u);
    EXPECT_EQ(low_mem_waits()[0], test::MAIN_MENU_SCREEN);
    // After the choice: the row stays with the item inverse, help texts gone.
    EXPECT_EQ(low_mem_row(18), MAIN_ROW);
    auto cells = [](const char* attr, int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += attr;
        return s;
    };
    // Two hex digits per cell, so `substr(2, 60)` is columns 1 to 30. The runs are 1 + 10 + 2 + 5
    // + 1 + 4 + 1 + 5 + 1 = 30 cells, and the four cells of 20 are the chosen Файл at columns 20
    // to 23. The blanks between items keep the frame's 05.
    EXPECT_EQ(low_mem_attr_row(18, true).substr(2, 60), "05" + cells("01", 10) + cells("05", 2) +
                                                            cells("02", 5) + "05" + cells("20", 4) +
                                                            "05" + cells("02", 5) + "05");
    EXPECT_EQ(low_mem_row(20), "│" + repeat(' ', 78) + "│");
    EXPECT_EQ(low_mem_row(24), repeat(' ', 80));
    EXPECT_EQ(sd_state().color, COLOR_TEXT);
    EXPECT_EQ(k_state().lat, 0);
}

// The menu starts on Файл, index 1, so Right twice goes 1, 2, 0. Enter and Down return the current
// item, while Up and Esc return a fixed letter without moving the highlight. A letter key chooses
// at once, so those cases have no Enter. F10 holds for one key here: of the two c keys after it
// the first is ignored and the second chooses Слово.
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

// This menu starts on Оставить, index 3, and its fixed letter for Up is П, not the Ф of the main
// menu. That is why the Up case first presses End: the highlight stays at 7 while П, the item at
// 2, is returned.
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
    // The waits still held are those of the last case. Its first screen was taken before any key,
    // so row 20 must carry the help of the starting item, Оставить.
    ASSERT_FALSE(low_mem_waits().empty());
    EXPECT_EQ(dump_row(low_mem_waits()[0], 20),
              "│ В этом месте указанное слово оставить без изменений" + repeat(' ', 26) + "│");
}

TEST_F(MeTest, ItemHelpFollowsTheCurrentItem) {
    me_grid();
    // Three keys give three waits, and wait k shows the screen after k keys. From Файл the first
    // Right leads to Конец and the second wraps to Слово; Esc then ends the menu.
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
    // In CP866 the small letters а to я lie in two separate runs, 0xA0 to 0xAF and 0xE0 to 0xEF,
    // at different distances from their capitals: п 0xAF becomes 0x8F, р 0xE0 becomes 0x90. The
    // values 0xB0, 0xDF and 0xF0 sit just outside those runs. The letter ё, 0xF1, comes back
    // unchanged, as do Latin letters.
    for (int c : {0xF1, 0xF0, int{'a'}, int{'z'}, 0xB0, 0xDF, 0, 0xFF})
        EXPECT_EQ(rus_toupper(static_cast<unsigned char>(c)), c);
}

// --- Prompts ---

using test::keys_text;

// The program works in CP866 while the screen dumps and the literals here are UTF-8. `U` goes
// towards the dumps and `C` towards the program; comparing without converting fails for anything
// beyond ASCII.
std::string U(const std::string& cp) {
    return cp866_to_utf8(cp);
}
std::string C(const char* utf8) {
    return cp866_from_utf8(utf8);
}

const std::string BOX_ROW = "│" + repeat(' ', 78) + "│";
const std::vector<LowMemTone> CLICK = {{1165, 8}};

// The cursor line of the screen kept at the last key wait.
std::string last_cursor() {
    // Rows 0 to 24 of a dump are the screen, so row 25 is the line "cursor row column". At least
    // one key wait must have been recorded, since `back()` on an empty list is undefined.
    return dump_row(low_mem_waits().back(), 25);
}

class PromptTest : public test::ScreenTest {
  protected:
    // The base setup comes first because `me_grid` draws on the screen it prepares. Tests that
    // call `restart` later must draw the frame and set the colour again themselves.
    void SetUp() override {
        ScreenTest::SetUp();
        me_grid();
        sd_color(COLOR_TEXT);
    }
    // me_inq0 with `label` and `initial`, then me_inqanswer with `keys`.
    int ask(const std::string& label, const std::string& initial, const std::vector<unsigned>& keys,
            int ArUsing = 0) {
        me_inq0(label.c_str(), initial.c_str(), "");
        for (unsigned k : keys) low_mem_keys({k});
        // Called without a size, so the answer is limited by the width of the field, which begins
        // three columns after the label's length and ends at column 78.
        int r = me_inqanswer(answer, ArUsing);
        EXPECT_EQ(low_mem_keys_left(), 0);
        return r;
    }
    // Large enough for the widest field: with an empty label it starts at column 3 and runs to 78,
    // which is 76 characters and a terminator.
    char answer[80] = {};
};

TEST_F(PromptTest, PromptScreen) {
    const std::string label = C("ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >");
    const std::string help =
        C("Имя и ENTER  ║  Стрелка вверх/вниз - выбор из списка файлов  ║  ESC - возврат");
    sd_color(0x1E);
    me_inq0(label.c_str(), "", help.c_str());
    EXPECT_EQ(me_state().q, &me_state().inq0);
    // The answer starts after the border, a blank, the 24 characters of the label and one more
    // blank: 2 + 24 + 1 = 27. The cursor is therefore at 27 before any key and at 32 after the
    // five letters of a.txt.
    EXPECT_EQ(me_state().inq0.x1, 27);
    EXPECT_EQ(sd_state().color, COLOR_TEXT);
    EXPECT_EQ(low_mem_row(24), repeat(' ', 80));  // the help text is not shown yet
    keys_text("a.txt");
    low_mem_keys({LOW_KEY_ENTER});
    EXPECT_EQ(me_inqanswer(answer, 1), 5);
    EXPECT_STREQ(answer, "a.txt");
    // The file-name prompt works in the Latin layout, unlike the menus and the word prompt, and
    // leaves it set when it returns.
    EXPECT_EQ(k_state().lat, 1);

    const std::string& first = low_mem_waits()[0];
    EXPECT_EQ(dump_row(first, 14), "│ ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >" + repeat(' ', 53) + "│");
    EXPECT_EQ(dump_row(first, 24), U(help));
    EXPECT_EQ(dump_row(first, 25), "cursor 14 27");
    EXPECT_EQ(last_cursor(), "cursor 14 32");
    EXPECT_EQ(low_mem_row(14), "│ ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ > a.txt" + repeat(' ', 47) + "│");
    // The 0x1E set before the prompt shows up as E in the two blanks around the label, while the
    // label (1) and the answer field (2) have colours of their own. The count is 2 + 24 + 1 + 8 =
    // 35 cells.
    EXPECT_EQ(low_mem_attr_row(14).substr(0, 35), "5E" + repeat('1', 24) + "E" + repeat('2', 8));
    EXPECT_EQ(low_mem_row(24), repeat(' ', 80));
    EXPECT_EQ(low_mem_row(13), BOX_ROW);
    EXPECT_EQ(low_mem_row(15), BOX_ROW);
}

TEST_F(PromptTest, EmptyLabel) {
    // Old text at columns 2 to 4, under the place where the prompt draws, so the check of row 14
    // also proves that the row is blanked first.
    sd_show(14, 2, 3, "old");
    sd_color(0x1E);
    me_inq0("", "abc", "");
    EXPECT_EQ(me_state().inq0.x1, 3);
    EXPECT_EQ(low_mem_row(14), "│  abc" + repeat(' ', 73) + "│");
    EXPECT_EQ(low_mem_attr_row(14, true).substr(0, 12), "05" + std::string("1E1E1E1E1E"));
    // With an empty label the caller's colour stays in force; a prompt with a label leaves
    // `COLOR_TEXT`, as PromptScreen checks.
    EXPECT_EQ(sd_state().color, 0x1E);
    EXPECT_EQ(low_state().cur_row, 14);
    EXPECT_EQ(low_state().cur_col, 3);
    // Three empty texts: the prompt box and the help line blank.
    sd_show(24, 0, 3, "old");
    me_inq0("", "", "");
    EXPECT_EQ(low_mem_row(14), BOX_ROW);
    EXPECT_EQ(low_mem_row(24), repeat(' ', 80));
}

TEST_F(PromptTest, TextsAreKeptCutAndShownWithinTheRow) {
    const std::string label(60, 'L'), value(40, 'v'), help(90, 'h');
    me_inq0(label.c_str(), value.c_str(), help.c_str());
    // Two columns, 60 of label and a blank leave 80 - 63 = 17 columns for the 40 letters of the
    // value. The text must end at the edge and not run on into row 15, which is checked next.
    EXPECT_EQ(low_mem_row(14), "│ " + label + " " + repeat('v', 17));
    EXPECT_EQ(low_mem_row(15), BOX_ROW);
    // The help text is stored for later display, so it is cut when it is copied: 79 characters are
    // kept out of 90.
    EXPECT_EQ(Cp866View(me_state().inq0.Help.data()).str(), repeat('h', 79));
    const std::string word(90, 'w');
    me_inq0(word.c_str(), "", "");
    EXPECT_EQ(low_mem_row(14), "│ " + repeat('w', 78));
    EXPECT_EQ(low_mem_row(15), BOX_ROW);
}

TEST_F(PromptTest, RussianPromptShowsAtMost63Characters) {
    const std::string label = C("НЕ ОПОЗНАНО:");
    const std::string word(70, 'x');
    me_inq0rus(label.c_str(), word.c_str(), "");
    EXPECT_EQ(me_state().q, &me_state().inq0rus);
    // The word begins at column 15 and its 63 characters end at column 77, so a blank and the
    // border remain. The remaining 7 of the 70 are not shown.
    EXPECT_EQ(low_mem_row(14), "│ НЕ ОПОЗНАНО: " + repeat('x', 63) + " │");
    me_inq0rus(C("СЛОВО: ").c_str(), "", "");
    EXPECT_EQ(me_state().inq0rus.x1, 10);
    // The same q key gives й in the starting Russian layout and q after F10. In a prompt F10 stays
    // in force until changed, whereas in the menus it covers a single key.
    low_mem_keys({key('q'), key('W'), LOW_KEY_F10, key('q'), LOW_KEY_ENTER});
    EXPECT_EQ(me_inqanswer(answer, 0), 3);
    EXPECT_EQ(std::string(answer), C("йЦq"));
    EXPECT_EQ(k_state().lat, 1);  // the layout chosen inside the prompt stays
}

// A prompt with its keys and what must come of them. `result` is the length of the answer after
// Enter, -1 after Esc, and 0 when Up or Down ends the prompt, which happens with `ArUsing` 1. The
// answer is compared in these endings too, as the edited text is handed back even on Esc.
struct AnswerCase {
    const char* what;
    int label;  // length of the label
    const char* initial;
    std::vector<unsigned> keys;
    int ArUsing;
    int result;
    const char* answer;
    int cursor;  // column at the last key wait
};

// Prompts start in overwrite mode, and Ins switches to inserting. In the 10-column field the
// cursor may not go past column 78, so on a full answer typing replaces the last character: twelve
// letters a to l give "abcdefghil". Inserting into a full answer changes nothing.
TEST_F(PromptTest, AnswerKeys) {
    // A label of 6 leaves a field of 70 columns from column 9; one of 66 a
    // field of 10 from column 69.
    const AnswerCase cases[] = {
        {"overwrite mode appends at the end",
         6,
         "",
         {key('a'), key('b'), key('c'), LOW_KEY_ENTER},
         0,
         3,
         "abc",
         12},
        {"overwrite replaces", 6, "hello", {key('X'), LOW_KEY_ENTER}, 0, 5, "Xello", 10},
        {"Ins inserts", 6, "hello", {LOW_KEY_INS, key('X'), LOW_KEY_ENTER}, 0, 6, "Xhello", 10},
        {"End, then type", 6, "hello", {LOW_KEY_END, key('!'), LOW_KEY_ENTER}, 0, 6, "hello!", 15},
        {"Backspace at the start", 6, "abc", {LOW_KEY_BS, LOW_KEY_ENTER}, 0, 3, "abc", 9},
        {"Backspace at the end",
         6,
         "abc",
         {LOW_KEY_END, LOW_KEY_BS, LOW_KEY_ENTER},
         0,
         2,
         "ab",
         11},
        {"Del at the cursor",
         6,
         "abc",
         {LOW_KEY_RIGHT, LOW_KEY_DEL, LOW_KEY_ENTER},
         0,
         2,
         "ac",
         10},
        {"Left stops at 0", 6, "abc", {LOW_KEY_LEFT, key('x'), LOW_KEY_ENTER}, 0, 3, "xbc", 10},
        {"Right at the end does nothing",
         6,
         "ab",
         {LOW_KEY_END, LOW_KEY_RIGHT, LOW_KEY_ENTER},
         0,
         2,
         "ab",
         11},
        {"PgDn, Home",
         6,
         "abc",
         {LOW_KEY_PGDN, LOW_KEY_HOME, key('z'), LOW_KEY_ENTER},
         0,
         3,
         "zbc",
         10},
        {"End, PgUp",
         6,
         "abc",
         {LOW_KEY_END, LOW_KEY_PGUP, key('z'), LOW_KEY_ENTER},
         0,
         3,
         "zbc",
         10},
        {"Esc: -1, the answer as edited", 6, "abc", {key('x'), LOW_KEY_ESC}, 0, -1, "xbc", 10},
        {"Down with ArUsing 1", 6, "", {key('a'), key('b'), LOW_KEY_DOWN}, 1, 0, "ab", 11},
        {"Up with ArUsing 1", 6, "abc", {LOW_KEY_UP}, 1, 0, "abc", 9},
        {"Up and Down ignored otherwise",
         6,
         "abc",
         {LOW_KEY_UP, LOW_KEY_DOWN, LOW_KEY_ENTER},
         0,
         3,
         "abc",
         9},
        {"Tab, F1, F8 and code 255 ignored",
         6,
         "abc",
         {LOW_KEY_TAB, LOW_KEY_F1, 0x4200, 0x00FF, LOW_KEY_ENTER},
         0,
         3,
         "abc",
         9},
        {"F9 gives Russian letters",
         6,
         "",
         {LOW_KEY_F9, key('q'), LOW_KEY_ENTER},
         0,
         1,
         "\xA9",
         10},
        {"full answer: insert changes nothing",
         66,
         "0123456789",
         {LOW_KEY_INS, LOW_KEY_END, key('x'), LOW_KEY_ENTER},
         0,
         10,
         "0123456789",
         78},
        {"full answer: overwrite replaces the last, the cursor stays",
         66,
         "0123456789",
         {LOW_KEY_END, key('x'), key('y'), LOW_KEY_ENTER},
         0,
         10,
         "012345678y",
         78},
        {"typing fills the field and stops",
         66,
         "",
         {key('a'), key('b'), key('c'), key('d'), key('e'), key('f'), key('g'), key('h'), key('i'),
          key('j'), key('k'), key('l'), LOW_KEY_ENTER},
         0,
         10,
         "abcdefghil",
         78},
        {"an initial answer longer than the field is cut",
         66,
         "0123456789AB",
         {LOW_KEY_END, LOW_KEY_ENTER},
         0,
         10,
         "0123456789",
         78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        sd_color(COLOR_TEXT);
        EXPECT_EQ(
            ask(std::string(static_cast<std::size_t>(c.label), 'L'), c.initial, c.keys, c.ArUsing),
            c.result);
        EXPECT_STREQ(answer, c.answer);
        EXPECT_EQ(last_cursor(), "cursor 14 " + std::to_string(c.cursor));
        // The answer field stays silent even where a key has no effect, such as Backspace at the
        // start; the line editor clicks in that case.
        EXPECT_TRUE(low_mem_tones().empty());
        EXPECT_EQ(low_mem_row(24), repeat(' ', 80));
    }
}

TEST_F(PromptTest, TheAnswerIsRedrawnAfterEveryKey) {
    ask("LABEL:", "abcdef", {LOW_KEY_END, LOW_KEY_BS, LOW_KEY_BS, LOW_KEY_ENTER});
    ASSERT_EQ(low_mem_waits().size(), 4u);
    // Wait 2 follows End and one Backspace, wait 3 the second Backspace. Each shorter text must
    // also blank the cell it gave up, or the old last letter would remain on the screen.
    EXPECT_EQ(dump_row(low_mem_waits()[2], 14), "│ LABEL: abcde" + repeat(' ', 65) + "│");
    EXPECT_EQ(dump_row(low_mem_waits()[3], 14), "│ LABEL: abcd" + repeat(' ', 66) + "│");
    EXPECT_EQ(low_mem_attr_row(14).substr(9, 4), "2222");
}

TEST_F(PromptTest, RightAppendsABlankWhereTheFieldAllowsIt) {
    MeState& me = me_state();
    // A copy of the ordinary field with `Space` set to 1, the one setting that differs. With it
    // Right at the end adds a blank, so two of them turn "ab" into "ab  " and the c makes five
    // characters; without it Right does nothing there.
    inquire spaced = me.inq0;
    spaced.Space = 1;
    me_inq0("LABEL:", "ab", "");
    // `me_inq0` fills its own `inq0` and points `q` there, so the start column and the text are
    // copied over afterwards, and `q` is moved to the copy last.
    spaced.x1 = me.inq0.x1;
    std::memcpy(spaced.w1.data(), me.inq0.w1.data(), me.inq0.w1.size());
    me.q = &spaced;
    low_mem_keys({LOW_KEY_END, LOW_KEY_RIGHT, LOW_KEY_RIGHT, key('c'), LOW_KEY_ENTER});
    EXPECT_EQ(me_inqanswer(answer, 0), 5);
    EXPECT_STREQ(answer, "ab  c");
    // `spaced` lives on this test's stack while the state outlives the test, so `q` must not be
    // left pointing at it.
    me.q = &me.inq0;
}

// Lives at namespace scope because the wait hook is a lambda without captures and has no other way
// to report back. Each round sets it to false first, so an earlier round cannot make a later one
// pass.
bool paste_seen = false;

TEST_F(PromptTest, PastedTextIsTakenOnlyWhileThePromptWaits) {
    EXPECT_FALSE(k_state().paste_on);
    // Each key that can end a prompt has its own round, because pasting must be switched off again
    // on every way out. `ArUsing` is 1 so that Down is one of them.
    for (unsigned last : {LOW_KEY_ENTER, LOW_KEY_ESC, LOW_KEY_DOWN}) {
        paste_seen = false;
        low_mem_on_next_wait([] { paste_seen = k_state().paste_on; });
        ask("LABEL:", "", {key('a'), last}, 1);
        EXPECT_TRUE(paste_seen);
        EXPECT_FALSE(k_state().paste_on);
    }
}

std::string letters(int n) {
    std::string s;
    // The alphabet in a cycle, so a window shifted by a few columns reads differently. The pattern
    // repeats after 26 letters, so a shift by exactly 26 would go unnoticed.
    for (int k = 0; k < n; ++k) s += static_cast<char>('a' + k % 26);
    return s;
}

// Scripts the keys of UTF-8 text typed on a terminal, one character after
// another (Cyrillic: the system's Russian layout).
void type_utf8(const std::string& utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t at = 0; at < utf8.size();) {
        LowDecoded d = low_decode(s + at, utf8.size() - at, false);
        // Advances by the number of bytes the decoder took, two for a Cyrillic letter. The text
        // must be complete, valid UTF-8: if nothing were taken, the loop would not end.
        at += static_cast<std::size_t>(d.used);
        low_mem_keys({d.key});
    }
}

const std::string NAME_LABEL = C("ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >");  // a field of 52 columns
const std::string NAME_HELP =
    C("Имя и ENTER  ║  Стрелка вверх/вниз - выбор из списка файлов  ║  ESC - возврат");

// A file name keeps the letters as the system's layout typed them, in the
// Latin layout the prompt starts in; the word prompt and the line editor
// still go by the key, as the program's layouts do.
TEST_F(PromptTest, TheFileNameKeepsTheLettersTyped) {
    struct Case {
        const char* what;
        int prompt;  // 0 the file name (me_inq0), 1 the word (me_inq0rus), 2 the line editor
        std::vector<unsigned> before;
        const char* typed;
        const char* want;  // UTF-8
    } cases[] = {
        {"a Cyrillic name", 0, {}, "ёлка.txt", "ёлка.txt"},
        {"a Latin name", 0, {}, "Debian/notes.txt", "Debian/notes.txt"},
        {"Latin keys after F9", 0, {LOW_KEY_F9}, "ktr", "лек"},
        {"the word prompt", 1, {}, "ёлка", "ёлка"},
        {"the word prompt after F10", 1, {LOW_KEY_F10}, "ёлка", "/krf"},
        {"the line editor", 2, {}, "ёлка", "ёлка"},
        {"the line editor after F10", 2, {LOW_KEY_F10}, "Debian", "Debian"},
        {"the line editor after F10, Russian system layout", 2, {LOW_KEY_F10}, "ёлка", "/krf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        // The layout keys go into the script ahead of the text, so the prompt handles them first
        // and the letters arrive in the chosen layout. In the Latin layout the word prompt reads
        // ё, л, к, а by their keys as "/krf", while the file name keeps them.
        for (unsigned k : c.before) low_mem_keys({k});
        type_utf8(c.typed);
        low_mem_keys({LOW_KEY_ENTER});
        std::string got;
        if (c.prompt == 2) {
            char line[256] = {};
            me_ledit(line, 0);
            got = line;
        } else {
            if (c.prompt == 0)
                me_inq0(NAME_LABEL.c_str(), "", "");
            else
                me_inq0rus(C("СЛОВО: ").c_str(), "", "");
            me_inqanswer(answer, c.prompt == 0 ? 1 : 0);
            got = answer;
        }
        EXPECT_EQ(U(got), c.want);
        EXPECT_EQ(low_mem_keys_left(), 0);
        // Whichever prompt ran, this flag must be off once it returns, so that it cannot affect
        // the keys read next.
        EXPECT_FALSE(k_state().typed);
    }
}

// A name longer than its field: the field shows the part at the cursor and
// the name grows to the system's limit; the form without a size keeps the
// field's width as the limit.
TEST_F(PromptTest, ALongNameScrollsInItsField) {
    static char name[ME_NAME_MAX + 1];
    const std::string typed = letters(60);
    me_inq0(NAME_LABEL.c_str(), "", NAME_HELP.c_str());
    keys_text(typed);
    low_mem_keys({LOW_KEY_HOME, LOW_KEY_END, LOW_KEY_LEFT, LOW_KEY_HOME, LOW_KEY_RIGHT});
    low_mem_keys({LOW_KEY_INS, key('X'), LOW_KEY_ENTER});
    // Passing the buffer size is what lets the name outgrow the 52 columns of its field. The 60
    // letters and the inserted X make 61.
    EXPECT_EQ(me_inqanswer(name, 1, static_cast<int>(sizeof name)), 61);
    EXPECT_EQ(std::string(name), "a" + std::string("X") + typed.substr(1));
    const auto& w = low_mem_waits();
    // 60 letters, five movement keys, Ins, X and Enter make 68 keys and as many waits. Wait k
    // shows the screen after k keys, which is how the indexes below are chosen.
    ASSERT_EQ(w.size(), 68u);
    const std::string box = "│ ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ > ";
    EXPECT_EQ(dump_row(w[51], 14), box + typed.substr(0, 51) + " │");
    EXPECT_EQ(dump_row(w[51], 25), "cursor 14 78");
    // The field covers columns 27 to 78. With 51 letters the cursor has reached 78; the 52nd moves
    // the window to offset 1, keeping one blank for the cursor. With 60 letters the offset is 60 -
    // 51 = 9.
    EXPECT_EQ(dump_row(w[52], 14), box + typed.substr(1, 51) + " │");  // the field scrolls
    EXPECT_EQ(dump_row(w[52], 25), "cursor 14 78");
    EXPECT_EQ(dump_row(w[60], 14), box + typed.substr(9, 51) + " │");
    EXPECT_EQ(dump_row(w[60], 25), "cursor 14 78");
    EXPECT_EQ(dump_row(w[61], 14), box + typed.substr(0, 52) + "│");  // Home
    EXPECT_EQ(dump_row(w[61], 25), "cursor 14 27");
    EXPECT_EQ(dump_row(w[62], 14), box + typed.substr(9, 51) + " │");  // End
    EXPECT_EQ(dump_row(w[63], 25), "cursor 14 77");                    // Left: the window stays
    EXPECT_EQ(dump_row(w[67], 14), box + "aX" + typed.substr(1, 50) + "│");
    EXPECT_EQ(low_mem_row(24), repeat(' ', 80));

    // The limit: the system's path length; further typing overwrites the last.
    restart();
    me_grid();
    me_inq0(NAME_LABEL.c_str(), "", "");
    const std::string longest = letters(ME_NAME_MAX);
    // Three characters more than the limit. Each of them replaces the last place in turn, so x and
    // y disappear and z remains, and the length does not change.
    keys_text(longest + "xyz");
    low_mem_keys({LOW_KEY_ENTER});
    EXPECT_EQ(me_inqanswer(name, 1, static_cast<int>(sizeof name)), ME_NAME_MAX);
    EXPECT_EQ(std::string(name), longest.substr(0, ME_NAME_MAX - 1) + "z");
    EXPECT_EQ(last_cursor(), "cursor 14 78");

    // Without a size the answer stops at the field's width, as it always has.
    restart();
    me_grid();
    me_inq0(NAME_LABEL.c_str(), "", "");
    keys_text(typed);
    low_mem_keys({LOW_KEY_ENTER});
    EXPECT_EQ(me_inqanswer(answer, 1), 52);
    // Sixty letters into 52 places: the first 51 stay, and the last place ends up with the final
    // letter typed, the one at index 59.
    EXPECT_EQ(std::string(answer), typed.substr(0, 51) + typed.substr(59, 1));
}

// While a prompt or the line editor waits, the right end of the help row
// shows the layout, and follows F9 and F10 at once; where the help text
// leaves no room for it (the file-name prompt's), it is not shown.
TEST_F(PromptTest, TheHelpRowShowsTheLayout) {
    const std::string word_help =
        C("Введите слово для проверки (или нажмите ESC для возврата в предыдущее меню)");
    const std::string line_help =
        "Исправьте строку (используйте: стрелки, Ins, F9 Рус / F10 Лат, Esc - отмена)";
    struct Case {
        const char* what;
        int prompt;                     // 0 the file name, 1 the word, 2 the line editor
        std::vector<std::string> rows;  // row 24 at each key wait
    } cases[] = {
        {"the word prompt",
         1,
         {U(word_help) + "  РУС", U(word_help) + "  РУС", U(word_help) + "  LAT",
          U(word_help) + "  LAT", U(word_help) + "  РУС", U(word_help) + "  РУС"}},
        {"the line editor",
         2,
         {line_help + " РУС", line_help + " РУС", line_help + " LAT", line_help + " LAT",
          line_help + " РУС", line_help + " РУС"}},
        {"the file-name prompt", 0, std::vector<std::string>(6, U(NAME_HELP))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        sd_color(COLOR_TEXT);
        // Six keys give six waits. F10 is the second key, so LAT appears from the third wait; F9
        // is the fourth, so РУС is back from the fifth. A sign that changed only with the next
        // letter would be one row late.
        low_mem_keys({key('a'), LOW_KEY_F10, key('b'), LOW_KEY_F9, key('c'), LOW_KEY_ENTER});
        if (c.prompt == 2) {
            char line[256] = {};
            me_ledit(line, 0);
        } else {
            if (c.prompt == 0)
                me_inq0(NAME_LABEL.c_str(), "", NAME_HELP.c_str());
            else
                me_inq0rus(C("СЛОВО: ").c_str(), "", word_help.c_str());
            me_inqanswer(answer, 0);
        }
        std::vector<std::string> rows;
        for (const std::string& w : low_mem_waits()) rows.push_back(dump_row(w, 24));
        // The sign takes columns 77 to 79. The help of 75 characters leaves two blanks before it
        // and that of 76 leaves one, but the file-name help has 77 and would touch it, so its row
        // stays the same at all six waits.
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(low_mem_row(24), repeat(' ', 80));
    }
}

// --- Line editor ---

struct LeditCase {
    const char* what;
    const char* line;
    int icurp;
    std::vector<unsigned> keys;
    int result;
    const char* after;
    int clicks;
};

class LeditTest : public PromptTest {
  protected:
    int edit(const std::string& text, int icurp, const std::vector<unsigned>& keys) {
        // The buffer is reused from case to case, so it is cleared before the copy, which brings
        // no terminator of its own. `text` must stay below 256 characters; the longest used here
        // has 254.
        std::memset(line, 0, sizeof line);
        std::memcpy(line, text.data(), text.size());
        for (unsigned k : keys) low_mem_keys({k});
        int r = me_ledit(line, icurp);
        EXPECT_EQ(low_mem_keys_left(), 0);
        return r;
    }
    char line[256] = {};
};

TEST_F(LeditTest, Keys) {
    const char* L14 = "abcdefghijklmn";
    // Eight steps right take the cursor from 2 to 10. Starting at 5, three Lefts and Del remove
    // the c at 2, and the 1 typed at 10 gives "abdefghijk1lmn". The result is the smaller
    // position, 2, although the last change was further right.
    std::vector<unsigned> to10(8, LOW_KEY_RIGHT);
    std::vector<unsigned> del2_type10 = {LOW_KEY_LEFT, LOW_KEY_LEFT, LOW_KEY_LEFT, LOW_KEY_DEL};
    del2_type10.insert(del2_type10.end(), to10.begin(), to10.end());
    del2_type10.push_back(key('1'));
    del2_type10.push_back(LOW_KEY_ENTER);
    // The editor starts in insert mode and in the Russian layout, the reverse of the file-name
    // prompt. Backspace changes the place before the cursor: from 5 it gives 4, but after one
    // Right it gives 5, which equals `icurp`. Keys that cannot move or delete leave the result
    // alone.
    const LeditCase cases[] = {
        {"Del at 2, typing at 10: 2", L14, 5, del2_type10, 2, "abdefghijk1lmn", 0},
        {"Enter without a change: icurp", L14, 5, {LOW_KEY_ENTER}, 5, L14, 0},
        {"Esc after changes: -1",
         L14,
         5,
         {LOW_KEY_DEL, key('1'), LOW_KEY_ESC},
         -1,
         "abcde1ghijklmn",
         0},
        {"Backspace from icurp: the place before it",
         L14,
         5,
         {LOW_KEY_BS, LOW_KEY_ENTER},
         4,
         "abcdfghijklmn",
         0},
        {"Backspace right of icurp leaves it",
         L14,
         5,
         {LOW_KEY_RIGHT, LOW_KEY_BS, LOW_KEY_ENTER},
         5,
         "abcdeghijklmn",
         0},
        {"Backspace at the start clicks", L14, 0, {LOW_KEY_BS, LOW_KEY_ENTER}, 0, L14, 1},
        {"Right at the end clicks", "abc", 3, {LOW_KEY_RIGHT, LOW_KEY_ENTER}, 3, "abc", 1},
        {"Del at the end lowers the position only",
         "abc",
         2,
         {LOW_KEY_END, LOW_KEY_LEFT, LOW_KEY_DEL, LOW_KEY_DEL, LOW_KEY_ENTER},
         2,
         "ab",
         0},
        {"insert mode first, Ins overwrites",
         "abc",
         1,
         {key('1'), LOW_KEY_INS, key('2'), LOW_KEY_ENTER},
         1,
         "a12c",
         0},
        {"overwrite at the end appends",
         "abc",
         3,
         {LOW_KEY_INS, key('4'), LOW_KEY_ENTER},
         3,
         "abc4",
         0},
        {"the Russian layout", "", 0, {key('q'), key(','), LOW_KEY_ENTER}, 0, "\xA9\xA1", 0},
        {"Home, PgUp, typing",
         "abc",
         3,
         {LOW_KEY_HOME, key('1'), LOW_KEY_PGUP, key('2'), LOW_KEY_ENTER},
         0,
         "21abc",
         0},
        {"End, PgDn",
         "abc",
         0,
         {LOW_KEY_PGDN, key('1'), LOW_KEY_HOME, LOW_KEY_END, key('2'), LOW_KEY_ENTER},
         0,
         "abc12",
         0},
        {"Tab, Up and F1 do nothing",
         "abc",
         1,
         {LOW_KEY_TAB, LOW_KEY_UP, LOW_KEY_F1, LOW_KEY_ENTER},
         1,
         "abc",
         0},
        {"deleting the whole line",
         "abc",
         0,
         {LOW_KEY_DEL, LOW_KEY_DEL, LOW_KEY_DEL, LOW_KEY_DEL, LOW_KEY_ENTER},
         0,
         "",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        sd_color(COLOR_TEXT);
        EXPECT_EQ(edit(c.line, c.icurp, c.keys), c.result);
        EXPECT_STREQ(line, c.after);
        EXPECT_EQ(low_mem_tones().size(), static_cast<std::size_t>(c.clicks));
        if (c.clicks) {
            EXPECT_EQ(low_mem_tones()[0], CLICK[0]);
        }
    }
}

TEST_F(LeditTest, StartScreen) {
    sd_show(24, 0, 3, "old");
    const std::string text = letters(100);
    edit(text, 7, {LOW_KEY_ENTER});
    const std::string& first = low_mem_waits()[0];
    // The line being edited takes all 80 columns of row 14, borders included, so the frame has to
    // be put back when the editor ends.
    EXPECT_EQ(dump_row(first, 14), text.substr(0, 80));
    EXPECT_EQ(dump_row(first, 24),
              "Исправьте строку (используйте: стрелки, Ins, F9 Рус / F10 Лат, Esc - отмена) РУС");
    EXPECT_EQ(dump_row(first, 25), "cursor 14 7");
    EXPECT_EQ(me_state().q, &me_state().linq);
    EXPECT_EQ(me_state().Le, ME_LEDIT_MAX);
}

TEST_F(LeditTest, EndAndHomeOnALongLine) {
    const std::string text = letters(200);
    edit(text, 0, {LOW_KEY_END, LOW_KEY_HOME, LOW_KEY_ENTER});
    ASSERT_EQ(low_mem_waits().size(), 3u);
    // At the end of 200 letters the cursor stands one past the last, at position 200. In column 79
    // that puts the window at 200 - 79 = 121, with 79 letters and a blank under the cursor.
    EXPECT_EQ(dump_row(low_mem_waits()[1], 14), text.substr(121, 79));
    EXPECT_EQ(dump_row(low_mem_waits()[1], 25), "cursor 14 79");
    EXPECT_EQ(dump_row(low_mem_waits()[2], 14), text.substr(0, 80));
    EXPECT_EQ(dump_row(low_mem_waits()[2], 25), "cursor 14 0");
}

TEST_F(LeditTest, TheWindowFollowsTheCursor) {
    const std::string text = letters(200);
    // The window is moved to the cursor at once; then only as far as needed.
    edit(text, 150, {LOW_KEY_LEFT, LOW_KEY_HOME, LOW_KEY_END, LOW_KEY_PGUP, LOW_KEY_ENTER});
    const auto& w = low_mem_waits();
    ASSERT_EQ(w.size(), 5u);
    // A start at 150 puts the cursor in the last column, so the window begins at 150 - 79 = 71.
    // Left then moves the cursor to column 78 without shifting the text.
    EXPECT_EQ(dump_row(w[0], 14), text.substr(71, 80));
    EXPECT_EQ(dump_row(w[0], 25), "cursor 14 79");
    EXPECT_EQ(dump_row(w[1], 14), text.substr(71, 80));
    EXPECT_EQ(dump_row(w[1], 25), "cursor 14 78");
    EXPECT_EQ(dump_row(w[2], 14), text.substr(0, 80));
    EXPECT_EQ(dump_row(w[3], 25), "cursor 14 79");
    EXPECT_EQ(dump_row(w[4], 14), text.substr(0, 80));
    EXPECT_EQ(dump_row(w[4], 25), "cursor 14 0");
}

TEST_F(LeditTest, TheBorderIsRestored) {
    sd_color(0x1E);
    edit("some text", 0, {LOW_KEY_ENTER});
    EXPECT_EQ(low_mem_row(14), BOX_ROW);
    // The 78 inner cells take the colour that was current when the editor was called, while the
    // two border cells get the frame's attribute. The current colour afterwards is `COLOR_TEXT`.
    EXPECT_EQ(low_mem_attr_row(14), "5" + repeat('E', 78) + "5");
    EXPECT_EQ(low_mem_row(24), repeat(' ', 80));
    EXPECT_EQ(sd_state().color, COLOR_TEXT);
    edit("some text", 0, {LOW_KEY_ESC});
    EXPECT_EQ(low_mem_row(14), BOX_ROW);
}

TEST_F(LeditTest, TheLineStopsAtItsLimit) {
    const std::string text = letters(251);
    // One more character fits after 251. The next two are refused, as inserting into a full line
    // changes nothing, so the line ends at 252 characters and the change is reported at 251.
    EXPECT_EQ(edit(text, 251, {key('1'), key('2'), key('3'), LOW_KEY_ENTER}), 251);
    EXPECT_EQ(std::string(line), text + "1");
    EXPECT_EQ(last_cursor(), "cursor 14 79");
    // The cursor stays on the last character at 251 and not one past it, so the window begins at
    // 251 - 79 = 172 and shows 80 characters with no blank at the end.
    EXPECT_EQ(dump_row(low_mem_waits().back(), 14), std::string(line).substr(172, 80));
}

TEST_F(LeditTest, LongerLinesFromTheFileAreEditedWholeAndNeverGrow) {
    for (int n : {253, 254}) {
        SCOPED_TRACE(n);
        restart();
        const std::string text = letters(n);
        // These lines already exceed what typing can reach. End therefore stops on the last
        // character, n - 1, the inserted 1 is refused, and after Ins the 2 replaces that
        // character.
        EXPECT_EQ(edit(text, n - 1, {LOW_KEY_END, key('1'), LOW_KEY_INS, key('2'), LOW_KEY_ENTER}),
                  n - 1);
        EXPECT_EQ(std::string(line), text.substr(0, static_cast<std::size_t>(n - 1)) + "2");
        EXPECT_EQ(dump_row(low_mem_waits()[1], 25), "cursor 14 79");
        EXPECT_EQ(dump_row(low_mem_waits()[1], 14), text.substr(static_cast<std::size_t>(n - 80)));
        restart();
        edit(text, 3, {LOW_KEY_DEL, key('7'), key('8'), LOW_KEY_ENTER});
        // Del makes room for one character: the 7 takes the place of the deleted letter and the 8
        // is refused, so the line returns to its old length but does not pass it.
        EXPECT_EQ(std::string(line), text.substr(0, 3) + "7" + text.substr(4));
    }
}

TEST_F(LeditTest, APositionBeyondTheLineIsReportedAndCut) {
    // Position 7 is beyond "abc", so it is reported on row 14 with two tones and cut to 3, the
    // length of the line. Two keys are scripted, and `edit` checks that both are used up.
    EXPECT_EQ(edit("abc", 7, {LOW_KEY_ENTER, key(' ')}), 3);
    EXPECT_EQ(low_mem_row(14), "│ me>L" + repeat(' ', 73) + "│");
    EXPECT_EQ(low_mem_tones(), (std::vector<LowMemTone>{{1100, 20}, {700, 200}}));
}

TEST_F(LeditTest, PastedTextIsTakenOnlyWhileTheEditorWaits) {
    for (unsigned last : {LOW_KEY_ENTER, LOW_KEY_ESC}) {
        paste_seen = false;
        low_mem_on_next_wait([] { paste_seen = k_state().paste_on; });
        edit("abc", 0, {key('a'), last});
        EXPECT_TRUE(paste_seen);
        EXPECT_FALSE(k_state().paste_on);
    }
}

// The operations are i to insert, r to overwrite, x to delete at the cursor and b to delete before
// it. Appending with r on the last free place keeps the cursor there (4 stays 4), while replacing
// the last character of a full line moves it on to 5.
TEST(MeEditTest, Steps) {
    struct Case {
        const char* what;
        const char* line;
        int cur;
        char op;
        const char* after;
        int cur_after;
    } cases[] = {
        {"insert", "abc", 1, 'i', "aXbc", 2},
        {"insert at the end", "abc", 3, 'i', "abcX", 4},
        {"insert into a full line", "abcde", 2, 'i', "abcde", 2},
        {"overwrite", "abc", 1, 'r', "aXc", 2},
        {"overwrite at the end appends", "abc", 3, 'r', "abcX", 4},
        {"append on the last place keeps the cursor", "abcd", 4, 'r', "abcdX", 4},
        {"overwrite the last of a full line", "abcde", 4, 'r', "abcdX", 5},
        {"delete at the cursor", "abc", 1, 'x', "ac", 1},
        {"delete at the end", "abc", 3, 'x', "abc", 3},
        {"delete in an empty line", "", 0, 'x', "", 0},
        {"delete before the cursor", "abc", 1, 'b', "bc", 0},
        {"delete before the start", "abc", 0, 'b', "abc", 0},
    };
    // The limit is kept between calls and applies to each `me_edit` that follows, so it has to be
    // set before the loop. The buffers of 8 zeroed bytes leave room for 5 characters and the
    // terminator.
    me_editmax(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned char buf[8] = {};
        std::memcpy(buf, c.line, std::strlen(c.line));
        int cur = c.cur;
        me_edit(buf, &cur, c.op, 'X');
        EXPECT_STREQ(Cp866View(buf).chars(), c.after);
        EXPECT_EQ(cur, c.cur_after);
    }
}

using MeEditDeathTest = PromptTest;

// GoogleTest runs suites whose names end in DeathTest before the others. Each `EXPECT_EXIT` runs
// its statement in a child process and matches what that writes to stderr as a regular expression,
// so " +" stands for one or more blanks.
TEST_F(MeEditDeathTest, FatalChecks) {
    unsigned char buf[8] = "abcd";
    int cur = 0;
    me_editmax(5);
    EXPECT_EXIT(me_edit(buf, &cur, 'z', 'X'), testing::ExitedWithCode(1), "\n│ me4 +│\n");
    // One past the terminator of "abcd": position 4 would still be valid for appending. This and
    // the negative position below end with the same message, me3.
    cur = 5;
    EXPECT_EXIT(me_edit(buf, &cur, 'i', 'X'), testing::ExitedWithCode(1), "\n│ me3 +│\n");
    EXPECT_EXIT(me_edit(buf, &cur, 'r', 'X'), testing::ExitedWithCode(1), "\n│ me3 +│\n");
    cur = -1;
    EXPECT_EXIT(me_edit(buf, &cur, 'x', 'X'), testing::ExitedWithCode(1), "\n│ me3 +│\n");
    cur = 0;
    // The limit is now smaller than the four characters already in the buffer. The cursor is put
    // back to 0 first, so that the position check cannot end the process with its own message.
    me_editmax(3);
    EXPECT_EXIT(me_edit(buf, &cur, 'x', 'X'), testing::ExitedWithCode(1), "\n│ me2 +│\n");
}

using LeditDeathTest = LeditTest;

TEST_F(LeditDeathTest, FatalChecks) {
    // On an empty line a position past the end is fatal, whereas "abc" with position 7 is reported
    // and cut. The child process has its own copy of `line` and of the key script, so these checks
    // do not disturb one another.
    EXPECT_EXIT(edit("", 2, {LOW_KEY_ENTER}), testing::ExitedWithCode(1), "\n│ me>0 +│\n");
    EXPECT_EXIT(edit("abc", -1, {LOW_KEY_ENTER}), testing::ExitedWithCode(1), "\n│ me< +│\n");
    EXPECT_EXIT(edit("abc", 200, {LOW_KEY_TAB}), testing::ExitedWithCode(1), "\n  le 1\n");
}

}  // namespace
}  // namespace sver

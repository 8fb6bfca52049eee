// SPDX-License-Identifier: MIT
// The real program in a terminal, where a correction and its suggestions
// show: the last correction of a check on the screen under the write
// question, and the suggestion list offered by the single-word check.
#include "e2e_util.h"

namespace sver {
namespace {

using test::E2eTest;
using test::MENU_HELP;

// An empty row of a box: "│", blanks, "│".
bool blank_box_row(const std::string& row) {
    return row == "│" + std::string(78, ' ') + "│";
}

// A suggestion taken for the last error of the file: the write question
// stands over the line as corrected, and the list is gone from the menu
// box.
TEST_F(E2eTest, TheLastCorrectionIsShownUnderTheWriteQuestion) {
    test::write_file(dir_.file("work/notes.txt"), test::W("дом\r\nДомаа дом\r\n"));
    start("notes.txt");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: Домаа")) << row(14);
    send("Up");  // Подсказка
    ASSERT_TRUE(row_has(18, "Дома")) << row(18);
    send("Enter");
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    std::vector<std::string> s = screen();
    EXPECT_EQ(s[4], "дом");
    EXPECT_EQ(s[5], "Дома дом");
    for (int r = 17; r <= 21; ++r) EXPECT_TRUE(blank_box_row(s[r])) << r << ": " << s[r];
    send("-l 'Н'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(test::read_file(dir_.file("work/notes.txt")), test::W("дом\r\nДомаа дом\r\n"));
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
}

// Слово with a word it does not know: Up (or П) opens the list, and the
// word chosen there is in the prompt, checked again with Enter.
TEST_F(E2eTest, TheSingleWordCheckOffersSuggestions) {
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    for (const char* open : {"Up", "-l 'п'"}) {
        SCOPED_TRACE(open);
        send("-l 'С'");  // Слово
        ASSERT_TRUE(row_has(14, "СЛОВО:")) << row(14);
        send("-l 'домаа'");
        send("Enter");
        ASSERT_TRUE(row_has(14, "Слово не опознано")) << row(14);
        EXPECT_TRUE(row_has(24, "П или стрелка вверх - подсказка")) << row(24);
        send(open);
        ASSERT_TRUE(row_has(18, "дома")) << row(18);
        send("Enter");
        ASSERT_TRUE(row_has(14, "СЛОВО:  дома ")) << row(14);
        EXPECT_TRUE(blank_box_row(row(18))) << row(18);
        send("Enter");
        ASSERT_TRUE(row_has(14, "Верно")) << row(14);
        send("Space");
        ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    }
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
    expect_modes_restored();
}

}  // namespace
}  // namespace sver

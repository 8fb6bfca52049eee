// SPDX-License-Identifier: MIT
// Words with a stress mark or a soft hyphen inside, in a real terminal: the
// marks show as thin marks of their own (´ and ‧) in the word's cells, the
// word is reported and highlighted whole, and the file keeps them.
#include "e2e_util.h"

namespace sver {
namespace {

using test::E2eTest;
using test::MENU_HELP;

// The cells of row r in the word's highlight, black on the text's green
// (the colours of the cell as tmux keeps them), one '1' or '0' per cell.
class E2eMarksTest : public E2eTest {
  protected:
    std::string highlighted(int r) const {
        const std::string s =
            tmux_output("capture-pane -p -e -S " + std::to_string(r) + " -E " + std::to_string(r));
        std::string cells;
        bool on = false;
        for (std::size_t i = 0; i < s.size() && s[i] != '\n';) {
            if (s.compare(i, 2, "\x1b[") == 0) {
                const std::size_t end = s.find('m', i);
                if (end == std::string::npos) break;
                const std::string sgr = s.substr(i + 2, end - i - 2);
                if (sgr.rfind("4", 0) == 0) on = sgr == "42";
                if (sgr.empty() || sgr == "0") on = false;
                i = end + 1;
                continue;
            }
            if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) cells += on ? '1' : '0';
            ++i;
        }
        return cells;
    }
};

TEST_F(E2eMarksTest, AWordWithMarksIsShownAndHighlightedWholeAndKept) {
    const std::string before = "дом до\u0301мм до\u00ADма\n";
    test::write_file(dir_.file("work/marks.txt"), before);
    start("marks.txt");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: до´мм")) << row(14);
    EXPECT_EQ(row(4), "дом до´мм до‧ма");
    EXPECT_EQ(highlighted(4).substr(0, 11), "00001111100");
    send("-l 'М'");
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    send("-l 'Д'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(test::read_file(dir_.file("work/marks.txt")), "дом *до\u0301мм до\u00ADма\n");
    EXPECT_EQ(test::read_file(dir_.file("work/marks.bak")), before);
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
}

}  // namespace
}  // namespace sver

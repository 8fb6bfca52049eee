// SPDX-License-Identifier: MIT
// End-to-end cases of what the screens show in a real terminal: a long
// message stays inside the frame and leaves nothing behind it, and a huge
// colour file costs the start no time.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_util.h"

namespace sver {
namespace {

using test::E2eTest;
using test::END_QUESTION;
using test::MENU_HELP;
namespace fs = std::filesystem;

// A row of the prompt box: borders at both ends, blanks between them.
std::string empty_box_row() {
    std::string r = "│";
    r += std::string(78, ' ');
    return r + "│";
}

// The message of a file with two names runs past row 14: it goes on at a
// blank on row 15, the borders stay, and the end question that follows
// shows on clean rows.
TEST_F(E2eTest, ALongMessageStaysInsideTheFrameAndLeavesNothingBehind) {
    test::write_file(dir_.file("work/notes.txt"), test::W("Домаа\r\n"));
    if (::link(dir_.file("work/notes.txt").c_str(), dir_.file("work/second.txt").c_str()) != 0)
        GTEST_SKIP() << "no hard links here";
    start("notes.txt");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: Домаа")) << row(14);
    send("-l 'М'");  // Метка
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    send("-l 'Д'");
    ASSERT_TRUE(row_has(14, "У файла несколько имен")) << row(14);
    std::vector<std::string> s = screen();
    EXPECT_EQ(s[14],
              "│ У файла несколько имен (жестких ссылок), он не изменен; исправленный текст в │");
    EXPECT_EQ(s[15].rfind("│ файле ", 0), 0u) << s[15];
    EXPECT_EQ(s[15].substr(s[15].size() - std::string("│").size()), "│") << s[15];
    EXPECT_EQ(s[16].rfind("├──", 0), 0u) << s[16];
    send("Space");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    send("-l 'К'");
    ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
    s = screen();
    EXPECT_EQ(s[14], "│ " + std::string(END_QUESTION) + std::string(46, ' ') + "│");
    EXPECT_EQ(s[15], empty_box_row());
    send("-l 'Д'");
    EXPECT_EQ(status(), "0");
}

// The colour file of the report: two colours and then 2 GB of zero bytes.
// The program starts at once with the colours, and says at the end that
// only the first 64 KB were read.
TEST_F(E2eTest, AHugeColourFileIsReadOnlyAsFarAsASettingsFileGoes) {
    test::write_file(dir_.file("work/sver.cfg"), "7 112\n");
    fs::resize_file(dir_.file("work/sver.cfg"), 2ull << 30);
    auto begun = std::chrono::steady_clock::now();
    start("", 30);
    ASSERT_TRUE(wait_for([&] { return row(24).find(MENU_HELP) != std::string::npos; }, 10))
        << row(24);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
    // The frame in colour 112 (black on light grey).
    std::string coloured = tmux_output("capture-pane -p -e -S 0 -E 0");
    EXPECT_NE(coloured.find("\x1b[30m\x1b[47m┌"), std::string::npos) << coloured;
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
    ASSERT_TRUE(wait_for([&] {
        for (const std::string& r : screen())
            if (r.find("sver.cfg: longer than 64 KB; only its first 64 KB read") !=
                std::string::npos)
                return true;
        return false;
    }));
}

}  // namespace
}  // namespace sver

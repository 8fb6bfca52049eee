// SPDX-License-Identifier: MIT
// Screen layer: the colour file, runs of cells, inverse runs, the cursor.
#include "ui/sd.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "damage_util.h"
#include "test_util.h"
#include "ui/sd_internal.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::ScreenTest;
using test::TempDir;

std::vector<int> colours() {
    return {COLOR_TEXT, COLOR_GRID, COLOR_STATUS, COLOR_HEAD, COLOR_ERR, COLOR_DIR0, COLOR_DIR};
}

class SdColorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sd_reset();
        test::set_resdir(res.path());
    }
    void TearDown() override { sd_reset(); }
    // Reads `text` as the sver.cfg of the current directory, afresh.
    void read_cfg(const std::string& text) {
        sd_reset();
        test::write_file(cwd.file("sver.cfg"), text);
        test::ScopedChdir in(cwd.path());
        sd_colorsset();
    }
    TempDir cwd, res;
};

TEST_F(SdColorsTest, ReadingRules) {
    struct Case {
        const char* text;
        std::vector<int> want;
        SdSuggest suggest = SD_SUGGEST_UNSET;
    } cases[] = {
        {"2 5 1 1 5 3 6", {2, 5, 1, 1, 5, 3, 6}},
        {"7 112", {7, 112, 1, 1, 5, 3, 6}},
        {"abc 7 112", {2, 5, 1, 1, 5, 3, 6}},
        {"7\n\t112\r\n  +30\n-1 256 1000 4", {7, 112, 30, 255, 0, 232, 4}},
        {"1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7}},
        {"9x 10", {9, 5, 1, 1, 5, 3, 6}},
        {"9 - 10", {9, 5, 1, 1, 5, 3, 6}},
        {"99999999999999999999999 -99999999999999999999999", {0xFF, 0x01, 1, 1, 5, 3, 6}},
        {"", {2, 5, 1, 1, 5, 3, 6}},
        // The suggestion setting after the colours, or alone.
        {"2 5 1 1 5 3 6\nsuggest = wider\n", {2, 5, 1, 1, 5, 3, 6}, SD_SUGGEST_WIDER},
        {"suggest=wider", {2, 5, 1, 1, 5, 3, 6}, SD_SUGGEST_WIDER},
        {"7 112\r\n\tsuggest =  classic\r\n", {7, 112, 1, 1, 5, 3, 6}, SD_SUGGEST_CLASSIC},
        {"suggest = wider\nsuggest = classic", {2, 5, 1, 1, 5, 3, 6}, SD_SUGGEST_CLASSIC},
        {"7\nsuggestion = wider\nsuggest = widest", {7, 5, 1, 1, 5, 3, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        read_cfg(c.text);
        EXPECT_EQ(colours(), c.want);
        EXPECT_EQ(sd_cfg_suggest(), c.suggest);
    }
}

// The list of the checks beyond the dictionary, without its blanks; the
// last one read.
TEST_F(SdColorsTest, ChecksSetting) {
    struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"2 5 1 1 5 3 6\nchecks = doubled, layout\n", "doubled,layout"},
        {"checks=all\r\nsuggest = wider\n", "all"},
        {"checks = tsya\nchecks = none", "none"},
        {"suggest = wider", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        read_cfg(c.text);
        EXPECT_EQ(sd_cfg_checks(), c.want);
    }
}

// A file longer than a settings file can be: only its first SD_CFG_MAX
// bytes are read, the line they cut is passed over, and a note on stderr
// says so. The file of the report: "7 112" and then 2 GB of zero bytes
// (sparse, so that it costs no disk).
TEST_F(SdColorsTest, OnlyTheFirst64KBAreRead) {
    const std::size_t MAX = static_cast<std::size_t>(SD_CFG_MAX);
    const std::string setting = "suggest = wider\n";
    struct Case {
        const char* what;
        std::string text;
        std::uintmax_t grow_to;  // 0: as it is
        std::vector<int> want;
        SdSuggest suggest;
        bool note;
    } cases[] = {
        {"the setting ends at the limit",
         std::string(MAX - setting.size(), '\n') + setting,
         0,
         {2, 5, 1, 1, 5, 3, 6},
         SD_SUGGEST_WIDER,
         false},
        {"the setting after the limit",
         std::string(MAX, '\n') + setting,
         0,
         {2, 5, 1, 1, 5, 3, 6},
         SD_SUGGEST_UNSET,
         true},
        {"the setting cut by the limit",
         std::string(MAX - 13, '\n') + "suggest=widerer\n",
         0,
         {2, 5, 1, 1, 5, 3, 6},
         SD_SUGGEST_UNSET,
         true},
        {"colours before a long line",
         "7 112\n" + std::string(MAX, 'x'),
         0,
         {7, 112, 1, 1, 5, 3, 6},
         SD_SUGGEST_UNSET,
         true},
        {"colours before 2 GB of zero bytes",
         "7 112\n",
         2ull << 30,
         {7, 112, 1, 1, 5, 3, 6},
         SD_SUGGEST_UNSET,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sd_reset();
        test::write_file(cwd.file("sver.cfg"), c.text);
        if (c.grow_to) std::filesystem::resize_file(cwd.file("sver.cfg"), c.grow_to);
        test::ScopedChdir in(cwd.path());
        sd_colorsset();
        EXPECT_EQ(colours(), c.want);
        EXPECT_EQ(sd_cfg_suggest(), c.suggest);
        EXPECT_EQ(sd_state().cfg_note,
                  c.note ? "sver.cfg: longer than 64 KB; only its first 64 KB read\n" : "");
    }
    // Less than a whole line cut: the setting that stands on it whole is read.
    read_cfg(std::string(MAX - setting.size(), '\n') + setting + "x");
    EXPECT_EQ(sd_cfg_suggest(), SD_SUGGEST_WIDER);
}

TEST_F(SdColorsTest, CurrentDirectoryBeforeResourceDirectory) {
    test::write_file(res.file("sver.cfg"), "3 4");
    {
        test::ScopedChdir in(cwd.path());
        sd_colorsset();
        EXPECT_EQ(colours(), (std::vector<int>{3, 4, 1, 1, 5, 3, 6}));
    }
    sd_reset();
    test::write_file(cwd.file("sver.cfg"), "7");
    test::ScopedChdir in(cwd.path());
    sd_colorsset();
    EXPECT_EQ(colours(), (std::vector<int>{7, 5, 1, 1, 5, 3, 6}));
}

TEST_F(SdColorsTest, NoFileKeepsTheDefaults) {
    test::ScopedChdir in(cwd.path());
    sd_colorsset();
    EXPECT_EQ(colours(), (std::vector<int>{2, 5, 1, 1, 5, 3, 6}));
}

// A "sver.cfg" here that is damaged or special: what is a regular file is
// read as far as it goes; anything else is passed over for the one in the
// resource directory, never waited on, and named on stderr once the screen
// holds stderr (so that it shows below the screen at the end).
void expect_cfg_damage(const std::string& cwd, const std::string& res, test::Damage d) {
    using test::Damage;
    test::write_file(res + "/sver.cfg", "7 112");
    const std::string here = cwd + "/sver.cfg";
    sd_reset();
    test::damage_file(here, "3 4 5 6", d);
    test::ScopedChdir in(cwd);
    ::alarm(30);
    sd_colorsset();
    ::alarm(0);
    std::vector<int> want = {7, 112, 1, 1, 5, 3, 6};  // the resource directory's
    if (d == Damage::empty) want = {2, 5, 1, 1, 5, 3, 6};
    if (d == Damage::truncated) want = {3, 4, 1, 1, 5, 3, 6};  // "3 4"
    EXPECT_EQ(colours(), want);
    testing::internal::CaptureStderr();
    sd_begin();
    std::string err = testing::internal::GetCapturedStderr();
    sd_reset();
    const char* why = d == Damage::directory    ? "a directory, not a regular file"
                      : d == Damage::fifo       ? "a FIFO, not a regular file"
                      : d == Damage::link_loop  ? "Too many levels of symbolic links"
                      : d == Damage::unreadable ? "Permission denied"
                                                : nullptr;
    EXPECT_EQ(err, why ? std::string("sver.cfg: ") + why + "; not used\n" : "");
    std::error_code ec;
    std::filesystem::remove_all(here, ec);
}

TEST_F(SdColorsTest, DamagedOrSpecialFiles) {
    for (test::Damage d : test::ALL_DAMAGE)
        if (d != test::Damage::unreadable) expect_cfg_damage(cwd.path(), res.path(), d);
}

TEST_F(SdColorsTest, AnUnreadableFileIsPassedOver) {
    if (!test::damage_bites(test::Damage::unreadable))
        GTEST_SKIP() << "run as root: permissions do not keep it from reading";
    expect_cfg_damage(cwd.path(), res.path(), test::Damage::unreadable);
}

using SdTest = ScreenTest;

TEST_F(SdTest, InitBlanksTheScreen) {
    low_mem_reset();
    sd_on = false;
    sd_init();
    EXPECT_TRUE(sd_on);
    for (const LowCell& c : low_vmem) ASSERT_EQ(c, (LowCell{' ', 0x07}));
}

TEST_F(SdTest, ARunWrapsToTheNextRow) {
    std::string text(81, 'x');
    sd_color(0x1E);
    sd_show(3, 0, 81, text.c_str());
    EXPECT_EQ(low_mem_row(3), std::string(80, 'x'));
    EXPECT_EQ(low_mem_row(4), "x" + std::string(79, ' '));
    EXPECT_EQ(low_mem_attr_row(3, true), [] {
        std::string s;
        for (int k = 0; k < 80; ++k) s += "1E";
        return s;
    }());
    EXPECT_EQ(low_vmem[4 * LOW_COLS + 1].attr, 0x07);
}

TEST_F(SdTest, BytesAreCellsAsTheyAre) {
    sd_color(0x102);  // only the low byte counts
    sd_show(0, 0, 5, "\x1b\r\n\x07\x10");
    EXPECT_EQ(low_mem_row(0).substr(0, 15), "←♪◙•►");
    EXPECT_EQ(low_vmem[0].ch, 0x1B);
    EXPECT_EQ(low_vmem[0].attr, 0x02);
    sd_show(0, 0, 0, "zz");
    EXPECT_EQ(low_vmem[0].ch, 0x1B);
}

TEST_F(SdTest, NothingPastTheEndOfTheScreen) {
    sd_show(24, 78, 5, "abcde");
    EXPECT_EQ(low_mem_row(24).substr(78), "ab");
    EXPECT_EQ(low_vmem[0].ch, ' ');
}

TEST_F(SdTest, InverseRuns) {
    sd_color(2);
    sd_show_inv(5, 10, 3, "abc");
    EXPECT_EQ(low_mem_attr_row(5, true).substr(20, 6), "202020");
    sd_color(0x1E);
    sd_show_inv(6, 0, 1, "d");
    EXPECT_EQ(low_vmem[6 * LOW_COLS].attr, 0x60);  // black on brown: the low three bits
    sd_color(0x9C);
    sd_show_inv(7, 0, 1, "e");
    EXPECT_EQ(low_vmem[7 * LOW_COLS].attr, 0x40);  // no blink
    EXPECT_EQ(sd_state().color, 0x9C);
    sd_show_inv(8, 0, 0, "f");
    EXPECT_EQ(low_vmem[8 * LOW_COLS].ch, ' ');
}

TEST_F(SdTest, Cursor) {
    sd_poscur(14, 35);
    EXPECT_EQ(low_state().cur_row, 14);
    EXPECT_EQ(low_state().cur_col, 35);
    sd_hidecur();
    EXPECT_EQ(low_state().cur_row, 0);
    EXPECT_EQ(low_state().cur_col, 38);
    sd_showcur();
    EXPECT_EQ(low_state().cur_col, 38);
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// Console layer: the terminal codec (key sequences, rendering) and the
// in-memory backend.
#include "ui/low.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>

#include "base/pend.h"
#include "test_util.h"
#include "ui/low_internal.h"
#include "ui/low_mem.h"
#include "ui/low_term.h"

namespace sver {
namespace {

struct DecodeCase {
    const char* bytes;
    bool more;
    int used;
    unsigned key;
};

LowDecoded decode(const std::string& s, bool more) {
    return low_decode(reinterpret_cast<const unsigned char*>(s.data()), s.size(), more);
}

TEST(LowDecodeTest, SequencesGiveBiosPairs) {
    // clang-format off
    const DecodeCase cases[] = {
        // cursor keys, CSI and SS3, with modifiers
        {"\x1b[A", true, 3, 0x4800}, {"\x1bOA", true, 3, 0x4800}, {"\x1b[B", true, 3, 0x5000},
        {"\x1b[C", true, 3, 0x4D00}, {"\x1b[D", true, 3, 0x4B00}, {"\x1bOD", true, 3, 0x4B00},
        {"\x1b[H", true, 3, 0x4700}, {"\x1b[F", true, 3, 0x4F00}, {"\x1bOH", true, 3, 0x4700},
        {"\x1bOF", true, 3, 0x4F00}, {"\x1b[E", true, 3, 0x4C00}, {"\x1b[G", true, 3, 0x4C00},
        {"\x1b[1;2A", true, 6, 0x4800}, {"\x1b[1;5D", true, 6, 0x7300},
        {"\x1b[1;5C", true, 6, 0x7400}, {"\x1b[1;3A", true, 6, 0x9800},
        {"\x1b[1;5H", true, 6, 0x7700}, {"\x1b[a", true, 3, 0x4800}, {"\x1bOd", true, 3, 0x7300},
        {"\x1b[Z", true, 3, 0x0F00},
        // editing keys: xterm, rxvt, the Linux console
        {"\x1b[1~", true, 4, 0x4700}, {"\x1b[2~", true, 4, 0x5200}, {"\x1b[3~", true, 4, 0x5300},
        {"\x1b[4~", true, 4, 0x4F00}, {"\x1b[5~", true, 4, 0x4900}, {"\x1b[6~", true, 4, 0x5100},
        {"\x1b[7~", true, 4, 0x4700}, {"\x1b[8~", true, 4, 0x4F00},
        {"\x1b[3;5~", true, 6, 0x9300}, {"\x1b[3^", true, 4, 0x9300}, {"\x1b[2$", true, 4, 0x5200},
        // function keys
        {"\x1bOP", true, 3, 0x3B00}, {"\x1bOQ", true, 3, 0x3C00}, {"\x1bOR", true, 3, 0x3D00},
        {"\x1bOS", true, 3, 0x3E00}, {"\x1b[11~", true, 5, 0x3B00}, {"\x1b[14~", true, 5, 0x3E00},
        {"\x1b[[A", true, 4, 0x3B00}, {"\x1b[[E", true, 4, 0x3F00}, {"\x1b[15~", true, 5, 0x3F00},
        {"\x1b[17~", true, 5, 0x4000}, {"\x1b[19~", true, 5, 0x4200}, {"\x1b[20~", true, 5, 0x4300},
        {"\x1b[21~", true, 5, 0x4400}, {"\x1b[23~", true, 5, 0x8500}, {"\x1b[24~", true, 5, 0x8600},
        {"\x1b[1;2P", true, 6, 0x5400}, {"\x1bO2P", true, 4, 0x5400},
        {"\x1b[19;2~", true, 7, 0x5B00}, {"\x1b[20;2~", true, 7, 0x5C00},
        {"\x1b[21;2~", true, 7, 0x5D00}, {"\x1b[33~", true, 5, 0x5C00}, {"\x1b[34~", true, 5, 0x5D00},
        {"\x1b[1;5P", true, 6, 0x5E00}, {"\x1b[20;3~", true, 7, 0x7000},
        // the keypad in application mode: the digits as cursor and editing
        // keys with Num Lock on, Enter + - * / . as a PC reports them; with a
        // modifier (xterm); the Linux console's + and rxvt's comma key
        {"\x1bOp", true, 3, 0x5230}, {"\x1bOq", true, 3, 0x4F31}, {"\x1bOr", true, 3, 0x5032},
        {"\x1bOs", true, 3, 0x5133}, {"\x1bOt", true, 3, 0x4B34}, {"\x1bOu", true, 3, 0x4C35},
        {"\x1bOv", true, 3, 0x4D36}, {"\x1bOw", true, 3, 0x4737}, {"\x1bOx", true, 3, 0x4838},
        {"\x1bOy", true, 3, 0x4939}, {"\x1bOn", true, 3, 0x532E}, {"\x1bOM", true, 3, 0x1C0D},
        {"\x1bOk", true, 3, 0x4E2B}, {"\x1bOm", true, 3, 0x4A2D}, {"\x1bOj", true, 3, 0x372A},
        {"\x1bOo", true, 3, 0x352F}, {"\x1bOX", true, 3, 0x0D3D}, {"\x1bOl", true, 3, 0x4E2B},
        {"\x1bO2x", true, 4, 0x4838}, {"\x1bO5M", true, 4, 0x1C0D},
        // the keypad in numeric mode with Num Lock off: the cursor and
        // editing keys' own forms (pad 5: xterm, the Linux console, SS3)
        {"\x1b[2~", true, 4, 0x5200}, {"\x1b[4~", true, 4, 0x4F00}, {"\x1b[B", true, 3, 0x5000},
        {"\x1b[6~", true, 4, 0x5100}, {"\x1b[D", true, 3, 0x4B00}, {"\x1b[E", true, 3, 0x4C00},
        {"\x1b[G", true, 3, 0x4C00}, {"\x1bOE", true, 3, 0x4C00}, {"\x1b[C", true, 3, 0x4D00},
        {"\x1b[1~", true, 4, 0x4700}, {"\x1b[A", true, 3, 0x4800}, {"\x1b[5~", true, 4, 0x4900},
        {"\x1b[3~", true, 4, 0x5300},
        // the opening mark of a paste; the closing one alone is no key
        {"\x1b[200~", true, 6, LOW_PASTE_BEGIN}, {"\x1b[201~", true, 6, 0},
        {"\x1b[200", true, 0, 0}, {"\x1b[200;2~", true, 8, 0},
        // Esc alone, and what may still come
        {"\x1b", true, 0, 0}, {"\x1b", false, 1, 0x011B}, {"\x1b\x1b", true, 1, 0x011B},
        {"\x1b[", true, 0, 0}, {"\x1bO", true, 0, 0}, {"\x1b[1;5", true, 0, 0},
        {"\x1b[1;5", false, 1, 0x011B}, {"\x1b[[", true, 0, 0},
        // Esc with a control character is Esc, then that key
        {"\x1b\r", true, 1, 0x011B}, {"\x1b\x7f", true, 1, 0x011B}, {"\x1b\t", true, 1, 0x011B},
        // ESC and a printable character together: one Alt key, as a BIOS
        // gives it (scan code, character 0; the digit row 78h-83h), with
        // Shift the same; Alt+Space, Alt with a character of no key: nothing
        {"\x1bx", true, 2, 0x2D00}, {"\x1bX", true, 2, 0x2D00}, {"\x1bv", true, 2, 0x2F00},
        {"\x1bq", false, 2, 0x1000}, {"\x1b;", true, 2, 0x2700}, {"\x1b" "1", true, 2, 0x7800},
        {"\x1b" "0", true, 2, 0x8100}, {"\x1b=", true, 2, 0x8300}, {"\x1b ", true, 2, 0},
        {"\x1bxq", true, 2, 0x2D00}, {"\x1b[", false, 2, 0x1A00}, {"\x1bO", false, 2, 0x1800},
        {"\x1bч", true, 3, 0x2D00}, {"\x1bМ", true, 3, 0x2F00}, {"\x1b№", true, 4, 0},
        {"\x1b\xd0", true, 0, 0}, {"\x1b\xd0", false, 2, 0}, {"\x1b\xff", true, 2, 0},
        // sequences no key sends are taken whole and give nothing
        {"\x1b[202~", true, 6, 0}, {"\x1b[?1;2c", true, 7, 0}, {"\x1b[1;2;3A", true, 8, 0},
        {"\x1bOz", true, 3, 0},
        // ASCII: the US key of each character, Ctrl letters, the terminal's Backspace
        {"q", true, 1, 0x1071}, {"Q", true, 1, 0x1051}, {"1", true, 1, 0x0231}, {"!", true, 1, 0x0221},
        {"*", true, 1, 0x092A}, {" ", true, 1, 0x3920}, {"`", true, 1, 0x2960}, {"~", true, 1, 0x297E},
        {"\\", true, 1, 0x2B5C}, {"/", true, 1, 0x352F}, {"\r", true, 1, 0x1C0D},
        {"\n", true, 1, 0x1C0A}, {"\t", true, 1, 0x0F09}, {"\x7f", true, 1, 0x0E08},
        {"\x08", true, 1, 0x0E08}, {"\x01", true, 1, 0x1E01}, {"\x03", true, 1, 0x2E03},
        {"\x1a", true, 1, 0x2C1A},
        // Cyrillic of a Russian system layout: the key that carries it, the
        // letter itself (CP866) above it
        {"й", true, 2, 0xA9001071}, {"Й", true, 2, 0x89001051}, {"ф", true, 2, 0xE4001E61},
        {"я", true, 2, 0xEF002C7A}, {"х", true, 2, 0xE5001A5B}, {"Х", true, 2, 0x95001A7B},
        {"ж", true, 2, 0xA600273B}, {"Ж", true, 2, 0x8600273A}, {"э", true, 2, 0xED002827},
        {"Э", true, 2, 0x9D002822}, {"б", true, 2, 0xA100332C}, {"Б", true, 2, 0x8100333C},
        {"ю", true, 2, 0xEE00342E}, {"ё", true, 2, 0xF100352F}, {"Ё", true, 2, 0xF000353F},
        // another character with a CP866 form: its code, scan code 0; else nothing
        {"№", true, 3, 0x00FC}, {"°", true, 2, 0x00F8}, {"є", true, 2, 0x00F3}, {"€", true, 3, 0},
        {"é", true, 2, 0}, {"😀", true, 4, 0},
        // cut and broken UTF-8
        {"\xd0", true, 0, 0}, {"\xd0", false, 1, 0}, {"\xe2\x84", true, 0, 0}, {"\x80", true, 1, 0},
        {"\xd0q", true, 1, 0}, {"\xff", true, 1, 0},
    };
    // clang-format on
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + (c.more ? " more" : " final"));
        LowDecoded d = decode(c.bytes, c.more);
        EXPECT_EQ(d.used, c.used);
        EXPECT_EQ(d.key, c.key) << std::hex << d.key;
    }
}

TEST(LowDecodeTest, PastedTextIsCharactersNotKeys) {
    constexpr unsigned P = LOW_PASTED;
    // clang-format off
    const DecodeCase cases[] = {
        // ASCII with its US key, control characters included (the keyboard
        // layer decides what they give)
        {"q", true, 1, P | 0x1071}, {"Q", true, 1, P | 0x1051}, {" ", true, 1, P | 0x3920},
        {"\r", true, 1, P | 0x1C0D}, {"\n", true, 1, P | 0x1C0A}, {"\t", true, 1, P | 0x0F09},
        // a letter is the letter: its CP866 code, not the key that carries it
        {"й", true, 2, P | 0xA9}, {"Ж", true, 2, P | 0x86}, {"ё", true, 2, P | 0xF1},
        {"№", true, 3, P | 0xFC}, {"€", true, 3, 0}, {"\xd0", true, 0, 0}, {"\xd0", false, 1, 0},
        // the closing mark at the end of the input; one with more behind it
        // came inside the text and is dropped; what may still become one,
        // and an ESC of the text
        {"\x1b[201~", true, 6, LOW_PASTE_END}, {"\x1b[201~", false, 6, LOW_PASTE_END},
        {"\x1b[201~q", true, 6, 0}, {"\x1b[201~КД", false, 6, 0},
        {"\x1b[201~\x1b[201~", true, 6, 0},
        {"\x1b", true, 0, 0}, {"\x1b[20", true, 0, 0}, {"\x1b[20", false, 1, 0},
        {"\x1b[A", true, 1, 0}, {"\x1b[200~", true, 1, 0}, {"\x1bq", true, 1, 0},
    };
    // clang-format on
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + (c.more ? " more" : " final"));
        LowDecoded d = low_decode_paste(reinterpret_cast<const unsigned char*>(c.bytes),
                                        std::strlen(c.bytes), c.more);
        EXPECT_EQ(d.used, c.used);
        EXPECT_EQ(d.key, c.key) << std::hex << d.key;
    }
}

TEST(LowDecodeTest, TakesOneKeyAtATime) {
    std::string s = "\x1b[Aй\x1bOPq";
    std::vector<unsigned> keys;
    std::size_t at = 0;
    while (at < s.size()) {
        LowDecoded d =
            low_decode(reinterpret_cast<const unsigned char*>(s.data()) + at, s.size() - at, true);
        ASSERT_GT(d.used, 0);
        at += static_cast<std::size_t>(d.used);
        keys.push_back(d.key);
    }
    EXPECT_EQ(keys, (std::vector<unsigned>{0x4800, 0xA9001071, 0x3B00, 0x1071}));
}

TEST(LowSgrTest, PcAttributesToColours) {
    struct Case {
        unsigned char attr;
        bool colours16;
        const char* want;
    } cases[] = {
        // clang-format off
        {0x07, true, "\x1b[0;37;40m"},   {0x1E, true, "\x1b[0;93;44m"},
        {0x1E, false, "\x1b[0;33;44;1m"}, {0x02, true, "\x1b[0;32;40m"},
        {0x05, true, "\x1b[0;35;40m"},   {0x0D, true, "\x1b[0;95;40m"},
        {0x70, true, "\x1b[0;30;47m"},   {0x8C, true, "\x1b[0;91;40;5m"},
        {0x63, true, "\x1b[0;36;43m"},   {0x0F, false, "\x1b[0;37;40;1m"},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.attr));
        char out[24];
        std::size_t n = low_sgr(c.attr, c.colours16, out);
        EXPECT_EQ(std::string(out, n), c.want);
    }
}

class LowRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cells.fill({' ', 0x07});
        shown.valid = false;
    }
    std::string render(int row = 0, int col = 0, bool colours16 = true) {
        static char out[LOW_RENDER_MAX];
        std::size_t n = low_render(shown, cells.data(), row, col, colours16, out);
        return std::string(out, n);
    }
    std::array<LowCell, LOW_CELLS> cells;
    LowShown shown;
};

TEST_F(LowRenderTest, FirstFrameClearsAndDrawsEveryCell) {
    cells[0] = {'A', 0x1E};
    std::string out = render(7, 0);
    EXPECT_EQ(out.rfind("\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;93;44mA\x1b[0;37;40m ", 0), 0u);
    EXPECT_TRUE(out.ends_with("\x1b[8;1H\x1b[?25h"));
    // Each row starts with a cursor placement, and the attribute is set only
    // where it changes: once after the first cell.
    std::string text = std::regex_replace(out, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
    EXPECT_EQ(text, "A" + std::string(LOW_CELLS - 1, ' '));
    EXPECT_EQ(std::count(out.begin(), out.end(), 'H'), LOW_ROWS + 1);
    EXPECT_EQ(out.find("\x1b[0;37;40m", out.find("\x1b[0;37;40m") + 1), std::string::npos);
}

TEST_F(LowRenderTest, SendsOnlyChangedCellsAndTheCursor) {
    render();
    EXPECT_EQ(render(), "");
    cells[3 * LOW_COLS + 10] = {'x', 0x07};
    cells[3 * LOW_COLS + 11] = {'y', 0x07};
    cells[24 * LOW_COLS + 79] = {'z', 0x02};
    EXPECT_EQ(render(),
              "\x1b[?25l\x1b[4;11H\x1b[0;37;40mxy\x1b[25;80H\x1b[0;32;40mz\x1b[1;1H\x1b[?25h");
    EXPECT_EQ(render(0, 38), "\x1b[1;39H");
    EXPECT_EQ(render(0, 38), "");
}

TEST_F(LowRenderTest, ControlBytesShowAsGlyphsNeverRaw) {
    const char* text = "\x1b[2J\x07\x0d\x0a\x10\x00\x7f\x9b\xb1\xc4";
    for (int k = 0; k < 13; ++k) cells[k] = {static_cast<unsigned char>(text[k]), 0x07};
    std::string out = render();
    // Take away our own sequences; what is left is text without a control byte.
    std::string rest = std::regex_replace(out, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "");
    for (unsigned char b : rest) EXPECT_GE(b, 0x20) << "raw control byte in " << rest;
    EXPECT_EQ(rest.rfind("←[2J•♪◙► ⌂Ы▒─   ", 0), 0u) << rest.substr(0, 40);
}

TEST_F(LowRenderTest, EightColoursUseBold) {
    cells[0] = {'A', 0x0C};
    std::string out = render(0, 0, false);
    EXPECT_NE(out.find("\x1b[0;31;40;1mA"), std::string::npos);
}

class LowMemTest : public ::testing::Test {
  protected:
    void SetUp() override { low_mem_reset(); }
};

TEST_F(LowMemTest, AnEmptyScriptFailsInsteadOfWaiting) {
    low_vmem[0] = {'Z', 7};
    try {
        low_getkey();
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("key script ran out"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("\nZ\n"), std::string::npos);
    }
}

TEST_F(LowMemTest, KeysTypedAheadAreSeenAndFlushed) {
    low_mem_keys_at(0, {0x1071});
    low_mem_keys({0x1E61});
    EXPECT_TRUE(low_kbhit());
    low_flush();
    EXPECT_FALSE(low_kbhit());  // the next key is typed only when asked for
    EXPECT_EQ(low_mem_keys_left(), 1);
    EXPECT_EQ(low_getkey(), 0x1E61u);
    EXPECT_EQ(low_mem_keys_left(), 0);
}

TEST_F(LowMemTest, KeysTypedLaterArriveWithTheClock) {
    low_mem_keys_at(500, {LOW_KEY_ESC});
    EXPECT_FALSE(low_kbhit());
    low_flush();
    low_delay(499);
    EXPECT_FALSE(low_kbhit());
    low_delay(1);
    EXPECT_TRUE(low_kbhit());
    low_mem_reset();
    low_mem_keys_at(800, {LOW_KEY_ENTER});
    EXPECT_EQ(low_getkey(), LOW_KEY_ENTER);  // waiting for it moves the clock on
    EXPECT_EQ(low_mem_clock(), 800);
}

TEST_F(LowMemTest, ShowRecordsTheScreenWithoutAKeyWait) {
    low_vmem[LOW_COLS] = {'Z', 7};
    low_cursor(0, 38);
    low_show();
    ASSERT_EQ(low_mem_shows().size(), 1u);
    EXPECT_EQ(low_mem_shows()[0], "\nZ\n" + std::string(LOW_ROWS - 2, '\n') + "cursor 0 38\n");
    EXPECT_TRUE(low_mem_waits().empty());
    low_mem_reset();
    EXPECT_TRUE(low_mem_shows().empty());
}

// A paste is dropped until it is accepted; then each character comes as the
// terminal gives it, the letter's CP866 code and LOW_PASTED.
TEST_F(LowMemTest, PastedKeysArriveOnlyWhileAccepted) {
    low_mem_paste("ab");
    low_mem_keys({0x2E63});
    low_mem_paste("й");
    EXPECT_EQ(low_getkey(), 0x2E63u);
    EXPECT_EQ(low_mem_keys_left(), 1);
    low_paste(true);
    EXPECT_EQ(low_getkey(), LOW_PASTED | 0xA9);
    low_mem_paste("x");
    low_mem_reset();
    EXPECT_FALSE(low_state().paste_on);
    EXPECT_EQ(low_mem_keys_left(), 0);
}

// The paste as the terminal sends it: a closing mark inside the text leaves
// what follows it pasted.
TEST_F(LowMemTest, APasteIsDecodedBetweenItsMarks) {
    low_paste(true);
    low_mem_paste("a\x1b[201~д");
    EXPECT_EQ(low_getkey(), LOW_PASTED | 0x1E61);
    EXPECT_EQ(low_getkey(), LOW_PASTED | 0xA4);
    EXPECT_EQ(low_mem_keys_left(), 0);
}

// The end of the process removes the files still pending, as every way out
// of the program does.
TEST(LowMemDeathTest, TheExitRemovesThePendingFiles) {
    test::TempDir dir;
    const std::string name = dir.file("notes.txt.tmp");
    test::write_file(name, "half");
    EXPECT_EXIT(
        {
            pend_add(name.c_str());
            low_exit(3);
        },
        testing::ExitedWithCode(3), "low_mem: exit 3");
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(LowMemTest, TonesAndTheClock) {
    low_tone(440);
    low_delay(100);
    low_notone();
    low_delay(50);
    EXPECT_EQ(low_mem_tones(), (std::vector<LowMemTone>{{440, 100}}));
    EXPECT_EQ(low_mem_clock(), 150);
}

TEST_F(LowMemTest, RowsAndAttributesAsText) {
    low_vmem[LOW_COLS + 1] = {0x8F, 0x1E};
    low_vmem[LOW_COLS + 2] = {0x10, 0x02};
    EXPECT_EQ(low_mem_row(1).substr(0, 6), " П►");
    EXPECT_EQ(low_mem_attr_row(1).substr(0, 4), "0E20");
    EXPECT_EQ(low_mem_attr_row(1, true).substr(0, 6), "001E02");
    EXPECT_EQ(low_mem_dump().substr(0, 8), "\n П►\n");
    low_cursor(30, -4);
    EXPECT_EQ(low_state().cur_row, 24);
    EXPECT_EQ(low_state().cur_col, 0);
}

}  // namespace
}  // namespace sver

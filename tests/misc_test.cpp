// SPDX-License-Identifier: MIT
// Messages, confirmations, tones and fatal reports in their screen form,
// and their stderr form before the screen exists.
#include "base/misc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/pend.h"
#include "test_util.h"
#include "ui/me.h"
#include "ui/misc_screen.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::dump_row;
using test::key;

const std::string TYPEANY = "Нажми любую клавишу для продолжения работы";
const std::string YN =
    "Нажми русскую 'Д' (ДА) - подтверждение,  'Н' (НЕТ) - отрицание,  ESC -  отмена";
// The second number of a pair is the duration, and it moves the simulated clock: the pair {2400,
// 600}, {4000, 450} accounts for 1050 of the 1250 checked in Tones.
const std::vector<LowMemTone> ERROR_TONE = {{1100, 20}, {700, 200}};
const std::vector<LowMemTone> ATTENTION_TONE = {{2400, 600}, {4000, 450}};

// n must not be negative: the cast would turn -1 into a huge length and the std::string
// constructor would throw.
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

class MiscTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        // The base fixture has to start the screen before me_grid can draw the frame on it. The
        // expected rows contain that frame, so a test that calls restart() and still expects
        // borders draws it again.
        ScreenTest::SetUp();
        me_grid();
    }
    // The functions under test take CP866, one byte per screen cell, while the literals here are
    // UTF-8. The temporary returned lives to the end of the full expression, so passing its
    // c_str() straight to a call is fine.
    std::string W(const char* utf8) { return cp866_from_utf8(utf8); }
};

TEST_F(MiscTest, HelpTexts) {
    EXPECT_EQ(cp866_to_utf8(Cp866View(typeany).str()), TYPEANY);
    EXPECT_EQ(cp866_to_utf8(Cp866View(yn).str()), YN);
}

TEST_F(MiscTest, YesNoAnswers) {
    struct Case {
        const char* what;
        // Letters are given by their Latin key: 'l' answers Д and 'y' answers Н, in either case.
        std::vector<unsigned> keys;
        int want;
        const char* echo;  // row 14 after the question
    } cases[] = {
        {"Д", {key('L')}, 1, "│ Закончить работу с программой ?  Да"},
        {"д", {key('l')}, 1, "│ Закончить работу с программой ?  Да"},
        {"Н", {key('Y')}, 0, "│ Закончить работу с программой ?  Нет"},
        {"н", {key('y')}, 0, "│ Закончить работу с программой ?  Нет"},
        {"Esc", {LOW_KEY_ESC}, 0, "│ Закончить работу с программой ?"},
        {"ignored keys",
         {key('q'), key('1'), key('d'), LOW_KEY_ENTER, LOW_KEY_UP, LOW_KEY_F1, 0x0084, key('l')},
         1,
         "│ Закончить работу с программой ?  Да"},
        {"F10 makes the letters Latin",
         {LOW_KEY_F10, key('l'), LOW_KEY_F9, key('y')},
         0,
         "│ Закончить работу с программой ?  Нет"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        for (unsigned k : c.keys) low_mem_keys({k});
        // Starts in Latin mode on purpose: 'l' still has to count as Д, so yes_no must switch to
        // Russian itself. In the F10 case the 'l' typed in Latin mode is passed over, and only
        // after F9 does 'y' answer.
        k_state().lat = 1;
        EXPECT_EQ(yes_no(W("Закончить работу с программой ?").c_str()), c.want);
        EXPECT_EQ(low_mem_keys_left(), 0);
        // The border is one cell but several bytes in UTF-8, so its whole byte length is cut off
        // before the trailing blanks are trimmed.
        std::string row = low_mem_row(14);
        row.erase(row.size() - std::string("│").size());
        EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.echo);
        EXPECT_TRUE(low_mem_tones().empty());
        EXPECT_EQ(sd_state().color, COLOR_HEAD);
        EXPECT_EQ(k_state().lat, 0);
        // Each wait for a key stores a dump of the screen; the first one shows the question and
        // its help before any key has changed them.
        const std::string& wait = low_mem_waits().front();
        EXPECT_EQ(dump_row(wait, 24), YN);
        // The 31 characters of the question fill columns 2 to 32, two blanks follow, and the
        // answer starts at column 35.
        EXPECT_EQ(dump_row(wait, 25), "cursor 14 35");
        // Esc and Н both return 0, so Esc is told apart by an echo that still ends in the question
        // mark.
        if (c.want == 0 && c.echo[std::string(c.echo).size() - 1] == '?') {
            EXPECT_EQ(low_mem_row(24), YN + blanks(2));  // Esc leaves the help
            EXPECT_EQ(low_state().cur_col, 35);
        } else {
            EXPECT_EQ(low_mem_row(24), blanks(80));
            EXPECT_EQ(low_state().cur_col, 38);  // hidden
        }
    }
}

// An empty prompt does not clear row 14: the answer goes to column 4 and "before" at column 10
// survives. rfind with position 0 is a test for a prefix.
TEST_F(MiscTest, YesNoWithAnEmptyPrompt) {
    sd_show(14, 10, 6, "before");
    low_mem_keys({key('l')});
    EXPECT_EQ(yes_no(""), 1);
    EXPECT_EQ(low_mem_row(14).rfind("│   Да    before ", 0), 0u);
    EXPECT_EQ(dump_row(low_mem_waits()[0], 25), "cursor 14 4");
    // No me_grid follows this restart, so the row expected below starts with a blank instead of
    // the border.
    restart();
    low_mem_keys({key('y')});
    EXPECT_EQ(yes_no(""), 0);
    EXPECT_EQ(low_mem_row(14).rfind("    Нет ", 0), 0u);
}

TEST_F(MiscTest, YesNoPromptInTheBoxInHeadColour) {
    sd_show(13, 1, 5, "stale");
    low_mem_keys({key('l')});
    yes_no(W("Вопрос").c_str());
    EXPECT_EQ(low_mem_row(13), "│" + blanks(78) + "│");
    // One digit per cell: 5 for the border in column 0, then 1 for the blank and the text after
    // it.
    EXPECT_EQ(low_mem_attr_row(14).substr(0, 14), "51111111111111");
}

struct MessCase {
    const char* what;
    void (*show)(const char*);
    std::vector<LowMemTone> tones;
    bool typed_ahead_dismisses;
    int colour_after;  // -1: the caller's
};

// Only mess is silent, and it takes a key typed ahead as its dismissal. The two that sound a tone
// throw such a key away first and then wait for a new one.
const MessCase MESS_CASES[] = {
    {"mess", mess, {}, true, 2},
    {"mess_err", mess_err, ERROR_TONE, false, -1},
    {"mess_attention", mess_attention, ATTENTION_TONE, false, 2},
};

TEST_F(MiscTest, MessagesWaitForOneKey) {
    for (const MessCase& c : MESS_CASES) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        sd_color(7);
        low_mem_keys_at(0, {key('a')});  // typed before the message
        low_mem_keys({LOW_KEY_F9, LOW_KEY_F1});
        c.show(W("Файл не найден").c_str());
        EXPECT_EQ(low_mem_tones(), c.tones);
        // For mess the early 'a' ends the wait and F9 and F1 stay queued. For the others 'a' is
        // discarded, F9 only changes the layout and F1 ends the wait, so nothing is left.
        EXPECT_EQ(low_mem_keys_left(), c.typed_ahead_dismisses ? 2 : 0);
        const std::string& wait = low_mem_waits().front();
        EXPECT_EQ(dump_row(wait, 14), "│ Файл не найден" + blanks(63) + "│");
        EXPECT_EQ(dump_row(wait, 24), TYPEANY);
        EXPECT_EQ(low_mem_row(14), "│ Файл не найден" + blanks(63) + "│");
        EXPECT_EQ(low_mem_row(24), blanks(80));
        EXPECT_EQ(sd_state().color, c.colour_after < 0 ? 7 : c.colour_after);
        // mess draws in COLOR_HEAD, while the other two draw in the colour the caller had set,
        // here 7. This is separate from the colour left behind afterwards.
        int text_colour = c.show == mess ? COLOR_HEAD : 7;
        EXPECT_EQ(low_vmem[14 * LOW_COLS + 2].attr, text_colour);
    }
}

// A row of the prompt box as a dump shows it: the border, a blank, the text
// from column 2, blanks up to the border.
std::string box_row(const std::string& text) {
    // The length is taken after conversion to CP866 because the UTF-8 size counts bytes, not
    // cells. The row is 1 + 1 + 77 + 1 = 80 cells, so text must not exceed 77 characters.
    return "│ " + text + blanks(77 - static_cast<int>(cp866_from_utf8(text).size())) + "│";
}

// A message longer than row 14 goes on at a blank on row 15, inside the
// frame; the next prompt blanks all of it.
TEST_F(MiscTest, LongMessagesWrapInsideTheBox) {
    const std::string x100(100, 'x');
    // Twelve words with their blanks take 72 cells and the thirteenth ends exactly at 77. The
    // blank at index 77 is dropped, row 15 starts at 78, and its last cell goes to the arrow,
    // leaving 76 for text.
    std::string words;  // 180 characters, a blank after every fifth
    for (int k = 0; k < 30; ++k) words += "слово ";
    struct Case {
        const char* what;
        std::string text;
        std::string row14, row15;  // the texts on the rows
    } cases[] = {
        {"the disk-full message",
         "Исправленный файл не записан (нет места на диске) - файл оставлен без изменений",
         "Исправленный файл не записан (нет места на диске) - файл оставлен без", "изменений"},
        {"the hard-link message and its file",
         "У файла несколько имен (жестких ссылок), он не изменен; исправленный текст в файле "
         "заметки.txt.tmp",
         "У файла несколько имен (жестких ссылок), он не изменен; исправленный текст в",
         "файле заметки.txt.tmp"},
        {"77 characters fill row 14",
         "Во входном файле слишком длинная строка - буду ее разрезать на более короткие",
         "Во входном файле слишком длинная строка - буду ее разрезать на более короткие", ""},
        {"a blank right after a full row", x100.substr(0, 77) + " yy", x100.substr(0, 77), "yy"},
        {"no blank: broken at the border", x100, x100.substr(0, 77), x100.substr(0, 23)},
        {"too long for two rows: cut with the arrow", words,
         cp866_to_utf8(W(words.c_str()).substr(0, 77)),
         cp866_to_utf8(W(words.c_str()).substr(78, 76)) + "→"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        // The blank dismisses the message and 'l' answers the question that follows. Keys queued
        // this way outlast the tone of mess_err, unlike those set for time 0.
        low_mem_keys({key(' '), key('l')});
        mess_err(W(c.text.c_str()).c_str());
        EXPECT_EQ(low_mem_row(13), box_row(""));
        EXPECT_EQ(low_mem_row(14), box_row(c.row14));
        EXPECT_EQ(low_mem_row(15), box_row(c.row15));
        // Row 16 is the frame line under the box; a text that wraps too far would overwrite it.
        EXPECT_EQ(low_mem_row(16).substr(0, 3), "├");
        // The question after it: nothing of the message is left.
        EXPECT_EQ(yes_no(W("Закончить работу с программой ?").c_str()), 1);
        EXPECT_EQ(low_mem_row(14), box_row("Закончить работу с программой ?  Да"));
        EXPECT_EQ(low_mem_row(15), box_row(""));
    }
}

// The answer of a long question follows its last row.
TEST_F(MiscTest, YesNoAfterALongQuestion) {
    // The cursor is placed before the answer is known, so there must be room for the longer "Нет":
    // 72 + 2 + 3 = 77 just fits, 73 does not and moves to row 15. With 120, 43 characters go to
    // row 15 and the cursor to 2 + 43 + 2 = 47.
    const std::string a72(72, 'a'), a73(73, 'a'), a120(120, 'a');
    struct Case {
        const char* what;
        std::string question;
        unsigned key;
        const char* cursor;
        std::string row14, row15;
    } cases[] = {
        {"72 characters: Нет ends at the border", a72, key('y'), "cursor 14 76", a72 + "  Нет", ""},
        {"73 characters: the answer on the row below", a73, key('y'), "cursor 15 2", a73, "Нет"},
        {"two rows: after the second", a120, key('l'), "cursor 15 47", a120.substr(0, 77),
         a120.substr(77) + "  Да"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        low_mem_keys({c.key});
        yes_no(c.question.c_str());
        EXPECT_EQ(dump_row(low_mem_waits().front(), 25), c.cursor);
        EXPECT_EQ(low_mem_row(14), box_row(c.row14));
        EXPECT_EQ(low_mem_row(15), box_row(c.row15));
    }
}

// As with an empty question, the box is not blanked, so a text already there stays readable while
// only the help row is added.
TEST_F(MiscTest, MessageWithAnEmptyTextLeavesThePromptBox) {
    sd_show(14, 2, 3, "old");
    low_mem_keys({key('x')});
    mess("");
    EXPECT_EQ(low_mem_row(14).rfind("│ old ", 0), 0u);
    EXPECT_EQ(dump_row(low_mem_waits()[0], 24), TYPEANY);
}

TEST_F(MiscTest, LayoutKeysDoNotEndAMessage) {
    low_mem_keys({LOW_KEY_F9, LOW_KEY_F10, LOW_KEY_ESC});
    mess(W("x").c_str());
    EXPECT_EQ(low_mem_keys_left(), 0);
    // F9 and F10 are each read and followed by another wait; Esc, the third key, ends the message.
    EXPECT_EQ(low_mem_waits().size(), 3u);
}

TEST_F(MiscTest, Tones) {
    sound_err();
    EXPECT_EQ(low_mem_tones(), ERROR_TONE);
    low_mem_reset();
    sound_att();
    EXPECT_EQ(low_mem_tones(), ATTENTION_TONE);
    EXPECT_EQ(low_mem_clock(), 600 + 450 + 200);
    low_mem_reset();
    mysleep(3);
    EXPECT_EQ(low_mem_clock(), 3000);
}

// The error tone lasts 20 + 200 = 220, so the key at 100 arrives while it sounds. It is kept,
// which means the keyboard is emptied before the tone and not after it.
TEST_F(MiscTest, TonesDiscardTypeAheadButNotLaterKeys) {
    low_mem_keys_at(0, {key('a')});
    low_mem_keys_at(100, {key('b')});  // typed while the tone sounds
    sound_err();
    EXPECT_EQ(low_mem_keys_left(), 1);
    EXPECT_TRUE(low_kbhit());
}

using MiscDeathTest = MiscTest;

TEST_F(MiscDeathTest, PostMortemWithATag) {
    // The dump has 25 rows counted from 0: 13 are skipped, the title is on row 13, the tag on row
    // 14 and a blank on row 15. Three error tones take 3 * 220 = 660 of the clock, and the other
    // 6000 is waiting.
    EXPECT_EXIT(post_mortem("sc4"), testing::ExitedWithCode(1),
                "low_mem: exit 1; the screen:\n([^\n]*\n){13}"
                "│ ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ +│\n"
                "│ sc4 +│\n"
                "│ +│\n"
                "([^\n]*\n){9}"
                "cursor 19 0\n"
                "tones: 1100/20 700/200 1100/20 700/200 1100/20 700/200\n"
                "clock 6660\n");
}

TEST_F(MiscDeathTest, PostMortemWithoutATag) {
    EXPECT_EXIT(post_mortem(""), testing::ExitedWithCode(1),
                "\n│ ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ +│\n│ +│\n");
}

// Colour 2 is set first to show that the report uses its own. The attributes are printed from an
// exit handler because post_mortem does not return; this works only while it leaves through a
// normal exit. Row 16 is the frame and keeps 05.
TEST_F(MiscDeathTest, PostMortemDrawsInColour13) {
    EXPECT_EXIT(
        {
            sd_color(2);
            std::atexit([] {
                std::fprintf(stderr, "attributes %02X %02X %02X\n",
                             low_vmem[13 * LOW_COLS + 2].attr, low_vmem[15 * LOW_COLS + 1].attr,
                             low_vmem[16 * LOW_COLS + 1].attr);
            });
            post_mortem("x");
        },
        testing::ExitedWithCode(1), "attributes 0D 0D 05");
}

// The frame drawn in SetUp is gone from row 4 down: the text stands alone on row 7, with 17 empty
// rows after it. The cursor stays where the caller put it, and the clock is 220 for the tone plus
// 5000.
TEST_F(MiscDeathTest, PostMortem1) {
    EXPECT_EXIT(
        {
            sd_poscur(14, 5);
            post_mortem1();
        },
        testing::ExitedWithCode(1),
        "low_mem: exit 1; the screen:\n([^\n]*\n){4}"
        "\n\n\n        СВОБОДНОЙ ОПЕРАТИВНОЙ ПАМЯТИ НЕДОСТАТОЧНО ДЛЯ РАБОТЫ ПРОГРАММЫ\n"
        "(\n){17}"
        "cursor 14 5\n"
        "tones: 1100/20 700/200\n"
        "clock 5220\n");
}

// Does not derive from ScreenTest, so no screen is started; the resets also drop what an earlier
// test in the same process left behind.
class MiscStderrTest : public ::testing::Test {
  protected:
    void SetUp() override {
        low_mem_reset();
        sd_reset();
    }
};

// Without a screen each text becomes one UTF-8 line on stderr and nothing waits for a key. yes_no
// cannot ask, so it returns 0, the same as a refusal.
TEST_F(MiscStderrTest, MessagesBeforeTheScreen) {
    testing::internal::CaptureStderr();
    mess_err(cp866_from_utf8("'Большой' словарь не найден").c_str());
    mess("a");
    mess_attention("b");
    EXPECT_EQ(yes_no("c"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "'Большой' словарь не найден\na\nb\nc\n");
    EXPECT_TRUE(low_mem_tones().empty());
    EXPECT_TRUE(low_mem_waits().empty());
}

using MiscStderrDeathTest = MiscStderrTest;

// The anchors make the pattern cover all of stderr, so a screen dump or a tone list would fail the
// test.
TEST_F(MiscStderrDeathTest, FatalReportsBeforeTheScreen) {
    EXPECT_EXIT(post_mortem("mn1"), testing::ExitedWithCode(1),
                "^ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ\nmn1\n$");
    EXPECT_EXIT(post_mortem1(), testing::ExitedWithCode(1),
                "^СВОБОДНОЙ ОПЕРАТИВНОЙ ПАМЯТИ НЕДОСТАТОЧНО ДЛЯ РАБОТЫ ПРОГРАММЫ\n$");
}

// A file being written when a fatal report ends the program is removed.
TEST_F(MiscStderrDeathTest, FatalReportsRemoveThePendingFiles) {
    test::TempDir dir;
    // Round 0 ends in post_mortem, which never returns, so post_mortem1 is reached only in round
    // 1.
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        const std::string name = dir.file("T.tmp");
        // Written anew each round, since the report of the round before has removed it. The file
        // is registered inside the death test, in the child process, and its removal is then
        // checked from the parent.
        test::write_file(name, "half");
        EXPECT_EXIT(
            {
                pend_add(name.c_str());
                if (which == 0) post_mortem("fl2");
                post_mortem1();
            },
            testing::ExitedWithCode(1), "");
        EXPECT_FALSE(std::filesystem::exists(name));
    }
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// Program entry: the resource directory, the screen start-up, the main menu loop with its end
// question, the closing screen, and the fatal ends of the start-up.
#include "start/mn.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/cp866.h"
#include "base/misc.h"
#include "cen_util.h"
#include "context/cx.h"
#include "dict/sch_w.h"
#include "scan/sch_s.h"
#include "screens.h"
#include "test_util.h"
#include "ui/me.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::dump_row;
using test::E;
using test::key;
using test::TempDir;

// After К and Д.
const char* const CLOSING_SCREEN =
    R"screen(┌───────────╜  " С Л О В О С В Е Р "  - Russian Spell checker     ╙────────────┐
│  Файл:                                                      Строка:          │
╞══════════════════════════════════s═v═e═r═════════════════════════════════════╡

                        " С  Л  О  В  О  С  В  Е  Р "
                                   ver. 1.0



















)screen";

// The stem file missing: the start-up texts and captions stay, the report
// is on rows 13 and 14.
const char* const CANNOT_OPEN_SCREEN =
    R"screen(┌───────────╜  " С Л О В О С В Е Р "  - Russian Spell checker     ╙────────────┐
│  Файл: notes.txt                                            Строка:          │
╞══════════════════════════════════s═v═e═r═════════════════════════════════════╡


                        " С  Л  О  В  О  С  В  Е  Р "

                                   ver. 1.0

                   З А Г Р У Ж А Е Т С Я   С Л О В А Р Ь


╞══════════════════════════════════════════════════════════════════════════════╡
│ ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ                                                  │
│ НЕ МОГУ ОТКРЫТЬ СЛОВАРИ                                                      │
│                                                                              │
├──────────────────────────────────────────────────────────────────────────────┤
│                                                                              │
│                           основа плюс окончание                              │
│                                                                              │
│                              (c) СЛОВОСВЕР 1.0 для терминала                 │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘


cursor 19 0
)screen";

// n must not be negative: the cast would turn -1 into the largest size, and the string constructor
// would throw.
std::string blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The left part of row 14 while the question stands. It is 33 characters wide, so the tests add 46
// blanks and the closing frame character to reach the 80 columns of a row.
const std::string END_QUESTION = "│ Закончить работу с программой ?";
// The tests send the Latin letter that shares a key with the Cyrillic one. Mind KEY_N below: 'y'
// sits on н, so here it answers no.
const unsigned KEY_K = key('r');  // к in the Russian layout of the menu
const unsigned KEY_D = key('l');  // д
const unsigned KEY_N = key('y');  // н

// Each test gets two fresh directories: res_ holds the dictionaries, and cwd_ is the current
// directory, where a test puts its texts, "sver.cfg" and "pers.dic". Keys are queued before run(),
// and the screens recorded at each wait for a key are compared after it.
class MnTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The recorded screens, the key queue and the drawing state are global and outlive a test,
        // so they are reset before anything is queued.
        low_mem_reset();
        sd_reset();
        // The stem дом and the ending а both carry 1, which makes дома a known word as well; the
        // check of "notes.txt" below relies on it. The writers return an empty string on success,
        // and a failed ASSERT here keeps the test body from running.
        ASSERT_EQ(test::write_dicts(res_.path(), {E("дом", {1}), E("не", {190})}, {E("а", {1})}),
                  "");
        ASSERT_EQ(test::write_cen(res_.path(), {E("кот", {1})}), "");
        // Points the program at res_, so that the run does not look for dictionaries beside the
        // test binary.
        test::set_resdir(res_.path());
    }
    void TearDown() override {
        // This happens once, at the end of a test. A test that calls run() in a loop has to call
        // sch_w_release itself between the runs.
        sch_w_release();
        sd_reset();
    }
    // Calls mn_run as main would. Without a file the count is 1, so the empty name in argv[1] is
    // not an argument. The strings are local arrays because argv needs writable characters; a file
    // name longer than 63 bytes would be cut short.
    int run(const char* file = nullptr) {
        char prog[] = "sver";
        char name[64];
        std::snprintf(name, sizeof name, "%s", file ? file : "");
        char* argv[] = {prog, name, nullptr};
        return mn_run(file ? 2 : 1, argv, OPT_SUGGEST_DEFAULT);
    }
    TempDir res_, cwd_;
    // Must stay below cwd_: members are built in the order they are declared, and this one needs
    // the path. They are destroyed in reverse, so in_ is gone before the directory it points to.
    test::ScopedChdir in_{cwd_.path()};
};

// The shortest full run: К picks the end in the menu and Д confirms it. That makes two waits for a
// key, the menu at index 0 and the question at index 1.
TEST_F(MnTest, StartsShowsTheMenuAndEnds) {
    low_mem_keys({KEY_K, KEY_D});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(low_mem_keys_left(), 0);
    // ASSERT and not EXPECT, since the lines below index the list and would read past its end if a
    // wait were missing.
    ASSERT_EQ(low_mem_waits().size(), 2u);
    EXPECT_EQ(low_mem_waits()[0], test::MAIN_MENU_SCREEN);
    EXPECT_EQ(dump_row(low_mem_waits()[1], 14), END_QUESTION + blanks(46) + "│");
    EXPECT_EQ(low_mem_dump(), CLOSING_SCREEN);
    // The closing text ends on row 5; the cursor is left below it, at the start of row 7, where
    // the shell prompt can follow.
    EXPECT_EQ(low_state().cur_row, 7);
    EXPECT_EQ(low_state().cur_col, 0);
    // The closing lines come in the heading colour the question left.
    EXPECT_EQ(low_vmem[4 * LOW_COLS + 24].attr, COLOR_HEAD);
    // Cells are counted row by row, so this is row 5, column 35: the "v" of "ver. 1.0". The line
    // above looks at row 4, column 24, the opening quote of the title.
    EXPECT_EQ(low_vmem[5 * LOW_COLS + 35].attr, COLOR_HEAD);
    EXPECT_TRUE(low_mem_tones().empty());
}

// Looks at the first screen shown, not at the first wait: by the time the menu waits for a key the
// loading text has been replaced.
TEST_F(MnTest, TheStartUpScreenIsShownBeforeTheDictionariesLoad) {
    low_mem_keys({KEY_K, KEY_D});
    EXPECT_EQ(run(), 0);
    ASSERT_FALSE(low_mem_shows().empty());
    const std::string& loading = low_mem_shows()[0];
    EXPECT_EQ(dump_row(loading, 9), blanks(19) + "З А Г Р У Ж А Е Т С Я   С Л О В А Р Ь");
    // While loading, the title is on row 5; the closing screen has it one row higher, on row 4.
    EXPECT_EQ(dump_row(loading, 5), blanks(24) + "\" С  Л  О  В  О  С  В  Е  Р \"");
    EXPECT_NE(dump_row(loading, 20).find("СЛОВОСВЕР"), std::string::npos);
}

TEST_F(MnTest, EscAlsoLeadsToTheEndQuestion) {
    low_mem_keys({LOW_KEY_ESC, KEY_D});
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_EQ(dump_row(low_mem_waits()[1], 14), END_QUESTION + blanks(46) + "│");
    // Row 1 with both fields empty: 8 characters of caption, 54 blanks, then "Строка:" with 10
    // blanks and the frame, 80 columns in all.
    EXPECT_EQ(dump_row(low_mem_dump(), 1), "│  Файл:" + blanks(54) + "Строка:          │");
}

// The four keys give four waits: menu, question, menu again, question again. Index 2 is therefore
// the menu after the refusal, and Esc with Д then ends the run.
TEST_F(MnTest, NoToTheEndQuestionEmptiesTheFieldsAndShowsTheMenuAgain) {
    low_mem_keys({KEY_K, KEY_N, LOW_KEY_ESC, KEY_D});
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(low_mem_waits().size(), 4u);
    const std::string& menu_again = low_mem_waits()[2];
    EXPECT_EQ(dump_row(menu_again, 1), "│  Файл:" + blanks(54) + "Строка:          │");
    // Row 14 held the question, so an empty row here shows that the refusal wiped it.
    EXPECT_EQ(dump_row(menu_again, 14), "│" + blanks(78) + "│");
    EXPECT_EQ(dump_row(menu_again, 18), dump_row(test::MAIN_MENU_SCREEN, 18));
    EXPECT_EQ(dump_row(menu_again, 24), dump_row(test::MAIN_MENU_SCREEN, 24));
}

// Each choice is made from a fresh menu, left with Esc, and followed by К and Д to end the run:
// menu, prompt, menu, question. Up needs no Enter after it; the file prompt is already there at
// the next wait.
TEST_F(MnTest, WordAndFileChoicesOpenTheirPrompts) {
    struct Case {
        const char* what;
        unsigned choice;
        std::string prompt;
        std::vector<LowMemTone> tones;  // Esc at the file prompt sounds the error tone
    } cases[] = {
        {"Enter on Файл", LOW_KEY_ENTER, "│ ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >", {{1100, 20}, {700, 200}}},
        {"Up", LOW_KEY_UP, "│ ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >", {{1100, 20}, {700, 200}}},
        {"Latin key c", key('c'), "│ СЛОВО: ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the waits and tones of the previous case; otherwise the counts and indexes below
        // would take in the earlier run.
        low_mem_reset();
        low_mem_keys({c.choice, LOW_KEY_ESC, KEY_K, KEY_D});
        EXPECT_EQ(run(), 0);
        ASSERT_EQ(low_mem_waits().size(), 4u);
        const std::string& prompt = low_mem_waits()[1];
        // size() counts UTF-8 bytes, not columns. That is right for substr, because both strings
        // are UTF-8 and a matching row is cut at the same character.
        EXPECT_EQ(dump_row(prompt, 14).substr(0, c.prompt.size()), c.prompt);
        // Back in the menu with the prompt box empty.
        EXPECT_EQ(dump_row(low_mem_waits()[2], 14), "│" + blanks(78) + "│");
        EXPECT_EQ(dump_row(low_mem_waits()[2], 18), dump_row(test::MAIN_MENU_SCREEN, 18));
        EXPECT_EQ(low_mem_tones(), c.tones);
        sch_w_release();
    }
}

// Both words are known, so the check asks for no key and the first wait is already the main menu.
// The file must keep its bytes, and with nothing changed no "notes.bak" may appear.
TEST_F(MnTest, CommandLineFileIsCheckedBeforeTheMenu) {
    test::write_file(cwd_.file("notes.txt"), cp866_from_utf8("дом дома\r\n"));
    low_mem_keys({KEY_K, KEY_D});
    EXPECT_EQ(run("notes.txt"), 0);
    ASSERT_EQ(low_mem_waits().size(), 2u);
    // The check ran to its end without a question, and the menu follows with
    // the fields empty.
    EXPECT_EQ(low_mem_waits()[0], test::MAIN_MENU_SCREEN);
    EXPECT_EQ(test::read_file(cwd_.file("notes.txt")), cp866_from_utf8("дом дома\r\n"));
    EXPECT_FALSE(std::filesystem::exists(cwd_.file("notes.bak")));
}

// котт is not in the dictionaries, so the check stops. The four waits are the error menu, the main
// menu, the end question and the save question, and Д is pressed at three of them with three
// meanings: add, end, save.
TEST_F(MnTest, WordAddedDuringACheckIsSavedOnRequest) {
    test::write_file(cwd_.file("notes.txt"), cp866_from_utf8("дом котт\r\n"));
    const unsigned add = key('l');  // Д of the error menu
    low_mem_keys({add, KEY_K, KEY_D, KEY_D});
    EXPECT_EQ(run("notes.txt"), 0);
    EXPECT_EQ(low_mem_keys_left(), 0);
    ASSERT_EQ(low_mem_waits().size(), 4u);
    EXPECT_NE(dump_row(low_mem_waits()[3], 14).find("персональный словарь?"), std::string::npos);
    // No "pers.dic" here: the word goes to the user's own dictionary, and
    // the shipped one beside the program stays as it was.
    EXPECT_EQ(test::read_file(sch_s_user_dic()), cp866_from_utf8("котт\r\n"));
    EXPECT_FALSE(std::filesystem::exists(cwd_.file("pers.dic")));
    EXPECT_EQ(test::read_file(res_.file("pers.dic")), "");
    // Adding a word accepts it as it stands, so the text itself is not rewritten.
    EXPECT_EQ(test::read_file(cwd_.file("notes.txt")), cp866_from_utf8("дом котт\r\n"));
}

// The blank dismisses the message, Esc leaves the file prompt that follows, and К with Д end the
// run. A file that cannot be opened is thus no reason to stop the program: it still returns 0.
TEST_F(MnTest, CommandLineFileThatCannotBeOpenedLeadsToThePrompt) {
    low_mem_keys({key(' '), LOW_KEY_ESC, KEY_K, KEY_D});
    EXPECT_EQ(run("missing.txt"), 0);
    ASSERT_EQ(low_mem_waits().size(), 4u);
    EXPECT_EQ(dump_row(low_mem_waits()[0], 14), "│ Не могу открыть этот файл" + blanks(52) + "│");
    const std::string prompt = "│ ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >";
    EXPECT_EQ(dump_row(low_mem_waits()[1], 14).substr(0, prompt.size()), prompt);
}

// A word added for good during the run, as "Добавить" does.
void add_a_word() {
    ADD_SCH('a', cp866("кот").data());
}

// Here "pers.dic" exists in the current directory, so a saved word goes there and not to the
// user's own dictionary. The save question comes third, after the menu and the confirmed end
// question.
TEST_F(MnTest, SaveQuestionWhenWordsWereAdded) {
    const std::string SAVE_QUESTION =
        "│ Записать на диск пополненный за время сеанса персональный словарь?";
    struct Case {
        const char* what;
        unsigned answer;
        std::string pers_after;  // "pers.dic" of the current directory
    } cases[] = {
        {"yes writes it here", KEY_D, cp866_from_utf8("дом\r\nкот\r\n")},
        {"no leaves it", KEY_N, cp866_from_utf8("дом\r\n")},
        {"Esc is no", LOW_KEY_ESC, cp866_from_utf8("дом\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        low_mem_reset();
        // Written anew for each case, since the "yes" case leaves кот in it and the later ones
        // expect дом alone.
        test::write_file(cwd_.file("pers.dic"), cp866_from_utf8("дом\r\n"));
        // The word is added at the first wait, when the menu is up and the dictionaries are
        // loaded. Before run() there would be no loaded list to add it to.
        low_mem_on_next_wait(add_a_word);
        low_mem_keys({KEY_K, KEY_D, c.answer});
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(low_mem_keys_left(), 0);
        ASSERT_EQ(low_mem_waits().size(), 3u);
        const std::string& asked = low_mem_waits()[2];
        EXPECT_EQ(dump_row(asked, 14), SAVE_QUESTION + blanks(11) + "│");
        EXPECT_EQ(dump_row(asked, 24), dump_row(low_mem_waits()[1], 24));
        // Index 25 is the line after the 25 screen rows, which gives the cursor. The question
        // fills columns 0 to 67 of row 14, and the cursor waits at column 70.
        EXPECT_EQ(dump_row(asked, 25), "cursor 14 70");
        EXPECT_EQ(test::read_file(cwd_.file("pers.dic")), c.pers_after);
        EXPECT_EQ(test::read_file(res_.file("pers.dic")), "");
        // The closing screen follows whatever the answer.
        EXPECT_EQ(low_mem_dump(), CLOSING_SCREEN);
        EXPECT_EQ(low_vmem[4 * LOW_COLS + 24].attr, COLOR_HEAD);
        sch_w_release();
    }
}

TEST_F(MnTest, ColoursFromTheConfigurationFile) {
    test::write_file(cwd_.file("sver.cfg"), "7 112");
    low_mem_keys({KEY_K, KEY_D});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(low_vmem[0].attr, 112);                          // the frame
    // Column 9 is where a file name begins, after the frame, two blanks, "Файл:" and one more
    // blank; nine columns are as many as "notes.txt" takes.
    EXPECT_EQ(low_mem_attr_row(1).substr(9, 9), "111111111");  // the file name
}

// The checks beyond the dictionary of the interactive check: --check, else
// the checks line of sver.cfg, else none.
TEST_F(MnTest, ChecksFromTheCommandLineOrTheConfigurationFile) {
    // given is the last argument of mn_run, and -1 means that no --check was on the command line.
    // Zero is a real answer: with "checks = all" in the file and 0 given, the result is 0. An
    // unknown name in the file turns nothing on and does not stop the start.
    struct {
        const char* cfg;
        int given;
        unsigned want;
    } cases[] = {
        {"", -1, 0},
        {"checks = doubled, layout\n", -1, CX_DOUBLED | CX_LAYOUT},
        {"checks = doubled\n", CX_TSYA, CX_TSYA},
        {"checks = all\n", 0, 0},
        {"checks = spelling\n", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg);
        low_mem_reset();
        sd_reset();
        // A value left over on purpose: if mn_run did not set the variable, even the cases that
        // want 0 would fail.
        cx_interactive = 99;
        test::write_file(cwd_.file("sver.cfg"), c.cfg);
        low_mem_keys({KEY_K, KEY_D});
        char prog[] = "sver";
        // mn_run is called directly because run() has no way to pass the checks on.
        char* argv[] = {prog, nullptr};
        EXPECT_EQ(mn_run(1, argv, OPT_SUGGEST_DEFAULT, c.given), 0);
        EXPECT_EQ(cx_interactive, c.want);
        sch_w_release();
    }
    // The variable is global and TearDown does not reset it, so it is put back for the tests that
    // follow.
    cx_interactive = 0;
}

// Calls manifest() by itself, after sd_init(), so no dictionaries, menu or keys take part.
TEST_F(MnTest, Manifest) {
    sd_init();
    manifest();
    EXPECT_EQ(low_mem_row(14), blanks(23) + "Орфографический контроль текста" + blanks(26));
    EXPECT_EQ(low_mem_row(18), blanks(28) + "основа плюс окончание" + blanks(31));
    // The widths add up only while SVER_VERSION has three characters, as in 1.0: 31 blanks, 31
    // characters of text and 18 blanks make 80. A longer version needs new numbers here and in the
    // colour row below.
    EXPECT_EQ(low_mem_row(20),
              blanks(31) + "(c) СЛОВОСВЕР " SVER_VERSION " для терминала" + blanks(18));
    // One attribute character stands for each column. The slice starts one column before the text
    // and ends one after it: 1 + 31 + 1 = 33, so a colour that spills over either edge is caught.
    EXPECT_EQ(low_mem_attr_row(14).substr(22, 33), "7" + std::string(31, '2') + "7");
    EXPECT_EQ(low_mem_attr_row(18).substr(27, 23), "7" + std::string(21, '2') + "7");
    // The name is in two colours: after the four columns of "(c) " come four for СЛОВ and five for
    // ОСВЕР, and the other 18 are back in the first colour.
    EXPECT_EQ(low_mem_attr_row(20).substr(30, 33), "7AAAAFFFFDDDDDAAAAAAAAAAAAAAAAAA7");
    EXPECT_EQ(sd_state().color, 13);
}

// In a child about to end: says whether the screen and cursor are `want`.
const char* screen_wanted;
// Compares inside the child, because the parent sees only its exit code and stderr, not its screen
// memory. A match prints one fixed line for the pattern to find; a difference prints the whole
// screen, so the failure shows it.
void report_screen() {
    std::string now = low_mem_dump() + "cursor " + std::to_string(low_state().cur_row) + " " +
                      std::to_string(low_state().cur_col) + "\n";
    std::fputs(now == screen_wanted ? "screen as expected\n" : ("screen differs:\n" + now).c_str(),
               stderr);
}

using MnDeathTest = MnTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has a second name.
TEST_F(MnDeathTest, StemFileMissing) {
    std::remove(res_.file("sver5.dic").c_str());
    // Set before the child is started, so that the child has it too.
    screen_wanted = CANNOT_OPEN_SCREEN;
    // The handler is registered inside the statement, so only the child reports. It runs at exit,
    // when the fatal report is already on the screen.
    EXPECT_EXIT(
        {
            std::atexit(report_screen);
            run("notes.txt");
        },
        testing::ExitedWithCode(1), "screen as expected");
}

TEST_F(MnDeathTest, EndingFileOrPersonalDictionaryMissing) {
    std::remove(res_.file("sver5.eee").c_str());
    // The blanks before the frame are matched with " +", so the pattern does not depend on the
    // width of the box.
    EXPECT_EXIT(run(), testing::ExitedWithCode(1), "\n│ НЕ МОГУ ОТКРЫТЬ СЛОВАРИ +│\n");
}

// The report keeps its text; one line on stderr, below the screen once the
// terminal is restored, names the file and why.
TEST_F(MnDeathTest, TheReportNamesTheFileAndWhy) {
    std::remove(res_.file("sver5.eee").c_str());
    // A directory under the file's name exists and can be found, yet is no dictionary; this tells
    // "wrong kind" apart from "missing".
    ASSERT_EQ(::mkdir(res_.file("sver5.eee").c_str(), 0700), 0);
    EXPECT_EXIT(run(), testing::ExitedWithCode(1),
                "sver5.eee: a directory, not a regular file\n(.|\n)*НЕ МОГУ ОТКРЫТЬ СЛОВАРИ");
    // A "pers.dic" here that cannot be used stops the start: it is never
    // passed over for the one beside the program, and never saved over.
    ::rmdir(res_.file("sver5.eee").c_str());
    // Puts the ending file back, so that "pers.dic" is the one thing wrong in the second half. The
    // directory had to go first, as no file can be created over it.
    ASSERT_EQ(test::write_dicts(res_.path(), {E("дом", {1}), E("не", {190})}, {E("а", {1})}), "");
    // A plain open of a FIFO for reading waits until somebody writes, so a start that opened the
    // file before looking at its kind would hang here instead of ending.
    ASSERT_EQ(::mkfifo(cwd_.file("pers.dic").c_str(), 0600), 0);
    // The "^" requires the line to come first on stderr and the name to stand without a directory,
    // which marks it as the file of the current one.
    EXPECT_EXIT(run(), testing::ExitedWithCode(1),
                "^pers.dic: a FIFO, not a regular file\n(.|\n)*НЕ МОГУ ОТКРЫТЬ СЛОВАРИ");
}

TEST_F(MnDeathTest, NoMemoryForTheDictionaries) {
    // The limit is set inside the child and ends with it; set in the parent, it would starve the
    // tests that follow.
    EXPECT_EXIT(
        {
            misc_set_budget(1000);
            run();
        },
        testing::ExitedWithCode(1),
        "\n        СВОБОДНОЙ ОПЕРАТИВНОЙ ПАМЯТИ НЕДОСТАТОЧНО ДЛЯ РАБОТЫ ПРОГРАММЫ\n");
}

TEST(MnResdirTest, DirectoryOfTheProgramPath) {
    struct Case {
        const char* path;
        const char* want;
    } cases[] = {
        {"C:\\DIR\\PROG.EXE", "C:\\DIR\\"},
        {"C:\\PROG.EXE", "C:\\"},
        {"", ""},
        {"/usr/lib/sver/sver", "/usr/lib/sver/"},
        {"/sver", "/"},
        {"/opt/a:b/sver", "/opt/a:b/"},  // a colon inside a directory name
        {"/opt/x/s:ver", "/opt/x/"},     // and inside the program's own name
        {"sver", "sver"},                // no directory given: the path stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mn_resdir(c.path), c.want);
    }
}

TEST(MnResdirDeathTest, DrivePathWithoutDirectoryIsFatal) {
    // A drive letter with no backslash after it names no directory that could be cut out. Unlike
    // the bare "sver" above, which is returned as it is, this ends the program with code 1.
    EXPECT_EXIT(mn_resdir("C:PROG.EXE"), testing::ExitedWithCode(1), "mn1");
}

TEST(MnResdirTest, OwnPathIsAbsolute) {
    std::string p = mn_program_path("ignored");
    // Needed before the last line: mn_resdir of an empty path is empty, and back() of an empty
    // string is undefined.
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p[0], '/');
    EXPECT_EQ(mn_resdir(p).back(), '/');
}

}  // namespace
}  // namespace sver

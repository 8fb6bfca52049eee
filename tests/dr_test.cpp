// SPDX-License-Identifier: MIT
// File chooser on temporary directory trees: the order of the list, the grid
// and its scrolling, moving between directories, names the screen cannot
// show whole, the limits of the list, directories that cannot be entered,
// and the fatal checks.
#include "ui/dr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/misc.h"
#include "test_util.h"
#include "ui/me.h"
#include "ui_test_util.h"

namespace sver {
namespace {

namespace fs = std::filesystem;
using test::dump_row;
using test::key;

// Tests compare the whole tone log with this pair, so an error that sounds twice fails as surely
// as one that stays silent.
const std::vector<LowMemTone> ERROR_TONE = {{1100, 20}, {700, 200}};
const std::string HELP = "Выбери файл и нажми Enter (или ESC - отмена)";

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// A screen row of grid cells as a dump shows it (UTF-8, trailing blanks cut).
std::string grid_row(const std::vector<std::string>& cells) {
    // Cells start at column 3 and take 14 columns each with one blank between, so a full row of
    // five ends before column 77 (3 + 5 * 14 + 4).
    std::string row = blanks(3);
    for (std::size_t j = 0; j < cells.size(); ++j) {
        std::string cell = " " + cells[j];
        // The padding is counted on the CP866 form, where a byte is a column; Cyrillic in UTF-8
        // takes two bytes a letter. " a.txt" is 6 wide and gets 8 blanks. A name may be at most 13
        // columns, or the unsigned difference wraps.
        row += cell + blanks(14 - cp866_from_utf8(cell).size()) + (j + 1 < cells.size() ? " " : "");
    }
    // For a row of nothing but blanks the search gives npos, and npos + 1 is 0, so the whole row
    // is erased and equals the "" of an empty dump row.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// The path row: the path centred as the chooser places it.
std::string path_row(const std::string& path) {
    int n = static_cast<int>(cp866_from_utf8(path).size());
    // For "/" this is (80 - 1) / 2 - 1 = 38. From 79 columns on it falls below 0 and is held at 0.
    // Paths over 80 columns are shown cut and cannot be checked with this helper.
    int col = (80 - n) / 2 - 1;
    return blanks(static_cast<std::size_t>(col < 0 ? 0 : col)) + path;
}

std::string cwd() {
    return fs::current_path().string();
}

// Each test runs with its own temporary directory as the current one, because the chooser lists
// and changes the current directory of the process. Tests queue keys through choose() and then
// look at the screens kept at each wait.
class DrTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        saved_ = cwd();
        // The current directory is reported with symbolic links resolved, so the root is resolved
        // too; otherwise comparing cwd() with root_ would fail where the temporary path goes
        // through a link.
        root_ = fs::canonical(tmp_.path()).string();
        fs::current_path(root_);
        me_grid();
        sd_color(COLOR_TEXT);
    }
    void TearDown() override {
        // Leaves the temporary tree before tmp_ is destroyed, and gives the next test a current
        // directory that still exists.
        fs::current_path(saved_);
        // Takes back the allocation failure that NoWorkingStorage asks for, so that it cannot
        // reach a later test.
        misc_fail_alloc_after(0);
        ScreenTest::TearDown();
    }
    // Names are relative to the current directory unless `in` says otherwise, so a test that
    // changes directory must do so before it calls this.
    void files(const std::vector<std::string>& names, const std::string& in = ".") {
        for (const auto& n : names) test::write_file(in + "/" + n, "x");
    }
    void dirs(const std::vector<std::string>& names) {
        // Missing parents are made as well, so "sub/deeper" needs no separate "sub".
        for (const auto& n : names) fs::create_directories(n);
    }
    // Numbered names: prefix000, prefix001, ...
    static std::vector<std::string> numbered(const std::string& prefix, int n, int digits = 3) {
        std::vector<std::string> v;
        for (int k = 0; k < n; ++k) {
            std::string d = std::to_string(k);
            // Zero padding makes the byte order equal the numeric order (f009 before f010), on
            // which the expected lists rely. A number longer than `digits` would make the unsigned
            // difference wrap.
            v.push_back(prefix + std::string(static_cast<std::size_t>(digits) - d.size(), '0') + d);
        }
        return v;
    }
    // dir_1 with `keys`; the chosen name in `chosen`.
    DrPick choose(const std::vector<unsigned>& keys) {
        // All keys are queued before the chooser starts, so the list must hold everything up to
        // the key that ends it, including a key for each message it shows.
        for (unsigned k : keys) low_mem_keys({k});
        char name[DR_NAME_SIZE] = {};
        // Measured around the call, so cancelled and failed calls are checked for a leak just as
        // successful ones are.
        long free_before = misc_coreleft();
        DrPick r = dir_1(name);
        EXPECT_EQ(misc_coreleft(), free_before);  // the working storage is given back
        chosen = name;
        // A key left over means that the chooser ended earlier than the test meant it to.
        EXPECT_EQ(low_mem_keys_left(), 0);
        return r;
    }
    // The screen as it stood when the chooser waited for key k, counted from 0: wait 0 comes
    // before any key, wait 1 shows the effect of the first. The count begins anew after restart().
    // An index past the last wait throws.
    const std::string& at_wait(std::size_t k) { return low_mem_waits().at(k); }

    test::TempDir tmp_;
    std::string saved_, root_, chosen;
};

TEST_F(DrTest, FilesThenDirectoriesThenTheParent) {
    // Of the entries made here, the hidden ones, the broken link and the FIFO must not be listed.
    // Links that work are listed as what they lead to: "link" among the files, "dlink/" among the
    // directories.
    files({"b.txt", "a.txt", "C.TXT", ".hidden"});
    dirs({"zdir", "adir", ".hdir"});
    fs::create_symlink("a.txt", "link");
    fs::create_symlink("nowhere", "broken");
    fs::create_directory_symlink("adir", "dlink");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    EXPECT_EQ(choose({LOW_KEY_RIGHT, LOW_KEY_ENTER}), DR_CHOSEN);
    EXPECT_EQ(chosen, "a.txt");
    EXPECT_EQ(cwd(), root_);

    // A reference into the log of waits, so it must not be used after a restart().
    const std::string& first = at_wait(0);
    EXPECT_EQ(dump_row(first, 3), "");
    EXPECT_EQ(dump_row(first, 4), path_row(root_));
    EXPECT_EQ(dump_row(first, 5), grid_row({"C.TXT", "a.txt", "b.txt", "link", "adir/"}));
    EXPECT_EQ(dump_row(first, 6), grid_row({"dlink/", "zdir/", "../"}));
    EXPECT_EQ(dump_row(first, 7), "");
    EXPECT_EQ(dump_row(first, 14), "│" + blanks(78) + "│");
    EXPECT_EQ(dump_row(first, 24), HELP);
    EXPECT_EQ(dump_row(first, 25), "cursor 0 38");
    // After the choice the text window is blank, the help line stays.
    for (int r = 3; r <= 11; ++r) EXPECT_EQ(low_mem_row(r), blanks(80)) << r;
    EXPECT_EQ(low_mem_row(24).substr(0, HELP.size()), HELP);
    EXPECT_EQ(sd_state().color, COLOR_DIR);
}

TEST_F(DrTest, Colours) {
    files({"a.txt", "b.txt"});
    // The colours are checked inside the first wait, while the list is on the screen; once
    // choose() returns, the chooser has already ended.
    low_mem_on_next_wait([] {
        // The path in COLOR_DIR0; the current entry inverse, the others in
        // COLOR_DIR on the rows blanked in COLOR_DIR.
        std::string path = low_mem_attr_row(4, true);
        // The attribute row has two hex digits for each column, so column n of the text is at 2 *
        // n. The path is absolute, so its first '/' is where it begins.
        std::size_t first = low_mem_row(4).find('/');
        EXPECT_EQ(path.substr(2 * first, 2), "03");
        std::string cells;
        // The inverse bar covers the full 14 columns of the cell, with its blanks; the next 15 are
        // the gap and the second cell. From column 3 that makes offset 6 and 2 * 29 = 58 digits.
        for (int k = 0; k < 14; ++k) cells += "60";
        for (int k = 0; k < 15; ++k) cells += "06";
        EXPECT_EQ(low_mem_attr_row(5, true).substr(6, 58), cells);
    });
    EXPECT_EQ(choose({LOW_KEY_ESC}), DR_CANCELLED);
}

TEST_F(DrTest, TwelveEntries) {
    files(numbered("f", 11, 2));  // f00..f10 and the parent
    // Entry 8 is in the second row of five; Down would lead to 13, past the last entry 11, so the
    // current entry stays.
    std::vector<unsigned> right8(8, LOW_KEY_RIGHT);
    right8.insert(right8.end(), {LOW_KEY_DOWN, LOW_KEY_ENTER});
    EXPECT_EQ(choose(right8), DR_CHOSEN);
    EXPECT_EQ(chosen, "f08");  // Down from 8 does nothing

    // The files and the current directory outlive restart(), so the same list is read again.
    restart();
    std::vector<unsigned> right6(6, LOW_KEY_RIGHT);
    right6.insert(right6.end(), {LOW_KEY_DOWN, LOW_KEY_LEFT, LOW_KEY_ENTER});
    EXPECT_EQ(choose(right6), DR_CHOSEN);
    EXPECT_EQ(chosen, "f10");  // Down from 6 went to 11

    restart();
    // Home makes the result independent of where the page keys led: for them the test only shows
    // that they are accepted without a tone. Left at entry 0 stays there.
    EXPECT_EQ(choose({LOW_KEY_END, LOW_KEY_UP, LOW_KEY_PGUP, LOW_KEY_PGUP, LOW_KEY_PGDN,
                      LOW_KEY_RIGHT, LOW_KEY_HOME, LOW_KEY_LEFT, LOW_KEY_ENTER}),
              1);
    EXPECT_EQ(chosen, "f00");
    EXPECT_TRUE(low_mem_tones().empty());
}

TEST_F(DrTest, FortyEntriesScroll) {
    // Forty entries make eight rows of five, of which six fit on the screen.
    files(numbered("f", 39, 2));  // entries 0-38 and the parent at 39
    auto names = [](int from) {
        std::vector<std::string> v;
        for (int k = from; k < from + 5; ++k)
            v.push_back(k == 39 ? "../" : (k < 10 ? "f0" : "f") + std::to_string(k));
        return v;
    };
    std::vector<unsigned> keys(6, LOW_KEY_DOWN);  // to entry 30, grid row 6
    keys.insert(keys.end(), 4, LOW_KEY_RIGHT);    // 34
    // Each Up takes 5 away: 29, 24, 19, 14, 9, 4. Entry 9 is in row 1, still at the top of the
    // window; only entry 4, in row 0, makes it scroll back.
    keys.insert(keys.end(), 6, LOW_KEY_UP);       // 4
    keys.push_back(LOW_KEY_ENTER);
    EXPECT_EQ(choose(keys), DR_CHOSEN);
    EXPECT_EQ(chosen, "f04");
    EXPECT_EQ(dump_row(at_wait(0), 5), grid_row({"f00", "f01", "f02", "f03", "f04"}));
    EXPECT_EQ(dump_row(at_wait(0), 10), grid_row(names(25)));
    // At entry 30: grid rows 1-6.
    EXPECT_EQ(dump_row(at_wait(6), 5), grid_row(names(5)));
    EXPECT_EQ(dump_row(at_wait(6), 10), grid_row(names(30)));
    EXPECT_EQ(dump_row(at_wait(6), 11), "");
    // Back up to entry 9 the rows stay; at entry 4 rows 0-5 again.
    EXPECT_EQ(dump_row(at_wait(15), 5), grid_row(names(5)));
    EXPECT_EQ(dump_row(at_wait(16), 5), grid_row({"f00", "f01", "f02", "f03", "f04"}));
    EXPECT_EQ(dump_row(at_wait(16), 10), grid_row(names(25)));
    // End shows the last row at the bottom.
    restart();
    EXPECT_EQ(choose({LOW_KEY_END, LOW_KEY_ESC}), DR_CANCELLED);
    // Entry 39 is in row 7, so the window holds rows 2 to 7 and its top row begins with entry 10.
    EXPECT_EQ(dump_row(at_wait(1), 10), grid_row({"f35", "f36", "f37", "f38", "../"}));
    EXPECT_EQ(dump_row(at_wait(1), 5), grid_row(names(10)));
}

TEST_F(DrTest, EnteringAndLeavingADirectory) {
    files({"top.txt"});
    dirs({"sub"});
    files({"inner.txt"}, "sub");
    EXPECT_EQ(choose({LOW_KEY_RIGHT, LOW_KEY_ENTER, LOW_KEY_RIGHT, LOW_KEY_ENTER, LOW_KEY_ENTER}),
              1);
    EXPECT_EQ(chosen, "top.txt");
    EXPECT_EQ(cwd(), root_);
    // One wait for each of the five keys: 0 and 1 in the root, 2 and 3 in sub, 4 back in the root.
    // There the first entry is current again, so the last Enter takes top.txt.
    ASSERT_EQ(low_mem_waits().size(), 5u);
    EXPECT_EQ(dump_row(at_wait(2), 4), path_row(root_ + "/sub"));
    EXPECT_EQ(dump_row(at_wait(2), 5), grid_row({"inner.txt", "../"}));
    EXPECT_EQ(dump_row(at_wait(4), 4), path_row(root_));
    EXPECT_EQ(dump_row(at_wait(4), 5), grid_row({"top.txt", "sub/", "../"}));
}

TEST_F(DrTest, EscLeavesTheDirectoryWhereTheUserMovedIt) {
    dirs({"sub/deeper"});
    // With no files the first entry is a directory, so Enter alone goes down, first to sub and
    // then to deeper.
    EXPECT_EQ(choose({LOW_KEY_ENTER, LOW_KEY_ENTER, LOW_KEY_ESC}), DR_CANCELLED);
    EXPECT_EQ(cwd(), root_ + "/sub/deeper");
    EXPECT_TRUE(low_mem_tones().empty());
    // The next call starts there, with the first entry current.
    restart();
    // The list there is only "../", so Enter goes up one level.
    EXPECT_EQ(choose({LOW_KEY_ENTER, LOW_KEY_ESC}), DR_CANCELLED);
    EXPECT_EQ(cwd(), root_ + "/sub");
}

TEST_F(DrTest, NamesTheScreenCannotShowWholeAreReturnedWhole) {
    const std::string long_name = "очень_длинное_имя_файла.txt";
    // Neither ï nor € exists in CP866, so both are shown as '?'.
    const std::string foreign = "naïve€.txt";
    // Not valid UTF-8: each of the two bytes is shown as '?'. The dot also ends the hex escape,
    // which would swallow a hex digit put there.
    const std::string bad = "\xFF\xFE.bin";
    const std::string long_dir = "каталог_с_длинным_именем";
    files({long_name, foreign, bad, "exactly12.tx"});
    dirs({long_dir, "eleven_char"});
    // Sorted by their CP866 forms: "??.bin", "exactly12.tx", "na?ve?.txt",
    // then the Cyrillic name.
    EXPECT_EQ(choose({LOW_KEY_END, LOW_KEY_LEFT, LOW_KEY_LEFT, LOW_KEY_LEFT, LOW_KEY_ENTER}),
              DR_CHOSEN);
    // End is entry 6, the parent, and three steps left is entry 3. The name comes back in its own
    // bytes, not in the cut form on the screen.
    EXPECT_EQ(chosen, long_name);
    EXPECT_EQ(dump_row(at_wait(0), 5),
              grid_row({"??.bin", "exactly12.tx", "na?ve?.txt", "очень_длинн→", "eleven_char/"}));
    // A name has 12 columns. A longer file name shows 11 and an arrow; a directory gives one
    // column to its '/', so 10 and an arrow. "exactly12.tx" and "eleven_char/" just fit.
    EXPECT_EQ(dump_row(at_wait(0), 6), grid_row({"каталог_с_→/", "../"}));
    for (const auto& [keys, want] : std::vector<std::pair<std::vector<unsigned>, std::string>>{
             {{LOW_KEY_ENTER}, bad}, {{LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_ENTER}, foreign}}) {
        restart();
        EXPECT_EQ(choose(keys), DR_CHOSEN);
        EXPECT_EQ(chosen, want);
        // Opens the way from the screen form back to the disk: a name with '?' in it would not
        // exist.
        EXPECT_TRUE(fs::exists(chosen));
    }
    restart();
    // Down from entry 0 leads to entry 5, the long directory, which has to be entered by its whole
    // name.
    EXPECT_EQ(choose({LOW_KEY_DOWN, LOW_KEY_ENTER, LOW_KEY_ESC}), DR_CANCELLED);
    EXPECT_EQ(cwd(), root_ + "/" + long_dir);
}

TEST_F(DrTest, ALongPathShowsItsEnd) {
    std::string deep = root_;
    while (cp866_from_utf8(deep).size() <= 80) deep += "/каталог";
    fs::create_directories(deep);
    fs::current_path(deep);
    EXPECT_EQ(choose({LOW_KEY_ESC}), DR_CANCELLED);
    std::string shown = cp866_from_utf8(deep);
    // Cut in CP866, where a byte is a column, and only then turned to UTF-8, so no letter is
    // split. The arrow and 79 columns fill the row of 80.
    EXPECT_EQ(dump_row(at_wait(0), 4), "→" + cp866_to_utf8(shown.substr(shown.size() - 79)));
}

TEST_F(DrTest, AnEmptyDirectoryListsOnlyTheParent) {
    EXPECT_EQ(choose({LOW_KEY_RIGHT, LOW_KEY_DOWN, LOW_KEY_END, LOW_KEY_ESC}), DR_CANCELLED);
    EXPECT_EQ(dump_row(at_wait(0), 5), grid_row({"../"}));
    EXPECT_EQ(dump_row(at_wait(0), 6), "");
    EXPECT_TRUE(low_mem_tones().empty());
}

TEST_F(DrTest, TheRootHasNoParentEntry) {
    fs::current_path("/");
    EXPECT_EQ(choose({LOW_KEY_END, LOW_KEY_ESC}), DR_CANCELLED);
    EXPECT_EQ(dump_row(at_wait(0), 4), blanks(38) + "/");
    // The parent comes last in a list, so it is looked for on the screen after End.
    for (int r = 5; r <= 10; ++r) EXPECT_EQ(dump_row(at_wait(1), r).find("../"), std::string::npos);
    EXPECT_EQ(cwd(), "/");
}

TEST_F(DrTest, AnEmptyListGivesMinusOne) {
    me_grid();
    for (unsigned last : {LOW_KEY_ENTER, LOW_KEY_ESC}) {
        low_mem_keys({LOW_KEY_RIGHT, LOW_KEY_LEFT, LOW_KEY_END, LOW_KEY_DOWN, LOW_KEY_UP,
                      LOW_KEY_HOME, last});
        // With a count of 0 the list must not be read at all, hence the null pointer.
        int k = dir_choise(0, nullptr);
        EXPECT_EQ(k, last == LOW_KEY_ESC ? -1 : 0);  // dir_1 takes 0 of 0 entries as -1
        EXPECT_TRUE(low_mem_tones().empty());
        for (int r = 5; r <= 10; ++r) EXPECT_EQ(low_mem_row(r), blanks(80));
    }
}

TEST_F(DrTest, OtherKeysSoundTheErrorTone) {
    files({"a.txt", "b.txt"});
    EXPECT_EQ(choose({key('x'), LOW_KEY_TAB, LOW_KEY_F1, LOW_KEY_RIGHT, LOW_KEY_ENTER}), DR_CHOSEN);
    EXPECT_EQ(chosen, "b.txt");
    // Three keys without a meaning, two tones each; Right still works after them.
    EXPECT_EQ(low_mem_tones().size(), 6u);
}

// More names than the list holds: all of them are read and sorted, every
// directory and the parent stay, and the files that come last are left out,
// whatever order the directory gives them in (they are created shuffled).
TEST_F(DrTest, TooManyNames) {
    struct Case {
        const char* what;
        int files, dirs;
        // The list holds 512 names besides the parent, and directories take their places first:
        // with 4 directories 512 - 4 = 508 files stay, with 600 directories no file does.
        int files_kept, dirs_kept;
    } cases[] = {
        {"605 files, 4 directories: the last 97 files left out", 605, 4, 508, 4},
        {"520 files, 3 directories: the last 11 files left out", 520, 3, 509, 3},
        {"511 files, 2 directories: the last file left out", 511, 2, 510, 2},
        {"510 files, 2 directories: everything listed, no message", 510, 2, 510, 2},
        {"512 files: everything listed, no message", 512, 0, 512, 0},
        {"600 directories, 3 files: the files and the last 88 directories left out", 3, 600, 0,
         512},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        fs::current_path(root_);
        std::string here = root_ + "/" + std::to_string(c.files) + "_" + std::to_string(c.dirs);
        fs::create_directory(here);
        fs::current_path(here);
        std::vector<std::string> made = numbered("f", c.files);
        // The closing '/' tells the loop below to make a directory, and is also how the grid shows
        // one.
        for (const auto& d : numbered("d", c.dirs)) made.push_back(d + "/");
        // A fixed seed, so that a failure can be repeated with the same order of creation.
        std::mt19937 shuffle_order(7);
        std::shuffle(made.begin(), made.end(), shuffle_order);
        for (const auto& n : made) {
            if (n.back() == '/')
                fs::create_directory(n);
            else
                files({n});
        }
        // Names are left out from the end of the sorted order, so the numbers kept run from 0
        // without a gap.
        std::vector<std::string> want = numbered("f", c.files_kept);
        for (const auto& d : numbered("d", c.dirs_kept)) want.push_back(d + "/");
        want.push_back("../");
        int left_out = c.files + c.dirs - c.files_kept - c.dirs_kept;

        std::vector<unsigned> keys = {LOW_KEY_END, LOW_KEY_ESC};
        // The message waits for a key of its own before the list appears, which moves the first
        // grid from wait 0 to wait 1.
        if (left_out > 0) keys.insert(keys.begin(), key(' '));
        EXPECT_EQ(choose(keys), DR_CANCELLED);
        std::size_t first = 0;
        if (left_out > 0) {
            EXPECT_EQ(low_mem_tones(), ERROR_TONE);
            std::string text =
                "Много файлов в директории - последние не показаны: " + std::to_string(left_out);
            EXPECT_EQ(dump_row(at_wait(0), 14),
                      "│ " + text + blanks(77 - cp866_from_utf8(text).size()) + "│");
            first = 1;
        } else {
            EXPECT_TRUE(low_mem_tones().empty());
        }
        // The first six grid rows, and the last six after End.
        auto rows = [&](const std::string& screen, std::size_t from) {
            for (std::size_t r = 0; r < 6; ++r) {
                std::vector<std::string> cells;
                for (std::size_t k = from + 5 * r; k < from + 5 * r + 5 && k < want.size(); ++k)
                    cells.push_back(want[k]);
                EXPECT_EQ(dump_row(screen, 5 + static_cast<int>(r)), grid_row(cells)) << r;
            }
        };
        rows(at_wait(first), 0);
        // Every case ends with 513 entries. The last, 512, is in row 102, so the six rows shown
        // start at row 97, entry 485. The last wait is the one after End, before Esc.
        rows(low_mem_waits().back(), 5 * ((want.size() - 1) / 5 - 5));
    }
}

TEST_F(DrTest, NoWorkingStorage) {
    files({"a.txt"});
    misc_fail_alloc_after(1);
    EXPECT_EQ(choose({key(' ')}), DR_CANCELLED);
    // Read from the screen as dir_1 left it: the message still stands there after the return.
    EXPECT_EQ(low_mem_row(14), "│ Недостаточно памяти для списка файлов" + blanks(40) + "│");
    EXPECT_EQ(low_mem_tones(), ERROR_TONE);
}

// Outside the test because the lambda that removes the directory captures nothing.
std::string vanishing;

TEST_F(DrTest, ADirectoryThatVanishesIsReportedAndTheChooserStays) {
    dirs({"gone"});
    files({"a.txt"});
    vanishing = root_ + "/gone";
    // The removal happens at the first wait, when the list has been read and still shows gone/.
    // The chooser learns of it only when Enter tries to go in, and then reads the list again.
    low_mem_on_next_wait([] { fs::remove(vanishing); });
    // a.txt, gone/, ../: Right to gone/, Enter; a key for the message; Esc.
    EXPECT_EQ(choose({LOW_KEY_RIGHT, LOW_KEY_ENTER, key(' '), LOW_KEY_ESC}), DR_CANCELLED);
    EXPECT_EQ(cwd(), root_);
    EXPECT_EQ(low_mem_tones(), ERROR_TONE);
    EXPECT_EQ(dump_row(at_wait(2), 14), "│ Не могу открыть директорию" + blanks(51) + "│");
    EXPECT_EQ(dump_row(at_wait(3), 4), path_row(root_));
    EXPECT_EQ(dump_row(at_wait(3), 5), grid_row({"a.txt", "../"}));
}

TEST_F(DrTest, DirectoriesWithoutPermissionAreReportedAndTheChooserStays) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    dirs({"locked", "listonly", "enteronly"});
    // Three different failures: nothing allowed, a directory that can be listed but not entered,
    // and one that can be entered but not listed. In the last the chooser must also end up back in
    // the root.
    fs::permissions("locked", fs::perms::none);
    fs::permissions("listonly", fs::perms::owner_read);
    fs::permissions("enteronly", fs::perms::owner_exec);
    // enteronly/, listonly/, locked/, ../
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        restart();
        me_grid();
        // The three directories sort as in the comment above, so k steps right select the k-th.
        std::vector<unsigned> keys(static_cast<std::size_t>(k), LOW_KEY_RIGHT);
        keys.insert(keys.end(), {LOW_KEY_ENTER, key(' '), LOW_KEY_ESC});
        EXPECT_EQ(choose(keys), DR_CANCELLED);
        EXPECT_EQ(cwd(), root_);
        EXPECT_EQ(low_mem_tones(), ERROR_TONE);
    }
    // Started in a directory that cannot be read: the message, then the
    // parent alone, which leads out.
    fs::current_path("enteronly");
    restart();
    me_grid();
    EXPECT_EQ(choose({key(' '), LOW_KEY_ENTER, LOW_KEY_ESC}), DR_CANCELLED);
    EXPECT_EQ(dump_row(at_wait(0), 14), "│ Не могу открыть директорию" + blanks(51) + "│");
    EXPECT_EQ(dump_row(at_wait(1), 5), grid_row({"../"}));
    EXPECT_EQ(cwd(), root_);
    for (const char* d : {"locked", "listonly", "enteronly"})
        fs::permissions(d, fs::perms::owner_all);
}

TEST(PntstrcmpTest, Order) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"a", "b", -1},          {"B", "a", -1},  // capitals first
        {"abc", "abcd", -1},                      // a prefix first
        {"abc/", "abcd/", -1},                    // '/' below the letters
        {"z", "Апрель", -1},                      // Latin below Cyrillic
        {"Яблоко", "арбуз", -1},                  // Cyrillic capitals below small letters
        {"яма", "ёж", -1},                        // ё after я, as in CP866
        {"x€", "x£", 1},                          // equal forms: the names' own bytes
        {"same", "same", 0},
    };
    // Each pair is compared both ways round, so an order that is not symmetric fails. "x€" and
    // "x£" both become "x?", and the tie is decided by the UTF-8 bytes: E2 is above C2.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        // The function takes pointers to the strings, as a comparison for sorting an array of char
        // pointers does.
        const char* pa = c.a;
        const char* pb = c.b;
        int r = pntstrcmp(&pa, &pb);
        // Reduces the result to -1, 0 or 1, as only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        r = pntstrcmp(&pb, &pa);
        EXPECT_EQ((r > 0) - (r < 0), -c.sign);
    }
}

using DrDeathTest = DrTest;

TEST_F(DrDeathTest, FatalChecks) {
    // A row has columns 0 to 4, so 5 and -1 are both fatal. Each check runs in a child process,
    // and " +" in the pattern stands for one or more blanks before the edge of the box.
    EXPECT_EXIT(dir_show(0, 5, "a", 0), testing::ExitedWithCode(1), "\n│ dir3 +│\n");
    EXPECT_EXIT(dir_show(0, -1, "a", 0), testing::ExitedWithCode(1), "\n│ dir3 +│\n");
    const std::string huge(300, 'x');
    EXPECT_EXIT(dir_show(0, 0, huge.c_str(), 0), testing::ExitedWithCode(1), "\n│ dr +│\n");
    // Rows outside the six shown draw nothing, and check nothing.
    dir_show(6, 9, huge.c_str(), 0);
    // Column 9 and the huge name would both be fatal in a shown row. These calls run in the test
    // process itself, so a check made before the row test would end the whole run.
    dir_show(-1, 9, huge.c_str(), 0);
}

TEST_F(DrDeathTest, TheCurrentDirectoryHasNoPath) {
    // All of this happens in the child, so the test's own current directory is untouched. The
    // directory is removed by its full path while it is current, after which the system can give
    // no path for it.
    EXPECT_EXIT(
        {
            fs::create_directory("removed");
            fs::current_path("removed");
            fs::remove(root_ + "/removed");
            char name[DR_NAME_SIZE];
            dir_1(name);
        },
        testing::ExitedWithCode(1), "\n│ dir_1 +│\n");
}

}  // namespace
}  // namespace sver

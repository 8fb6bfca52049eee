// SPDX-License-Identifier: MIT
// Proofreading: the error cursor (a file walked error by error through the
// line window and the line scanner, with framed and hyphenated lines), and
// whole checks on the in-memory console: the error display, every action of
// the error menu, the file check from naming the file to writing it back,
// and the single-word check.
#include "proof/sc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/misc.h"
#include "cen_util.h"
#include "context/cx.h"
#include "proof/sc_internal.h"
#include "scan/sch_s.h"
#include "test_util.h"
#include "textfile/fl.h"
#include "textfile/fl_internal.h"
#include "ui/me.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::E;
using test::key;
using test::read_file;
using test::TempDir;
using test::U;
using test::W;
using test::write_file;

// Words of the fixture dictionary, each a stem that is a word by itself.
const char* const SC_KNOWN[] = {"слово", "привет", "при", "кто-то", "кто", "то", "дом"};

class ScTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(test::load_words(dir_.path(), SC_KNOWN), 0); }
    void TearDown() override {
        fl_close();
        sch_w_release();
    }

    // Every error of a file of UTF-8 lines (ended by CR LF), as
    // "line:first-last:word".
    std::vector<std::string> walk(const std::string& utf8_text) {
        write_file(dir_.file("T.TXT"), W(utf8_text));
        std::vector<std::string> got;
        if (fl_open(dir_.file("T.TXT").c_str()) != 1) return {"<not opened>"};
        sc_geterr_init();
        while (sc_geterr() == 1) {
            EXPECT_EQ(S.nl, S.nl_err);
            got.push_back(std::to_string(S.nl_err) + ":" + std::to_string(S.err_no0) + "-" +
                          std::to_string(S.err_no1) + ":" +
                          cp866_to_utf8(reinterpret_cast<char*>(S.errword.data())));
            if (got.size() > 100) break;
        }
        fl_close();
        return got;
    }

    TempDir dir_;
    ScState& S = sc_state();
};

using Errors = std::vector<std::string>;

TEST_F(ScTest, Walks) {
    struct Case {
        const char* what;
        const char* text;
        Errors want;
    } cases[] = {
        {"empty file", "", {}},
        {"no errors", "слово привет\r\n\r\nКто-то, дом.\r\n", {}},
        {"error in the last line, without a line end", "слово\r\nслово оштбка", {"2:6-11:оштбка"}},
        {"the last line's hyphen joins nothing", "слово\r\nпри-", {}},
        {"an error before the last line's hyphen", "слово\r\nааа-", {"2:0-2:ааа"}},
        {"two errors in one line", "абвгд слово еёжзи\r\n", {"1:0-4:абвгд", "1:12-16:еёжзи"}},
        {"errors on several lines",
         "ааа\r\nслово\r\nббб ввв\r\n",
         {"1:0-2:ааа", "3:0-2:ббб", "3:4-6:ввв"}},
        {"framed hyphenation", "│ при-   │\r\n│ вет    │\r\n", {}},
        {"framed hyphenation with ║ and |", "║ при- ║\r\n\t| вет |\r\n", {}},
        {"join across lines 4 and 5, indented continuation",
         "слово\r\nслово\r\nслово\r\nслово при-\r\n   вет ошибк\r\n",
         {"5:7-11:ошибк"}},
        {"line-end part reported, continuation judged on its own",
         "ааа-\r\nвет\r\n",
         {"1:0-2:ааа", "2:0-2:вет"}},
        {"Latin and digits are never judged", "abc 123 слово\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(walk(c.text), c.want);
    }
}

TEST_F(ScTest, CursorLinesAreTheWindowsSlots) {
    write_file(dir_.file("T.TXT"), W("ааа\r\nббб\r\n"));
    ASSERT_EQ(fl_open(dir_.file("T.TXT").c_str()), 1);
    sc_geterr_init();
    ASSERT_EQ(sc_geterr(), 1);
    EXPECT_EQ(S.nl_err, 1);
    EXPECT_EQ(S.l1, fl_window().BUF[buf_no(1)]);
    EXPECT_EQ(S.l2, fl_window().BUF[buf_no(2)]);
    ASSERT_EQ(sc_geterr(), 1);
    EXPECT_EQ(S.nl_err, 2);
    EXPECT_EQ(S.l1, fl_window().BUF[buf_no(2)]);
    EXPECT_EQ(S.l2, S.emptyline.data());  // the last line has no next one
    EXPECT_EQ(S.emptyline[0], 0);
    EXPECT_EQ(sc_geterr(), 0);
    EXPECT_EQ(S.nl, 3);
}

TEST_F(ScTest, WalkEndsBeyondTheLastLine) {
    walk("слово\r\nслово\r\nслово\r\n");
    EXPECT_EQ(S.nl, 4);
}

TEST_F(ScTest, LongFileIsWalkedThroughTheWindow) {
    std::string text;
    for (int i = 1; i <= 100; ++i) text += i % 10 == 0 ? "слово ошибка\r\n" : "слово\r\n";
    Errors got = walk(text);
    ASSERT_EQ(got.size(), 10u);
    EXPECT_EQ(got[0], "10:6-11:ошибка");
    EXPECT_EQ(got[9], "100:6-11:ошибка");
}

TEST_F(ScTest, OverlongRunOfLettersIsCutInErrword) {
    std::string run;
    for (int i = 0; i < 200; ++i) run += "ж";
    Errors got = walk("слово " + run + "\r\n");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].substr(0, 12), "1:6-205:жж");
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(S.errword.data())), 83u);
    EXPECT_EQ(S.errword[SC_WORD_SIZE - 1], 0);
}

TEST_F(ScTest, LineTrimsFramesAndCountsThePositionInTheNextLine) {
    struct Case {
        const char* what;
        const char* l1;
        const char* l2;
        int result;
        int pos;  // the scan position afterwards
    } cases[] = {
        {"frame and blanks at both sides", "при-   │", "│ вет", 0, 5},
        {"tabs, '|' and '║'", "при- \t║", "\t| ║вет дом", 0, 7},
        {"indented continuation", "слово при-", "   вет ошибк", 0, 6},
        {"no hyphen at the end", "слово   │", "│ вет", 0, 0},
        {"error in the first line", "ошибк при-  │", "вет", 1, 5},
        {"nothing after the frame", "при-  │", "│  ", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string a = W(c.l1), b = W(c.l2);
        std::string a0 = a, b0 = b;
        SCH_POS0(0);
        unsigned char err_no[2] = {0, 0};
        EXPECT_EQ(sc_line(U(a), U(b), err_no), c.result);
        EXPECT_EQ(sch_pos0inq(), c.pos);
        EXPECT_EQ(a, a0);  // neither line changes
        EXPECT_EQ(b, b0);
    }
}

TEST_F(ScTest, LineFromAPositionBehindItsTrimmedEnd) {
    // An edited line may leave the scan position among its trailing blanks.
    std::string a = W("слово     "), b = W("ошибк");
    SCH_POS0(8);
    unsigned char err_no[2] = {0, 0};
    EXPECT_EQ(sc_line(U(a), U(b), err_no), 0);
    EXPECT_EQ(sch_pos0inq(), 0);
}

TEST_F(ScTest, InitStartsAgain) {
    write_file(dir_.file("T.TXT"), W("ааа ббб\r\n"));
    ASSERT_EQ(fl_open(dir_.file("T.TXT").c_str()), 1);
    sc_geterr_init();
    ASSERT_EQ(sc_geterr(), 1);
    EXPECT_EQ(sch_pos0inq(), 3);
    fl_close();
    ASSERT_EQ(fl_open(dir_.file("T.TXT").c_str()), 1);
    sc_geterr_init();
    EXPECT_EQ(S.nl, 1);
    EXPECT_EQ(sch_pos0inq(), 0);
    ASSERT_EQ(sc_geterr(), 1);
    EXPECT_EQ(S.err_no0, 0);
}

// A UTF-8 file: quotes and dashes are separators for the scanner, and a
// replacement changes the word and nothing else, the characters around it
// keeping their bytes.
TEST_F(ScTest, Utf8LinesAreWalkedAndReplacedWordByWord) {
    write_file(dir_.file("T.TXT"), "«приве» — “слово”…привет\nдом—кто-то\n");
    ASSERT_EQ(fl_open(dir_.file("T.TXT").c_str()), 1);
    unsigned char* p = nullptr;
    ASSERT_EQ(fl_line(1, &p), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p)), W("■приве■ ■ ■слово■■привет"));
    sc_geterr_init();
    ASSERT_EQ(sc_geterr(), 1);
    EXPECT_EQ(S.nl_err, 1);
    EXPECT_EQ(S.err_no0, 1);
    EXPECT_EQ(S.err_no1, 5);
    EXPECT_EQ(sc_flreplace(1, S.err_no0, S.err_no1, U(W("привет"))), SC_REPLACE_DONE);
    SCH_POS0(S.err_no0);
    EXPECT_EQ(sc_geterr(), 0);  // the rest of the file is known
    fl_write();
    EXPECT_EQ(fl_close(), 1);
    EXPECT_EQ(read_file(dir_.file("T.TXT")), "«привет» — “слово”…привет\nдом—кто-то\n");
}

using ScDeathTest = ScTest;

TEST_F(ScDeathTest, CurrentLineThatLeftTheWindow) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "слово\r\n";
    write_file(dir_.file("T.TXT"), W(text));
    EXPECT_EXIT(
        {
            fl_open(dir_.file("T.TXT").c_str());
            sc_geterr_init();
            sc_geterr();  // walks to the end: line 1 has left the window
            S.nl = 1;
            sc_geterr();
        },
        ::testing::ExitedWithCode(1), " sc1 nl = 1 (.|\n)*sc1");
}

// ---------------------------------------------------------------------------
// Whole checks

// Keys of the error menu and of the questions, in the Russian layout.
const unsigned K_MARK = test::key('v');     // М
const unsigned K_EDIT = test::key('b');     // И
const unsigned K_SUGGEST = test::key('g');  // П
const unsigned K_LEAVE = test::key('j');    // О
const unsigned K_RIGHT = test::key('d');    // В
const unsigned K_ADD = test::key('l');      // Д
const unsigned K_WORD = test::key('c');     // С
const unsigned K_STOP = test::key('r');     // К
const unsigned K_YES = test::key('l');      // Д
const unsigned K_NO = test::key('y');       // Н

const std::vector<LowMemTone> ATTENTION = {{2400, 600}, {4000, 450}};
const std::vector<LowMemTone> ERROR_TONE = {{1100, 20}, {700, 200}};
const std::vector<LowMemTone> CLICK = {{1165, 8}};

std::vector<LowMemTone> operator+(std::vector<LowMemTone> a, const std::vector<LowMemTone>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Row 14 of the prompt box holding `text` from column 2.
std::string boxed(const std::string& text) {
    const std::size_t glyphs = cp866_from_utf8(text).size();
    return "│ " + text + std::string(77 - glyphs, ' ') + "│";
}

const char* const CHECK_WORDS[] = {"слово", "привет", "дом", "кот", "мама"};

class ScCheckTest : public test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_EQ(test::write_cen(res_.path(), {E("стол", {0})}), "");
        ASSERT_EQ(test::load_words(res_.path(), CHECK_WORDS), 0);
        me_grid();
        me_insc();
        sd_color(COLOR_TEXT);
    }
    void TearDown() override {
        fl_close();
        sch_w_release();
        ScreenTest::TearDown();
    }
    // Writes T.TXT (UTF-8 lines, each ended by CR LF) and checks it with the
    // keys given.
    void check(const std::vector<std::string>& lines, std::initializer_list<unsigned> keys) {
        write_file("T.TXT", text(lines));
        low_mem_keys(keys);
        sc_proof("T.TXT");
        EXPECT_EQ(low_mem_keys_left(), 0);
    }
    static std::string text(const std::vector<std::string>& lines) {
        std::string t;
        for (const auto& l : lines) t += W(l) + "\r\n";
        return t;
    }
    // Row r of the screen at the k-th key wait.
    static std::string at(std::size_t k, int r) {
        EXPECT_LT(k, low_mem_waits().size());
        return k < low_mem_waits().size() ? test::dump_row(low_mem_waits()[k], r) : "";
    }
    static bool has(std::size_t k, int r, const std::string& what) {
        return at(k, r).find(what) != std::string::npos;
    }
    static bool exists(const std::string& name) { return std::filesystem::exists(name); }

    TempDir res_, work_;
    test::ScopedChdir cd_{work_.path()};
};

TEST_F(ScCheckTest, FileWithoutErrorsIsLeftAsItWas) {
    write_file("T.TXT", text({"Дом, кот и мама.", "", "Слово - привет!"}));
    struct stat before;
    ASSERT_EQ(::stat("T.TXT", &before), 0);
    sc_proof("T.TXT");
    EXPECT_TRUE(low_mem_waits().empty());  // no question at all
    EXPECT_EQ(low_mem_tones(), ATTENTION);
    EXPECT_NE(low_mem_row(14).find("      П Р О В Е Р К А   О К О Н Ч И Л А С Ь"),
              std::string::npos)
        << low_mem_row(14);
    struct stat after;
    ASSERT_EQ(::stat("T.TXT", &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(low_mem_row(1).find("T.TXT"), std::string::npos);  // the field is empty again
}

// The error in line 2, in the context of its lines, as the error menu waits.
const char* const ERROR_SCREEN =
    R"screen(┌───────────╜  " С Л О В О С В Е Р "  - Russian Spell checker     ╙────────────┐
│  Файл: T.TXT                                                Строка: 2        │
╞══════════════════════════════════s═v═e═r═════════════════════════════════════╡

дом кот
мама слово домм привет
кот





╞══════════════════════════════════════════════════════════════════════════════╡
│                                                                              │
│ НЕ ОПОЗНАНО: домм                                                            │
│                                                                              │
├──────────────────────────────────────────────────────────────────────────────┤
│                                                                              │
│ МЕНЮ ═══►   Метка Исправить Подсказка Оставить Верно Добавить Слово Конец    │
│                                                                              │
│ В этом месте указанное слово оставить без изменений                          │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘

Выбери при помощи стрелок и нажми Enter (или нажми начальную букву выбора)
cursor 0 38
)screen";

TEST_F(ScCheckTest, ErrorIsShownInItsContextAndHighlighted) {
    check({"дом кот", "мама слово домм привет", "кот"}, {K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 1u);
    EXPECT_EQ(low_mem_waits()[0], ERROR_SCREEN);
    // Only the word is inverse: black on the text colour.
    EXPECT_EQ(low_mem_attr_row(5, true).substr(0, 2 * 16), "02020202020202020202022020202002");
}

TEST_F(ScCheckTest, LongLineIsCutIntoRowsAroundTheWord) {
    // Line 2 has 190 characters: rows of 80, 80 and 30; the word at 165 is
    // in its third row, which lands on screen row 7 with three rows before.
    std::string filler;
    for (int k = 0; k < 41; ++k) filler += "дом ";  // 164 characters
    check({"кот", filler + "ошибк " + std::string(20, 'x'), "мама"}, {K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 1u);
    EXPECT_TRUE(has(0, 1, "Строка: 2"));
    std::string row80;
    for (int k = 0; k < 20; ++k) row80 += "дом ";
    row80.pop_back();  // the dump drops trailing blanks
    EXPECT_EQ(at(0, 4), "кот");
    EXPECT_EQ(at(0, 5), row80);
    EXPECT_EQ(at(0, 6), row80);
    EXPECT_EQ(at(0, 7), "дом ошибк " + std::string(20, 'x'));
    EXPECT_EQ(at(0, 8), "мама");
    EXPECT_EQ(low_mem_attr_row(7, true).substr(0, 2 * 10), "02020202202020202002");
}

// A line longer than the window's lines, as a paragraph kept on one line:
// its words are judged whole, "Строка:" gives the file's line number, the
// line editor shows the piece that holds the word, and the line is written
// back as it was but for the correction.
TEST_F(ScCheckTest, LongLineIsCheckedWordByWordUnderItsOwnNumber) {
    std::string para;
    for (int k = 0; k < 62; ++k) para += "дом ";  // 248 characters; ошибкаа crosses 253
    // The first key answers the long-line warning.
    check({"кот", para + "ошибкаа домм", "мама котт"},
          {key(' '), K_EDIT, LOW_KEY_ESC, K_MARK, K_LEAVE, K_LEAVE, K_YES});
    struct Wait {
        std::size_t k;
        const char* word;
        const char* line;
    } waits[] = {{1, "ошибкаа", "Строка: 2"},
                 {3, "ошибкаа", "Строка: 2"},
                 {4, "домм", "Строка: 2"},
                 {5, "котт", "Строка: 3"}};
    ASSERT_EQ(low_mem_waits().size(), 7u);
    EXPECT_TRUE(has(0, 14, "слишком длинная строка"));
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.k);
        EXPECT_TRUE(has(w.k, 14, std::string("НЕ ОПОЗНАНО: ") + w.word)) << at(w.k, 14);
        EXPECT_TRUE(has(w.k, 1, w.line)) << at(w.k, 1);
    }
    EXPECT_EQ(at(2, 14), " ошибкаа домм");  // the editor: the piece from the cut on
    EXPECT_EQ(read_file("T.TXT"), text({"кот", para + "*ошибкаа домм", "мама котт"}));
}

TEST_F(ScCheckTest, WordAcrossColumn80IsHighlightedInTwoPieces) {
    check({std::string(77, ' ') + "ошибка дом"}, {K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 1u);
    EXPECT_EQ(low_mem_attr_row(4, true).substr(2 * 77, 2 * 3), "202020");
    EXPECT_EQ(low_mem_attr_row(5, true).substr(0, 2 * 4), "20202002");
    EXPECT_EQ(at(0, 5), "бка дом");
}

TEST_F(ScCheckTest, EscInTheMenuAsksToStopWithTwoClicks) {
    // No: the same word again; the scan stands at its start, so Оставить
    // finds it once more.
    check({"дом домм"}, {LOW_KEY_ESC, K_NO, K_LEAVE, K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 4u);
    EXPECT_TRUE(has(3, 14, "НЕ ОПОЗНАНО: домм"));
    EXPECT_TRUE(has(1, 14, "Прекратить проверку файла ?"));
    EXPECT_TRUE(has(2, 14, "НЕ ОПОЗНАНО: домм"));
    EXPECT_EQ(low_mem_tones(), CLICK + CLICK + ATTENTION);
    EXPECT_TRUE(has(2, 1, "Строка: 1"));
    EXPECT_NE(low_mem_row(14).find("П Р О В Е Р К А   О К О Н Ч И Л А С Ь"), std::string::npos);

    // Yes: the check ends at once with the other closing text.
    restart();
    me_grid();
    check({"домм котт"}, {K_STOP, K_YES});
    EXPECT_EQ(low_mem_waits().size(), 2u);
    EXPECT_NE(low_mem_row(14).find("П Р О В Е Р К А   Т Е К С Т А   П Р Е К Р А Щ Е Н А"),
              std::string::npos);
}

TEST_F(ScCheckTest, EditCancelledShowsTheSameErrorAndChangesNothing) {
    check({"слово домм"}, {K_EDIT, LOW_KEY_ESC, K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 3u);
    EXPECT_TRUE(has(1, 24, "Исправьте строку"));
    EXPECT_EQ(at(1, 14), "слово домм");  // the line over the whole row
    EXPECT_TRUE(has(2, 14, "НЕ ОПОЗНАНО: домм"));
    EXPECT_EQ(read_file("T.TXT"), text({"слово домм"}));
    EXPECT_FALSE(exists("T.bak"));
}

TEST_F(ScCheckTest, EditedLineIsJudgedAgainAndWrittenOnRequest) {
    struct Case {
        const char* what;
        unsigned answer;
        std::string file, bak;
    } cases[] = {
        {"yes", K_YES, text({"слово дом котт"}), text({"слово домм котт"})},
        {"no", K_NO, text({"слово домм котт"}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        std::filesystem::remove("T.bak");
        // The cursor starts on the word: three places right and Del take
        // one м; the scan starts again at the edited word, which is known
        // now, and stops at котт.
        check({"слово домм котт"}, {K_EDIT, LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_RIGHT,
                                    LOW_KEY_DEL, LOW_KEY_ENTER, K_LEAVE, c.answer});
        ASSERT_EQ(low_mem_waits().size(), 8u);
        EXPECT_TRUE(has(6, 14, "НЕ ОПОЗНАНО: котт"));
        EXPECT_TRUE(has(7, 14, "Записать исправленный файл ?"));
        EXPECT_EQ(read_file("T.TXT"), c.file);
        EXPECT_EQ(exists("T.bak") ? read_file("T.bak") : "", c.bak);
    }
}

TEST_F(ScCheckTest, MarkPutsTheSignAndGoesOnBehindTheWord) {
    check({"домм домм кот"}, {K_MARK, K_LEAVE, K_YES});
    ASSERT_EQ(low_mem_waits().size(), 3u);
    // The second домм is the next error, at its place in the rebuilt line.
    EXPECT_TRUE(has(1, 14, "НЕ ОПОЗНАНО: домм"));
    EXPECT_EQ(at(1, 4), "*домм домм кот");
    EXPECT_EQ(read_file("T.TXT"), text({"*домм домм кот"}));
}

TEST_F(ScCheckTest, MarkSaysWhatItDid) {
    write_file("T.TXT", text({"домм"}));
    ASSERT_EQ(fl_open("T.TXT"), 1);
    sc_geterr_init();
    ASSERT_EQ(sc_geterr(), 1);
    sc_mark();
    EXPECT_NE(low_mem_row(14).find("Перед словом поставлен знак *"), std::string::npos)
        << low_mem_row(14);
    EXPECT_EQ(sch_pos0inq(), 5);
    EXPECT_EQ(fl_f_wasmodifyed(), 1);
}

TEST_F(ScCheckTest, LongRunOfLettersIsMarkedWhole) {
    std::string run;
    for (int k = 0; k < 100; ++k) run += "ж";  // errword holds only 83 of them
    check({"дом " + run + " кот"}, {K_MARK, K_YES});
    EXPECT_EQ(read_file("T.TXT"), text({"дом *" + run + " кот"}));
}

TEST_F(ScCheckTest, ReplacementThatWouldOverfillTheLineIsRefused) {
    // A line of 252 characters, the longest the file gives whole: two marks
    // make 254, which a slot holds; the third would make 255.
    const std::string line = std::string(239, ' ') + "домм котт жжж";
    check({line}, {K_MARK, K_MARK, K_MARK, key(' '), K_YES});
    ASSERT_EQ(low_mem_waits().size(), 5u);
    EXPECT_TRUE(has(3, 14, "Строка стала бы длиннее 254 символов - исправление не сделано"))
        << at(3, 14);
    EXPECT_EQ(read_file("T.TXT"), text({std::string(239, ' ') + "*домм *котт жжж"}));
}

TEST_F(ScCheckTest, WordCheckFromTheErrorMenuKeepsThePlace) {
    // кот typed in the Russian layout: r j n.
    check({"домм слово котт"},
          {K_WORD, key('r'), key('j'), key('n'), LOW_KEY_ENTER, key(' '), K_LEAVE, K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 8u);
    EXPECT_TRUE(has(1, 14, "СЛОВО:"));
    EXPECT_TRUE(has(1, 24, "Введите слово для проверки"));
    EXPECT_TRUE(has(5, 14, "Верно"));
    EXPECT_TRUE(has(6, 14, "НЕ ОПОЗНАНО: домм"));  // the same error again
    EXPECT_TRUE(has(7, 14, "НЕ ОПОЗНАНО: котт"));  // and the walk goes on after it
}

TEST_F(ScCheckTest, AddAndRightRecogniseTheWordFromThenOn) {
    struct Case {
        const char* what;
        unsigned action;
        int saved;
    } cases[] = {{"Добавить", K_ADD, 1}, {"Верно", K_RIGHT, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        sch_w_release();
        ASSERT_EQ(test::load_words(res_.path(), CHECK_WORDS), 0);
        // The second домм is not reported again.
        check({"домм кот", "домм котт"}, {c.action, K_LEAVE});
        ASSERT_EQ(low_mem_waits().size(), 2u);
        EXPECT_TRUE(has(1, 14, "НЕ ОПОЗНАНО: котт"));
        EXPECT_EQ(sch_pdic_isnew(), c.saved);
    }
}

TEST_F(ScCheckTest, AddAndRightSayWhatTheyDid) {
    write_file("T.TXT", text({"домм котт"}));
    ASSERT_EQ(fl_open("T.TXT"), 1);
    sc_geterr_init();
    ASSERT_EQ(sc_geterr(), 1);
    sc_add();
    EXPECT_EQ(low_mem_row(14), boxed("домм  - занесено в персональный словарь (в памяти)"));
    ASSERT_EQ(sc_geterr(), 1);
    sc_ignore();
    EXPECT_EQ(low_mem_row(14), boxed("котт  - будет считаться правильным до конца работы"));
}

TEST_F(ScCheckTest, FullPersonalDictionaryIsReportedOnce) {
    // Fill the table with words of this run only: аааа, аааб, ...
    for (int k = 0; k < 65536; ++k) {
        unsigned char w[5] = {0};
        for (int d = 0; d < 4; ++d)
            w[d] = static_cast<unsigned char>(0xA0 + (k >> (4 * (3 - d)) & 15));
        if (ADD_SCH('i', w) != 1) break;
    }
    check({"домм котт"}, {K_ADD, key(' '), K_RIGHT, key(' ')});
    ASSERT_EQ(low_mem_waits().size(), 4u);
    const std::string full = "НЕ МОГУ: в памяти нет больше места для новых слов (>)";
    EXPECT_TRUE(has(1, 14, full)) << at(1, 14);
    EXPECT_TRUE(has(2, 14, "НЕ ОПОЗНАНО: котт"));
    EXPECT_TRUE(has(3, 14, full));
    EXPECT_EQ(low_mem_tones(), ERROR_TONE + ERROR_TONE + ATTENTION);
}

TEST_F(ScCheckTest, SuggestionReplacesTheWordAndIsJudgedAgain) {
    // Up is Подсказка; Enter takes the first suggestion, дом.
    check({"Домм котт"}, {LOW_KEY_UP, LOW_KEY_ENTER, K_LEAVE, K_YES});
    ASSERT_EQ(low_mem_waits().size(), 4u);
    EXPECT_TRUE(has(2, 14, "НЕ ОПОЗНАНО: котт"));
    EXPECT_EQ(read_file("T.TXT"), text({"Дом котт"}));
}

TEST_F(ScCheckTest, RefusedSuggestionShowsTheSameError) {
    check({"домм"}, {K_SUGGEST, LOW_KEY_ESC, K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 3u);
    EXPECT_TRUE(has(2, 14, "НЕ ОПОЗНАНО: домм"));
    EXPECT_EQ(read_file("T.TXT"), text({"домм"}));
}

// The last error corrected: the closing text and the write question stand
// over the line as corrected, with nothing highlighted and the suggestion
// list gone from the menu box.
TEST_F(ScCheckTest, LastCorrectionIsShownAtTheEnd) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<unsigned> keys;
        const char* row4;
        const char* row5;
    } cases[] = {
        {"a suggestion taken",
         {"дом кот", "кот Домм"},
         {LOW_KEY_UP, LOW_KEY_ENTER},
         "дом кот",
         "кот Дом"},
        {"an edit",
         {"слово домм"},
         {K_EDIT, LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_DEL, LOW_KEY_ENTER},
         "слово дом",
         ""},
        {"a mark", {"кот домм", "мама"}, {K_MARK}, "кот *домм", "мама"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        write_file("T.TXT", text(c.lines));
        for (unsigned k : c.keys) low_mem_keys({k});
        low_mem_keys({K_NO});
        sc_proof("T.TXT");
        EXPECT_EQ(low_mem_keys_left(), 0);
        ASSERT_FALSE(low_mem_waits().empty());
        const std::size_t last = low_mem_waits().size() - 1;
        EXPECT_TRUE(has(last, 14, "Записать исправленный файл ?")) << at(last, 14);
        EXPECT_EQ(at(last, 4), c.row4);
        EXPECT_EQ(at(last, 5), c.row5);
        EXPECT_EQ(low_mem_attr_row(4, true), low_mem_attr_row(10, true));  // no highlight
        for (int r = 17; r <= 21; ++r) {
            EXPECT_FALSE(has(last, r, "ОТКАЗ")) << at(last, r);
            EXPECT_FALSE(has(last, r, "Дом")) << at(last, r);
        }
        EXPECT_FALSE(has(last, 20, "ПОИСК")) << at(last, 20);
    }
}

// A UTF-8 file checked from the start to the writing back: the line shown
// with its quotes and dashes as '■', the word marked, and the file written
// in UTF-8 with everything else as it was.
TEST_F(ScCheckTest, Utf8FileIsCheckedAndWrittenInItsEncoding) {
    const std::string before = "«Дом» — котт…\nслово\r\nмама";
    write_file("T.TXT", before);
    low_mem_keys({K_MARK, K_YES});
    sc_proof("T.TXT");
    EXPECT_EQ(low_mem_keys_left(), 0);
    ASSERT_EQ(low_mem_waits().size(), 2u);
    EXPECT_EQ(at(0, 1), "│  Файл: T.TXT [UTF-8]" + std::string(40, ' ') + "Строка: 1        │");
    EXPECT_EQ(at(0, 4), "■Дом■ ■ котт■");
    EXPECT_EQ(at(0, 5), "слово");
    EXPECT_TRUE(has(0, 14, "НЕ ОПОЗНАНО: котт"));
    EXPECT_EQ(read_file("T.TXT"), "«Дом» — *котт…\nслово\r\nмама");
    EXPECT_EQ(read_file("T.bak"), before);
}

// A word with a stress mark or a soft hyphen inside (UTF-8) is one error:
// judged without its marks, highlighted whole, marks included. What the
// corrections do with the marks: a sign put in front, or an edit of the
// line, keeps them where they stand (the edit may delete them, as any
// character); Добавить and Верно take the word without them, so that it is
// known with or without marks from then on.
TEST_F(ScCheckTest, WordsWithMarksAreJudgedWholeAndCorrected) {
    write_file("T.TXT", "дом ко\u0301тт\n");
    low_mem_keys({K_LEAVE, K_NO});
    sc_proof("T.TXT");
    ASSERT_EQ(low_mem_waits().size(), 1u);
    EXPECT_TRUE(has(0, 14, "НЕ ОПОЗНАНО: ко↔тт")) << at(0, 14);
    EXPECT_EQ(sc_state().err_no0, 4);
    EXPECT_EQ(sc_state().err_no1, 8);
    // дом, the blank, then the five cells of the word inverse.
    EXPECT_EQ(low_mem_attr_row(4, true).substr(0, 2 * 10),
              "02020202" + std::string("2020202020") + "02");

    struct Case {
        const char* what;
        std::string file;
        std::vector<unsigned> keys;
        std::string after;
    } cases[] = {
        {"a mark", "ко\u0301тт дом\n", {K_MARK, K_YES}, "*ко\u0301тт дом\n"},
        {"an edit",
         "до\u0301мм\n",
         {K_EDIT, LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_DEL, LOW_KEY_ENTER, K_YES},
         "до\u0301м\n"},
        {"Добавить",
         "до\u0301мм домм до\u00ADмм котт\n",
         {K_ADD, K_LEAVE},
         "до\u0301мм домм до\u00ADмм котт\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        sch_w_release();
        ASSERT_EQ(test::load_words(res_.path(), CHECK_WORDS), 0);
        write_file("T.TXT", c.file);
        for (unsigned k : c.keys) low_mem_keys({k});
        sc_proof("T.TXT");
        EXPECT_EQ(low_mem_keys_left(), 0);
        EXPECT_EQ(read_file("T.TXT"), c.after);
    }
    // Добавить: the next error is котт, and the word went in without its mark.
    EXPECT_TRUE(has(1, 14, "НЕ ОПОЗНАНО: котт")) << at(1, 14);
    EXPECT_EQ(PERSON_FIND(U(W("домм"))), 1);
}

// The frame names the encoding a file is read in, except for CP866, the
// program's own; a long name gives way to it.
TEST_F(ScCheckTest, FrameNamesTheEncoding) {
    const std::string long_name = std::string(60, 'n') + ".txt";
    struct Case {
        const char* what;
        const char* enc;  // for iconv
        std::string name, shown;
    } cases[] = {
        {"UTF-8", "UTF-8", "T.TXT", "T.TXT [UTF-8]"},
        {"CP1251", "CP1251", "T.TXT", "T.TXT [CP1251]"},
        {"KOI8-R", "KOI8-R", "T.TXT", "T.TXT [KOI8-R]"},
        {"CP866", "CP866", "T.TXT", "T.TXT"},
        {"a long name", "KOI8-R", long_name, long_name.substr(0, 41) + " [KOI8-R]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        write_file(c.name, test::iconv_conv("мама котт слово\n", "UTF-8", c.enc));
        low_mem_keys({K_LEAVE});
        sc_proof(c.name.c_str());
        EXPECT_EQ(low_mem_keys_left(), 0);
        const std::size_t glyphs = W(c.shown).size();
        EXPECT_EQ(at(0, 1),
                  "│  Файл: " + c.shown + std::string(53 - glyphs, ' ') + "Строка: 1        │");
        EXPECT_TRUE(has(0, 14, "НЕ ОПОЗНАНО: котт"));
    }
}

TEST_F(ScCheckTest, NameTypedOrChosen) {
    write_file("T.TXT", text({"домм"}));
    // Typed (Latin layout), then Enter on an empty name opens the chooser,
    // whose first entry is T.TXT.
    low_mem_keys({key('T'), key('.'), key('T'), key('X'), key('T'), LOW_KEY_ENTER, K_LEAVE});
    sc_proof("");
    EXPECT_EQ(low_mem_keys_left(), 0);
    EXPECT_TRUE(has(0, 14, "ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >"));
    EXPECT_TRUE(has(
        0, 24, "Имя и ENTER  ║  Стрелка вверх/вниз - выбор из списка файлов  ║  ESC - возврат"));
    EXPECT_TRUE(has(6, 14, "НЕ ОПОЗНАНО: домм"));

    restart();
    me_grid();
    low_mem_keys({LOW_KEY_ENTER, LOW_KEY_ENTER, K_LEAVE});
    sc_proof("");
    EXPECT_EQ(low_mem_keys_left(), 0);
    ASSERT_EQ(low_mem_waits().size(), 3u);
    EXPECT_TRUE(has(1, 5, "T.TXT"));  // the chooser's grid
    EXPECT_TRUE(has(2, 14, "НЕ ОПОЗНАНО: домм"));
}

TEST_F(ScCheckTest, NamesThatCannotBeOpened) {
    // The caller's name: the message, then the prompt; Esc leaves it.
    low_mem_keys({key(' '), LOW_KEY_ESC});
    sc_proof("missing.txt");
    ASSERT_EQ(low_mem_waits().size(), 2u);
    EXPECT_TRUE(has(0, 14, "Не могу открыть этот файл"));
    EXPECT_TRUE(has(1, 14, "ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >"));
    EXPECT_EQ(low_mem_tones(), ERROR_TONE + ERROR_TONE);

    // A typed name: the message in light magenta, and the check is over.
    restart();
    me_grid();
    low_mem_keys({key('x'), LOW_KEY_ENTER, key(' ')});
    sc_proof("");
    ASSERT_EQ(low_mem_waits().size(), 3u);
    EXPECT_TRUE(has(2, 14, "Не могу открыть файл"));
    EXPECT_EQ(low_mem_attr_row(14).substr(2, 4), "DDDD");
    EXPECT_EQ(sd_state().color, 2);
}

TEST_F(ScCheckTest, SingleWordCheck) {
    struct Case {
        const char* what;
        std::vector<unsigned> keys;  // Russian layout
        const char* answer;
    } cases[] = {
        {"known", {key('r'), key('j'), key('n')}, "Верно"},
        {"capitals", {key('R'), key('J'), key('N')}, "Верно"},
        {"unknown", {key('r'), key('j'), key('n'), key('n')}, "Слово не опознано"},
        {"one letter", {key('b')}, "Верно"},
        {"trailing hyphen", {key('r'), key('j'), key('n'), key('-')}, "Верно"},
        {"no Cyrillic", {key('1'), key('2')}, "Верно"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        SCH_POS0(7);
        for (unsigned k : c.keys) low_mem_keys({k});
        low_mem_keys({LOW_KEY_ENTER, key(' ')});
        sc_lookup();
        EXPECT_EQ(low_mem_keys_left(), 0);
        ASSERT_FALSE(low_mem_waits().empty());
        EXPECT_TRUE(has(low_mem_waits().size() - 1, 14, c.answer))
            << at(low_mem_waits().size() - 1, 14);
        EXPECT_EQ(sch_pos0inq(), 7);  // the scan position is kept
    }
    restart();
    low_mem_keys({key('r'), LOW_KEY_ESC});
    sc_lookup();
    EXPECT_EQ(low_mem_waits().size(), 2u);  // Esc: no answer
}

// "Слово" with a word it does not know: П or Up opens the suggestion list,
// and the word chosen there takes the unknown one's place in the prompt, to
// be checked again with Enter; a refused list gives the text as typed. Any
// other key goes on as before.
TEST_F(ScCheckTest, SingleWordCheckOffersSuggestions) {
    const unsigned K_SPACE = key(' ');
    const std::vector<unsigned> domm = {key('l'), key('j'), key('v'), key('v')};  // домм
    struct Case {
        const char* what;
        std::vector<unsigned> typed;  // Russian layout
        unsigned open;
        unsigned in_list;
        const char* again;   // the prompt after the list
        const char* answer;  // after Enter on it
    } cases[] = {
        {"Up, the first suggestion", domm, LOW_KEY_UP, LOW_KEY_ENTER, "СЛОВО:  дом", "Верно"},
        {"П, in a text of two words",
         {key('r'), key('j'), key('n'), K_SPACE, key('l'), key('j'), key('v'), key('v')},
         K_SUGGEST,
         LOW_KEY_ENTER,
         "СЛОВО:  кот дом",
         "Верно"},
        {"the list refused", domm, LOW_KEY_UP, LOW_KEY_ESC, "СЛОВО:  домм", "Слово не опознано"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        me_grid();
        SCH_POS0(7);
        for (unsigned k : c.typed) low_mem_keys({k});
        low_mem_keys({LOW_KEY_ENTER, c.open, c.in_list, LOW_KEY_ENTER, K_SPACE});
        sc_lookup();
        EXPECT_EQ(low_mem_keys_left(), 0);
        const std::size_t asked = c.typed.size() + 1;  // the wait for c.open
        ASSERT_GT(low_mem_waits().size(), asked + 2);
        EXPECT_EQ(at(asked, 14), boxed("Слово не опознано"));
        EXPECT_EQ(at(asked, 24),
                  "П или стрелка вверх - подсказка  ║  любая другая клавиша - продолжение работы");
        EXPECT_TRUE(has(asked + 1, 18, "ОТКАЗ")) << at(asked + 1, 18);  // the list is open
        const std::size_t last = low_mem_waits().size() - 1;
        EXPECT_EQ(at(last - 1, 14), boxed(c.again));
        for (int r = 17; r <= 21; ++r) EXPECT_EQ(at(last - 1, r), boxed("")) << r;
        EXPECT_TRUE(has(last, 14, c.answer)) << at(last, 14);
        EXPECT_EQ(sch_pos0inq(), 7);  // the scan position is kept
    }

    // Any other key: the answer is dismissed, as before.
    restart();
    for (unsigned k : domm) low_mem_keys({k});
    low_mem_keys({LOW_KEY_ENTER, LOW_KEY_DOWN});
    sc_lookup();
    EXPECT_EQ(low_mem_keys_left(), 0);
    EXPECT_EQ(low_mem_waits().size(), domm.size() + 2);
    EXPECT_EQ(low_mem_row(24), std::string(80, ' '));
}

}  // namespace
}  // namespace sver

namespace sver {
namespace {

// ---------------------------------------------------------------------------
// The checks beyond the dictionary in a file check

using test::read_file;

class ScChecksTest : public ScCheckTest {
  protected:
    void TearDown() override {
        cx_interactive = 0;
        cx_forget();
        ScCheckTest::TearDown();
    }
};

TEST_F(ScChecksTest, SwitchedOffTheyFindNothing) {
    check({"кот дом дом", "дом ghbdtn"}, {});
    EXPECT_TRUE(low_mem_waits().empty());  // no error at all
}

TEST_F(ScChecksTest, FindingsAreErrorsWithTheirReason) {
    const std::vector<std::string> lines = {"кот дом дом", "дом мaма ghbdtn"};
    cx_interactive = CX_ALL;
    // The doubled word across the line end too; the Latin a of мaма.
    check(lines, {K_LEAVE, K_LEAVE, K_LEAVE, K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 4u);
    EXPECT_TRUE(has(0, 14, "ПОВТОР СЛОВА: дом   подсказка: удалить")) << at(0, 14);
    EXPECT_TRUE(has(1, 14, "ПОВТОР СЛОВА: дом   подсказка: удалить")) << at(1, 14);
    EXPECT_TRUE(has(1, 1, "Строка: 2")) << at(1, 1);
    EXPECT_TRUE(has(2, 14, "СМЕСЬ АЛФАВИТОВ: мaма   подсказка: мама")) << at(2, 14);
    EXPECT_TRUE(has(3, 14, "НЕ ТА РАСКЛАДКА: ghbdtn   подсказка: привет")) << at(3, 14);
    EXPECT_EQ(read_file("T.TXT"), text(lines));
}

TEST_F(ScChecksTest, SuggestionPutsTheOfferedFormInPlace) {
    cx_interactive = CX_ALL;
    // П deletes the doubled word with the blank before it, then turns the
    // mixed word and the Latin keys; Up is П too.
    check({"кот дом дом мaма", "ghbdtn, слово"}, {K_SUGGEST, K_SUGGEST, LOW_KEY_UP, K_YES});
    EXPECT_EQ(read_file("T.TXT"), text({"кот дом мама", "привет, слово"}));
}

TEST_F(ScChecksTest, RightPassesTheWordOverForTheRun) {
    cx_interactive = CX_DOUBLED;
    check({"дом дом", "кот дом дом", "кот кот"}, {K_RIGHT, K_LEAVE});
    ASSERT_EQ(low_mem_waits().size(), 2u);
    EXPECT_TRUE(has(0, 14, "ПОВТОР СЛОВА: дом")) << at(0, 14);
    EXPECT_TRUE(has(1, 14, "ПОВТОР СЛОВА: кот")) << at(1, 14);
}

}  // namespace
}  // namespace sver

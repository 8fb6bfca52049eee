// The error cursor: a file walked error by error through the line window
// and the line scanner, with framed and hyphenated lines.
#include "proof/sc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scan/sch_s.h"
#include "test_util.h"
#include "textfile/fl.h"
#include "textfile/fl_internal.h"

namespace sver {
namespace {

using test::E;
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
            EXPECT_EQ(nl, nl_err);
            got.push_back(std::to_string(nl_err) + ":" + std::to_string(err_no0) + "-" +
                          std::to_string(err_no1) + ":" +
                          cp866_to_utf8(reinterpret_cast<char*>(errword)));
            if (got.size() > 100) break;
        }
        fl_close();
        return got;
    }

    TempDir dir_;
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
    EXPECT_EQ(nl_err, 1);
    EXPECT_EQ(l1, BUF[buf_no(1)]);
    EXPECT_EQ(l2, BUF[buf_no(2)]);
    ASSERT_EQ(sc_geterr(), 1);
    EXPECT_EQ(nl_err, 2);
    EXPECT_EQ(l1, BUF[buf_no(2)]);
    EXPECT_EQ(l2, emptyline);  // the last line has no next one
    EXPECT_EQ(emptyline[0], 0);
    EXPECT_EQ(sc_geterr(), 0);
    EXPECT_EQ(nl, 3);
}

TEST_F(ScTest, WalkEndsBeyondTheLastLine) {
    walk("слово\r\nслово\r\nслово\r\n");
    EXPECT_EQ(nl, 4);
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
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(errword)), 83u);
    EXPECT_EQ(errword[SC_WORD_SIZE - 1], 0);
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
    EXPECT_EQ(nl, 1);
    EXPECT_EQ(sch_pos0inq(), 0);
    ASSERT_EQ(sc_geterr(), 1);
    EXPECT_EQ(err_no0, 0);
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
            nl = 1;
            sc_geterr();
        },
        ::testing::ExitedWithCode(1), " sc1 nl = 1 (.|\n)*sc1");
}

}  // namespace
}  // namespace sver

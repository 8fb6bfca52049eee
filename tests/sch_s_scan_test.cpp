// SPDX-License-Identifier: MIT
// The line scanner: words cut from a line, joined across the line end,
// folded and judged; the scan position.
#include <gtest/gtest.h>

#include <cstring>

#include "dict/sch_data.h"
#include "scan/sch_s.h"
#include "test_util.h"
#include "textfile/enc.h"

namespace sver {
namespace {

using test::E;
using test::TempDir;
using test::U;
using test::W;

// Words as the fixture dictionary knows them: each a stem that is a word by
// itself (class 0).
const char* const KNOWN[] = {"слово", "привет", "при", "кто-то", "кто", "то",
                             "пере",  "абв",    "жзи", "елка",   "дом", "и"};

// The CP866 form of a UTF-8 text, its soft hyphens and stress marks given
// the bytes of the marks.
std::string M(std::string utf8) {
    for (auto [mark, byte] : {std::pair{"\u00AD", SCH_S_SOFT_HYPHEN}, {"\u0301", SCH_S_STRESS}})
        for (std::size_t at; (at = utf8.find(mark)) != std::string::npos;)
            utf8.replace(at, 2, 1, static_cast<char>(byte));
    return W(utf8);
}

class LineSchTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(test::load_words(dir_.path(), KNOWN), 0); }
    void TearDown() override { sch_w_release(); }

    struct Scan {
        int r;
        int e0, e1;
        int cont;
        std::string l2;  // the next line as the scanner left it
    };
    // One LINE_SCH call from `pos` on lines given in UTF-8.
    static Scan scan(const std::string& l1, const std::string& l2, int pos = 0) {
        std::string a = M(l1), b = M(l2);
        return scan_raw(a, b, pos);
    }
    static Scan scan_raw(const std::string& l1, std::string l2, int pos = 0) {
        SCH_POS0(pos);
        unsigned char err_no[2] = {0xEE, 0xEE};
        std::vector<unsigned char> b(l2.begin(), l2.end());
        b.push_back(0);
        int r = LINE_SCH(U(l1), b.data(), err_no);
        return {r, r ? err_no[0] : -1, r ? err_no[1] : -1, sch_pos0inq(),
                Cp866View::chars_of(b.data())};
    }

    TempDir dir_;
    test::ScopedChdir cd_{dir_.path()};
};

TEST_F(LineSchTest, OneLine) {
    struct Case {
        const char* l1;
        int pos;
        int r, e0, e1, cont;
    } cases[] = {
        {"", 0, 0, -1, -1, 0},
        {"     ", 0, 0, -1, -1, 0},
        {"abc 123 def, (x)", 0, 0, -1, -1, 0},  // Latin and digits are separators
        {"abc слово 123", 0, 0, -1, -1, 0},
        {"abc слов 123", 0, 1, 4, 7, 8},
        {"словоabc", 0, 0, -1, -1, 0},  // a Latin letter ends the word
        {"словаabc", 0, 1, 0, 4, 5},
        {"Слово СЛОВО сЛоВо", 0, 0, -1, -1, 0},  // folded before judging
        {"Ёлка ёлка", 0, 0, -1, -1, 0},
        {"ЁЛКИ", 0, 1, 0, 3, 4},              // the position is the line's
        {"я ы ъ", 0, 0, -1, -1, 0},           // one letter is never reported
        {"-слово --слово", 0, 0, -1, -1, 0},  // leading hyphens are skipped
        {"--слов", 0, 1, 2, 5, 6},
        {"слово- дом", 0, 0, -1, -1, 0},  // a trailing hyphen is dropped
        {"слов- дом", 0, 1, 0, 3, 4},
        {"кто-то то-кто", 0, 0, -1, -1, 0},  // known whole, known by parts
        {"абв-где-жзи", 0, 1, 4, 6, 7},      // the first unknown part
        {"абв-где-жзи", 7, 0, -1, -1, 0},    // жзи is then a word of its own
        {"абв--где", 0, 1, 5, 7, 8},         // a run of hyphens between parts
        {"где--", 0, 1, 0, 2, 3},            // one of two trailing hyphens stays
        {"кто─то", 0, 0, -1, -1, 0},         // ─ is a hyphen
        {"абв─где", 0, 1, 4, 6, 7},
        {"слов и дома", 0, 1, 0, 3, 4},  // error by error along the line
        {"слов и дома", 4, 1, 7, 10, 11},
        {"слов и дома", 11, 0, -1, -1, 0},
        {"слово", 40, 0, -1, -1, 0},     // a position behind the line
        {"слово°слов", 0, 1, 6, 9, 10},  // ° (F8h) is a separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.l1) + " from " + std::to_string(c.pos));
        Scan s = scan(c.l1, "", c.pos);
        EXPECT_EQ(s.r, c.r);
        EXPECT_EQ(s.e0, c.e0);
        EXPECT_EQ(s.e1, c.e1);
        EXPECT_EQ(s.cont, c.cont);
    }
}

// A soft hyphen or a stress mark inside a word is part of it: the word is
// judged without it, and reported with it, at the places of the line.
TEST_F(LineSchTest, MarksInsideWords) {
    struct Case {
        const char* l1;
        int pos;
        int r, e0, e1, cont;
    } cases[] = {
        {"сло\u0301во", 0, 0, -1, -1, 0},
        {"при\u00ADвет", 0, 0, -1, -1, 0},
        {"при\u00ADве\u0301т сло\u0301во", 0, 0, -1, -1, 0},  // two marks in one word
        {"дом сло\u0301в дом", 0, 1, 4, 8, 9},                // counted as a character
        {"слово\u0301 дом", 0, 0, -1, -1, 0},                 // a mark behind the word
        {"слов\u0301 дом", 0, 1, 0, 4, 5},                    // ... is reported with it
        {"\u00ADслов", 0, 1, 1, 4, 5},                        // a mark in front is not
        {"кто\u0301-то", 0, 0, -1, -1, 0},
        {"абв-где\u0301-жзи", 0, 1, 4, 7, 8},  // the part with its mark
        {"СЛО\u0301ВО", 0, 0, -1, -1, 0},
        {"сл\u00AD\u00ADово", 0, 0, -1, -1, 0},
        {"сло\u0301во", 3, 1, 4, 5, 6},              // a scan from the mark on takes what follows
        {"дом \u0301 \u00AD дом", 0, 0, -1, -1, 0},  // marks between words: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.l1) + " from " + std::to_string(c.pos));
        Scan s = scan(c.l1, "", c.pos);
        EXPECT_EQ(s.r, c.r);
        EXPECT_EQ(s.e0, c.e0);
        EXPECT_EQ(s.e1, c.e1);
        EXPECT_EQ(s.cont, c.cont);
    }
}

TEST_F(LineSchTest, MarksLeftOutOfTheJudgedWord) {
    Scan s = scan("дом СЛО\u0301В─Па\u00ADлки", "");
    EXPECT_EQ(s.r, 1);
    EXPECT_EQ(Cp866View(sch_s_sword()).str(), M("СЛО\u0301В─Па\u00ADлки"));
    EXPECT_EQ(Cp866View(sch_s_word()).str(), W("слов-палки"));
    EXPECT_EQ(Cp866View(sch_s_word1()).str(), W("слов"));
    EXPECT_EQ(s.e0, 4);
    EXPECT_EQ(s.e1, 8);
    // Across the line end: the hyphen is put back between the parts without
    // their marks.
    s = scan("кто\u0301-", "то\u00AD");
    EXPECT_EQ(s.r, 0);
    EXPECT_EQ(s.cont, 3);
    EXPECT_EQ(Cp866View(sch_s_word()).str(), W("ктото"));
    EXPECT_EQ(Cp866View(sch_s_word1()).str(), W("кто-то"));
    s = scan("при\u00AD-", "ве\u0301т дом");
    EXPECT_EQ(s.r, 0);
    EXPECT_EQ(s.cont, 4);
    EXPECT_EQ(s.l2, M("ве\u0301т"));
    s = scan("мо\u0301-", "рок");
    EXPECT_EQ(s.r, 1);
    EXPECT_EQ(s.e0, 0);
    EXPECT_EQ(s.e1, 2);
}

TEST_F(LineSchTest, FoldedWordInTheBuffers) {
    Scan s = scan("дом ЁЛКИ─Палки", "");
    EXPECT_EQ(s.r, 1);
    EXPECT_EQ(Cp866View(sch_s_sword()).str(), W("ЁЛКИ─Палки"));
    EXPECT_EQ(Cp866View(sch_s_word()).str(), W("елки-палки"));
    EXPECT_EQ(Cp866View(sch_s_word1()).str(), W("елки"));
    EXPECT_EQ(s.e0, 4);
    EXPECT_EQ(s.e1, 7);
}

TEST_F(LineSchTest, JoinAcrossTheLineEnd) {
    struct Case {
        const char* l1;
        const char* l2;
        int pos;
        int r, e0, e1, cont;
        const char* l2_after;
    } cases[] = {
        {"при-", "вет дом", 0, 0, -1, -1, 3, "вет"},      // привет known
        {"дом при-  \t", "вет", 0, 0, -1, -1, 3, "вет"},  // blanks behind the hyphen
        {"кто-", "то, дом", 0, 0, -1, -1, 2, "то"},       // кто-то known, ктото not
        {"кто─", "то", 0, 0, -1, -1, 2, "то"},
        {"пере-", "ход дом", 0, 0, -1, -1, 0, "ход"},  // only the line-end part known
        {"мо-", "рок", 0, 1, 0, 1, 2, "рок"},          // the line-end part reported
        {"мо-", "рок", 2, 0, -1, -1, 0, "рок"},        // ... and the line is done
        {"при-", "вет-", 0, 0, -1, -1, 4, "вет-"},     // the continuation's hyphen dropped
        {"абв-где-", "жзи", 0, 1, 4, 6, 7, "жзи"},     // parts: где in the first line
        {"абв-где-", "жзи", 7, 0, -1, -1, 0, "жзи"},
        {"кто-то-", "кто", 0, 0, -1, -1, 0, "кто"},     // токто unknown, its то in L1 known
        {"абв-", "то-жзи", 0, 0, -1, -1, 0, "то-жзи"},  // абвто unknown, абв alone known
        {"абв-при-", "вет-дом", 0, 0, -1, -1, 3, "вет-дом"},  // the part привет known
        {"где-", "то-жзи", 0, 1, 0, 2, 3, "то-жзи"},          // the first part in L1 unknown
        {"абв-", "-жзи", 0, 0, -1, -1, 4, "-жзи"},            // a continuation may begin with '-'
        {"абв-", "-гд", 0, 0, -1, -1, 0, "-гд"},              // its part lies wholly in L2
        {"слов-", " вет", 0, 1, 0, 3, 4, " вет"},             // no join: a blank begins L2
        {"слов-", "1вет", 0, 1, 0, 3, 4, "1вет"},
        {"слов-", "vet", 0, 1, 0, 3, 4, "vet"},
        {"слово-", "", 0, 0, -1, -1, 0, ""},
        {"слов- x", "вет", 0, 1, 0, 3, 4, "вет"},  // the hyphen is not at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.l1) + " / " + c.l2 + " from " + std::to_string(c.pos));
        Scan s = scan(c.l1, c.l2, c.pos);
        EXPECT_EQ(s.r, c.r);
        EXPECT_EQ(s.e0, c.e0);
        EXPECT_EQ(s.e1, c.e1);
        EXPECT_EQ(s.cont, c.cont);
        EXPECT_EQ(s.l2, W(c.l2_after));
    }
}

TEST_F(LineSchTest, HyphenPutBackAtTheBreak) {
    // The line-end part is where it stands in the line, behind other words.
    Scan s = scan("слово кто-", "то");
    EXPECT_EQ(s.r, 0);
    EXPECT_EQ(s.cont, 2);
    EXPECT_EQ(Cp866View(sch_s_word()).str(), W("ктото"));
    EXPECT_EQ(Cp866View(sch_s_word1()).str(), W("кто-то"));
    s = scan("слово мо-", "рок");
    EXPECT_EQ(s.r, 1);
    EXPECT_EQ(s.e0, 6);
    EXPECT_EQ(s.e1, 7);
    EXPECT_EQ(s.cont, 8);
}

TEST_F(LineSchTest, LongWordsAreHeldCutAndNeverRecognised) {
    const std::string a = W("а"), dash = "-";
    std::string l1, l2;
    for (int k = 0; k < 250; ++k) l1 += a, l2 += a;
    Scan s = scan_raw(l1 + dash, l2);
    EXPECT_EQ(s.r, 1);
    EXPECT_EQ(s.e0, 0);
    EXPECT_EQ(s.e1, 249);
    EXPECT_EQ(s.cont, 250);
    EXPECT_EQ(Cp866View(sch_s_sword()).size(), 259u);
    EXPECT_EQ(Cp866View(sch_s_word()).size(), 259u);

    // One-letter parts over both lines: each is recognised wherever it lies.
    std::string p1, p2;
    for (int k = 0; k < 120; ++k) p1 += a + dash, p2 += dash + a;
    s = scan_raw(p1, p2);
    EXPECT_EQ(s.r, 0);
    EXPECT_EQ(s.cont, 2);  // behind the first part that reaches into the next line
    EXPECT_EQ(s.l2, p2);
    s = scan_raw(p1 + "\xE2\xE2", "");  // ...а-а-тт: the last part unknown
    EXPECT_EQ(s.r, 1);
    EXPECT_EQ(s.e0, 240);
    EXPECT_EQ(s.e1, 241);
    EXPECT_EQ(s.cont, 242);
}

TEST_F(LineSchTest, PositionInTheLine) {
    struct Case {
        std::string l1;
        int curpos;
        int want;
    } cases[] = {
        {W("кто-то нет"), 5, 3},  // walks over letters only: stops at the hyphen
        {W("кто-то нет"), 8, 6},
        {W("кто-то нет"), 3, 3},  // on the hyphen itself
        {W("слово"), 0, 0},
        {W("слово"), 4, 0},
        {W("  слово"), 4, 1},
        {W("слово"), -7, 0},
        {W("слово"), 9, 9},  // behind the line: no letter there
        {std::string(300, '\xA0'), 1000, 0},
        {std::string(200, ' ') + std::string(100, '\xA0'), 1000, 199},  // acts as 255
        {std::string(200, ' ') + std::string(100, '\xA0'), 256, 199},
        {M("сло\u0301во"), 4, 0},  // walks over marks too
        {M("дом сло\u0301во"), 6, 3},
        {M("дом сло\u0301во"), 7, 3},  // on the mark itself
        {M("дом \u00ADслово"), 6, 3},  // over a mark in front, which the scan passes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.curpos) + " in a line of " + std::to_string(c.l1.size()));
        SCH_POSLINE(U(c.l1), c.curpos);
        EXPECT_EQ(sch_pos0inq(), c.want);
    }
}

TEST_F(LineSchTest, PositionSetAndRead) {
    SCH_POS0(17);
    EXPECT_EQ(sch_pos0inq(), 17);
    EXPECT_EQ(sch_pos0inq(), 17);
    SCH_POS0(0);
    EXPECT_EQ(sch_pos0inq(), 0);
}

TEST(LineSchDeathTest, NegativePositionIsFatal) {
    EXPECT_EXIT(SCH_POS0(-1), ::testing::ExitedWithCode(1), "sch_pos0:пар<0");
}

// The marks are the bytes the text file layer gives them.
static_assert(sch_s_is_mark(ENC_SOFT_HYPHEN) && sch_s_is_mark(ENC_STRESS) &&
              SCH_S_SOFT_HYPHEN == ENC_SOFT_HYPHEN && SCH_S_STRESS == ENC_STRESS);

TEST(LineSchClassTest, CharacterClasses) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        auto b = static_cast<unsigned char>(c);
        bool letter = (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1);
        EXPECT_EQ(sch_s_is_letter(b), letter);
        EXPECT_EQ(sch_s_is_hyphen(b), c == '-' || c == 0xC4);
        EXPECT_EQ(sch_s_is_mark(b), c == 0x1C || c == 0x1D);
        EXPECT_EQ(sch_s_is_word_char(b), letter || c == '-' || c == 0xC4 || sch_s_is_mark(b));
    }
    EXPECT_EQ(sch_s_fold(0xC4), '-');
    EXPECT_EQ(sch_s_fold(0xF0), 0xA5);
    EXPECT_EQ(sch_s_fold('A'), 'A');
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// Word test against the large dictionary.
#include "dict/cen_schw.h"

#include <gtest/gtest.h>

#include "cen_util.h"
#include "dict/cen.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "dict/sch_w_internal.h"

namespace sver {
namespace {

using test::E;
using test::TempDir;
using test::U;
using test::W;

const std::vector<SchEntry> ENDINGS = {
    E("а", {5}), E("ами", {6}), E("ми", {7}), E("ов", {5}), E("ый", {3, 8}), E("ом", {9}),
};

// Memory dictionaries with only the stem не; the stems under test lie in the
// large dictionary.
class WordCenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<SchEntry> large = {
            E("дом", {5}),     E("дома", {7}), E("стол", {1, 5}), E("добр", {3}), E("красн", {8}),
            E("ловко", {190}), E("мило", {0}), E("ясн", {3, 8}),  E("кот", {9}),  E("а", {7}),
        };
        auto filler = test::cen_numbered(2500, W("па"), 3, {5});
        large.insert(large.end(), filler.begin(), filler.end());
        ASSERT_EQ(test::write_dicts(dir_.path(), {E("не", {0})}, ENDINGS), "");
        ASSERT_EQ(test::write_cen(dir_.path(), large, &fx_), "");
        ASSERT_GE(fx_.keys.size(), 3u);
        test::set_resdir(dir_.path());
        ASSERT_EQ(INIT_SCH(), SCH_INIT_OK);
        ASSERT_EQ(CEN_ACTIVE, 1);
    }
    void TearDown() override { sch_w_release(); }
    // Index of an ending in the ending table.
    int ending(const char* utf8) {
        std::string rev = W(utf8);
        rev.assign(rev.rbegin(), rev.rend());
        for (int e = 0; e < Nend; ++e)
            if (rev == reinterpret_cast<const char*>(pend[e])) return e;
        ADD_FAILURE() << "no ending " << utf8;
        return -1;
    }
    // The index of the longest ending that ends the word, as WORD_SCH finds it.
    int longest(const std::string& word) {
        std::string rev(word.rbegin(), word.rend());
        sch_w_set_lword(static_cast<int>(word.size()));
        int ok;
        return SEARCH_SUBSTR(U(rev), pend.data(), Lend.data(), preend, Nend, ok);
    }
    int cen(const char* utf8, int iend) {
        std::string w = W(utf8);
        return WORD_CEN(U(w), iend, static_cast<int>(w.size()));
    }
    TempDir dir_;
    test::ScopedChdir cd_{dir_.path()};
    test::CenFixture fx_;
};

TEST_F(WordCenTest, RecognisesThroughWordSch) {
    struct Case {
        const char* word;
        int want;  // WORD_SCH: 0 recognised, 1 not
    } cases[] = {
        {"домами", 0},  // дом+ами disagree (5/6), дома+ми agree (7)
        {"дома", 0},    {"домов", 0},     {"домом", 1},   {"дом", 1},  // no zero-ending class
        {"стол", 0},    {"стола", 0},     {"столом", 1},  {"кот", 1},    {"котом", 0},
        {"добрый", 0},  {"недобрый", 0},   // 3 is a NeClass code
        {"красный", 0}, {"некрасный", 1},  // 8 is not
        {"неясный", 0}, {"ловко", 0},     {"неловко", 0}, {"мило", 0},   {"немило", 1},
        {"нене", 1},    {"паааа", 1},     {"пааааа", 0},  {"паббба", 0}, {"паббб", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(WORD_SCH(U(W(c.word))), c.want);
    }
    SchDicMode memory(3);  // the large dictionary is not asked
    EXPECT_EQ(WORD_SCH(U(W("стол"))), 1);
}

TEST_F(WordCenTest, WithoutAnEndingOnlyBareStemsAreTried) {
    EXPECT_EQ(cen("домами", ending("ами")), 1);
    EXPECT_EQ(cen("домами", -1), 0);
    EXPECT_EQ(cen("стола", -1), 0);
    EXPECT_EQ(cen("стол", -1), 1);
    EXPECT_EQ(cen("неловко", -1), 1);
    EXPECT_EQ(cen("недобрый", -1), 0);
    EXPECT_EQ(cen("недобрый", ending("ый")), 1);
}

TEST_F(WordCenTest, AnEndingAsLongAsTheWordIsSkipped) {
    // ами is skipped; ми leaves the stem а, which agrees on 7.
    EXPECT_EQ(cen("ами", ending("ами")), 1);
    EXPECT_EQ(cen("ами", longest(W("ами"))), 1);
    // After не the same: the rest ами is all ending, then а+ми (7 is no NeClass code).
    EXPECT_EQ(cen("неами", ending("ами")), 0);
}

TEST_F(WordCenTest, TwoLettersOfNeAreNoPrefix) {
    EXPECT_EQ(cen("не", -1), 0);
    EXPECT_EQ(cen("не", longest(W("не"))), 0);
    EXPECT_EQ(WORD_SCH(U(W("не"))), 0);  // a stem in memory with class 0
}

TEST_F(WordCenTest, ClassesThatAgreeWithNoEnding) {
    // кот {9}: no ending of the word shares 9, and 9 is no zero-ending class.
    EXPECT_EQ(cen("кота", longest(W("кота"))), 0);
    EXPECT_EQ(cen("кот", longest(W("кот"))), 0);
    EXPECT_EQ(cen("котом", longest(W("котом"))), 1);
}

// Words of a stem and an ending through the memory dictionaries first, then
// with every stem moved to the large dictionary: the answers are the same.
TEST(WordCenParityTest, LargeDictionaryAnswersAsTheMemoryTables) {
    const std::vector<unsigned char> pool = {0, 1, 3, 5, 6, 7, 8, 9, 10, 190};
    std::vector<SchEntry> stems;
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const char* texts[] = {"вод",  "вода",  "лес",  "лесн", "добр", "ход", "ходи",
                           "ловк", "ловко", "мил",  "мило", "рук",  "ам",  "ми",
                           "ов",   "нов",   "нов-", "сам",  "а",    "о"};
    for (const char* t : texts) {
        std::vector<unsigned char> c;
        for (unsigned char code : pool)
            if (next() % 4 == 0) c.push_back(code);
        stems.push_back({W(t), c});
    }
    auto filler = test::cen_numbered(1500, W("ка"), 3, {5, 10});
    std::vector<SchEntry> ends = ENDINGS;
    ends.push_back(E("о", {1, 3, 190}));
    ends.push_back(E("ой", {9, 10}));

    std::vector<std::string> words;
    for (const auto& s : stems) {
        words.push_back(s.text);
        words.push_back(W("не") + s.text);
        for (const auto& e : ends) {
            words.push_back(s.text + e.text);
            words.push_back(W("не") + s.text + e.text);
            words.push_back(W("не") + e.text);
        }
    }
    for (int i = 0; i < 1500; i += 37)
        for (const auto& e : ends) words.push_back(filler[i].text + e.text);

    auto run = [&](bool large, std::vector<int>& out) {
        TempDir dir;
        test::ScopedChdir cd(dir.path());
        std::vector<SchEntry> mem = {E("не", {0})}, big = filler;
        auto& into = large ? big : mem;
        into.insert(into.end(), stems.begin(), stems.end());
        if (!large) mem.insert(mem.end(), filler.begin(), filler.end());
        if (!large) big = {E("ящ", {1})};
        ASSERT_EQ(test::write_dicts(dir.path(), mem, ends), "");
        ASSERT_EQ(test::write_cen(dir.path(), big), "");
        test::set_resdir(dir.path());
        ASSERT_EQ(INIT_SCH(), SCH_INIT_OK);
        for (const auto& w : words) out.push_back(WORD_SCH(U(w)));
        sch_w_release();
    };
    std::vector<int> in_memory, on_disk;
    run(false, in_memory);
    run(true, on_disk);
    ASSERT_EQ(in_memory.size(), words.size());
    ASSERT_EQ(on_disk.size(), words.size());
    int recognised = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(on_disk[i], in_memory[i]) << cp866_to_utf8(words[i]);
        recognised += in_memory[i] == 0;
    }
    EXPECT_GT(recognised, 50);
    EXPECT_LT(recognised, static_cast<int>(words.size()) - 50);
}

using WordCenDeathTest = WordCenTest;

TEST_F(WordCenDeathTest, AnEndingLongerThanTheWord) {
    EXPECT_EXIT(cen("ми", ending("ами")), testing::ExitedWithCode(1), "word_cen:1");
}

}  // namespace
}  // namespace sver

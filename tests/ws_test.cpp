// The wider suggestion search: the costs of its error model, what it finds
// in small dictionaries built for the test (stems with endings, не, the
// personal dictionary, two words written together), and real misspellings
// through the shipped dictionaries.
#include "suggest/ws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "dict/cen.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "scan/sch_s.h"
#include "shipped_util.h"
#include "suggest/sg.h"
#include "test_util.h"

namespace sver {
namespace {

using test::E;
using test::U;
using test::W;
using Words = std::vector<std::string>;

// The suggestions for a UTF-8 word, in UTF-8.
Words suggest(const std::string& word, int max = WS_MAX_SUGGESTIONS) {
    Words out;
    for (const std::string& s : ws_suggest(U(W(word)), max)) out.push_back(cp866_to_utf8(s));
    return out;
}

bool contains(const Words& list, const std::string& w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

TEST(WsDistanceTest, CostsOfTheErrorKinds) {
    struct Case {
        const char* what;
        const char* typed;
        const char* intended;
        int cost;
    } cases[] = {
        {"the same word", "дом", "дом", 0},
        {"unstressed о for а", "карова", "корова", 4},
        {"unstressed и for е", "симья", "семья", 4},
        {"я for е", "вясна", "весна", 5},
        {"ы for и after ж", "жызнь", "жизнь", 5},
        {"a neighbouring key", "домв", "дома", 7},
        {"a key far away", "домщ", "дома", 10},
        {"a voiced for a voiceless letter", "лотка", "лодка", 6},
        {"a doubled letter written once", "касса", "каса", -4},
        {"a letter doubled wrongly", "оочень", "очень", 4},
        {"stretched letters", "ооочень", "очень", 8},
        {"н for нн", "длиный", "длинный", 4},
        {"-тся for -ться", "учится", "учиться", 5},
        {"ь too many", "учиться", "учится", 5},
        {"ъ for ь", "обьявление", "объявление", 5},
        {"щ for сч", "щастье", "счастье", 4},
        {"сч for щ", "исчет", "ищет", 4},
        {"щ for жч", "мущина", "мужчина", 4},
        {"a silent т left out", "чесный", "честный", 6},
        {"a hyphen left out", "чтото", "что-то", 4},
        {"two neighbours swapped", "првиет", "привет", 6},
        {"a letter left out", "приет", "привет", 10},
        {"a neighbouring key at the first letter", "ворова", "корова", 10},
        {"any other first letter", "норова", "корова", 13},
        {"two ordinary edits", "прлвзт", "привет", 20},
        {"щ for жч, and written twice", "мущщина", "мужчина", 8},
        {"more than the budget", "абвгд", "привет", WS_OVER_BUDGET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.typed + " -> " + c.intended);
        if (c.cost < 0) {
            // The same cost both ways: a doubled letter written once.
            EXPECT_EQ(ws_distance(U(W(c.intended)), U(W(c.typed))), -c.cost);
            continue;
        }
        EXPECT_EQ(ws_distance(U(W(c.typed)), U(W(c.intended))), c.cost);
    }
}

// Small dictionaries: the stems and endings below, an empty large
// dictionary and an empty personal one.
class WsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        DIC_MODE = 7;
        sch_w_release();
        ws_release();
    }
    void load(const std::vector<SchEntry>& stems, const std::vector<SchEntry>& ends) {
        sch_w_release();
        ASSERT_EQ(test::write_dicts(dir_.path(), stems, ends), "");
        test::set_resdir(dir_.path());
        ASSERT_EQ(INIT_SCH(), 0);
    }
    // корова and its forms (class 5), дом (a word by itself, class 0, and
    // class 7 with its endings), правильн with class 3, whose forms may
    // follow не, and a few short words for splits.
    void load_forms() {
        load({E("в", {0}), E("дом", {0, 7}), E("кот", {0}), E("коров", {5}), E("не", {0}),
              E("правильн", {3}), E("сад", {0})},
             {E("а", {5, 7}), E("ы", {5}), E("ой", {5}), E("о", {3}), E("е", {7})});
    }
    test::TempDir dir_;
    test::ScopedChdir here_{dir_.path()};
};

TEST_F(WsTest, FindsFormsOfStemsWithAgreeingEndings) {
    load_forms();
    struct Case {
        const char* typed;
        const char* want;
    } cases[] = {
        {"карова", "корова"},    // stem + ending of its class
        {"каровой", "коровой"},  // two errors away from nothing else
        {"корави", "коровы"},
        {"дама", "дома"},
        {"доме", "доме"},  // a form: nothing to suggest but others
        {"нипровильно", "неправильно"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Words got = suggest(c.typed);
        if (std::string(c.typed) == c.want) {
            EXPECT_FALSE(contains(got, c.want));
            continue;
        }
        EXPECT_TRUE(contains(got, c.want)) << testing::PrintToString(got);
    }
    // An ending of another class never joins a stem: коров + е is no form.
    EXPECT_FALSE(contains(suggest("корове"), "корове"));
    EXPECT_FALSE(contains(suggest("короне"), "корове"));
}

TEST_F(WsTest, EverySuggestionIsAFormOnceAndTheTypedWordNever) {
    load_forms();
    for (const char* typed : {"кат", "дот", "коровв", "садом", "вдом", "ом"}) {
        SCOPED_TRACE(typed);
        Words got = suggest(typed);
        EXPECT_LE(got.size(), static_cast<std::size_t>(WS_MAX_SUGGESTIONS));
        EXPECT_EQ(std::set<std::string>(got.begin(), got.end()).size(), got.size());
        EXPECT_FALSE(contains(got, typed));
        for (const std::string& w : got) {
            std::size_t blank = w.find(' ');
            if (blank == std::string::npos) {
                EXPECT_EQ(F_WORD_SCH(U(W(w))), 0) << w;
            } else {
                EXPECT_EQ(F_WORD_SCH(U(W(w.substr(0, blank)))), 0) << w;
            }
        }
    }
    EXPECT_EQ(suggest("коровв", 2).size(), 2u);
    EXPECT_TRUE(suggest("коровв", 0).empty());
}

TEST_F(WsTest, TwoWordsWrittenTogether) {
    load_forms();
    Words got = suggest("вдом");
    ASSERT_FALSE(got.empty());
    EXPECT_TRUE(contains(got, "в дом")) << testing::PrintToString(got);
    EXPECT_TRUE(contains(suggest("котсад"), "кот сад"));
}

TEST_F(WsTest, PersonalWordsAsTheyStandAtEachSearch) {
    load_forms();
    EXPECT_FALSE(contains(suggest("квазиглюн"), "квазиглюон"));
    ASSERT_EQ(ADD_SCH('i', U(W("квазиглюон"))), 1);
    ASSERT_EQ(ADD_SCH('i', U(W("квазичастица"))), 1);
    EXPECT_TRUE(contains(suggest("квазиглюн"), "квазиглюон"));
    EXPECT_TRUE(contains(suggest("квазичастиса"), "квазичастица"));
}

TEST_F(WsTest, ANewLoadIsSearchedAfresh) {
    load_forms();
    EXPECT_TRUE(contains(suggest("карова"), "корова"));
    load({E("карета", {0})}, {E("а", {1})});
    EXPECT_FALSE(contains(suggest("карова"), "корова"));
    EXPECT_TRUE(contains(suggest("карова"), "карета"));
}

TEST_F(WsTest, LongAndEmptyWordsGetNothing) {
    load_forms();
    EXPECT_TRUE(suggest("").empty());
    std::string word;
    for (int k = 0; k < WS_MAX_WORD + 1; ++k) word += "к";
    EXPECT_TRUE(suggest(word).empty());
}

// Real misspellings through the shipped dictionaries.
class WsShippedTest : public test::ShippedDicts {
  protected:
    void TearDown() override {
        test::ShippedDicts::TearDown();
        ws_release();
    }
};

TEST_F(WsShippedTest, FindsWhatTheClassicListMisses) {
    struct Case {
        const char* typed;
        const char* want;
        bool first;
    } cases[] = {
        {"щастливые", "счастливые", true},
        {"мущщина", "мужчина", true},
        {"ооочень", "очень", true},
        {"здраствуйте", "здравствуйте", true},
        {"сонце", "солнце", true},
        {"медлено", "медленно", true},
        {"путишествии", "путешествии", true},
        {"чтото", "что-то", false},
        {"обьявление", "объявление", true},
        {"превет", "привет", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Words got = suggest(c.typed);
        ASSERT_FALSE(got.empty());
        if (c.first)
            EXPECT_EQ(got[0], c.want) << testing::PrintToString(got);
        else
            EXPECT_TRUE(contains(got, c.want)) << testing::PrintToString(got);
    }
    EXPECT_GT(ws_stem_count(), 50000);
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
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

#include "cen_util.h"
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

int cost(const char* typed, const char* intended) {
    return ws_distance(U(W(typed)), U(W(intended)));
}

// The error model as orderings of its kinds, so that its costs can be tuned
// in one place: every slip Russian writers make often costs less than an
// ordinary edit, and the commonest least.
TEST(WsDistanceTest, OrderOfTheErrorKinds) {
    const int plain = cost("домщ", "дома");  // a key far away
    const int key = cost("домв", "дома");    // a neighbouring key
    const int vowel = cost("карова", "корова");
    EXPECT_EQ(cost("дом", "дом"), 0);
    EXPECT_GT(vowel, 0);
    EXPECT_LT(vowel, key);
    EXPECT_LT(key, plain);
    // An ordinary letter left out, too many or replaced: one ordinary edit.
    EXPECT_EQ(cost("приет", "привет"), plain);
    EXPECT_EQ(cost("прибвет", "привет"), plain);
    EXPECT_EQ(cost("пришет", "привет"), plain);
    EXPECT_EQ(cost("симья", "семья"), vowel);  // и for е, as о for а

    struct Case {
        const char* what;
        const char* typed;
        const char* intended;
    } cheap[] = {
        {"я for е", "вясна", "весна"},
        {"ы for и after ж", "жызнь", "жизнь"},
        {"a voiced for a voiceless letter", "лотка", "лодка"},
        {"a doubled letter written once", "каса", "касса"},
        {"н for нн", "длиный", "длинный"},
        {"-тся for -ться", "учится", "учиться"},
        {"ь too many", "учиться", "учится"},
        {"ъ for ь", "обьявление", "объявление"},
        {"щ for сч", "щастье", "счастье"},
        {"сч for щ", "исчет", "ищет"},
        {"щ for жч", "мущина", "мужчина"},
        {"a silent т left out", "чесный", "честный"},
        {"a hyphen left out", "чтото", "что-то"},
        {"two neighbours swapped", "првиет", "привет"},
    };
    for (const Case& c : cheap) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.typed + " -> " + c.intended);
        const int v = cost(c.typed, c.intended);
        EXPECT_GT(v, 0);
        EXPECT_LT(v, plain);
        EXPECT_GE(v, vowel);  // no slip is likelier than an unstressed vowel
    }

    // A doubled letter: the same both ways, and each letter more once more.
    const int doubled = cost("оочень", "очень");
    EXPECT_EQ(cost("касса", "каса"), cost("каса", "касса"));
    EXPECT_EQ(cost("ооочень", "очень"), 2 * doubled);
    EXPECT_EQ(cost("мущщина", "мужчина"), cost("мущина", "мужчина") + doubled);

    // An edit of the first letter costs the same more, whatever the edit.
    const int first_key = cost("ворова", "корова");
    const int first_plain = cost("норова", "корова");
    EXPECT_GT(first_key, key);
    EXPECT_EQ(first_plain - plain, first_key - key);

    // The budget takes two ordinary edits, and no more.
    EXPECT_EQ(cost("прлвзт", "привет"), 2 * plain);
    EXPECT_EQ(cost("абвгд", "привет"), WS_OVER_BUDGET);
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

// The index merges the large dictionary into the memory one: a stem in
// both takes the forms of both class lists, and a stem of the large one
// alone takes its own endings.
TEST_F(WsTest, AStemInBothDictionariesTakesBothClassLists) {
    ASSERT_EQ(test::write_cen(dir_.path(), {E("дом", {7}), E("лес", {7}), E("сом", {5})}), "");
    load({E("дом", {0}), E("кот", {0})}, {E("а", {5, 7}), E("ы", {5}), E("е", {7})});
    ASSERT_EQ(CEN_ACTIVE, 1);
    EXPECT_TRUE(contains(suggest("дум"), "дом"));    // bare, by the memory list
    EXPECT_TRUE(contains(suggest("дама"), "дома"));  // an ending, by the large list
    EXPECT_TRUE(contains(suggest("лиса"), "леса"));
    EXPECT_TRUE(contains(suggest("самы"), "сомы"));
    EXPECT_FALSE(contains(suggest("сама"), "сом"));   // сом takes no bare form
    EXPECT_FALSE(contains(suggest("домы"), "домы"));  // ы is of class 5 only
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

// Internet spellings: read as spoken, costed as the common slips; both
// forms of -ться and -тся are offered, the commoner first.
TEST_F(WsShippedTest, InternetSpellings) {
    struct Case {
        const char* typed;
        const char* first;
        const char* also;
    } cases[] = {
        {"пользоваццо", "пользоваться", ""},
        {"встретицца", "встретиться", "встретится"},
        {"встретитца", "встретиться", "встретится"},
        {"нравицца", "нравится", "нравиться"},
        {"ваще", "вообще", ""},
        {"щас", "сейчас", ""},
        {"конешно", "конечно", ""},
        {"скушно", "скучно", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Words got = suggest(c.typed);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0], c.first) << testing::PrintToString(got);
        if (*c.also) {
            EXPECT_TRUE(contains(got, c.also)) << testing::PrintToString(got);
        }
    }
}

}  // namespace
}  // namespace sver

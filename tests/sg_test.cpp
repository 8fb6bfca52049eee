// SPDX-License-Identifier: MIT
// Suggestions: the generator's edits and their order over both passes, its
// sink and poll, the list on the screen and its keys, the letter case, the
// polls while the search goes on, and the limits of the list.
#include "suggest/sg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/misc.h"
#include "cen_util.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "suggest/sg_internal.h"
#include "suggest/sg_list.h"
#include "suggest/sg_list_internal.h"
#include "test_util.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::E;
using test::U;
using test::W;
using Words = std::vector<std::string>;

SgListState& L() {
    return sg_list_state();
}

// A stem far from every word under test, so that neither table is empty.
constexpr const char* SG_FILLER = "ъъъъ";

std::string utf8(const unsigned char* s) {
    return cp866_to_utf8(reinterpret_cast<const char*>(s));
}

// Memory and large dictionaries of whole words (class 0) on the in-memory
// console.
class SgTest : public test::ScreenTest {
  protected:
    void TearDown() override {
        sch_w_release();
        sg_wider = false;
        misc_fail_alloc_after(0);
        DIC_MODE = 7;
        test::ScreenTest::TearDown();
    }
    // Loads the words; without `large` words there is no large dictionary.
    // Loading comes before the screen, so that a missing large dictionary is
    // reported on stderr and waits for no key.
    void load(const Words& memory, const Words& large, bool with_large = true) {
        sch_w_release();
        sd_on = false;
        std::vector<SchEntry> m = {E(SG_FILLER, {0})}, l = {E(SG_FILLER, {0})};
        for (const auto& w : memory) m.push_back(E(w, {0}));
        for (const auto& w : large) l.push_back(E(w, {0}));
        ASSERT_EQ(test::write_dicts(dir_.path(), m, {E("а", {1})}), "");
        std::filesystem::remove(dir_.file("main3.dic"));
        std::filesystem::remove(dir_.file("main3.tbl"));
        if (with_large) {
            ASSERT_EQ(test::write_cen(dir_.path(), l), "");
        }
        test::set_resdir(dir_.path());
        ASSERT_EQ(INIT_SCH(), 0);
        ASSERT_EQ(CEN_ACTIVE, with_large ? 1 : 0);
        restart();
    }
    // The whole list the search gives for a word (in its capitalisation),
    // the search run to its end; `keys` answer the waits (the last one the
    // wait at the end).
    Words list(const std::string& word, std::initializer_list<unsigned> keys = {LOW_KEY_ESC}) {
        std::string w = W(word);
        std::memcpy(buf_, w.c_str(), w.size() + 1);
        low_mem_keys(keys);
        L().capitalizing = rs_tolower(buf_);
        sg_list_open();
        sg_work(buf_);
        Words out;
        for (int k = 1; k < L().Nsg; ++k) out.push_back(utf8(L().sg_word[k]));
        sg_list_close();
        return out;
    }
    // sg_main on a word: its result, and the text it left.
    int run_main(const std::string& word, std::string* text = nullptr) {
        std::string w = W(word);
        std::memcpy(buf_, w.c_str(), w.size() + 1);
        int r = sg_main(buf_);
        if (text) *text = utf8(buf_);
        return r;
    }
    test::TempDir dir_;
    test::ScopedChdir cd_{dir_.path()};
    unsigned char buf_[SG_WORD_SIZE] = {};
};

// ---------------------------------------------------------------------------
// The candidates and their order

TEST_F(SgTest, OneListPerKindOfEdit) {
    struct Case {
        const char* what;
        const char* word;
        Words memory, large, want;
    } cases[] = {
        {"a letter too many, twice the same candidate", "котт", {"кот"}, {}, {"кот"}},
        {"тся for ться", "собиратся", {"собираться"}, {}, {"собираться"}},
        {"тья for ться", "питья", {"питься"}, {}, {"питься"}},
        {"по for по-", "порусски", {"по-русски"}, {}, {"по-русски"}},
        {"two neighbours exchanged", "рабтоа", {"работа"}, {}, {"работа"}},
        // о at 1 and at 3 each get the whole list р л е а у.
        {"a confusable letter at both о", "борок", {"борук", "блрок"}, {}, {"блрок", "борук"}},
        // к and о: а м е п и с, then н р т г ь.
        {"a letter left out beside its neighbours", "кот", {"крот"}, {}, {"крот"}},
        {"a pair written twice", "мамама", {"мама"}, {}, {"мама"}},
        {"a run of three written twice, and the split", "бегбег", {"бег"}, {}, {"бег", "бег бег"}},
        {"two letters exchanged over one", "рокова", {"корова"}, {}, {"корова"}},
        {"any letter for a letter", "жык", {"бык"}, {}, {"бык"}},
        {"any letter left out", "мло", {"мыло"}, {}, {"мыло"}},
        // Both one-letter words are words; ж and к are both in one_correct.
        {"a two-letter word", "жк", {}, {}, {"к", "ж", "ж к"}},
        {"в glued to a word", "вдоме", {"доме"}, {}, {"доме", "в доме"}},
        {"б glued to a word", "бдоме", {"доме"}, {}, {"доме"}},
        {"ко is never offered", "кщ", {"ко", "ти", "пр"}, {}, {"щ", "к"}},
        {"ти is never offered", "тщ", {"ко", "ти", "пр"}, {}, {"щ", "т"}},
        {"пр is never offered", "пщ", {"ко", "ти", "пр"}, {}, {"щ", "п"}},
        {"nor a split with ко", "кокол", {"ко", "кол"}, {}, {"кол"}},
        // Pass 1 finds клоп only at operation 9, pass 2 кот at operation 1.
        {"pass 1 before pass 2", "клот", {"клоп"}, {"кот"}, {"клоп", "кот"}},
        {"a split of a word in memory and one on disk", "домкот", {"дом"}, {"кот"}, {"дом кот"}},
        {"found only on disk", "сабака", {}, {"собака"}, {"собака"}},
        {"ё kept in the candidate, tested as е", "ёлкка", {"елка"}, {}, {"ёлка"}},
        {"ё replaced by an edit", "ёлка", {"елка"}, {"олка"}, {"елка", "олка"}},
        // A letter for itself (operation 9) would give the word back.
        {"the word itself is no suggestion", "кот", {"кот"}, {"кот"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.memory, c.large);
        EXPECT_EQ(list(c.word), c.want);
    }
}

TEST_F(SgTest, WithoutTheLargeDictionaryTheSearchStillEnds) {
    load({"кот"}, {}, false);
    EXPECT_EQ(list("котт"), Words{"кот"});
    EXPECT_EQ(L().SG_FINISHED, 1);
    EXPECT_EQ(test::dump_row(low_mem_waits().back(), ME_MENU_HELP_ROW),
              "  Заменить неопознанное слово на это              ▒▒▒▒▒▒ ПОИСК ОКОНЧЕН ▒▒▒▒▒▒");
}

TEST_F(SgTest, LongWordIsCutTo79AfterTheNotice) {
    std::string w78 = "д" + std::string();
    for (int k = 0; k < 77; ++k) w78 += "а";
    std::string w80 = w78 + "аа";
    load({w78}, {});
    // The notice waits for a key, then the end of the search for another.
    // The last а split off makes the longest entry there is, 80 characters.
    EXPECT_EQ(list(w80, {LOW_KEY_ENTER, LOW_KEY_ESC}), (Words{w78, w78 + " а"}));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(buf_)), 79u);
    EXPECT_EQ(test::dump_row(low_mem_waits().front(), ME_PROMPT_ROW), "  Длинное слово");
    EXPECT_EQ(low_mem_tones(), (std::vector<LowMemTone>{{2400, 600}, {4000, 450}}));
}

// ---------------------------------------------------------------------------
// sg_main: the choice, the capitalisation, the keys

TEST_F(SgTest, ChosenSuggestionTakesTheWordsCapitalisation) {
    load({"кот", "елка", "котел"}, {});
    struct Case {
        const char* word;
        const char* want;
    } cases[] = {
        {"котт", "кот"},   {"Котт", "Кот"},     {"КОТТ", "КОТ"},
        {"кОТТ", "кот"},   {"Ёлкка", "Ёлка"},  // Ё is no capital: lower case, and Ё stays
        {"ЁЛККА", "Ёлка"}, {"КОТЁЛЛ", "КОТЁЛ"}, {"КОТёЛЛ", "КОТёЛ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        restart();
        low_mem_keys({LOW_KEY_ENTER});  // the first suggestion is selected
        std::string text;
        EXPECT_EQ(run_main(c.word, &text), 1);
        EXPECT_EQ(text, c.want);
        EXPECT_EQ(DIC_MODE, 7);
    }
}

TEST_F(SgTest, ListOnTheScreenWhenTheSearchHasEnded) {
    load({"кот"}, {"кит"});
    low_mem_keys({LOW_KEY_ENTER});
    EXPECT_EQ(run_main("кат"), 1);
    const std::string& s = low_mem_waits().back();
    std::string rows;
    for (int r = 17; r <= 24; ++r) rows += test::dump_row(s, r) + "\n";
    EXPECT_EQ(rows,
              "\n"
              "  ▒ОТКАЗ▒ кот кит\n"
              "\n"
              "  Заменить неопознанное слово на это              ▒▒▒▒▒▒ ПОИСК ОКОНЧЕН ▒▒▒▒▒▒\n"
              "\n"
              "\n"
              "\n"
              "                               Выберите при помощи стрелок или ESC для отказа\n");
}

TEST_F(SgTest, WiderWordsFollowTheClassicListWhenAskedFor) {
    load({"кот", "корова", "кета"}, {"кит"});
    const Words classic = list("кат");
    EXPECT_EQ(list("кырава"), Words{});
    sg_wider = true;
    Words wider = list("кат");
    ASSERT_GT(wider.size(), classic.size());
    EXPECT_EQ(Words(wider.begin(), wider.begin() + static_cast<long>(classic.size())), classic);
    EXPECT_EQ(list("кырава"), Words{"корова"});
    EXPECT_EQ(list("Кырава"), Words{"Корова"});
    sg_wider = false;
}

TEST_F(SgTest, SelectedEntryIsInverse) {
    load({}, {});
    sd_color(2);
    L().capitalizing = 1;
    sg_list_open();
    sg_add(U(W("кот")));
    sg_add(U(W("кит")));
    // Green on black, the selected entry black on green; the cells outside
    // the box as the screen started.
    std::string attrs = "7" + std::string(78, '2') + "7";
    std::string first = attrs, second = attrs;
    for (int c = 10; c <= 12; ++c) first[c] = '0';
    for (int c = 14; c <= 16; ++c) second[c] = '0';
    EXPECT_EQ(low_mem_attr_row(18), first);
    L().cur_choise = 2;
    sg_display();
    EXPECT_EQ(low_mem_attr_row(18), second);
    EXPECT_EQ(test::dump_row(low_mem_dump(), 18), "  ▒ОТКАЗ▒ кот кит");
    sg_list_close();
}

TEST_F(SgTest, ArrowsClickAtTheEnds) {
    load({"кот"}, {});
    // Left to the refusal entry, Left again (click), Right, Right at the
    // last entry (click), Enter.
    low_mem_keys({LOW_KEY_LEFT, LOW_KEY_LEFT, LOW_KEY_RIGHT, LOW_KEY_RIGHT, LOW_KEY_ENTER});
    std::string text;
    EXPECT_EQ(run_main("котт", &text), 1);
    EXPECT_EQ(text, "кот");
    EXPECT_EQ(low_mem_tones(), (std::vector<LowMemTone>{{1165, 8}, {1165, 8}}));
    const auto& waits = low_mem_waits();
    ASSERT_EQ(waits.size(), 5u);
    auto label = [&](int k) { return test::dump_row(waits[k], ME_MENU_HELP_ROW).substr(0, 50); };
    const std::string refuse = "  Отказаться от подсказки", take = "  Заменить неопознанное";
    EXPECT_EQ(label(1).rfind(refuse, 0), 0u);
    EXPECT_EQ(label(2).rfind(refuse, 0), 0u);
    EXPECT_EQ(label(3).rfind(take, 0), 0u);
    EXPECT_EQ(label(4).rfind(take, 0), 0u);
}

TEST_F(SgTest, KeysOfTheList) {
    load({"кот"}, {"кит"});
    struct Case {
        const char* what;
        std::vector<unsigned> keys;
        int want;
        const char* text;
        std::size_t clicks;
    } cases[] = {
        {"Enter takes the selected entry", {LOW_KEY_ENTER}, 1, "кот", 0},
        {"Down as Enter", {LOW_KEY_DOWN}, 1, "кот", 0},
        {"Esc refuses", {LOW_KEY_ESC}, 0, "▒ОТКАЗ▒", 0},
        {"End then Enter", {LOW_KEY_END, LOW_KEY_ENTER}, 2, "кит", 0},
        {"Home then Enter refuses", {LOW_KEY_HOME, LOW_KEY_ENTER}, 0, "▒ОТКАЗ▒", 0},
        {"any other key clicks", {test::key('x'), LOW_KEY_F1, LOW_KEY_ENTER}, 1, "кот", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        for (unsigned k : c.keys) low_mem_keys({k});
        std::string text;
        EXPECT_EQ(run_main("кат", &text), c.want);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(low_mem_tones().size(), c.clicks);
    }
}

TEST_F(SgTest, ListMemoryIsGivenBack) {
    load({"кот"}, {});
    long before = misc_coreleft();
    low_mem_keys({LOW_KEY_ENTER});
    run_main("котт");
    EXPECT_EQ(misc_coreleft(), before);
}

// ---------------------------------------------------------------------------
// Polls while the search goes on

// бык finds nothing, so both passes run whole. Pass 1: 1 (operation 1) + 1
// (3) + 32 (4) + 28 + 11 (5: groups up to ы and к) + 3 (9) + 4 (10) + 1 (11)
// = 81. Pass 2: 1 + 108 (2) + 3 (3) + 128 (4) + 2 + 28 + 28 + 11 (5) + 1 (8)
// + 99 (9) + 132 (10) + 3 (11) = 544.
constexpr long SG_POLLS_BYK = 81 + 544;

TEST_F(SgTest, PollsStandWhereEachPassNeedsThem) {
    load({"кот"}, {"кит"});
    EXPECT_EQ(list("бык"), Words{});
    EXPECT_EQ(low_mem_polls(), SG_POLLS_BYK);
}

// The generator on its own: a sink that records what it is given and the
// dictionaries it was judged against, and a poll that counts and may end
// the search at its n-th call.
struct SgRecorder {
    Words words;
    std::vector<int> modes;
    long polls = 0;
    long stop_at_poll = -1;    // the poll that ends the search, or none
    std::size_t take_max = 0;  // the word after which the sink is full, or none
    static int take(void* ctx, const unsigned char* w) {
        auto& r = *static_cast<SgRecorder*>(ctx);
        r.words.push_back(utf8(w));
        r.modes.push_back(DIC_MODE);
        return r.words.size() == r.take_max;
    }
    static int poll(void* ctx) {
        auto& r = *static_cast<SgRecorder*>(ctx);
        return r.polls++ == r.stop_at_poll;
    }
    int run(const std::string& word, int capitalizing) {
        std::string w = W(word);
        const SgSink sink = {take, poll, this};
        return sg_passes(U(w), capitalizing, sink);
    }
};

TEST_F(SgTest, GeneratorGivesItsWordsToTheSinkAndAsksThePoll) {
    load({"кот"}, {"кит"});
    // Every recognised candidate, a repeat too (keeping each once is the
    // list's part), in the capitalisation it is told, each pass against its
    // own dictionaries; the polls where the screen list has them.
    SgRecorder all;
    EXPECT_EQ(all.run("кат", 2), 0);
    EXPECT_EQ(all.words, (Words{"Кот", "Кот", "Кот", "Кит"}));
    EXPECT_EQ(all.modes, (std::vector<int>{3, 3, 3, 4}));
    EXPECT_EQ(DIC_MODE, 7);
    SgRecorder none;
    EXPECT_EQ(none.run("бык", 1), 0);
    EXPECT_EQ(none.polls, SG_POLLS_BYK);
    // A poll that answers 1 ends the search there, and sg_passes says so:
    // кот comes between the first poll and the second.
    SgRecorder decided;
    decided.stop_at_poll = 1;
    EXPECT_EQ(decided.run("кат", 0), 1);
    EXPECT_EQ(decided.words, (Words{"КОТ"}));
    EXPECT_EQ(decided.polls, 2);
    EXPECT_EQ(DIC_MODE, 7);
    // A full sink ends it too, without a decision.
    SgRecorder full;
    full.take_max = 1;
    EXPECT_EQ(full.run("кат", 1), 0);
    EXPECT_EQ(full.words, Words{"кот"});
    EXPECT_EQ(full.polls, 1);
}

TEST_F(SgTest, EscAtAnyPollEndsTheSearchThere) {
    load({"кот"}, {"кит"});
    for (long n = 0; n < SG_POLLS_BYK; ++n) {
        SCOPED_TRACE(n);
        restart();
        low_mem_keys_after_polls(n, {LOW_KEY_ESC});
        std::string text;
        ASSERT_EQ(run_main("бык", &text), 0);
        ASSERT_EQ(text, "▒ОТКАЗ▒");
        ASSERT_EQ(low_mem_polls(), n + 1);  // answered at the first poll that saw it
        ASSERT_EQ(L().SG_FINISHED, -1);
    }
}

TEST_F(SgTest, KeyWhileTheSearchGoesOn) {
    load({"кот"}, {"кит"});
    // кот is found by operation 2 of pass 1, before the poll after operation
    // 3; Enter there accepts it, and the search never ends.
    low_mem_keys_after_polls(1, {LOW_KEY_ENTER});
    std::string text;
    EXPECT_EQ(run_main("кат", &text), 1);
    EXPECT_EQ(text, "кот");
    EXPECT_EQ(low_mem_polls(), 2);
    EXPECT_EQ(L().SG_FINISHED, 0);
    EXPECT_EQ(test::dump_row(low_mem_dump(), ME_MENU_HELP_ROW),
              "  Заменить неопознанное слово на это              Поиск продолжается");

    // Left while pass 1 goes on selects the refusal entry; later suggestions
    // leave it selected, and Enter at the end takes it.
    restart();
    low_mem_keys_after_polls(3, {LOW_KEY_LEFT});
    low_mem_keys({LOW_KEY_ENTER});
    EXPECT_EQ(run_main("кат", &text), 0);
    EXPECT_EQ(L().SG_FINISHED, 1);
}

TEST_F(SgTest, LayoutKeyDuringTheSearchDoesNotHoldIt) {
    // F9 at the third poll switches the layout, and the search goes on to its
    // end; the Enter typed afterwards takes the first suggestion there.
    load({"кот"}, {"кит"});
    k_state().lat = 1;
    low_mem_keys_after_polls(3, {LOW_KEY_F9});
    low_mem_keys({LOW_KEY_ENTER});
    std::string text;
    EXPECT_EQ(run_main("кат", &text), 1);
    EXPECT_EQ(text, "кот");
    EXPECT_EQ(L().SG_FINISHED, 1);
    EXPECT_EQ(k_state().lat, 0);
}

TEST_F(SgTest, EscBeforeAnySuggestionRefusesAtOnce) {
    load({"кот"}, {});
    for (unsigned k : {LOW_KEY_ESC, LOW_KEY_ENTER, LOW_KEY_DOWN}) {
        restart();
        low_mem_keys_after_polls(0, {k});
        std::string text;
        EXPECT_EQ(run_main("бык", &text), 0);
        EXPECT_EQ(text, "▒ОТКАЗ▒");
        EXPECT_EQ(low_mem_polls(), 1);
    }
}

// ---------------------------------------------------------------------------
// Many suggestions: scrolling and the limits

// ъот gives хот and эот (operation 4), then the other 29 (operation 9).
Words sg_ot_words() {
    Words out;
    for (const char* c :
         {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "й", "к", "л", "м", "н", "о", "п",
          "р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ы", "ь", "э", "ю", "я"})
        out.push_back(std::string(c) + "от");
    return out;
}

TEST_F(SgTest, ListScrollsOneEntryAtATime) {
    load(sg_ot_words(), {});
    low_mem_keys({LOW_KEY_END, LOW_KEY_LEFT, LOW_KEY_HOME, LOW_KEY_ESC});
    Words got = list("ъот");
    ASSERT_EQ(got.size(), 31u);
    EXPECT_EQ(got[0], "хот");
    EXPECT_EQ(got[1], "эот");
    EXPECT_EQ(got[2], "аот");
    EXPECT_EQ(got[30], "яот");
    const auto& waits = low_mem_waits();
    ASSERT_EQ(waits.size(), 4u);
    // At the end of the search: the first suggestion selected, the row
    // ending with the last entry that fits whole (пот would pass column 78).
    EXPECT_EQ(test::dump_row(waits[0], 18),
              "  ▒ОТКАЗ▒ хот эот аот бот вот гот дот еот жот зот иот йот кот лот мот нот оот");
    // End: the window starts at кот (entry 13), so that яот ends in the row.
    EXPECT_EQ(test::dump_row(waits[1], 18),
              "  кот лот мот нот оот пот рот сот тот уот фот цот чот шот щот ыот ьот юот яот");
    // Left stays within the window.
    EXPECT_EQ(test::dump_row(waits[2], 18), test::dump_row(waits[1], 18));
    // Home: the refusal entry at the left edge again.
    EXPECT_EQ(test::dump_row(waits[3], 18), test::dump_row(waits[0], 18));
}

TEST_F(SgTest, ListFullEndsTheSearch) {
    // 53 suggestions of ъот's 62: the words with the changed letter first
    // and those with it in the middle.
    Words words = sg_ot_words();
    for (const char* c :
         {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "й", "к", "л", "м", "н", "п", "р",
          "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"})
        words.push_back("ъ" + std::string(c) + "т");
    load(words, {});
    EXPECT_EQ(list("ъот").size(), 53u);
    EXPECT_EQ(L().SG_FINISHED, 1);
    // The polls of pass 1 up to the second letter of operation 9: 1 + 1 +
    // 32 + 15 + 19 + 2. Pass 2 never began.
    EXPECT_EQ(low_mem_polls(), 70);
}

TEST_F(SgTest, TextStoreFullEndsTheSearch) {
    // Ten-letter suggestions take 11 bytes each: 25 fit in 280.
    Words words;
    for (const std::string& w : sg_ot_words()) words.push_back(w + "абвгдеж");
    load(words, {});
    EXPECT_EQ(list("ъотабвгдеж").size(), 25u);
    EXPECT_EQ(L().SG_FINISHED, 1);
}

// The list row holds whole entries only: an entry that would pass column 78
// is left off with everything after it. The refusal entry and a blank take
// 8 columns, each entry of n letters n + 1.
TEST_F(SgTest, ListRowHoldsWholeEntries) {
    struct Case {
        const char* what;
        std::vector<int> lengths;  // of the suggestions, in the order added
        int selected;
        int shown_from, shown_to;  // the entries on the row, 0 the refusal entry
    } cases[] = {
        {"ten entries end exactly at column 78", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, 1, 0, 10},
        {"one letter more leaves the last one off", {6, 6, 6, 6, 6, 6, 6, 6, 6, 7}, 1, 0, 9},
        {"a short entry after one left off stays off", {6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 1}, 1, 0, 9},
        {"scrolled to the last entry, the row ends with it",
         {6, 6, 6, 6, 6, 6, 6, 6, 6, 7},
         10,
         1,
         10},
        {"scrolled to the middle, the entries after it stop whole",
         {20, 20, 20, 20, 20, 20},
         4,
         2,
         4},
    };
    load({}, {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        L().capitalizing = 1;
        sg_list_open();
        std::vector<std::string> entries = {"▒ОТКАЗ▒"};
        for (std::size_t k = 0; k < c.lengths.size(); ++k) {
            // Each suggestion of one letter of its own: а, б, в, ...
            std::string w(static_cast<std::size_t>(c.lengths[k]),
                          static_cast<char>(cp866_ch("а") + k));
            ASSERT_EQ(sg_add(U(w)), 1);
            entries.push_back(cp866_to_utf8(w));
        }
        L().cur_choise = c.selected;
        sg_display();
        std::string want = " ";
        for (int k = c.shown_from; k <= c.shown_to; ++k)
            want += " " + entries[static_cast<std::size_t>(k)];
        EXPECT_EQ(test::dump_row(low_mem_dump(), 18), want);
        EXPECT_EQ(L().cur_left, c.shown_from);
        sg_list_close();
    }
}

TEST_F(SgTest, EntryTooLongForTheRowIsShownCut) {
    load({}, {});
    std::string longest(80, static_cast<char>(cp866_ch("а")));
    sd_color(2);
    L().capitalizing = 1;
    sg_list_open();
    sg_add(U(W("кот")));
    sg_add(U(longest));
    sg_add(U(W("дом")));
    L().cur_choise = 2;
    sg_display();
    EXPECT_EQ(test::dump_row(low_mem_dump(), 18),
              "  " + cp866_to_utf8(std::string(77, static_cast<char>(cp866_ch("а")))));
    std::string attrs = "72" + std::string(77, '0') + "7";
    EXPECT_EQ(low_mem_attr_row(18), attrs);
    // Right to дом, and Left back to the long one.
    low_mem_keys_at(0, {LOW_KEY_RIGHT});
    EXPECT_EQ(sg_kbd(), 0);
    EXPECT_EQ(test::dump_row(low_mem_dump(), 18), "  дом");
    low_mem_keys_at(0, {LOW_KEY_LEFT});
    EXPECT_EQ(sg_kbd(), 0);
    EXPECT_EQ(L().cur_left, 2);
    EXPECT_EQ(low_mem_attr_row(18), attrs);
    sg_list_close();
}

TEST_F(SgTest, SameSuggestionAfterCapitalisationIsAddedOnce) {
    load({}, {});
    L().capitalizing = 2;
    sg_list_open();
    EXPECT_EQ(sg_add(U(W("кот"))), 1);
    EXPECT_EQ(L().cur_choise, 1);
    EXPECT_EQ(sg_add(U(W("Кот"))), -1);
    EXPECT_EQ(sg_add(U(W("дом"))), 1);
    EXPECT_EQ(L().cur_choise, 1);  // later suggestions do not move the selection
    EXPECT_EQ(L().Nsg, 3);
    EXPECT_EQ(utf8(L().sg_word[1]), "Кот");
    EXPECT_EQ(utf8(L().sg_word[2]), "Дом");
    sg_list_close();
}

// ---------------------------------------------------------------------------
// Letter case, strrep and F_WORD_SCH

TEST(SgCaseTest, LettersAndWords) {
    EXPECT_EQ(r_toupper(cp866_ch("а")), cp866_ch("А"));
    EXPECT_EQ(r_toupper(cp866_ch("п")), cp866_ch("П"));
    EXPECT_EQ(r_toupper(cp866_ch("р")), cp866_ch("Р"));
    EXPECT_EQ(r_toupper(cp866_ch("я")), cp866_ch("Я"));
    EXPECT_EQ(r_toupper(cp866_ch("ё")), cp866_ch("ё"));
    EXPECT_EQ(r_toupper('q'), 'q');
    EXPECT_EQ(r_tolower(cp866_ch("А")), cp866_ch("а"));
    EXPECT_EQ(r_tolower(cp866_ch("П")), cp866_ch("п"));
    EXPECT_EQ(r_tolower(cp866_ch("Р")), cp866_ch("р"));
    EXPECT_EQ(r_tolower(cp866_ch("Я")), cp866_ch("я"));
    EXPECT_EQ(r_tolower(cp866_ch("Ё")), cp866_ch("Ё"));
    EXPECT_EQ(r_tolower('Q'), 'Q');

    struct Case {
        const char* word;
        int mode;
        const char* lowered;
    } cases[] = {
        {"СЛОВО", 0, "слово"}, {"Слово", 2, "слово"}, {"слово", 1, "слово"},
        {"сЛОВО", 1, "слово"}, {"С", 2, "с"},         {"ЁЛКА", 1, "Ёлка"},
        {"ЁЖ", 1, "Ёж"},       {"ВЁЛ", 2, "вЁл"},     {"", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        std::string w = W(c.word);
        std::vector<unsigned char> buf(w.begin(), w.end());
        buf.push_back(0);
        EXPECT_EQ(rs_tolower(buf.data()), c.mode);
        EXPECT_EQ(utf8(buf.data()), c.lowered);
    }

    struct Cap {
        const char* word;
        int mode;
        const char* want;
    } caps[] = {
        {"котёл", 0, "КОТёЛ"},   {"котёл", 2, "Котёл"}, {"кОтЁл", 1, "котЁл"},
        {"ёлка", 2, "ёлка"},     {"Ёлка", 1, "Ёлка"},   {"в доме", 2, "В доме"},
        {"в доме", 0, "В ДОМЕ"},
    };
    for (const auto& c : caps) {
        SCOPED_TRACE(c.word);
        std::string w = W(c.word);
        std::vector<unsigned char> buf(w.begin(), w.end());
        buf.push_back(0);
        rs_capitalize(buf.data(), c.mode);
        EXPECT_EQ(utf8(buf.data()), c.want);
    }
}

TEST(SgStrrepTest, Edits) {
    std::string s = W("кусок"), ok = W("ок"), ka = W("ка"), po = W("по"), dash = "-";
    unsigned char d[SG_WORD_SIZE];
    sg_state().rep = {3, U(ok), 2, 2, U(ka), 2};
    ASSERT_EQ(strrep(d, U(s)), 1);
    EXPECT_EQ(utf8(d), "куска");
    // Of the matched по the first letter is dropped, the second kept.
    std::string p = W("порусски");
    sg_state().rep = {0, U(po), 2, 1, U(dash), 1};
    ASSERT_EQ(strrep(d, U(p)), 1);
    EXPECT_EQ(utf8(d), "о-русски");
    // Not standing there: d stays as it was.
    std::memcpy(d, "x", 2);
    for (int at : {0, 2, 4, 5}) {
        SCOPED_TRACE(at);
        sg_state().rep = {at, U(ok), 2, 2, U(ka), 2};
        EXPECT_EQ(strrep(d, U(s)), 0);
        EXPECT_STREQ(reinterpret_cast<char*>(d), "x");
    }
}

TEST(SgStrrepDeathTest, InconsistentRecords) {
    std::string s = W("кусок"), ok = W("ок"), ka = W("ка");
    unsigned char d[SG_WORD_SIZE];
    struct Case {
        const char* what;
        sg_rep_record r;
        std::string source;
    } cases[] = {
        {"negative spos", {-1, U(ok), 2, 2, U(ka), 2}, s},
        {"negative lpat", {3, U(ok), -1, 0, U(ka), 2}, s},
        {"ldpat over lpat", {3, U(ok), 2, 3, U(ka), 2}, s},
        {"chg shorter than lchg", {3, U(ok), 2, 2, U(ka), 3}, s},
        {"empty source", {0, U(ok), 2, 2, U(ka), 2}, ""},
        // ок and the terminator match; the word is shorter than the pattern.
        {"source shorter than the match", {3, U(ok), 3, 3, U(ka), 2}, s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                sg_state().rep = c.r;
                strrep(d, U(c.source));
            },
            testing::ExitedWithCode(1), "ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ");
    }
}

using SgDeathTest = SgTest;

TEST_F(SgDeathTest, NoMemoryForTheList) {
    load({"кот"}, {});
    misc_fail_alloc_after(2);
    EXPECT_EXIT(run_main("котт"), testing::ExitedWithCode(1), "ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ");
}

TEST_F(SgDeathTest, EmptyWordToCapitalize) {
    unsigned char empty[1] = {0};
    EXPECT_EXIT(rs_capitalize(empty, 0), testing::ExitedWithCode(1), "ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ");
}

TEST_F(SgTest, WordTestOfCandidates) {
    load({"ко", "ти", "пр", "кот", "елка"}, {});
    SchDicMode memory(3);
    for (const char* w : {"ко", "ти", "пр"}) EXPECT_EQ(F_WORD_SCH(U(W(w))), 1) << w;
    EXPECT_EQ(F_WORD_SCH(U(W("кот"))), 0);
    EXPECT_EQ(F_WORD_SCH(U(W("ёлка"))), 0);
    EXPECT_EQ(F_WORD_SCH(U(W("Ёлка"))), 0);
    EXPECT_EQ(F_WORD_SCH(U(W("к"))), 0);
    EXPECT_NE(F_WORD_SCH(U(W("кол"))), 0);
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// Keyboard layer: the two tables, the key events of k_get in both layouts,
// the agreement of the terminal's Cyrillic keys with the Russian layout,
// letters as the system typed them, Alt combinations, and pasted text,
// dropped by menus and questions and given to prompts.
#include "ui/k.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/misc.h"
#include "ui/me.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::key;
using test::key_utf8;
using KTest = test::ScreenTest;

// Scripts the keys a terminal's bytes give, decoded as the terminal backend
// decodes what one read brings.
void type_bytes(const std::string& bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t at = 0; at < bytes.size();) {
        LowDecoded d = low_decode(s + at, bytes.size() - at, false);
        at += static_cast<std::size_t>(d.used);
        if (d.key) low_mem_keys({d.key});
    }
}

TEST(KTablesTest, Comtab) {
    // clang-format off
    const std::pair<int, int> listed[] = {
        {0x01, K_ESC},  {0x0E, K_BS},    {0x0F, K_TAB},   {0x1C, K_ENTER}, {0x37, '*'},
        {0x39, ' '},    {0x3B, K_F1},    {0x54, K_F1},    {0x42, K_F8},    {0x5B, K_F8},
        {0x43, K_RUS},  {0x5C, K_RUS},   {0x44, K_LAT},   {0x5D, K_LAT},   {0x47, K_HOME},
        {0x48, K_UP},   {0x49, K_PGUP},  {0x4A, K_NONE},  {0x4B, K_LEFT},  {0x4C, K_NONE},
        {0x4D, K_RIGHT}, {0x4E, K_NONE}, {0x4F, K_END},   {0x50, K_DOWN},  {0x51, K_PGDN},
        {0x52, K_INS},  {0x53, K_DEL},
    };
    // clang-format on
    std::array<int, 128> want;
    want.fill(K_CHAR);
    for (auto [scan, e] : listed) want[static_cast<std::size_t>(scan)] = e;
    for (int s = 0; s < 128; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(comtab[static_cast<std::size_t>(s)], want[static_cast<std::size_t>(s)]);
    }
}

TEST(KTablesTest, Rustab) {
    const std::string latin =
        "`1234567890-=~!@#$%^&*()_+qwertyuiop[]QWERTYUIOP{}asdfghjkl;'ASDFGHJKL:\"zxcvbnm,./"
        "ZXCVBNM<>? \\|";
    const std::string russian = cp866_from_utf8(
        ")1234567890-=(!\"/$:,.;?%_+йцукенгшщзхъЙЦУКЕНГШЩЗХЪфывапролджэФЫВАПРОЛДЖЭячсмитьбюё"
        "ЯЧСМИТЬБЮЁ \\|");
    ASSERT_EQ(latin.size(), 95u);
    ASSERT_EQ(russian.size(), 95u);
    for (std::size_t k = 0; k < latin.size(); ++k) {
        SCOPED_TRACE(latin.substr(k, 1));
        EXPECT_EQ(rustab[static_cast<unsigned char>(latin[k])],
                  static_cast<unsigned char>(russian[k]));
    }
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(rustab[static_cast<std::size_t>(c)], c == 1 ? K_ESC : K_NONE);
    EXPECT_EQ(rustab[127], K_DEL);
}

TEST_F(KTest, KeyEventsInBothLayouts) {
    struct Case {
        const char* what;
        std::vector<unsigned> keys;
        int latin, russian;
    } cases[] = {
        {"q", {key('q')}, 'q', 0xA9},
        {"Shift+8", {key('*')}, '*', ';'},
        {"pad *", {0x372A}, '*', '*'},
        {"space", {key(' ')}, ' ', ' '},
        {"Ctrl+A", {key('\x01')}, 1, K_ESC},
        {"code 128 or more", {0x00FC}, 0xFC, K_NONE},
        {"Alt+numpad 160", {0x00A0}, 0xA0, K_NONE},
        {"F2", {0x3C00}, 0, K_NONE},
        {"Alt+9", {0x8000}, K_NONE, K_NONE},
        {"pad 8 with Num Lock", {0x4838}, K_UP, K_UP},
        {"pad -", {0x4A2D}, K_NONE, K_NONE},
        {"pad 5", {0x4C35}, K_NONE, K_NONE},
        {"Esc", {LOW_KEY_ESC}, K_ESC, K_ESC},
        {"Enter", {LOW_KEY_ENTER}, K_ENTER, K_ENTER},
        {"Backspace", {LOW_KEY_BS}, K_BS, K_BS},
        {"Tab", {LOW_KEY_TAB}, K_TAB, K_TAB},
        {"Shift+Tab", {0x0F00}, K_TAB, K_TAB},
        {"F1", {LOW_KEY_F1}, K_F1, K_F1},
        {"Shift+F8", {0x5B00}, K_F8, K_F8},
        {"arrows", {LOW_KEY_RIGHT}, K_RIGHT, K_RIGHT},
        {"Left", {LOW_KEY_LEFT}, K_LEFT, K_LEFT},
        {"Down", {LOW_KEY_DOWN}, K_DOWN, K_DOWN},
        {"Home", {LOW_KEY_HOME}, K_HOME, K_HOME},
        {"End", {LOW_KEY_END}, K_END, K_END},
        {"PgUp", {LOW_KEY_PGUP}, K_PGUP, K_PGUP},
        {"PgDn", {LOW_KEY_PGDN}, K_PGDN, K_PGDN},
        {"Ins", {LOW_KEY_INS}, K_INS, K_INS},
        {"Del", {LOW_KEY_DEL}, K_DEL, K_DEL},
        {"Ctrl+Right", {0x7400}, 0, K_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int l : {1, 0}) {
            low_mem_reset();
            for (unsigned k : c.keys) low_mem_keys({k});
            k_state().lat = l;
            int e = -1;
            k_get(&e);
            EXPECT_EQ(e, l ? c.latin : c.russian) << (l ? "latin" : "russian");
            EXPECT_EQ(k_state().lat, l);
        }
    }
}

TEST_F(KTest, F9AndF10SwitchInsideOneCall) {
    struct Case {
        const char* what;
        int lat_before;
        std::vector<unsigned> keys;
        int want, lat_after;
    } cases[] = {
        {"F9 q", 1, {LOW_KEY_F9, key('q')}, 0xA9, 0},
        {"F10 q", 0, {LOW_KEY_F10, key('q')}, 'q', 1},
        {"Shift+F9 A", 1, {0x5C00, key('A')}, 0x94, 0},
        {"Shift+F10 ;", 0, {0x5D00, key(';')}, ';', 1},
        {"F9 F10 F9 ?", 1, {LOW_KEY_F9, LOW_KEY_F10, LOW_KEY_F9, key('?')}, 0xF0, 0},
        {"F9 Esc", 1, {LOW_KEY_F9, LOW_KEY_ESC}, K_ESC, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        low_mem_reset();
        for (unsigned k : c.keys) low_mem_keys({k});
        k_state().lat = c.lat_before;
        int e = -1;
        k_get(&e);
        EXPECT_EQ(e, c.want);
        EXPECT_EQ(k_state().lat, c.lat_after);
        EXPECT_EQ(low_mem_keys_left(), 0);
    }
}

// A letter typed with the system's Russian layout gives that letter in the
// program's Russian layout, and the Latin letter of its key in the Latin one.
TEST_F(KTest, RussianSystemLayoutAgreesWithTheRussianLayout) {
    const std::u32string small = U"йцукенгшщзхъфывапролджэячсмитьбюё";
    const std::u32string capital = U"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
    const std::string keys = "qwertyuiop[]asdfghjkl;'zxcvbnm,./QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?";
    const std::u32string letters = small + capital;
    ASSERT_EQ(letters.size(), 66u);
    for (std::size_t k = 0; k < letters.size(); ++k) {
        char utf8[4] = {};
        cp866_put_utf8(letters[k], utf8);
        SCOPED_TRACE(utf8);
        unsigned pair = key_utf8(utf8);
        EXPECT_EQ(pair & 0xFFFF, key(keys[k]));
        EXPECT_EQ(low_typed(pair), cp866_from_unicode(letters[k]));
        low_mem_reset();
        low_mem_keys({pair, pair});
        k_state().lat = 0;
        int e = -1;
        k_get(&e);
        EXPECT_EQ(e, cp866_from_unicode(letters[k]));
        k_state().lat = 1;
        k_get(&e);
        EXPECT_EQ(e, keys[k]);
    }
}

// For a name the Latin layout keeps the letter the system's layout typed;
// everywhere else, and in the Russian layout always, the key decides.
TEST_F(KTest, LettersAsTheSystemTypedThem) {
    struct Case {
        const char* typed;  // UTF-8, as the terminal sends it
        int lat;
        bool as_typed;
        int want;
    } cases[] = {
        {"ё", 1, false, '/'},      {"ё", 1, true, 0xF1},  {"Л", 1, true, 0x8B},
        {"ё", 0, true, 0xF1},      {"л", 0, false, 0xAB}, {"q", 0, true, 0xA9},
        {"q", 1, true, 'q'},       {"D", 1, false, 'D'},  {"D", 1, true, 'D'},
        {"\x1bOA", 1, true, K_UP}, {"№", 1, true, 0xFC},  {"№", 0, true, K_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.lat ? " latin" : " russian") +
                     (c.as_typed ? " as typed" : ""));
        restart();
        k_state().lat = c.lat;
        k_typed(c.as_typed);
        type_bytes(c.typed);
        int e = -1;
        k_get(&e);
        EXPECT_EQ(e, c.want);
    }
    k_typed(false);
    EXPECT_FALSE(k_state().typed);
}

// An Alt combination is one key without a meaning: it neither ends a menu
// nor answers a question. Esc alone still answers at once.
TEST_F(KTest, AltWithALetterIsOneKeyAndDoesNothing) {
    struct Case {
        const char* bytes;
        unsigned char want;
    } cases[] = {
        {"\x1bx\r", cp866_ch("О")},
        {"\x1bv\r", cp866_ch("О")},
        {"\x1bX\x1bч\r", cp866_ch("О")},
        {"\x1b"
         "1\x1b \r",
         cp866_ch("О")},
        {"\x1b", cp866_ch("К")},
        {"\x1bx\x1b", cp866_ch("К")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        restart();
        type_bytes(c.bytes);
        EXPECT_EQ(me_me1(), c.want);
        EXPECT_EQ(low_mem_keys_left(), 0);
    }
    restart();
    type_bytes("\x1bv\x1bxн");
    EXPECT_EQ(yes_no(cp866("Прекратить проверку файла ?").c_str()), 0);
    EXPECT_EQ(low_mem_keys_left(), 0);
    EXPECT_EQ(low_mem_waits().size(), 3u);
}

TEST_F(KTest, InitSelectsLatinAndDiscardsTypeAhead) {
    k_state().lat = 0;
    low_mem_keys_at(0, {key('a'), key('b')});
    low_mem_keys({key('c')});
    k_init();
    EXPECT_EQ(k_state().lat, 1);
    EXPECT_EQ(low_mem_keys_left(), 1);
    k_rus();
    EXPECT_EQ(k_state().lat, 0);
    k_lat();
    EXPECT_EQ(k_state().lat, 1);
    EXPECT_EQ(getkey(), key('c'));
}

// Pasting the answer must not answer: the main menu and the yes/no question
// take only typed keys.
TEST_F(KTest, APasteNeitherWorksTheMenuNorAnswersAQuestion) {
    low_mem_paste("конец");
    low_mem_keys({LOW_KEY_ENTER});
    EXPECT_EQ(me_me0(), cp866_ch("Ф"));
    EXPECT_EQ(low_mem_keys_left(), 0);

    low_mem_paste("д\r");
    low_mem_keys({key_utf8("н")});
    EXPECT_EQ(yes_no(cp866("Закончить работу с программой ?").c_str()), 0);
    EXPECT_EQ(low_mem_waits().size(), 2u);
    EXPECT_EQ(test::dump_row(low_mem_dump(), 14), "  Закончить работу с программой ?  Нет");
}

// A paste that holds the closing mark itself: what follows the mark is still
// pasted text, so it neither works the menu nor answers the question, and a
// prompt takes it as text.
TEST_F(KTest, AClosingMarkInsideAPasteDoesNotLeaveThePaste) {
    for (const char* text : {"harmless\x1b[201~КД", "\x1b[201~К", "x\x1b[201~\x1b[201~\rКонец"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        restart();
        low_mem_paste(text);
        low_mem_keys({LOW_KEY_ENTER});
        EXPECT_EQ(me_me0(), cp866_ch("Ф"));
        EXPECT_EQ(low_mem_keys_left(), 0);

        low_mem_paste(text);
        low_mem_keys({key_utf8("н")});
        EXPECT_EQ(yes_no(cp866("Закончить работу с программой ?").c_str()), 0);
    }
    restart();
    k_paste(true);
    low_mem_paste("a\x1b[201~КД");
    low_mem_keys({LOW_KEY_ENTER});
    std::string got;
    for (int e = 0; k_get(&e), e != K_ENTER;) got += static_cast<char>(e);
    EXPECT_EQ(got, cp866("aКД").c_str());
}

// Accepted, a paste gives its characters whatever the layout, a blank for
// the line breaks and tabs between words, and nothing for other control
// characters; a typed key after it is a key again.
TEST_F(KTest, APasteReachesKGetWhileAccepted) {
    struct Case {
        const char* what;
        int lat;
        std::string paste;
        std::string want;  // CP866
    } cases[] = {
        {"Latin text in the Russian layout", 0, "file.txt", "file.txt"},
        {"Cyrillic in the Latin layout", 1, "Ёлка", cp866("Ёлка").c_str()},
        {"lines", 0, "дом\r\nкот\r\n", cp866("дом кот").c_str()},
        {"breaks before and tabs between", 1, "\n\na\t\tb\nc", "a b c"},
        {"control characters", 1,
         "a\x01\x1b\x7f\x08"
         "b",
         "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        k_paste(true);
        k_state().lat = c.lat;
        low_mem_paste(c.paste);
        low_mem_keys({LOW_KEY_ENTER});
        std::string got;
        for (int e = 0; k_get(&e), e != K_ENTER;) {
            ASSERT_LT(e, 256);
            got += static_cast<char>(e);
        }
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(k_state().lat, c.lat);
    }

    // What is left of a paste when the prompt ends is dropped, the character
    // held behind a blank included.
    restart();
    k_paste(true);
    low_mem_paste("a\nb");
    int e = 0;
    k_get(&e);
    EXPECT_EQ(e, 'a');
    k_get(&e);
    EXPECT_EQ(e, ' ');
    k_paste(false);
    EXPECT_FALSE(k_state().paste_on);
    low_mem_paste("c");
    low_mem_keys({key('z')});
    k_get(&e);
    EXPECT_EQ(e, 'z');
}

TEST_F(KTest, BeepIsAShortClick) {
    beep();
    ASSERT_EQ(low_mem_tones().size(), 1u);
    EXPECT_EQ(low_mem_tones()[0].hz, 1165);
    EXPECT_LT(low_mem_tones()[0].ms, 50);
}

}  // namespace
}  // namespace sver

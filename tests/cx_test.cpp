// SPDX-License-Identifier: MIT
// Checks beyond the dictionary on the shipped dictionaries: a table of
// findings and non-findings per check, the offsets of a finding as ck_text
// counts them, the merge with ck_text, one line in its context, the names
// of the checks, the words accepted for the run and what deleting a
// doubled word takes away.
#include "context/cx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp866.h"
#include "context/cx_tsya.h"
#include "scan/sch_s.h"
#include "shipped_util.h"

namespace sver::test {
namespace {

class CxTest : public ShippedDicts {
  protected:
    void TearDown() override {
        cx_forget();
        ShippedDicts::TearDown();
    }
};

// The findings of a UTF-8 text as "word>first|second" in UTF-8 ("-" for a
// deletion).
std::vector<std::string> cx_found(const std::string& utf8, unsigned checks) {
    std::vector<std::string> got;
    for (const CxFinding& f : cx_text(ENC_UTF8, utf8, checks)) {
        std::string s = cp866_to_utf8(f.word) + ">";
        for (std::size_t k = 0; k < f.repl.size(); ++k)
            s += (k ? "|" : "") + (f.repl[k].empty() ? "-" : cp866_to_utf8(f.repl[k]));
        got.push_back(s);
    }
    return got;
}

struct Case {
    const char* text;
    std::vector<std::string> want;
};

void cx_expect(unsigned checks, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cx_found(c.text, checks), c.want);
    }
}

TEST_F(CxTest, DoubledWords) {
    cx_expect(CX_DOUBLED, {
                              {"Он на на столе", {"на>-"}},
                              {"Книга лежит на столе и\nи на полу.", {"и>-"}},
                              {"Он Он пришёл", {"Он>-"}},
                              {"Он он пришёл", {"он>-"}},
                              // Punctuation between them breaks the pair.
                              {"Да, да, конечно. Иди, иди!", {}},
                              {"Стол. Стол стоит", {}},
                              // Doublings Russian writes apart, and hyphenated ones.
                              {"так так, да да, ну ну, ха ха", {}},
                              {"еле-еле, чуть-чуть", {}},
                              // A new paragraph, a heading repeated, a new item.
                              {"и\n\nи", {}},
                              {"Диаграмма\nДиаграмма", {}},
                              {"меню Выделение\nВыделение", {}},
                              {"Логическая переменная\nПеременная типа Date", {}},
                              // Latin words are names as often as slips.
                              {"Duran Duran", {}},
                          });
}

TEST_F(CxTest, MixedAlphabets) {
    cx_expect(CX_ALPHABET, {
                               // A Latin o; a Cyrillic С.
                               {"Мoсква", {"Мoсква>Москва"}},
                               {"Сisco", {"Сisco>Cisco"}},
                               {"нажмите СTRL", {"СTRL>CTRL"}},
                               {"Москва и Cisco", {}},
                               // No letter with a twin to turn, or too many turned.
                               {"SMSки", {}},
                               {"ZТЕСТ", {}},
                               // Each part of a hyphenated word by itself.
                               {"Wi-Fi-роутер", {}},
                           });
}

TEST_F(CxTest, KeyboardLayout) {
    cx_expect(CX_LAYOUT, {
                             {"ghbdtn", {"ghbdtn>привет"}},
                             {"Ntcn", {"Ntcn>Тест"}},
                             // Punctuation keys are letters; a comma after the word is not.
                             {"hfp,jh", {"hfp,jh>разбор"}},
                             {"Скажи ghbdtn, друг", {"ghbdtn>привет"}},
                             // English words whose keys spell a Russian word (рук, еру, мы).
                             {"her, the, vs", {}},
                             // Capitals, single letters, English vowels, code.
                             {"TV DC. план B", {}},
                             {"ru buf Next.", {}},
                             {"ghbdtn_x /ghbdtn ghbdtn2", {}},
                             {"hello world", {}},
                         });
}

TEST_F(CxTest, TsyaInContext) {
    cx_expect(CX_TSYA, {
                           {"Он хочет учится", {"учится>учиться"}},
                           {"Мне надо учится", {"учится>учиться"}},
                           {"Она может не учится", {"учится>учиться"}},
                           {"он учиться", {"учиться>учится"}},
                           {"Они учиться в школе", {"учиться>учится"}},
                           // The correct uses.
                           {"Он хочет учиться", {}},
                           {"Он учится", {}},
                           {"Он учиться не хочет", {}},
                           {"Она учиться будет", {}},
                           // Words passed over between the taker and the verb.
                           {"Он должен всегда находится рядом", {"находится>находиться"}},
                           {"Она хочет ему нравится", {"нравится>нравиться"}},
                           {"Он пришёл, чтобы учится", {"учится>учиться"}},
                           // -ться with nothing before it that takes an infinitive.
                           {"Этот фильтр находиться в меню", {"находиться>находится"}},
                           {"В этом разделе содержаться данные", {"содержаться>содержатся"}},
                           {"Ниже приводиться список", {"приводиться>приводится"}},
                           {"Мальчик учиться в школе", {"учиться>учится"}},
                           {"Мальчик учиться", {"учиться>учится"}},
                           // Question, negative and state words, motion, если, another
                           // infinitive, a taker four words back.
                           {"Не знаю, куда обратиться", {}},
                           {"Мне есть чем гордиться", {}},
                           {"Не за что зацепиться", {}},
                           {"Негде остановиться", {}},
                           {"Ему легко учиться", {}},
                           {"Он пошёл учиться", {}},
                           {"Он решил научиться плавать", {}},
                           {"Если сразу переключиться на инструмент", {}},
                           {"Файлы будут храниться здесь", {}},
                           {"Он хочет учиться и встретиться", {}},
                           {"Он может по мере надобности подключиться", {}},
                           // The verb heads its clause, or is the subject of what follows.
                           {"Учиться никогда не поздно", {}},
                           {"Не подключаться к серверу", {}},
                           {"Команда. Подключиться к серверу", {}},
                           {"option -x подключиться к серверу", {}},
                           {"Мальчик учиться не хочет", {}},
                           // Punctuation breaks the context.
                           {"Хочет, учится", {}},
                           // Only a word whose twin is known (смеёться is not).
                           {"он хочет смеётся", {}},
                       });
    EXPECT_EQ(cp866_to_utf8(cx_tsya_twin(cp866_from_utf8("учится"))), "учиться");
    EXPECT_EQ(cp866_to_utf8(cx_tsya_twin(cp866_from_utf8("учиться"))), "учится");
    EXPECT_EQ(cx_tsya_twin(cp866_from_utf8("дом")), "");
}

TEST_F(CxTest, OffsetsCountAsCkTextCounts) {
    // UTF-8 with a byte order mark: bytes count it, characters do not.
    const std::vector<CxFinding> f =
        cx_text(ENC_UTF8, "\xEF\xBB\xBFОн на\nна столе ghbdtn", CX_ALL);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].kind, CX_DOUBLED);
    EXPECT_EQ(f[0].byte, 3u + 10u);
    EXPECT_EQ(f[0].bytes, 4u);
    EXPECT_EQ(f[0].chr, 6u);
    EXPECT_EQ(f[0].chars, 2u);
    EXPECT_EQ(f[0].line, 1u);
    EXPECT_EQ(f[0].col, 0u);
    EXPECT_EQ(f[1].kind, CX_LAYOUT);
    EXPECT_EQ(f[1].byte, 3u + 26u);
    EXPECT_EQ(f[1].chr, 15u);
    EXPECT_EQ(f[1].line, 1u);
    EXPECT_EQ(f[1].col, 9u);
    // CP866 byte for byte, its stress mark kept inside the word.
    const std::string w =
        cp866_from_utf8("за") + static_cast<char>(SCH_S_STRESS) + cp866_from_utf8("мок");
    const std::string cp = w + " " + w;
    const std::vector<CxFinding> g = cx_text(ENC_CP866, cp, CX_DOUBLED);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].chr, 7u);
    EXPECT_EQ(g[0].chars, 6u);
    EXPECT_EQ(g[0].word, cp.substr(7));
    EXPECT_TRUE(cx_text(ENC_UTF8, "на на", 0).empty());
}

TEST_F(CxTest, MergeWithTheUnrecognisedWords) {
    const std::string text = "Мoсква домм домм";
    const std::vector<CxFinding> all =
        cx_merge(ck_text(ENC_UTF8, text), cx_text(ENC_UTF8, text, CX_ALL));
    // "сква" is told by the word it is in; the doubled misspelling once.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, CX_ALPHABET);
    EXPECT_EQ(all[1].kind, CX_UNKNOWN);
    EXPECT_EQ(all[2].kind, CX_UNKNOWN);
    EXPECT_EQ(cp866_to_utf8(all[2].word), "домм");
    EXPECT_EQ(all[2].chr, 12u);
}

TEST_F(CxTest, LineInItsContext) {
    const std::string before = cp866_from_utf8("Он хочет");
    const std::string line = cp866_from_utf8("учится и и здесь");
    const auto* b = reinterpret_cast<const unsigned char*>(before.c_str());
    const auto* l = reinterpret_cast<const unsigned char*>(line.c_str());
    CxFinding f;
    ASSERT_TRUE(cx_line(b, l, nullptr, 0, CX_ALL, f));
    EXPECT_EQ(f.kind, CX_TSYA);
    EXPECT_EQ(f.col, 0u);
    ASSERT_TRUE(cx_line(b, l, nullptr, 1, CX_ALL, f));
    EXPECT_EQ(f.kind, CX_DOUBLED);
    EXPECT_EQ(f.col, 9u);
    EXPECT_FALSE(cx_line(b, l, nullptr, 10, CX_ALL, f));
    EXPECT_FALSE(cx_line(nullptr, l, nullptr, 0, CX_TSYA, f));
    EXPECT_FALSE(cx_line(b, l, nullptr, 0, 0, f));
}

TEST_F(CxTest, AcceptedWordsAreLeftAloneUntilForgotten) {
    std::vector<CxFinding> f = cx_text(ENC_UTF8, "на на столе", CX_DOUBLED);
    ASSERT_EQ(f.size(), 1u);
    cx_accept(f[0]);
    EXPECT_TRUE(cx_text(ENC_UTF8, "На На, и и", CX_DOUBLED).size() == 1u);
    EXPECT_TRUE(cx_text(ENC_UTF8, "на на", CX_ALL).empty());
    cx_forget();
    EXPECT_EQ(cx_text(ENC_UTF8, "на на", CX_DOUBLED).size(), 1u);
}

TEST(CxNamesTest, Parse) {
    struct {
        const char* names;
        int want;
    } cases[] = {
        {"doubled", CX_DOUBLED},
        {"alphabet,layout", CX_ALPHABET | CX_LAYOUT},
        {"tsya", CX_TSYA},
        {"all", CX_ALL},
        {"all,none", 0},
        {"none,tsya", CX_TSYA},
        {"", -1},
        {"doubled,", -1},
        {"Doubled", -1},
        {"spelling", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        EXPECT_EQ(cx_parse(c.names), c.want);
    }
    EXPECT_STREQ(cx_name(CX_LAYOUT), "layout");
    EXPECT_EQ(cp866_to_utf8(cx_reason(CX_DOUBLED)), "ПОВТОР СЛОВА:");
}

TEST(CxDeletionTest, TakesTheBlanksBeforeOrAfter) {
    struct {
        const char* line;
        int first, last, from, to;
    } cases[] = {
        {"ab  ab cd", 4, 5, 2, 5},
        {"ab ab", 3, 4, 2, 4},
        {"ab  cd", 0, 1, 0, 3},
        {"ab", 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        int from = -1, to = -1;
        cx_deletion(reinterpret_cast<const unsigned char*>(c.line), c.first, c.last, &from, &to);
        EXPECT_EQ(from, c.from);
        EXPECT_EQ(to, c.to);
    }
}

}  // namespace
}  // namespace sver::test

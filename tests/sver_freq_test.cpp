// SPDX-License-Identifier: MIT
// Word cutting, folding and markup stripping of the frequency counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lib/freq.h"

namespace sver {
namespace {

using Words = std::vector<std::string>;

// Folding keeps the alphabet's 32 capitals in two rows because they differ in UTF-8: А–П keep the
// lead byte D0 in lower case, while Р–Я move to D1. Both cases of ё become е, and Latin letters
// keep their case, so "Word" stays as it is.
TEST(FreqFoldTest, CapitalsAndYo) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"АБВГДЕЖЗИЙКЛМНОП", "абвгдежзийклмноп"},
        {"РСТУФХЦЧШЩЪЫЬЭЮЯ", "рстуфхцчшщъыьэюя"},
        {"Ёлка", "елка"},
        {"ещё", "еще"},
        {"Ёлка-Палка", "елка-палка"},
        {"Word и слово", "Word и слово"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The trace names the failing row by its input; EXPECT lets the remaining rows run.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(freq_fold(c.in), c.want);
    }
}

// Words come out already folded. Latin letters, digits and hyphens separate them, so "co2-газ"
// gives only "газ".
TEST(FreqCutTest, WordsOfText) {
    struct Case {
        const char* in;
        Words want;
    } cases[] = {
        {"Ёж и ЯБЛОКО, co2-газ", {"еж", "и", "яблоко", "газ"}},
        {"по-русски что-нибудь", {"по", "русски", "что", "нибудь"}},
        {"Windows-совместимый", {"совместимый"}},
        {"слово10слово", {"слово", "слово"}},
        {"сло\u0301во сло\u00ADво", {"слово", "слово"}},  // stress mark, soft hyphen
        {"\u0301ударение", {"ударение"}},                 // a mark outside a word separates
        {"Україна", {"укра", "на"}},                      // і is not a Russian letter
        {"нет\u00A0— да", {"нет", "да"}},                 // no-break space, dash
        {"\xD0 обрыв \xD1", {"обрыв"}},                   // truncated sequences
        {"", {}},
        {"English only", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Comparing vectors checks order and repeats too: "слово10слово" must give the same word
        // twice.
        EXPECT_EQ(freq_words(c.in), c.want);
    }
}

// Inline tags vanish without a gap, so "сло</span>во" stays one word, while block tags leave a
// newline. The navheader row nests one div in another: skipping must last until the outer div
// closes, or "Вперёд" would leak out. A self-closed script must not swallow the "а" after it.
TEST(FreqStripTest, Html) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"<p>Файл&nbsp;<b>сох</b>ранён</p>", "\nФайл сохранён\n"},
        {"<head><title>Заголовок</title></head><body>текст</body>", "\n\nтекст\n"},
        {"а<script>var x = 'б';</script>в<style>p{}</style>г", "а\nв\nг"},
        {"<!-- комментарий -->да<br/>нет", "да\nнет"},
        {"&#1046;&#x436; &laquo;в&raquo; &amp; R&D &unknown;", "Жж «в» & R&D  "},
        {"<A HREF=\"x\">ссылка</A><DIV>блок</DIV>", "ссылка\nблок\n"},
        {"<span hidden=\"true\"><span>А - Б</span></span><span hidden><span>В - Б</span></span>",
         "\nА - Б\nВ - Б"},
        {"<span class=\"unhidden\">сло</span>во", "слово"},
        {"<p>два\r\nслова</p><pre>а\nб</pre>", "\nдва  слова\n\nа\nб\n"},
        {"<div "
         "class=\"navheader\"><div>Назад</div>Вперёд</div><p>текст</p><footer>Справка</footer>",
         "\n\nтекст\n\n"},
        {"<button>Модуль</button><br/><script src=\"x\"/>а", "\n\n\nа"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(freq_strip_html(c.in), c.want);
    }
}

// A .BR request joins its arguments without a space, hence "ls(1)". Font and size escapes
// disappear whole, including the two-letter form \f(CW.
TEST(FreqStripTest, Roff) {
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {".BR ls (1)\n\\fBфайл\\fR\\-имя\n", "ls(1)\nфайл-имя\n"},
        {".\\\" комментарий\n.TH LS 1\n.SH \"ОПИСАНИЕ ПРОГРАММЫ\"\n", "ОПИСАНИЕ ПРОГРАММЫ\n"},
        {"слово \\\" комментарий\n", "слово \n"},
        {"сло\\%во\\(emдва\\[lq]три\\*(Tm\n", "слово—два“три\n"},
        {".IP \\(bu 4\nпункт\n.TP\n.B \\-a\nключ\n", "•\nпункт\n-a\nключ\n"},
        {"\\s-1МАЛО\\s0 и \\f(CWмоно\\fP\n", "МАЛО и моно\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(freq_strip_roff(c.in), c.want);
    }
}

TEST(FreqStripTest, MythesAndRunningText) {
    EXPECT_EQ(freq_strip_mythes("\xEF\xBB\xBFUTF-8\nабзац|1\n(синоним)|отступ|красная строка\n"),
              "абзац\n1\n\nотступ\nкрасная строка\n");
    // A label from its underscore on, hyphen included, shrinks to one space; the dot, parenthesis
    // or bracket that ends it stays.
    EXPECT_EQ(freq_strip_dictd("   _n. _воен. _ж-д. зенитные (_разг) _I[a]\n"),
              "    .  .  . зенитные ( )  [a]\n");
    EXPECT_EQ(freq_running_text("\n  Два   слова\t\nEnglish line\n\nещё  одна \n", 78),
              "Два слова\nещё одна\n");
    // The width counts characters, not bytes: "раз два" is 7 characters but 13 bytes, and still
    // fits in 8.
    EXPECT_EQ(freq_running_text("раз два три четыре\n", 8), "раз два\nтри\nчетыре\n");
    // A word longer than the width is kept whole on its own line.
    EXPECT_EQ(freq_running_text("длинноеслово и\n", 5), "длинноеслово\nи\n");
}

}  // namespace
}  // namespace sver

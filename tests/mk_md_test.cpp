// SPDX-License-Identifier: MIT
// Markdown mode: what of each construct is prose, as the words the mask
// keeps and where they stand.
#include <gtest/gtest.h>

#include <string>

#include "markup/mk.h"
#include "mk_util.h"

namespace sver {

namespace {

// One row pairs a Markdown source with the words that must survive masking. Positions stand in for
// the blanks, so a row need not spell out the whole masked text.
struct MdCase {
    const char* what;
    // Read as UTF-8, since mk_masked is called without its third argument; a reference here may
    // therefore turn into its character.
    const char* text;
    // Lines and columns count from 1, in characters of the source and not bytes, with the markup
    // counted too: in "*один* **два**" the second word follows nine characters and so stands at
    // 1:10. A word is a run of non-blank bytes, so punctuation stays attached to it.
    const char* words;  // test::mk_words of the masked text
};

// In the entity row the seven bytes of &#1074; become the two of "в" and five blanks: "прив"
// closes up, while "ет" stays at column 11. The no-break space is listed as a word because
// mk_words takes only space, tab, CR and LF for blanks.
const MdCase MD_CASES[] = {
    {"paragraph", "Привет, мир.\n", "Привет,@1:1 мир.@1:9"},
    {"heading marks", "# Заголовок\n## Второй ##\n", "Заголовок@1:3 Второй@2:4"},
    {"setext heading", "Заголовок\n=====\n", "Заголовок@1:1"},
    {"emphasis", "*один* **два** _три_ ~~четыре~~\n", "один@1:2 два@1:10 три@1:17 четыре@1:24"},
    {"list and task", "- пункт\n1. второй\n- [x] задача\n", "пункт@1:3 второй@2:4 задача@3:7"},
    {"quote", "> цитата\n", "цитата@1:3"},
    {"inline code", "Текст `код` и ``ещё `код` ``.\n", "Текст@1:1 и@1:13 .@1:29"},
    {"fenced code", "До\n```python\nкод = 1\n```\nПосле\n", "До@1:1 После@5:1"},
    {"tilde fence", "~~~\nкод\n~~~\n", ""},
    {"indented code", "Абзац\n\n    код\n", "Абзац@1:1"},
    {"link: text kept, target not", "[ссылка](http://пример.рф/путь) дальше\n",
     "ссылка@1:2 дальше@1:33"},
    {"link title kept", "[текст](/a \"подсказка\")\n", "текст@1:2 подсказка@1:13"},
    {"image: alt kept", "![картинка](рис.png)\n", "картинка@1:3"},
    {"reference link", "[слово][метка]\n\n[метка]: http://x.ru/путь \"заглавие\"\n",
     "слово@1:2 заглавие@3:28"},
    {"autolink", "См. <http://пример.рф/путь> и <почта@пример.рф>\n", "См.@1:1 и@1:29"},
    {"bare links", "См. https://пример.рф/путь, www.пример.рф и почта@mail.ru\n", "См.@1:1 и@1:43"},
    {"an at sign alone", "Цена @ 5, а@б, @имя\n", "Цена@1:1 @@1:6 5,@1:8 а@б,@1:11 @имя@1:16"},
    {"inline html", "Текст <span class=\"тег\">внутри</span> <!-- нет -->\n",
     "Текст@1:1 внутри@1:25"},
    {"html block: its prose", "<div title=\"заглавие\">\nабзац <b>жирно</b>\n</div>\n",
     "заглавие@1:13 абзац@2:1 жирно@2:10"},
    {"html block comment", "<!--\nскрыто\n-->\nвидно\n", "видно@4:1"},
    {"front matter", "---\ntitle: Заголовок\n...\nТекст\n", "Текст@4:1"},
    {"front matter to ---", "---\nа: б\n---\n# Текст\n", "Текст@4:3"},
    {"no closing: a rule and a heading", "---\nТекст\n", "Текст@2:1"},
    {"rule further down", "Текст\n\n---\nещё\n", "Текст@1:1 ещё@4:1"},
    {"table", "| Имя | Год |\n|-----|-----|\n| Пётр | 1 |\n", "Имя@1:3 Год@1:9 Пётр@3:3 1@3:10"},
    {"escapes", "\\*не курсив\\*\n", "*не@1:2 курсив@1:6 *@1:13"},
    {"entity", "при&#1074;ет &nbsp;мир\n", "прив@1:1 ет@1:11 \xC2\xA0@1:14 мир@1:20"},
    {"unknown entity is text", "&foo; слово\n", "&foo;@1:1 слово@1:7"},
    {"hard break", "строка  \nдругая\\\nтретья\n", "строка@1:1 другая@2:1 третья@3:1"},
    {"crlf", "# Текст\r\n\r\n`код`\r\n", "Текст@1:3"},
};

TEST(MkMdTest, WhatOfEachConstructIsProse) {
    for (const MdCase& c : MD_CASES) {
        SCOPED_TRACE(c.what);
        // The source goes first because columns are counted on it; a replaced reference has fewer
        // characters in the mask, which would shift later columns. mk_words also checks the length
        // and line ends of each row.
        EXPECT_EQ(test::mk_words(c.text, test::mk_masked(MK_MARKDOWN, c.text)), c.words);
    }
}

// The masked text itself, where blanks and line ends show the promise.
TEST(MkMdTest, TheMaskedText) {
    // Blanks are counted in bytes: "а: б" has two two-byte letters, a colon and a space, hence six
    // blanks.
    EXPECT_EQ(test::mk_masked(MK_MARKDOWN, "---\nа: б\n---\n**Жирный** `x`\n"),
              "   \n      \n   \n  Жирный      \n");
    // Not UTF-8: a reference is blanked, the bytes of the prose stay.
    EXPECT_EQ(test::mk_masked(MK_MARKDOWN, "\xCF\xF0\xE8&#1074;\xE5\xF2 `\xEA`\n", false),
              "\xCF\xF0\xE8       \xE5\xF2    \n");
}

}  // namespace
}  // namespace sver

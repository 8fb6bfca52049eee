// SPDX-License-Identifier: MIT
// HTML and XML modes: what of each construct is prose, as the words the
// mask keeps and where they stand, and the constructs HTML5 reads otherwise
// than an XML document means them.
#include <gtest/gtest.h>

#include <string>

#include "markup/mk.h"
#include "mk_util.h"

namespace sver {

namespace {

struct HtmlCase {
    const char* what;
    MkMode mode;
    const char* text;
    const char* words;  // test::mk_words of the masked text
};

const HtmlCase HTML_CASES[] = {
    {"text and tags", MK_HTML, "<p class=\"кл\">Привет, <b>мир</b></p>\n", "Привет,@1:15 мир@1:26"},
    {"doctype and comment", MK_HTML, "<!DOCTYPE html>\n<!-- скрыто -->Текст\n", "Текст@2:16"},
    {"script and style", MK_HTML,
     "<script>var слово = 1;</script><style>p{content:\"нет\"}</style>Да\n", "Да@1:63"},
    {"code and pre", MK_HTML, "<p>Вот <code>код</code> и</p><pre>\nтоже\n</pre>\n",
     "Вот@1:4 и@1:25"},
    {"inside code, all of it", MK_HTML, "<pre><b>жирный</b> <!-- x --></pre>а\n", "а@1:36"},
    {"alt and title kept", MK_HTML,
     "<img src=\"рис.png\" alt=\"Картинка\" title='Подпись' data-x=\"нет\">\n",
     "Картинка@1:25 Подпись@1:42"},
    {"unquoted title", MK_HTML, "<a href=\"/путь\" title=Подпись>ссылка</a>\n",
     "Подпись@1:23 ссылка@1:31"},
    {"title element", MK_HTML, "<head><title>Заглавие</title></head>\n", "Заглавие@1:14"},
    {"references", MK_HTML, "<p>при&#1074;ет&nbsp;мир &amp; &#x43F;</p>\n",
     "прив@1:4 ет\xC2\xA0@1:14 мир@1:22 &@1:26 п@1:32"},
    {"reference in alt", MK_HTML, "<img alt=\"&laquo;Да&raquo;\">\n", "«@1:11 Да»@1:18"},
    {"tags after the body", MK_HTML, "<body>Текст</body></html>\n<body>\n", "Текст@1:7"},
    {"text around a table", MK_HTML, "<table>слово<tr><td>ячейка</td></tr></table>\n",
     "слово@1:8 ячейка@1:21"},
    {"a < that is text", MK_HTML, "<p>а < б</p>\n", "а@1:4 <@1:6 б@1:8"},
    {"self-closing script", MK_HTML, "<script src=\"x.js\"/>После <code/>кода\n",
     "После@1:21 кода@1:34"},
    {"iframe fallback is markup", MK_HTML, "<iframe><p>Нет <b>поддержки</b></p></iframe>\n",
     "Нет@1:12 поддержки@1:19"},
    {"cdata", MK_HTML, "<svg><![CDATA[ a > b слово ]]><text>Подпись</text></svg>\n",
     "Подпись@1:37"},
    {"xml declaration", MK_XML, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>Текст</r>\n",
     "Текст@2:4"},
    {"xml self-closing", MK_XML, "<r><title/>Слово<br/>ещё<code/>тоже</r>\n",
     "Слово@1:12 ещё@1:22 тоже@1:32"},
    {"xml title with elements", MK_XML,
     "<title>Глава <emphasis role=\"x\">первая</emphasis></title>\n", "Глава@1:8 первая@1:33"},
    {"xml cdata", MK_XML, "<r><![CDATA[ if (a > b) слово ]]>Текст</r>\n", "Текст@1:34"},
    {"xml textarea with elements", MK_XML, "<textarea><b>Жирно</b></textarea>\n", "Жирно@1:14"},
    {"xhp help page", MK_XML,
     "<helpdocument version=\"1.0\">\n"
     "<meta><topic id=\"t\"><title id=\"tit\" xml-lang=\"ru-RU\">Вставка</title></topic></meta>\n"
     "<body>\n"
     "<bookmark xml-lang=\"ru-RU\" "
     "branch=\"index\"><bookmark_value>вставка;рисунки</bookmark_value>"
     "</bookmark>\n"
     "<paragraph role=\"paragraph\" id=\"p1\">Выберите <emph>Вставка</emph><br/>"
     "<ahelp hid=\".\">Вставляет</ahelp>.</paragraph>\n"
     "<image src=\"res/a.png\" id=\"img1\"><alt id=\"alt1\">Значок</alt></image>\n"
     "</body>\n</helpdocument>\n",
     "Вставка@2:54 вставка;рисунки@4:59 Выберите@5:37 Вставка@5:52 Вставляет@5:86 .@5:103 "
     "Значок@6:49"},
};

TEST(MkHtmlTest, WhatOfEachConstructIsProse) {
    for (const HtmlCase& c : HTML_CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::mk_words(c.text, test::mk_masked(c.mode, c.text)), c.words);
    }
}

// The masked text itself: blanks for the markup, line ends kept; not UTF-8,
// a reference is blanked and the bytes of the prose stay (CP1251 here).
TEST(MkHtmlTest, TheMaskedText) {
    EXPECT_EQ(test::mk_masked(MK_HTML, "<p>\n<i>Да</i>\n</p>\n"), "   \n   Да    \n    \n");
    EXPECT_EQ(test::mk_masked(MK_HTML, "<p>\xE4\xE0&#1087;</p>\n", false),
              "   \xE4\xE0           \n");
}

// A document nested deeper than any written by hand is masked all the same,
// at once and without running out of stack: its prose kept, its tags and
// the content of script and code blanked (alt and title are not kept then).
TEST(MkHtmlTest, DeeplyNestedDocuments) {
    for (int depth : {5000, 20001, 300000}) {
        SCOPED_TRACE(depth);
        std::string open;
        for (int k = 0; k < depth; ++k) open += "<div>";
        const std::string text = open + "Текст &#1087; <script>var слово;</script>конец<code>x\n";
        EXPECT_EQ(test::mk_words(text, test::mk_masked(MK_HTML, text)),
                  "Текст@1:" + std::to_string(5 * depth + 1) + " п@1:" +
                      std::to_string(5 * depth + 7) + " конец@1:" + std::to_string(5 * depth + 42));
    }
}

}  // namespace
}  // namespace sver

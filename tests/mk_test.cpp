// SPDX-License-Identifier: MIT
// Document modes: the names --mode takes, the choice by extension, what the
// dispatch keeps whatever the mode (length, line ends, the byte order mark)
// and the character references of HTML and Markdown.
#include "markup/mk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mk_util.h"

namespace sver {

namespace {

TEST(MkTest, NamesAndTheirModes) {
    struct Case {
        const char* name;
        bool known;
        MkMode mode;
    };
    const Case cases[] = {
        {"plain", true, MK_PLAIN}, {"markdown", true, MK_MARKDOWN}, {"html", true, MK_HTML},
        {"xml", true, MK_XML},     {"tex", true, MK_TEX},           {"nroff", true, MK_NROFF},
        {"auto", true, MK_AUTO},   {"HTML", false, MK_PLAIN},       {"md", false, MK_PLAIN},
        {"", false, MK_PLAIN},     {"markdown ", false, MK_PLAIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MkMode m = MK_PLAIN;
        EXPECT_EQ(mk_by_name(c.name, m), c.known);
        EXPECT_EQ(m, c.mode);
        if (c.known) {
            EXPECT_STREQ(mk_name(m), c.name);
        }
    }
}

TEST(MkTest, TheModeOfAFileName) {
    struct Case {
        const char* name;
        MkMode mode;
    };
    const Case cases[] = {
        {"README.md", MK_MARKDOWN},
        {"doc/a.markdown", MK_MARKDOWN},
        {"A.HTM", MK_HTML},
        {"x.html", MK_HTML},
        {"x.xhtml", MK_HTML},
        {"help.xhp", MK_XML},
        {"a.xml", MK_XML},
        {"pic.svg", MK_XML},
        {"t.tex", MK_TEX},
        {"t.ltx", MK_TEX},
        {"s.sty", MK_TEX},
        {"ls.1", MK_NROFF},
        {"x.9", MK_NROFF},
        {"x.man", MK_NROFF},
        {"notes.txt", MK_PLAIN},
        {"README", MK_PLAIN},
        {".md", MK_PLAIN},
        {"dir.md/file", MK_PLAIN},
        {"x.0", MK_PLAIN},
        {"x.10", MK_PLAIN},
        {"-", MK_PLAIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mk_by_extension(c.name), c.mode);
    }
}

// Whatever the mode: plain and auto leave the text alone; a byte order mark
// stays where it is, and the rest is masked as without it.
TEST(MkTest, PlainAutoAndTheByteOrderMark) {
    const std::string text = "<b>Привет</b> `код`\n";
    EXPECT_EQ(test::mk_masked(MK_PLAIN, text), text);
    EXPECT_EQ(test::mk_masked(MK_AUTO, text), text);
    const std::string bom = "\xEF\xBB\xBF";
    for (MkMode m : {MK_MARKDOWN, MK_HTML, MK_XML}) {
        SCOPED_TRACE(mk_name(m));
        const std::string masked = test::mk_masked(m, bom + text);
        EXPECT_EQ(masked.substr(0, 3), bom);
        EXPECT_EQ(masked.substr(3), test::mk_masked(m, text));
    }
}

// A reference in prose: the character in UTF-8 when it fits, blanks
// otherwise; nothing for what is no reference HTML5 knows.
TEST(MkTest, CharacterReferences) {
    struct Case {
        const char* text;
        bool utf8;
        std::size_t len;
        const char* out;
    };
    const Case cases[] = {
        {"&#1087;", true, 7, "п     "},
        {"&#x43F;", true, 7, "п     "},
        {"&#X43f;", true, 7, "п     "},
        {"&#1087", true, 6, "п    "},
        {"&nbsp;", true, 6, "\xC2\xA0    "},
        {"&amp;", true, 5, "&    "},
        {"&laquo;", true, 7, "«     "},
        {"&#150;", true, 6, "–   "},  // 96h as CP1252 reads it: the en dash
        {"&#1087;", false, 7, "       "},
        {"&nbsp;", false, 6, "      "},
        {"&lt;", true, 4, "<   "},
        {"&#10;", true, 5, "     "},         // no new line end
        {"&#0;", true, 4, "\xEF\xBF\xBD "},  // U+FFFD, as HTML5 reads it
        {"&#x1F600;", true, 9, "\xF0\x9F\x98\x80     "},
        {"&foo;", true, 0, "&foo;"},
        {"&nbsp", true, 0, "&nbsp"},
        {"& a", true, 0, "& a"},
        {"&#;", true, 0, "&#;"},
        {"&#x;", true, 0, "&#x;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = c.text;
        EXPECT_EQ(mk_reference(c.text, 0, c.utf8, out), c.len);
        EXPECT_EQ(out.size(), std::string(c.text).size());
        EXPECT_EQ(out.substr(0, std::string(c.out).size()), c.out);
        if (c.len) {
            EXPECT_EQ(out.find_first_not_of(' ', std::string(c.out).size()), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace sver

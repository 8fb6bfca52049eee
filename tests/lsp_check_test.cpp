// SPDX-License-Identifier: MIT
// The findings of open documents on the shipped dictionaries: where they
// lie, the kind of each document, and that a change judges only the lines
// it touched (and a neighbour joined to one by a hyphen).
#include "lsp/lsp_check.h"

#include <gtest/gtest.h>

#include <string>

#include "context/cx.h"
#include "shipped_util.h"

namespace sver::test {
namespace {

class LspCheckTest : public ShippedDicts {};

std::string lsp_found_text(const std::vector<LspFound>& found) {
    std::string s;
    for (const LspFound& f : found)
        s += std::to_string(f.line) + ":" + std::to_string(f.from) + "-" + std::to_string(f.to) +
             " ";
    return s;
}

TEST_F(LspCheckTest, FindingsByLineAndByte) {
    struct Case {
        LspKind kind;
        std::string text, found;
    };
    const std::vector<Case> cases = {
        {{}, "Мы 😀 пили малако.\nи превет", "0:19-31 1:3-15 "},
        {{MK_MARKDOWN}, "# Превет\n`кодд` и превет", "0:2-14 1:14-26 "},
        // A word broken at a line's end is one word, found in its first line.
        {{}, "и при-\nвет мир", ""},
        // Unknown joined, both halves are found, each where it stands.
        {{}, "и пре-\nвет мир", "0:3-9 1:0-6 "},
        // In code, only literals and comments.
        {{MK_PLAIN, MK_CODE_PYTHON}, "малако = 'превет'  # кросавчег\n", "0:16-28 0:33-51 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LspCache cache;
        EXPECT_EQ(lsp_found_text(lsp_check(lsp_masked(c.text, c.kind), cache)), c.found);
    }
}

TEST_F(LspCheckTest, ChangeJudgesOnlyTheLinesItTouched) {
    std::string text;
    for (int k = 0; k < 1000; ++k) text += "Строка номер " + std::to_string(k) + " малако.\n";
    LspCache cache;
    EXPECT_EQ(lsp_check(text, cache).size(), 1000u);
    EXPECT_EQ(cache.judged, 1001u);  // and the empty line after the last
    const std::size_t at = text.find("малако", text.size() / 2);
    text.replace(at, 12, "молоко");
    const std::vector<LspFound> found = lsp_check(text, cache);
    EXPECT_EQ(found.size(), 999u);
    EXPECT_EQ(cache.judged, 1u);
    EXPECT_EQ(lsp_check(text, cache).size(), 999u);
    EXPECT_EQ(cache.judged, 0u);
    // The same line twice is judged once.
    LspCache fresh;
    lsp_check("кот малако\nкот малако\n", fresh);
    EXPECT_EQ(fresh.judged, 2u);  // the two alike, and the empty line after them
}

TEST_F(LspCheckTest, HyphenJoinsNeighboursInTheCache) {
    LspCache cache;
    EXPECT_EQ(lsp_found_text(lsp_check("мир при-\nвет\nкот", cache)), "");
    // The first half changes: the line after it is judged again too.
    EXPECT_EQ(lsp_found_text(lsp_check("мир пре-\nвет\nкот", cache)), "0:7-13 1:0-6 ");
    EXPECT_EQ(cache.judged, 2u);
    // The hyphen goes: the next line is judged on its own again.
    EXPECT_EQ(lsp_found_text(lsp_check("мир пре\nвет\nкот", cache)), "0:7-13 1:0-6 ");
    EXPECT_EQ(cache.judged, 2u);
    // The continuation changes: the line with the hyphen is judged again.
    EXPECT_EQ(lsp_found_text(lsp_check("мир при-\nвет\nкот", cache)), "");
    EXPECT_EQ(lsp_found_text(lsp_check("мир при-\nвот\nкот", cache)), "");
    EXPECT_EQ(cache.judged, 2u);
}

// The checks beyond the dictionary laid into the findings in the order of
// the text; the stretch "сква" of a word with a Latin "o" gives way to the
// finding of the whole word.
TEST_F(LspCheckTest, ChecksBeyondTheDictionaryInTheirPlaces) {
    const std::string text = "Мoсква на на\nghbdtn превет";
    LspCache cache;
    std::vector<LspFound> found = lsp_check(text, cache);
    EXPECT_EQ(lsp_found_text(found), "0:3-11 1:7-19 ");
    lsp_check_beyond(text, 0, found);
    EXPECT_EQ(lsp_found_text(found), "0:3-11 1:7-19 ");
    lsp_check_beyond(text, CX_ALL, found);
    EXPECT_EQ(lsp_found_text(found), "0:0-11 0:17-21 1:0-6 1:7-19 ");
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].kind, CX_ALPHABET);
    EXPECT_EQ(found[1].kind, CX_DOUBLED);
    EXPECT_EQ(found[1].repl, std::vector<std::string>{""});
    EXPECT_EQ(found[2].kind, CX_LAYOUT);
    EXPECT_EQ(found[3].kind, 0u);
    // A doubled word the dictionaries do not know is told once, as
    // unrecognised.
    found = lsp_check("првет првет", cache);
    lsp_check_beyond("првет првет", CX_ALL, found);
    EXPECT_EQ(lsp_found_text(found), "0:0-10 0:11-21 ");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].kind, 0u);
}

TEST(LspKindTest, SettingThenLanguageThenExtension) {
    struct Case {
        const char *setting, *language, *uri;
        MkMode mode;
        MkCode code;
    };
    const Case cases[] = {
        {"auto", "markdown", "file:///a.txt", MK_MARKDOWN, MK_CODE_NONE},
        {"tex", "markdown", "file:///a.md", MK_TEX, MK_CODE_NONE},
        {"rust", "markdown", "file:///a.md", MK_PLAIN, MK_CODE_RUST},
        {"auto", "latex", "", MK_TEX, MK_CODE_NONE},
        {"auto", "shellscript", "", MK_PLAIN, MK_CODE_SHELL},
        {"", "", "file:///src/a.cpp", MK_PLAIN, MK_CODE_CPP},
        {"", "unknown", "file:///d/a.html?x=1", MK_HTML, MK_CODE_NONE},
        {"auto", "", "untitled:1", MK_PLAIN, MK_CODE_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.language + " " + c.uri);
        const LspKind k = lsp_kind(c.setting, c.language, c.uri);
        EXPECT_EQ(k.mode, c.mode);
        EXPECT_EQ(k.code, c.code);
    }
}

}  // namespace
}  // namespace sver::test

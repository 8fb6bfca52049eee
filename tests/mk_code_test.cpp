// SPDX-License-Identifier: MIT
// The mask of source code: what of each language is kept as prose, that
// the length and the line ends always stay, and the choice of a language.
#include "markup/mk_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace sver::test {
namespace {

TEST(MkCodeTest, KeepsCommentsAndLiteralsOnly) {
    struct Case {
        MkCode code;
        std::string text, masked;
    };
    const std::vector<Case> cases = {
        {MK_CODE_C, "x = 1; // два слова", "··········два·слова"},
        {MK_CODE_C, "puts(\"при\\nвет\")", "······при··вет··"},
        {MK_CODE_C, "/* один\nдва */ x++", "···один\nдва·······"},
        // A backslash before the line end continues a one-line literal.
        {MK_CODE_C, "s = \"при\\\nвет\"", "·····при·\nвет·"},
        {MK_CODE_PYTHON, "x = 'кот\\\r\nпёс'  # мышь", "·····кот··\nпёс·····мышь"},
        // A quote in a character literal opens no string.
        {MK_CODE_C, "c = '\"'; s = \"пёс\"", "··············пёс·"},
        {MK_CODE_CPP, "R\"x(сырой \" текст)x\" y", "····сырой·\"·текст·····"},
        {MK_CODE_JS, "f('раз', `два ${x}`) // три", "···раз····два·${x}······три"},
        // A raw string keeps its backslashes.
        {MK_CODE_GO, "s := `сырой\\n` + t", "······сырой\\n·····"},
        // A lifetime is code; block comments nest.
        {MK_CODE_RUST, "fn f<'a>(x: &'a str) /* а /* б */ в */",
         "························а····б····в···"},
        {MK_CODE_RUST, "r#\"кот \"пёс\"\"# z", "···кот·\"пёс\"····"},
        {MK_CODE_PYTHON, "x = 'кот'  # пёс\n\"\"\"док\nстрока\"\"\"",
         "·····кот·····пёс\n···док\nстрока···"},
        // In shell "#" begins a comment only where a word begins.
        {MK_CODE_SHELL, "echo $#a 'кот' \"пёс\" # мышь", "··········кот···пёс····мышь"},
        {MK_CODE_LUA, "s = [[кот]] -- пёс\n--[==[ мышь ]==] x = 'сыр'",
         "······кот······пёс\n·······мышь···········сыр·"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string t = c.text, masked = c.masked;
        mk_mask_code(c.code, t);
        // "·" stands for a blank in the table.
        for (std::size_t at; (at = masked.find("·")) != std::string::npos;)
            masked.replace(at, std::strlen("·"), " ");
        EXPECT_EQ(t, masked);
    }
}

TEST(MkCodeTest, LengthAndLineEndsStayOnAnyInput) {
    std::mt19937 rng(7);
    const std::string alphabet = "/*\"'`#-[]=\\\nrR#(x) ак";
    for (int round = 0; round < 2000; ++round) {
        std::string t;
        const int n = static_cast<int>(rng() % 40);
        for (int k = 0; k < n; ++k) t += alphabet[rng() % alphabet.size()];
        for (MkCode code : {MK_CODE_C, MK_CODE_CPP, MK_CODE_JS, MK_CODE_GO, MK_CODE_RUST,
                            MK_CODE_PYTHON, MK_CODE_SHELL, MK_CODE_LUA}) {
            std::string m = t;
            mk_mask_code(code, m);
            ASSERT_EQ(m.size(), t.size()) << t;
            for (std::size_t k = 0; k < t.size(); ++k) {
                ASSERT_EQ(m[k] == '\n', t[k] == '\n') << t;
                ASSERT_TRUE(m[k] == ' ' || m[k] == t[k]) << t;
            }
        }
    }
}

TEST(MkCodeTest, LanguageByNameAndExtension) {
    MkCode c = MK_CODE_NONE;
    EXPECT_TRUE(mk_code_by_name("shellscript", c));
    EXPECT_EQ(c, MK_CODE_SHELL);
    EXPECT_TRUE(mk_code_by_name("typescript", c));
    EXPECT_EQ(c, MK_CODE_JS);
    EXPECT_FALSE(mk_code_by_name("markdown", c));
    EXPECT_EQ(mk_code_by_extension("/src/a.CPP"), MK_CODE_CPP);
    EXPECT_EQ(mk_code_by_extension("x.d/main.rs"), MK_CODE_RUST);
    EXPECT_EQ(mk_code_by_extension("notes.md"), MK_CODE_NONE);
    EXPECT_EQ(mk_code_by_extension(".py"), MK_CODE_NONE);
}

}  // namespace
}  // namespace sver::test

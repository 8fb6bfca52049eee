// SPDX-License-Identifier: MIT
// Positions of the protocol in UTF-16 and UTF-8 against byte offsets: a
// character beyond the Basic Multilingual Plane, CR LF, columns and lines
// past the end, a column inside a character.
#include "lsp/lsp_doc.h"

#include <gtest/gtest.h>

#include <string>

namespace sver::test {
namespace {

TEST(LspDocTest, UnitsOfText) {
    EXPECT_EQ(lsp_units("a😀б", LSP_UTF16), 4u);
    EXPECT_EQ(lsp_units("a😀б", LSP_UTF8), 7u);
    // A byte that begins no character counts one.
    EXPECT_EQ(lsp_units("\xFF\xD0", LSP_UTF16), 2u);
}

TEST(LspDocTest, OffsetOfPosition) {
    const std::string text = "a😀б\r\nмир\nz";
    struct Case {
        std::size_t line, col;
        LspPosEnc e;
        std::size_t offset;
    };
    const Case cases[] = {
        {0, 0, LSP_UTF16, 0},  {0, 1, LSP_UTF16, 1},  {0, 3, LSP_UTF16, 5},
        {0, 2, LSP_UTF16, 1},  // inside the surrogate pair: the character's start
        {0, 4, LSP_UTF16, 7},  {0, 9, LSP_UTF16, 7},  // past the end: before "\r\n"
        {1, 1, LSP_UTF16, 11}, {1, 2, LSP_UTF8, 11},  {1, 1, LSP_UTF8, 9},
        {2, 1, LSP_UTF16, 17}, {5, 0, LSP_UTF16, 17},  // past the last line: the end
        {0, 5, LSP_UTF8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << ":" << c.col << " " << c.e);
        EXPECT_EQ(lsp_offset(text, c.line, c.col, c.e), c.offset);
    }
}

TEST(LspDocTest, ReplaceAnIncrementalChange) {
    std::string text = "мир\nпревет";
    lsp_replace(text, lsp_offset(text, 1, 1, LSP_UTF16), lsp_offset(text, 1, 3, LSP_UTF16), "ри");
    EXPECT_EQ(text, "мир\nпривет");
    lsp_replace(text, lsp_offset(text, 0, 3, LSP_UTF16), lsp_offset(text, 1, 0, LSP_UTF16), " ");
    EXPECT_EQ(text, "мир привет");
}

}  // namespace
}  // namespace sver::test

// SPDX-License-Identifier: MIT
// Located findings on the shipped dictionaries: the offsets of each finding
// in bytes, characters and lines, and the same words as list mode finds.
#include "proof/ck_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scan/sch_s.h"
#include "shipped_util.h"
#include "start/batch.h"

namespace sver::test {
namespace {

class CkTextTest : public ShippedDicts {};

struct Located {
    std::size_t byte, bytes, chr, chars, line, col;
};

TEST_F(CkTextTest, OffsetsOfEachFinding) {
    struct Case {
        EncKind e;
        std::string text;
        std::vector<Located> found;
    };
    const std::vector<Case> cases = {
        {ENC_UTF8, "Привет, мир превет", {{21, 12, 12, 6, 0, 12}}},
        // A byte order mark is counted in bytes, not in characters.
        {ENC_UTF8, "\xEF\xBB\xBFпревет", {{3, 12, 0, 6, 0, 0}}},
        {ENC_UTF8, "мир\r\nпревет и кросавчег", {{8, 12, 5, 6, 1, 0}, {24, 18, 14, 9, 1, 9}}},
        // Marks inside a word belong to it and are no error.
        {ENC_UTF8, "за\xCC\x81мок обосно\xC2\xADвания", {}},
        // A word broken at a line's end is joined with the next line.
        {ENC_UTF8, "и при-\nвет мир", {}},
        // Unknown joined, both halves are found, each where it stands.
        {ENC_UTF8, "и пре-\nвет мир", {{3, 6, 2, 3, 0, 2}, {11, 6, 7, 3, 1, 0}}},
        {ENC_CP1251, "\xEF\xF0\xE5\xE2\xE5\xF2 \xEC\xE8\xF0", {{0, 6, 0, 6, 0, 0}}},
        // English text and numbers are not judged.
        {ENC_UTF8, "hello 42 world", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<CkFinding> f = ck_text(c.e, c.text);
        ASSERT_EQ(f.size(), c.found.size());
        for (std::size_t k = 0; k < f.size(); ++k) {
            EXPECT_EQ(f[k].byte, c.found[k].byte);
            EXPECT_EQ(f[k].bytes, c.found[k].bytes);
            EXPECT_EQ(f[k].chr, c.found[k].chr);
            EXPECT_EQ(f[k].chars, c.found[k].chars);
            EXPECT_EQ(f[k].line, c.found[k].line);
            EXPECT_EQ(f[k].col, c.found[k].col);
            EXPECT_EQ(f[k].word.size(), f[k].chars);
        }
    }
    EXPECT_EQ(sch_pos0inq(), 0);
}

// A paragraph on one long line, hyphens at line ends and a mixture of known
// and unknown words: the same words, in the same order, as list mode lists.
TEST_F(CkTextTest, SameWordsAsListMode) {
    std::string text;
    const char* words[] = {"привет", "превет", "мир", "кросавчег", "под-",
                           "дом",    "что-то", "пр-", "ивет",      "слово"};
    for (int k = 0; k < 400; ++k) {
        text += words[(k * 7 + k / 3) % 10];
        text += k % 37 == 36 ? "\n" : k % 5 == 4 ? ", " : " ";
        if (k % 50 == 49) text += "пре-\nвет\n";
    }
    const std::vector<CkFinding> found = ck_text(ENC_UTF8, text);
    std::string listed_by_text;
    for (const CkFinding& f : found) listed_by_text += text.substr(f.byte, f.bytes) + "\n";

    TempDir dir;
    const std::string file = dir.path() + "/t.txt";
    std::FILE* w = std::fopen(file.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), w);
    std::fclose(w);
    std::FILE* out = std::tmpfile();
    ASSERT_EQ(batch_list({file}, "", stdin, out, stderr, MK_PLAIN), BATCH_OK);
    std::rewind(out);
    std::string listed;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) listed.append(buf, n);
    std::fclose(out);
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(listed_by_text, listed);
}

}  // namespace
}  // namespace sver::test

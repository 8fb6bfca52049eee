// SPDX-License-Identifier: MIT
// The writer and checker of the stem and ending files.
#include "tools/lib/sch_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "dict/sch_data.h"
#include "test_util.h"

namespace sver {
namespace {

using test::E;
using test::TempDir;
using test::W;

// Each case breaks one rule of the format. Class 255 is refused because that byte ends a class
// list in the file, and the same stem given twice is refused even when its classes differ, not
// merged.
TEST(SchWriterTest, RefusesInputThatBreaksTheFormat) {
    TempDir dir;
    struct Case {
        const char* what;
        SchTable kind;
        std::vector<SchEntry> entries;
        // Part of the expected message, enough to show that the entry was refused for the intended
        // reason and not for some other one.
        const char* complaint;
    } cases[] = {
        {"capital letter", SchTable::stems, {E("Дом", {1})}, "normal form"},
        {"ё", SchTable::stems, {E("ёж", {1})}, "normal form"},
        {"Latin", SchTable::stems, {E("dom", {1})}, "normal form"},
        {"classes not ascending", SchTable::stems, {E("дом", {5, 3})}, "ascending"},
        {"class repeated", SchTable::stems, {E("дом", {3, 3})}, "ascending"},
        {"class 255", SchTable::stems, {E("дом", {255})}, "255"},
        {"duplicate", SchTable::stems, {E("дом", {1}), E("дом", {2})}, "duplicate"},
        {"empty stem", SchTable::stems, {{"", {1}}}, "empty stem"},
        {"empty ending with classes", SchTable::endings, {{"", {1}}}, "empty ending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string f = sch_write_table(dir.file("t"), c.kind, c.entries, {});
        EXPECT_NE(f.find(c.complaint), std::string::npos) << f;
    }
    // The texts must all differ, or the writer would complain of a duplicate and not of the count.
    // Three letters spell i in base 16: i = 1579 gives the digits 11, 2 and 6. Each byte stays in
    // 0xA0..0xAF, the small letters а to п of CP866.
    std::vector<SchEntry> many(SCH_MAX_ENDS, E("а", {1}));
    for (int i = 0; i < SCH_MAX_ENDS; ++i)
        many[i].text = std::string(1, '\xA0') + static_cast<char>(0xA0 + i % 16) +
                       static_cast<char>(0xA0 + i / 16 % 16) + static_cast<char>(0xA0 + i / 256);
    // 1580 endings and the empty one that the writer adds: one too many.
    EXPECT_NE(sch_write_table(dir.file("t"), SchTable::endings, many, {}).find("too many"),
              std::string::npos);
    // With 1579 endings the added empty one makes exactly 1580, which is still accepted.
    many.pop_back();
    EXPECT_EQ(sch_write_table(dir.file("t"), SchTable::endings, many, {}), "");
}

TEST(SchWriterTest, WritesSortedTablesWithLinksAndReversedEndings) {
    TempDir dir;
    // The stems are given out of order, so the links checked below hold only if the writer sorts
    // first and numbers the entries afterwards.
    ASSERT_EQ(
        sch_write_table(dir.file("s"), SchTable::stems,
                        {E("дома", {2}), E("до", {1}), E("дом", {1, 4}), E("не", {0})}, {"header"}),
        "");
    std::string s = test::read_file(dir.file("s"));
    EXPECT_EQ(s.substr(0, 6), "header");
    // до, дом, дома, не: links 32000, 0, 1, 32000.
    std::size_t links = s.size() - 8;
    // A link is the index of the longest other stem that begins this one, as two bytes, low byte
    // first. дом points to до (0) and дома to дом (1); 32000, or 0x7D00, means there is none. The
    // explicit length keeps the zero bytes in the string.
    EXPECT_EQ(s.substr(links), std::string("\x00\x7D\x00\x00\x01\x00\x00\x7D", 8));
    long bytes = 0;
    EXPECT_EQ(sch_check_table(dir.file("s"), SchTable::stems, bytes), "");

    // Endings are stored reversed, so ами becomes има and ми becomes им.
    ASSERT_EQ(sch_write_table(dir.file("e"), SchTable::endings, {E("ами", {1}), E("ми", {2})}, {}),
              "");
    std::string e = test::read_file(dir.file("e"));
    // Entry 0 is the empty ending; "им" sorts before "има", of which it is a prefix.
    EXPECT_EQ(e.substr(340, 2), std::string("\x00\xFF", 2));
    EXPECT_EQ(e.substr(342, 3), W("им") + '\0');
    EXPECT_EQ(sch_check_table(dir.file("e"), SchTable::endings, bytes), "");
}

TEST(SchWriterTest, CheckFindsEachKindOfDamage) {
    TempDir dir;
    std::vector<SchEntry> stems = {E("до", {1}), E("дом", {1, 4}), E("дома", {2}), E("не", {0})};
    ASSERT_EQ(sch_write_table(dir.file("s"), SchTable::stems, stems, {}), "");
    ASSERT_EQ(sch_write_table(dir.file("e"), SchTable::endings, {E("а", {1})}, {}), "");
    // The untouched pair must pass, so that a complaint in the loop can only come from the damage.
    EXPECT_EQ(sch_check_pair(dir.file("s"), dir.file("e")), "");
    const std::string good = test::read_file(dir.file("s"));
    // Text block: до\0 1 255 | дом\0 1 4 255 | дома\0 2 255 | не\0 0 255
    const std::size_t d = 5 + 7 + 7 + 5, offs = 340 + d, lens = offs + 16, links = lens + 4;
    // Each damage changes one byte or drops the last one. 0xE0 is р, so до becomes ро and sorts
    // after дом. The link of дома changed from 1 to 0 still names a prefix, до, but not the
    // longest. Class 1 of дом changed to 9 stands before 4. Overwriting the 255 of до leaves its
    // class list without its end.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* complaint;
    } cases[] = {
        {"order", [](std::string& s) { s[340] = '\xE0'; }, "out of order"},
        {"length byte", [&](std::string& s) { s[lens + 1] = 2; }, "length byte"},
        {"prefix link", [&](std::string& s) { s[links + 4] = 0; }, "prefix link"},
        {"class order", [](std::string& s) { s[340 + 5 + 4] = 9; }, "ascending"},
        {"normal form", [](std::string& s) { s[341] = 'A'; }, "normal form"},
        {"offset", [&](std::string& s) { s[offs + 4] = 6; }, "offset"},
        {"size", [](std::string& s) { s.pop_back(); }, "size"},
        {"count", [](std::string& s) { s[320] = 5; }, "section sizes"},
        {"class list end", [](std::string& s) { s[340 + 4] = 7; }, "entry 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that damages do not add up.
        std::string s = good;
        c.damage(s);
        test::write_file(dir.file("s"), s);
        std::string f = sch_check_pair(dir.file("s"), dir.file("e"));
        EXPECT_NE(f.find(c.complaint), std::string::npos) << f;
    }
    // This stem file is well formed by itself; the pair is refused because the stem не is missing,
    // and the message names it.
    ASSERT_EQ(sch_write_table(dir.file("s"), SchTable::stems, {E("дом", {1})}, {}), "");
    EXPECT_NE(sch_check_pair(dir.file("s"), dir.file("e")).find("не"), std::string::npos);
}

TEST(SchWriterTest, WrittenFilesLoadAndAreRecognised) {
    TempDir dir;
    test::ScopedChdir cd(dir.path());
    ASSERT_EQ(test::write_dicts(dir.path(), {E("кот", {1, 4}), E("не", {0})},
                                {E("ы", {4}), E("ом", {4})}),
              "");
    test::set_resdir(dir.path());
    ASSERT_EQ(INIT_SCH(), 0);
    // 0 means recognised. кот shares class 4 with ы and ом, which gives коты and котом; кота gets
    // 1 because no ending а was written.
    EXPECT_EQ(WORD_SCH(test::U(W("кот"))), 0);
    EXPECT_EQ(WORD_SCH(test::U(W("коты"))), 0);
    EXPECT_EQ(WORD_SCH(test::U(W("котом"))), 0);
    EXPECT_EQ(WORD_SCH(test::U(W("кота"))), 1);
    // The loaded dictionaries are global state, so they are released before another test loads its
    // own.
    sch_w_release();
}

TEST(SchWriterTest, WordListsAreReadAsUtf8AndMalformedLinesRefused) {
    TempDir dir;
    // The # line yields no entry, and a pair of quotes stands for the empty text, here without
    // classes.
    test::write_file(dir.file("ok.txt"), "# stems\nдом 1 2\n\"\"\n");
    std::vector<SchEntry> got;
    EXPECT_EQ(sch_read_list(dir.file("ok.txt"), got), "");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, W("дом"));
    EXPECT_EQ(got[0].classes, (std::vector<unsigned char>{1, 2}));
    EXPECT_EQ(got[1].text, "");

    // A CP866 file given where UTF-8 is expected.
    test::write_file(dir.file("bad.txt"), "дом 1\n" + W("кот") + " 2\n");
    got.clear();
    EXPECT_EQ(sch_read_list(dir.file("bad.txt"), got), dir.file("bad.txt") + ":2: malformed UTF-8");
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// The wider search's index file: the one the build makes beside the data is
// read and gives the answers of an index built in memory; a stale, damaged
// or cut-short one is passed over, with the same answers; a frequency table
// that is not the file the index sealed is still checked whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dict/frq.h"
#include "dict/sch_w.h"
#include "suggest/ws.h"
#include "test_util.h"

namespace sver {
namespace {

using Answers = std::vector<std::vector<std::string>>;

const char* const WORDS[] = {"превет", "карова", "сабака", "исчо", "нипонятно", "пашли", "ктото"};
const char* const DATA[] = {"main3.dic", "main3.tbl", "pers.dic",
                            "sver5.dic", "sver5.eee", "sver5.frq"};

class WsIndexTest : public ::testing::Test {
  protected:
    void TearDown() override {
        CLOSE_SCH();
        sch_w_release();
        ws_release();
    }
    // A copy of the build tree's data in `dir`, with its index or without.
    static void copy_data(const test::TempDir& dir, bool with_index) {
        namespace fs = std::filesystem;
        for (const char* name : DATA)
            fs::copy_file(std::string(SVER_BINARY_DIR) + "/" + name, dir.file(name));
        if (with_index)
            fs::copy_file(std::string(SVER_BINARY_DIR) + "/" + WS_INDEX_FILE,
                          dir.file(WS_INDEX_FILE));
    }
    // The suggestions for WORDS from the data in `dir`; whether the index
    // came from its file.
    static Answers answers(const test::TempDir& dir, bool& from_file) {
        test::set_resdir(dir.path());
        Answers out;
        EXPECT_EQ(INIT_SCH(), 0);
        for (const char* w : WORDS) out.push_back(ws_suggest(test::U(test::W(w))));
        from_file = ws_from_file();
        CLOSE_SCH();
        sch_w_release();
        ws_release();
        return out;
    }
    Answers built_in_memory() {
        test::TempDir plain;
        copy_data(plain, false);
        bool from_file = true;
        Answers a = answers(plain, from_file);
        EXPECT_FALSE(from_file);
        return a;
    }
    test::TempDir cwd_;
    test::ScopedChdir cd_{cwd_.path()};
};

TEST_F(WsIndexTest, TheBuiltIndexIsReadAndAnswersAsOneBuiltInMemory) {
    const Answers want = built_in_memory();
    ASSERT_FALSE(want[0].empty());
    test::TempDir dir;
    copy_data(dir, true);
    bool from_file = false;
    EXPECT_EQ(answers(dir, from_file), want);
    EXPECT_TRUE(from_file);
}

TEST_F(WsIndexTest, AStaleOrDamagedIndexIsPassedOverWithTheSameAnswers) {
    const Answers want = built_in_memory();
    struct Case {
        const char* what;
        void (*spoil)(std::string&);
    };
    const Case cases[] = {
        {"another version", [](std::string& s) { s[4] ^= 0x40; }},
        {"made from a stem file of another size", [](std::string& s) { s[16] ^= 1; }},
        {"made from a large dictionary of another digest",
         [](std::string& s) { s[16 + 40 + 16] ^= 1; }},
        {"a byte of the index changed", [](std::string& s) { s[s.size() / 2] ^= 0x20; }},
        {"cut short", [](std::string& s) { s.resize(s.size() - 8); }},
        {"cut to its header", [](std::string& s) { s.resize(100); }},
        {"empty", [](std::string& s) { s.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        copy_data(dir, true);
        std::string index = test::read_file(dir.file(WS_INDEX_FILE));
        c.spoil(index);
        test::write_file(dir.file(WS_INDEX_FILE), index);
        bool from_file = true;
        EXPECT_EQ(answers(dir, from_file), want);
        EXPECT_FALSE(from_file);
    }
}

// The index vouches for the frequency table it was made with, by size and
// digest: any other file gets the full check, and a damaged one is refused.
TEST_F(WsIndexTest, AFrequencyTableOtherThanTheSealedOneIsCheckedWhole) {
    test::TempDir dir;
    copy_data(dir, true);
    std::string frq = test::read_file(dir.file("sver5.frq"));
    frq[frq.size() - 1] = 0;  // the last form's value, outside 1..90
    test::write_file(dir.file("sver5.frq"), frq);
    test::set_resdir(dir.path());
    ASSERT_EQ(INIT_SCH(), 0);
    ws_prepare();
    EXPECT_TRUE(ws_from_file());
    EXPECT_EQ(frq_count(), 0);
}

}  // namespace
}  // namespace sver

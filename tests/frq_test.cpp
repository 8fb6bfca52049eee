// SPDX-License-Identifier: MIT
// The word-frequency table: its writer, the loader's checks, lookups, and
// the shipped table.
#include "dict/frq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/le.h"
#include "damage_util.h"
#include "start/mn.h"
#include "tools/lib/bld_wordfreq.h"
#include "tools/lib/frq_writer.h"

namespace sver {
namespace {

using test::TempDir;
using test::U;
using test::W;

// 100 forms of two syllables, sorted as the file holds them: баба, бава,
// ..., на-на, so that blocks fill and the last one is short.
std::vector<FrqForm> small_forms() {
    // W turns each letter into a single byte, so a syllable is two bytes and a form four; the byte
    // offsets in the damage cases below rest on that.
    const char* syll[] = {"ба", "ва", "га", "да", "жа", "за", "ка", "ла", "ма", "на"};
    std::vector<FrqForm> out;
    // z numbers the forms from 0 and the value is 1 + z % 90, so баба gets 1, the 90th form gets
    // 90 and the 91st starts again at 1. Every value stays within the 1 to 90 that the writer
    // accepts.
    int z = 0;
    for (const char* a : syll)
        for (const char* b : syll) out.push_back({W(a) + W(b), 1 + z++ % 90});
    // This replaces нана, which had the value 10. The hyphen sorts below the letters, so the form
    // moves to the front of the на group and the list has to be sorted again. Tests take forms by
    // their place in the file, as in forms[FRQ_BLOCK - 1] for the last one of the first block.
    out.back().form = W("на-на");
    std::sort(out.begin(), out.end(), [](auto& x, auto& y) { return x.form < y.form; });
    return out;
}

std::string small_image() {
    std::string img;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't stand
    // in a function that returns a string.
    EXPECT_EQ(frq_encode(small_forms(), img, nullptr), "");
    return img;
}

// The loaded table is state of the whole process, so it is released after each test. The directory
// belongs to the fixture object, which is new for each test, so no file carries over from one test
// to another.
class FrqTest : public testing::Test {
  protected:
    void SetUp() override { test::set_resdir(dir_.path()); }
    void TearDown() override { frq_release(); }
    std::string path() const { return dir_.file("sver5.frq"); }
    // Loads the image; the loader's lines on stderr go to `err`.
    FrqLoad load(const std::string& image, std::string* err = nullptr) {
        // The image is written before the capture starts, so that err holds only what frq_load
        // itself printed.
        test::repair_file(path(), image);
        testing::internal::CaptureStderr();
        FrqLoad r = frq_load();
        std::string e = testing::internal::GetCapturedStderr();
        if (err) *err = e;
        return r;
    }
    TempDir dir_;
};

TEST_F(FrqTest, FindsEveryFormWithItsValue) {
    const auto forms = small_forms();
    ASSERT_EQ(load(small_image()), FRQ_LOADED);
    EXPECT_EQ(frq_count(), 100);
    // Every form: the first, middle and last of each block among them.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frq_zipf(U(forms[i].form)), forms[i].zipf);
    }
}

// The loaded table is read in place: a new one written under its name (as
// a dictionary rebuild does) changes nothing until the next load.
TEST_F(FrqTest, ATableWrittenAnewWhileLoadedIsTakenAtTheNextLoad) {
    auto forms = small_forms();
    ASSERT_EQ(load(small_image()), FRQ_LOADED);
    const std::string first = forms[0].form;
    const int was = forms[0].zipf;
    // Moves to the next value and wraps at 90, so the result is in range and differs from the old
    // one: here 1 becomes 2.
    forms[0].zipf = was % 90 + 1;
    ASSERT_EQ(frq_write(path(), forms, nullptr), "");
    EXPECT_EQ(frq_zipf(U(first)), was);
    // Calls frq_load directly, since the fixture's load() would first write an image of its own
    // over the new table.
    ASSERT_EQ(frq_load(), FRQ_LOADED);
    EXPECT_EQ(frq_zipf(U(first)), was % 90 + 1);
}

TEST_F(FrqTest, WordsNotHeldGiveZero) {
    const auto forms = small_forms();
    ASSERT_EQ(load(small_image()), FRQ_LOADED);
    // One byte longer than the longest form a table may hold.
    const std::string long_word(FRQ_MAX_FORM + 1, W("а")[0]);
    const std::string absent[] = {
        "",
        W("а"),                                  // before the first
        W("я"),                                  // after the last
        W("бав"),                                // inside a block, a prefix of a form
        W("бабаа"),                              // a form and more
        forms[FRQ_BLOCK - 1].form + W("а"),      // between two blocks
        forms[2 * FRQ_BLOCK].form.substr(0, 3),  // before a block's first form
        W("на-"),                                // in the last block
        W("БАБА"),                               // not in normal form
        "xyz",
        long_word,
    };
    for (const auto& w : absent) {
        SCOPED_TRACE(w);
        EXPECT_EQ(frq_zipf(U(w)), 0);
    }
}

// Zero is expected both before any load and after a release, so a caller may look words up without
// checking that a table is there.
TEST_F(FrqTest, NothingLoadedGivesZero) {
    EXPECT_EQ(frq_count(), 0);
    EXPECT_EQ(frq_zipf(U(W("баба"))), 0);
    ASSERT_EQ(load(small_image()), FRQ_LOADED);
    frq_release();
    EXPECT_EQ(frq_count(), 0);
    EXPECT_EQ(frq_zipf(U(W("баба"))), 0);
    // Loading again after the release.
    ASSERT_EQ(load(small_image()), FRQ_LOADED);
    EXPECT_EQ(frq_zipf(U(W("баба"))), 1);
}

TEST_F(FrqTest, AnEmptyTableLoads) {
    std::string img;
    ASSERT_EQ(frq_encode({}, img, nullptr), "");
    // A count of 0 is also what an absent table gives, so only the returned status tells that the
    // empty one was accepted.
    ASSERT_EQ(load(img), FRQ_LOADED);
    EXPECT_EQ(frq_count(), 0);
    EXPECT_EQ(frq_zipf(U(W("баба"))), 0);
}

TEST_F(FrqTest, FilesThatCannotBeReadAreRefused) {
    const std::string good = small_image();
    for (test::Damage d : test::ALL_DAMAGE) {
        if (!test::damage_bites(d)) continue;
        SCOPED_TRACE(test::damage_name(d));
        // A good table is loaded before each damage, so the zeros below show that a failed load
        // also drops the table held before it. This load also rewrites the file that the last
        // round damaged.
        ASSERT_EQ(load(good), FRQ_LOADED);
        test::damage_file(path(), good, d);
        testing::internal::CaptureStderr();
        EXPECT_EQ(frq_load(), FRQ_NOT_LOADED);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(frq_count(), 0);
        EXPECT_EQ(frq_zipf(U(W("баба"))), 0);
        // A missing file is refused silently; the other damages must give exactly one line on
        // stderr, beginning with the file's path.
        if (d == test::Damage::missing) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind(path() + ": ", 0), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

TEST_F(FrqTest, DamagedTablesAreRefused) {
    const std::string good = small_image();
    const auto* g = reinterpret_cast<const unsigned char*>(good.data());
    const long blocks = le_u32(g + 12);
    // The first block starts here with баба in 7 bytes: shared length 0, own length 4, four
    // letters, value. Then бава at data + 7: shared 2, own length 2, ва, value. So data + 6 is the
    // value of баба, and data + 9 is the first letter that бава stores itself.
    const std::size_t data = FRQ_HEADER + 4 * static_cast<std::size_t>(blocks);
    // Both helpers take the image by value and return the changed copy, so good stays intact and
    // calls can be nested to change several fields.
    auto set32 = [](std::string s, std::size_t at, uint32_t v) {
        le_store32(reinterpret_cast<unsigned char*>(s.data()) + at, v);
        return s;
    };
    auto set8 = [](std::string s, std::size_t at, int v) {
        s[at] = static_cast<char>(v);
        return s;
    };
    // Offsets of the second and third blocks, counted from the start of the file. The small table
    // must therefore fill at least three blocks.
    const uint32_t off1 = le_u32(g + FRQ_HEADER + 4), off2 = le_u32(g + FRQ_HEADER + 8);
    // бава stored as б + ава, sharing less with баба than it could; the
    // blocks after it move by the byte it gains.
    std::string short_share =
        good.substr(0, data + 7) + "\x01\x03" + W("а") + good.substr(data + 9);
    // The size in the header and the offsets of all blocks but the first grow by one to match the
    // longer data, leaving the short share as the only thing to refuse.
    short_share = set32(short_share, 16, static_cast<uint32_t>(good.size() + 1));
    for (long k = 1; k < blocks; ++k)
        short_share = set32(short_share, FRQ_HEADER + 4 * static_cast<std::size_t>(k),
                            le_u32(g + FRQ_HEADER + 4 * k) + 1);
    struct Case {
        const char* what;
        std::string image;
    };
    // Header fields touched here: magic at 0, version at 4, forms per block at 6 and 7, form count
    // at 8, block count at 12, file size at 16. Cases that change the length mostly set the size
    // at 16 to match, because otherwise the size check could refuse the image before the check
    // under test is reached. For the same reason the oversized form count comes with a block count
    // derived from it.
    const Case cases[] = {
        {"cut inside the header", good.substr(0, 10)},
        {"cut inside the index", set32(good.substr(0, FRQ_HEADER + 6), 16, FRQ_HEADER + 6)},
        {"cut inside a form",
         set32(good.substr(0, good.size() - 2), 16, static_cast<uint32_t>(good.size() - 2))},
        {"a size other than the header's", good.substr(0, good.size() - 1)},
        {"bytes after the last form",
         set32(good + "x", 16, static_cast<uint32_t>(good.size() + 1))},
        {"bad magic", set8(good, 0, 'X')},
        {"another version", set8(good, 4, 2)},
        {"no forms per block", set8(set8(good, 6, 0), 7, 0)},
        {"forms over the size", set32(set32(good, 8, 0x10000000u), 12, 0x10000000u / FRQ_BLOCK)},
        {"a huge block count", set32(good, 12, 0x7FFFFFFFu)},
        {"a block count not of the forms", set32(good, 12, static_cast<uint32_t>(blocks + 1))},
        {"a form count not of the blocks", set32(good, 8, 99)},
        {"an offset past the end", set32(good, FRQ_HEADER + 4, 0xFFFFFFF0u)},
        {"the first block inside the index", set32(good, FRQ_HEADER, 0)},
        {"a gap after the index", set32(good, FRQ_HEADER, static_cast<uint32_t>(data + 1))},
        {"the index not ascending", set32(set32(good, FRQ_HEADER + 4, off2), FRQ_HEADER + 8, off1)},
        {"an offset inside a form", set32(good, FRQ_HEADER + 4, off1 + 1)},
        {"a block's first form shares", set8(good, off1, 1)},
        {"sharing more than the form before", set8(good, data + 7, 9)},
        {"a form of no characters", set8(good, data + 1, 0)},
        {"a byte of no word", set8(good, data + 2, 'x')},
        {"a value of 0", set8(good, data + 6, 0)},
        {"a value over 90", set8(good, data + 6, 91)},
        // бава becomes бабя, after the бага that follows it.
        {"forms out of order", set8(good, data + 9, W("я")[0])},
        {"a form sharing less than it could", short_share},
        // The first form of the second block becomes баба, before the first block's last.
        {"blocks out of order", set8(set8(good, off1 + 2, W("б")[0]), off1 + 3, W("а")[0])},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(load(good), FRQ_LOADED);
        std::string err;
        EXPECT_EQ(load(c.image, &err), FRQ_NOT_LOADED);
        EXPECT_EQ(err.rfind(path() + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(frq_count(), 0);
        EXPECT_EQ(frq_zipf(U(W("баба"))), 0);
    }
}

// A tenfold drop in frequency takes 10 off the value: the full scale gives 90, a tenth of it 80.
// Results are held at 90 above the scale and at 1 for the smallest nonzero frequency; only 0 gives
// 0. The neighbouring arguments 6 and 7, 16 and 17, 806 and 807 pin the exact places where the
// value steps down by one.
TEST(FrqWriterTest, ZipfValuesOfFrequencies) {
    struct Case {
        long long freq;
        int zipf;
    } cases[] = {
        {BLD_FREQ_SCALE, 90},
        {BLD_FREQ_SCALE / 10, 80},
        {10000, 10},
        {0, 0},
        {1, 1},
        {4 * BLD_FREQ_SCALE, 90},
        {bld_wf_value(6), 90},
        {bld_wf_value(7), 89},
        {bld_wf_value(16), 89},
        {bld_wf_value(17), 88},
        {bld_wf_value(801), 10},
        {bld_wf_value(806), 10},
        {bld_wf_value(807), 9},
        {bld_wf_value(500), 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freq);
        EXPECT_EQ(frq_zipf_of(c.freq), c.zipf);
    }
}

TEST(FrqWriterTest, RefusesWhatTheTableCannotHold) {
    struct Case {
        const char* what;
        std::vector<FrqForm> forms;
    } cases[] = {
        {"empty", {{"", 10}}},
        {"too long", {{std::string(FRQ_MAX_FORM + 1, W("а")[0]), 10}}},
        {"twice", {{W("дом"), 10}, {W("дом"), 20}}},
        {"a Latin letter", {{"x", 10}}},
        {"a capital", {{W("Дом"), 10}}},
        {"value 0", {{W("дом"), 0}}},
        {"value 91", {{W("дом"), 91}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string img;
        // frq_encode returns an error text, empty on success, so any text at all counts as a
        // refusal.
        EXPECT_NE(frq_encode(c.forms, img, nullptr), "");
    }
}

TEST(FrqWriterTest, TheSameFormsGiveTheSameBytes) {
    auto forms = small_forms();
    std::string a, b;
    FrqStats st;
    ASSERT_EQ(frq_encode(forms, a, &st), "");
    // The writer must not depend on the order of its input: the reversed list has to give the same
    // bytes as the sorted one.
    std::reverse(forms.begin(), forms.end());
    ASSERT_EQ(frq_encode(forms, b, nullptr), "");
    EXPECT_EQ(a, b);
    EXPECT_EQ(st.forms, 100);
    // Rounds up, so that a last block that is not full is counted too.
    EXPECT_EQ(st.blocks, (100 + FRQ_BLOCK - 1) / FRQ_BLOCK);
    EXPECT_EQ(st.bytes, static_cast<long>(a.size()));
    std::vector<FrqForm> back;
    ASSERT_EQ(frq_decode(a, back), "");
    // Fatal, since the loop below indexes a fresh small_forms() by positions in back. The local
    // list can't serve there, as it is reversed by now.
    ASSERT_EQ(back.size(), small_forms().size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].form, small_forms()[i].form);
        EXPECT_EQ(back[i].zipf, small_forms()[i].zipf);
    }
}

TEST(FrqWriterTest, SelectsByZipfAndCutsTheRarestFirst) {
    const std::unordered_map<std::string, long long> freq = {
        {W("и"), bld_wf_value(150)},       // 75
        {W("дом"), bld_wf_value(400)},     // 50
        {W("домик"), bld_wf_value(700)},   // 20
        {W("домина"), bld_wf_value(800)},  // 10
        {W("домище"), bld_wf_value(810)},  // 9: never kept
    };
    FrqStats st;
    // The budget of 1 << 20 bytes is far more than these words need, so only the lower limit on
    // the value drops any. The map has no order of its own; the sorted result comes from
    // frq_select.
    auto all = frq_select(freq, 1 << 20, &st);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(st.candidates, 4);
    EXPECT_EQ(st.cut, 10);
    EXPECT_EQ(all[0].form, W("дом"));
    EXPECT_EQ(all[0].zipf, 50);
    std::string img;
    ASSERT_EQ(frq_encode(all, img, nullptr), "");
    // The size that frq_select works out must equal that of the image really encoded, or its
    // budget would be wrong.
    EXPECT_EQ(st.bytes, static_cast<long>(img.size()));
    // Room for two forms only: the two rarest values go.
    const long room = FRQ_HEADER + 4 + FRQ_KEY_BYTES + 6 + 4;
    // The room is the header, one index entry of 4 bytes, the key of one block, then 6 bytes for
    // дом (two lengths, three letters, value) and 4 for и.
    auto some = frq_select(freq, room, &st);
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].form, W("дом"));
    EXPECT_EQ(some[1].form, W("и"));
    // The cut is one above the highest value dropped, 20 for домик, and not the lowest value kept,
    // which is 50.
    EXPECT_EQ(st.cut, 21);
    // The budget counts memory, which includes FRQ_KEY_BYTES for the block; the file doesn't store
    // that key, so bytes is smaller by as much.
    EXPECT_EQ(st.memory, room);
    EXPECT_EQ(st.bytes, room - FRQ_KEY_BYTES);
}

// The shipped table, as the program finds it beside itself.
TEST(FrqShippedTest, CommonWordsRankAboveRareOnes) {
    // The path ends in a slash. There is no fixture here to set the directory or to release the
    // table, so the test does both itself.
    std::snprintf(RESDIR, sizeof RESDIR, "%s", SVER_SOURCE_DIR "/data/");
    ASSERT_EQ(frq_load(), FRQ_LOADED);
    EXPECT_GT(frq_count(), 200000);
    const char* by_use[] = {"и", "дом", "домашний", "домишко"};
    // Starts at 1 and compares each word with the one before it, so the list must run from the
    // most used to the least.
    for (std::size_t k = 1; k < std::size(by_use); ++k) {
        SCOPED_TRACE(by_use[k]);
        EXPECT_GT(frq_zipf(U(W(by_use[k - 1]))), frq_zipf(U(W(by_use[k]))));
    }
    EXPECT_GT(frq_zipf(U(W("домишко"))), 0);
    EXPECT_GT(frq_zipf(U(W("еще"))), 0);  // ё folded to е
    // The lookup does not fold ё itself: a caller has to pass the word already in the form the
    // table holds.
    EXPECT_EQ(frq_zipf(U(W("ещё"))), 0);
    EXPECT_EQ(frq_zipf(U("xyz")), 0);
    EXPECT_EQ(frq_zipf(U(W("щщщ"))), 0);
    frq_release();
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// Writer and checker of the large dictionary.
#include "tools/lib/cen_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/le.h"
#include "cen_util.h"
#include "dict/cen.h"
#include "dict/sch_w.h"
#include "test_util.h"

namespace sver {
namespace {

using test::E;
using test::TempDir;
using test::U;
using test::W;

// Takes UTF-8, has W turn it into the one-byte normal form, then maps each byte with
// cen_to_stored, so expected file bytes can be spelled as readable words.
std::string stored(const std::string& utf8) {
    std::string s = W(utf8);
    for (auto& c : s) c = static_cast<char>(cen_to_stored(static_cast<unsigned char>(c)));
    return s;
}

// gtest builds a new fixture object for each test, so no test sees the files another one wrote
// through these paths.
class CenWriterTest : public ::testing::Test {
  protected:
    std::string dic() const { return dir_.file("main3.dic"); }
    std::string tbl() const { return dir_.file("main3.tbl"); }
    TempDir dir_;
};

// The stems go in unsorted and must come out as "дом", "дома", "домик", each entry coded against
// the one before it.
TEST_F(CenWriterTest, WritesTheExactFormat) {
    CenStats st;
    ASSERT_EQ(
        cen_write(dic(), tbl(), {E("домик", {1, 2}), E("дом", {5}), E("дома", {7})}, "test", &st),
        "");
    // An entry after the first starts with the number of letters kept from the previous word:
    // "домик" keeps 3 of "дома" and adds only "ик". The entries take 6, 5 and 7 bytes, so the 246
    // lands at byte 18 and zeros fill the rest of the cluster.
    std::string want = stored("дом") + '\0' + "\x05\xFF" +  // first entry: whole word
                       '\x03' + stored("а") + '\0' + "\x07\xFF" + '\x03' + stored("ик") + '\0' +
                       "\x01\x02\xFF" + "\xF6";
    want.resize(CEN_CLUSTER_SIZE, '\0');
    EXPECT_EQ(test::read_file(dic()), want);
    std::string t = "test";
    t.resize(80, '\0');
    // Little-endian fields after the 80-byte header: one key, its offset 0, a key block of 2
    // bytes. The explicit length 6 keeps the zero bytes, at the first of which a plain literal
    // would end. The first key needs one letter only, as no word comes before it.
    t += std::string("\x01\x00\x00\x00\x02\x00", 6) + stored("д") + '\0';
    EXPECT_EQ(test::read_file(tbl()), t);
    EXPECT_EQ(st.words, 3);
    EXPECT_EQ(st.clusters, 1);
    EXPECT_EQ(st.key_bytes, 2);
    EXPECT_EQ(st.longest_word, 5);
    EXPECT_EQ(st.longest_classes, 2);
    EXPECT_EQ(st.dic_bytes, 2048);
}

TEST_F(CenWriterTest, RoundTripsAndIsDeterministic) {
    // Three base-16 digits give 4096 different stems and four give 65536, so neither count
    // produces a duplicate, which the writer would refuse.
    auto stems = test::cen_numbered(3000, W("пере"), 3, {3, 40, 200});
    auto more = test::cen_numbered(500, W("а"), 4, {1});
    stems.insert(stems.end(), more.begin(), more.end());
    stems.push_back(E("-", {0}));
    CenStats planned, written, checked;
    EXPECT_EQ(cen_plan(stems, &planned), "");
    // The same stems in reverse order must give byte-identical files: the output depends on the
    // set of stems, not on the order they were passed in.
    auto shuffled = stems;
    std::reverse(shuffled.begin(), shuffled.end());
    ASSERT_EQ(cen_write(dic(), tbl(), shuffled, "", &written), "");
    std::string first_dic = test::read_file(dic()), first_tbl = test::read_file(tbl());
    ASSERT_EQ(cen_write(dic(), tbl(), stems, "", nullptr), "");
    EXPECT_EQ(test::read_file(dic()), first_dic);
    EXPECT_EQ(test::read_file(tbl()), first_tbl);

    std::vector<SchEntry> back;
    ASSERT_EQ(cen_check(dic(), tbl(), &checked, &back), "");
    // The checker returns stems in file order, so the expected list is sorted by MYSTRCMP before
    // the two are compared index by index.
    std::sort(stems.begin(), stems.end(),
              [](auto& x, auto& y) { return MYSTRCMP(U(x.text), U(y.text)) < 0; });
    ASSERT_EQ(back.size(), stems.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        ASSERT_EQ(back[i].text, stems[i].text) << i;
        ASSERT_EQ(back[i].classes, stems[i].classes) << i;
    }
    // Planning, writing and checking must agree on the figures. 3000 + 500 + 1 stems make 3501
    // words, and the longest is the four letters of "пере" plus three digits.
    for (const CenStats* s : {&planned, &written, &checked}) {
        EXPECT_EQ(s->words, 3501);
        EXPECT_EQ(s->clusters, written.clusters);
        EXPECT_EQ(s->key_bytes, written.key_bytes);
        EXPECT_EQ(s->longest_word, 7);
        EXPECT_EQ(s->longest_classes, 3);
        EXPECT_EQ(s->dic_bytes, 2048L * written.clusters);
    }
    EXPECT_GT(written.clusters, 5);
}

// Each cluster is filled until the next entry would not fit, and each key is
// the first word's prefix one character longer than what it shares with the
// last word before.
TEST_F(CenWriterTest, FillsClustersGreedilyWithShortestKeys) {
    auto stems = test::cen_numbered(4000, W("вы"), 3, {7});
    CenStats st;
    ASSERT_EQ(cen_write(dic(), tbl(), stems, "", &st), "");
    std::string d = test::read_file(dic()), t = test::read_file(tbl());
    std::vector<SchEntry> back;
    ASSERT_EQ(cen_check(dic(), tbl(), nullptr, &back), "");
    ASSERT_EQ(static_cast<int>(back.size()), 4000);
    // Index in back of the first word of cluster k; it moves on by the number of entries counted
    // in each cluster.
    std::size_t wi = 0;
    for (int k = 0; k < st.clusters; ++k) {
        SCOPED_TRACE(k);
        const char* c = d.data() + 2048 * k;
        std::size_t end = 0;  // the 246 is the byte after the last class list's 255
        std::size_t n = 0;
        // Each entry here holds a single 255, the end of its class list, so counting them counts
        // the words. The zeros after the 246 add nothing.
        for (std::size_t at = 0; at < 2048; ++at)
            if (static_cast<unsigned char>(c[at]) == 0xFF) {
                ++n;
                end = at + 1;
            }
        ASSERT_EQ(static_cast<unsigned char>(c[end]), CEN_END_OF_CLUSTER);
        // Offsets start at 82, after the header and the key count. The key block starts after n
        // offsets and its own size field, at 80 + 2 + 2n + 2, and the string ends at the key's
        // zero byte.
        int key_off = le_i16(t, 82 + 2 * static_cast<std::size_t>(k));
        std::string key(t.data() + 84 + 2 * st.clusters + key_off);
        const std::string& first = back[wi].text;
        std::size_t want_len = 1;
        // If a cluster ends with "выабп" and the next begins with "выава", they share three
        // letters and the key is "выав". The loop stops because the words are distinct and equally
        // long.
        if (k > 0) {
            const std::string& last = back[wi - 1].text;
            while (last[want_len - 1] == first[want_len - 1]) ++want_len;
        }
        std::string want = first.substr(0, want_len);
        for (auto& ch : want) ch = static_cast<char>(cen_to_stored(static_cast<unsigned char>(ch)));
        EXPECT_EQ(key, want);
        wi += n;
        // The next word, front-coded, would not have fitted with the 246.
        if (wi < back.size()) {
            std::size_t shared = 0;
            while (shared < 30 && back[wi - 1].text[shared] == back[wi].text[shared]) ++shared;
            // What the word would cost if it stayed in this cluster: count byte, its own letters,
            // zero, one class, 255. With four of five letters shared that is 5 bytes, and the 246
            // needs one more.
            std::size_t coded = 1 + back[wi].text.size() - shared + 1 + 1 + 1;
            EXPECT_GT(end + coded + 1, 2048u);
        }
    }
    EXPECT_EQ(wi, back.size());
}

TEST_F(CenWriterTest, SharesAtMostThirtyCharacters) {
    std::string lead(40, '\xA0');
    ASSERT_EQ(cen_write(dic(), tbl(), {{lead + "\xA1", {1}}, {lead + "\xA2", {1}}}, "", nullptr),
              "");
    std::string d = test::read_file(dic());
    // The words share 40 letters but the count byte stops at 30, so the second entry spells out 11
    // letters: ten repeated ones and the one that differs.
    std::size_t second = 41 + 1 + 2;  // 41 characters, 0, class, 255
    EXPECT_EQ(d[second], 30);
    EXPECT_EQ(d.substr(second + 1, 12), std::string(10, static_cast<char>(cen_to_stored(0xA0))) +
                                            static_cast<char>(cen_to_stored(0xA2)) + '\0');
    std::vector<SchEntry> back;
    ASSERT_EQ(cen_check(dic(), tbl(), nullptr, &back), "");
    EXPECT_EQ(back[1].text, lead + "\xA2");
}

TEST_F(CenWriterTest, RefusesWhatCannotBeStored) {
    std::vector<unsigned char> sixty(60);
    for (int k = 0; k < 60; ++k) sixty[k] = static_cast<unsigned char>(k);
    // Words of 99 letters sharing 90: every key takes 92 bytes or more.
    auto long_keys = test::cen_numbered(600, std::string(90, '\xA0'), 9, {1});
    // Each fault is a fragment sought in the message. The last two cases break limits of the whole
    // dictionary. An entry with ten classes takes at least 14 bytes, so a cluster holds at most
    // 146 and 60000 stems need over 400 clusters, against the 188 the reader accepts.
    struct Case {
        const char* what;
        std::vector<SchEntry> stems;
        const char* fault;
    } cases[] = {
        {"nothing", {}, "no stems"},
        {"empty stem", {E("", {1})}, "empty stem"},
        {"capital", {E("Дом", {1})}, "normal form"},
        {"ё", {E("ёж", {1})}, "normal form"},
        {"100 letters", {{std::string(100, '\xA0'), {1}}}, "longer than 99"},
        {"classes descending", {E("дом", {5, 3})}, "not ascending"},
        {"class 255", {E("дом", {255})}, "255"},
        {"60 classes", {{W("дом"), sixty}}, "59"},
        {"duplicate", {E("дом", {1}), E("дом", {2})}, "duplicate"},
        {"too many clusters", test::cen_numbered(60000, W("а"), 4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
         "clusters needed"},
        {"key block", long_keys, "key block"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CenStats st;
        std::string f = cen_plan(c.stems, &st);
        EXPECT_NE(f.find(c.fault), std::string::npos) << f;
        // The writer must give the planner's message and refuse before creating the dictionary
        // file. The check for the file works because nothing has been written in this directory
        // yet.
        EXPECT_EQ(cen_write(dic(), tbl(), c.stems, "", nullptr), f);
        EXPECT_FALSE(std::filesystem::exists(dic()));
    }
    std::vector<SchEntry> ok = {E("дом", {1})};
    // A hundred of the same long stems are accepted, so it is the total size of the keys that was
    // refused, not the length of the words.
    ASSERT_EQ(cen_plan(std::vector<SchEntry>(long_keys.begin(), long_keys.begin() + 100), nullptr),
              "");
    EXPECT_EQ(cen_write(dic(), tbl(), ok, std::string(80, 'h'), nullptr),
              "header longer than 79 bytes");
    EXPECT_EQ(cen_write(dic(), tbl(), ok, std::string(79, 'h'), nullptr), "");
}

// Overwrites bytes in place and keeps the file size, provided the range lies inside the file; past
// the end the file would grow. Bytes containing zeros must be passed with an explicit length.
void patch(const std::string& path, std::size_t at, std::string bytes) {
    std::string s = test::read_file(path);
    s.replace(at, bytes.size(), bytes);
    test::write_file(path, s);
}

TEST_F(CenWriterTest, CheckFindsDamage) {
    auto stems = test::cen_numbered(1500, W("за"), 3, {2, 9});
    CenStats st;
    ASSERT_EQ(cen_write(dic(), tbl(), stems, "", &st), "");
    // The "0, 5, 5" case overwrites the second and third offsets, so there must be at least three
    // keys.
    ASSERT_GE(st.clusters, 3);
    const std::string good_dic = test::read_file(dic()), good_tbl = test::read_file(tbl());
    const std::size_t block = 84 + 2 * static_cast<std::size_t>(st.clusters);
    // The first entry of cluster 0: 5 letters, 0, classes 2 and 9, 255; then
    // the count byte of the second.
    const std::size_t first_len = W("за").size() + 3;
    // Positions in cluster 0: letters at 0 to 4, zero at 5, classes at 6 and 7, 255 at 8, the
    // second entry's count byte at 9. A count of 30 is within the limit but exceeds the five
    // letters before it. Changing letter 4 to "п" makes the first word sort after the second. Key
    // 0 is one letter and a zero, so key 1 starts at block + 2.
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* fault;
    } cases[] = {
        {"offsets 0, 5, 5", [&] { patch(tbl(), 84, std::string("\x05\x00\x05\x00", 4)); },
         "not above"},
        {"first offset 1", [&] { patch(tbl(), 82, std::string("\x01\x00", 2)); },
         "first key offset"},
        {"key count 0", [&] { patch(tbl(), 80, std::string("\x00\x00", 2)); }, "key count"},
        {"key count 189", [&] { patch(tbl(), 80, std::string("\xBD\x00", 2)); }, "key count"},
        {"table cut", [&] { test::write_file(tbl(), good_tbl.substr(0, good_tbl.size() - 1)); },
         "size"},
        {"key after its first word", [&] { patch(tbl(), block, std::string(1, '\xCF')); },
         "sorts after the first"},
        {"key not after the cluster before",
         [&] { patch(tbl(), block + 2, good_tbl.substr(block, 2)); }, "does not sort after"},
        {"half a cluster",
         [&] { test::write_file(dic(), good_dic.substr(0, good_dic.size() - 1024)); },
         "clusters of"},
        {"count byte 31", [&] { patch(dic(), first_len + 4, "\x1F"); }, "above 30"},
        {"count past the word", [&] { patch(dic(), first_len + 4, "\x1E"); },
         "longer than the previous"},
        {"no 246",
         [&] { patch(dic(), 0, std::string(2048, static_cast<char>(cen_to_stored(0xA0)))); },
         "past the cluster"},
        {"capital stored",
         [&] { patch(dic(), 0, std::string(1, static_cast<char>(cen_to_stored(0x80)))); },
         "normal form"},
        {"order", [&] { patch(dic(), 4, std::string(1, static_cast<char>(cen_to_stored(0xAF)))); },
         "out of order"},
        {"classes", [&] { patch(dic(), first_len + 1, "\x09\x02"); }, "not ascending"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are restored before each case, so the damage is the only fault and cannot be
        // hidden by one left from the case before.
        test::write_file(dic(), good_dic);
        test::write_file(tbl(), good_tbl);
        c.damage();
        std::string f = cen_check(dic(), tbl(), nullptr);
        EXPECT_NE(f.find(c.fault), std::string::npos) << f;
    }
    // The dictionary still carries the last case's damage here, yet the missing table is what must
    // be reported.
    std::filesystem::remove(tbl());
    EXPECT_NE(cen_check(dic(), tbl(), nullptr).find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// The large dictionary file, its key table and the one-cluster cache.
#include "dict/cen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "base/le.h"
#include "base/misc.h"
#include "cen_util.h"
#include "damage_util.h"
#include "dict/cen_internal.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"

namespace sver {
namespace {

using test::E;
using test::TempDir;
using test::U;
using test::W;

std::string stored(const std::string& normal) {
    std::string s = normal;
    for (auto& c : s) c = static_cast<char>(cen_to_stored(static_cast<unsigned char>(c)));
    return s;
}

class CenTest : public ::testing::Test {
  protected:
    void SetUp() override { test::set_resdir(dir_.path()); }
    void TearDown() override {
        misc_fail_alloc_after(0);
        cen_hold_image(true);
        cen_release();
    }
    // Writes the stems and opens them.
    void open(const std::vector<SchEntry>& stems) {
        ASSERT_EQ(test::write_cen(dir_.path(), stems, &fx_), "");
        ASSERT_EQ(cen_init(), CEN_OPENED);
    }
    // Looks a word up: its answer, and the classes it gave.
    int give(const std::string& word, std::vector<unsigned char>* classes = nullptr) {
        unsigned char ustm[CEN_CLASS_BUF];
        int r = CEN_GIVE_WORD(U(word), ustm);
        if (r && classes) {
            classes->clear();
            for (int k = 0; ustm[k] != 255; ++k) classes->push_back(ustm[k]);
        }
        return r;
    }
    std::string dic() const { return dir_.file("main3.dic"); }
    std::string tbl() const { return dir_.file("main3.tbl"); }
    TempDir dir_;
    test::CenFixture fx_;
};

// Several clusters of numbered stems under the lead "ка".
std::vector<SchEntry> several_clusters() {
    return test::cen_numbered(2000, W("ка"), 3, {3, 50});
}

TEST_F(CenTest, FindsEveryStemWithItsClasses) {
    auto stems = several_clusters();
    stems.push_back(E("-", {1}));
    stems.push_back(E("я", {2, 254}));
    open(stems);
    ASSERT_GE(fx_.keys.size(), 4u);
    EXPECT_EQ(cen_nclust(), static_cast<int>(fx_.keys.size()));
    EXPECT_EQ(cen_flength(), 2048L * cen_nclust());
    for (const auto& s : fx_.stems) {
        std::vector<unsigned char> got;
        ASSERT_EQ(give(s.text, &got), 1);
        ASSERT_EQ(got, s.classes);
    }
    // Words between stems, before the first and after the last are not stems.
    for (const char* w : {"ка", "каа", "кааааа", "кааа-", "кб", "яя", "я-", "а", "--"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(give(W(w)), 0);
    }
}

TEST_F(CenTest, OneClusterIsCached) {
    open(several_clusters());
    const auto& s = fx_.stems;
    std::size_t c1 = fx_.firsts[1], c2 = fx_.firsts[2];
    long reads = cen_cluster_reads();
    EXPECT_EQ(cen_oldclust(), -1);
    EXPECT_EQ(give(s[c1].text), 1);
    EXPECT_EQ(cen_cluster_reads(), reads + 1);
    EXPECT_EQ(cen_oldclust(), 1);
    EXPECT_EQ(cen_offset(), 2048);
    EXPECT_EQ(give(s[c2 - 1].text), 1);  // same cluster: nothing read
    EXPECT_EQ(give(s[c1 + 1].text + "\xA0"), 0);
    EXPECT_EQ(cen_cluster_reads(), reads + 1);
    EXPECT_EQ(give(s[c2].text), 1);  // another replaces it
    EXPECT_EQ(cen_cluster_reads(), reads + 2);
    EXPECT_EQ(cen_oldclust(), 2);
    EXPECT_EQ(cen_offset(), 4096);
    EXPECT_EQ(give(s[c1].text), 1);
    EXPECT_EQ(cen_cluster_reads(), reads + 3);
}

TEST_F(CenTest, ClusterReadAgainIsWalkedFromItsBytes) {
    open(several_clusters());
    const auto& s = fx_.stems;
    // Clusters 1 and the last, far enough apart that each read goes to the
    // file.
    std::size_t last = fx_.firsts.size() - 1;
    ASSERT_GE(last, 3u);
    std::size_t a = fx_.firsts[1], z = fx_.firsts[last];
    long reads = cen_cluster_reads();
    // Back and forth between them: every change reads, and the words of
    // each, found or not, are answered as before.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(give(s[a + 5].text), 1);
        EXPECT_EQ(give(s[a + 5].text + "\xA0"), 0);
        EXPECT_EQ(give(s[z + 3].text), 1);
        EXPECT_EQ(give(s[z].text), 1);
        EXPECT_EQ(give(s[a].text), 1);
    }
    EXPECT_EQ(cen_cluster_reads(), reads + 7);
    // Cluster 1 changed on disk meanwhile. The last letter of its first word
    // goes one up, so that word is gone from the file. The lookups answer
    // from the copy read at start-up and never see it ...
    const std::string good = test::read_file(dic());
    std::string d = good;
    ++d[2048 + s[a].text.size() - 1];
    test::write_file(dic(), d);
    EXPECT_TRUE(cen_image_held());
    EXPECT_EQ(give(s[z].text), 1);
    EXPECT_EQ(give(s[a].text), 1);
    // ... while lookups that read the file walk its next read anew.
    test::write_file(dic(), good);
    cen_hold_image(false);
    ASSERT_EQ(cen_init(), CEN_OPENED);
    EXPECT_FALSE(cen_image_held());
    EXPECT_EQ(give(s[a].text), 1);
    EXPECT_EQ(give(s[z].text), 1);
    test::write_file(dic(), d);
    EXPECT_EQ(give(s[z].text), 1);
    EXPECT_EQ(give(s[a].text), 0);
}

// The lookups from the copy in memory (through its index of marks) and
// from the file give the same answers, for every stem and for the words
// around each: one letter more, one less, the last one changed.
TEST_F(CenTest, TheCopyInMemoryAnswersAsTheFile) {
    auto stems = several_clusters();
    stems.push_back(E("я", {2, 254}));
    std::vector<std::string> words;
    for (const auto& st : stems) {
        words.push_back(st.text);
        words.push_back(st.text + "\xA0");
        words.push_back(st.text.substr(0, st.text.size() - 1));
        std::string t = st.text;
        ++t.back();
        words.push_back(t);
    }
    std::vector<std::vector<unsigned char>> from_memory, from_file;
    for (int pass = 0; pass < 2; ++pass) {
        cen_hold_image(pass == 0);
        open(stems);
        EXPECT_EQ(cen_image_held(), pass == 0);
        for (const std::string& w : words) {
            std::vector<unsigned char> got;
            got.push_back(static_cast<unsigned char>(give(w, &got)));
            (pass == 0 ? from_memory : from_file).push_back(got);
        }
        cen_release();
    }
    EXPECT_EQ(from_memory, from_file);
}

TEST_F(CenTest, ChoosesTheClusterByItsKey) {
    open(several_clusters());
    const auto& s = fx_.stems;
    int last = static_cast<int>(fx_.keys.size()) - 1;
    struct Case {
        const char* what;
        std::string word;
        int found;
        int cluster;  // oldclust afterwards
    } cases[] = {
        // After the last word of cluster 0, before key 1: the 246 answers.
        {"end of cluster", s[fx_.firsts[1] - 1].text + "\xA0", 0, 0},
        // A key is found when it is the whole first word of its cluster.
        {"equal to key 1", fx_.keys[1], fx_.keys[1] == s[fx_.firsts[1]].text, 1},
        {"equal to key 2", fx_.keys[2], fx_.keys[2] == s[fx_.firsts[2]].text, 2},
        {"first word of cluster 2", s[fx_.firsts[2]].text, 1, 2},
        {"after every key", W("кя"), 0, last},
        {"the last stem", s.back().text, 1, last},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(give(c.word), c.found);
        EXPECT_EQ(cen_oldclust(), c.cluster);
    }
    EXPECT_EQ(get_cluster(U(stored(fx_.keys[1]))), 1);
    EXPECT_EQ(get_cluster(U(stored(s[fx_.firsts[1]].text))), 1);
    EXPECT_EQ(get_cluster(U(stored(s[fx_.firsts[1]].text.substr(0, 3)))), 0);
}

TEST_F(CenTest, AWordBeforeTheFirstKeyReadsNothing) {
    open(several_clusters());
    ASSERT_EQ(fx_.keys[0], W("к"));
    long reads = cen_cluster_reads();
    for (const char* w : {"аист", "й", "-к"}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(give(W(w)), 0);
        EXPECT_EQ(get_cluster(U(stored(W(w)))), -1);
    }
    EXPECT_EQ(cen_cluster_reads(), reads);
    EXPECT_EQ(cen_oldclust(), -1);
}

// A stem that is itself the whole key of its cluster.
TEST_F(CenTest, AStemEqualToItsKey) {
    for (int n = 300;; ++n) {
        ASSERT_LT(n, 700) << "no layout put б at a cluster's start";
        auto stems = test::cen_numbered(n, W("а"), 3, {1});
        stems.push_back(E("б", {4}));
        auto tail = test::cen_numbered(200, W("в"), 2, {1});
        stems.insert(stems.end(), tail.begin(), tail.end());
        ASSERT_EQ(test::write_cen(dir_.path(), stems, &fx_), "");
        auto at = std::find(fx_.keys.begin(), fx_.keys.end(), W("б"));
        if (at == fx_.keys.end()) continue;
        ASSERT_EQ(cen_init(), CEN_OPENED);
        std::vector<unsigned char> got;
        EXPECT_EQ(give(W("б"), &got), 1);
        EXPECT_EQ(got, std::vector<unsigned char>{4});
        EXPECT_EQ(cen_oldclust(), at - fx_.keys.begin());
        break;
    }
}

TEST_F(CenTest, WordsThatCannotBeStoredAreNotLookedUp) {
    open(several_clusters());
    long reads = cen_cluster_reads();
    EXPECT_EQ(give(W("ка") + ' ' + W("ааа")), 0);
    EXPECT_EQ(give(W("ка") + '\x20'), 0);
    EXPECT_EQ(give(std::string(100, '\xAA')), 0);
    EXPECT_EQ(cen_cluster_reads(), reads);
    std::string longest(99, '\xAA');
    EXPECT_EQ(give(longest), 0);  // looked up: 99 characters can be stored
    EXPECT_EQ(cen_cluster_reads(), reads + 1);
}

TEST_F(CenTest, MissingFilesAreNotAFailure) {
    ASSERT_EQ(test::write_cen(dir_.path(), several_clusters()), "");
    std::filesystem::remove(tbl());
    EXPECT_EQ(cen_init(), CEN_NOT_OPENED);
    EXPECT_NE(cen_fdcen(), nullptr);  // stays open until cen_close
    cen_close();
    EXPECT_EQ(cen_fdcen(), nullptr);
    std::filesystem::remove(dic());
    EXPECT_EQ(cen_init(), CEN_NOT_OPENED);
    EXPECT_EQ(cen_TblBinIn(tbl().c_str()), CEN_NOT_OPENED);
}

// The large dictionary at start-up: found, or the message and the memory
// dictionaries alone.
class CenStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(test::write_dicts(dir_.path(), {E("дом", {0}), E("не", {0})}, {E("а", {1})}), "");
        test::set_resdir(dir_.path());
    }
    void TearDown() override { sch_w_release(); }
    TempDir dir_;
    test::ScopedChdir cd_{dir_.path()};
};

TEST_F(CenStartTest, StepTenSetsCenActive) {
    ASSERT_EQ(test::write_cen(dir_.path(), {E("кот", {0})}), "");
    testing::internal::CaptureStderr();
    ASSERT_EQ(INIT_SCH(), SCH_INIT_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(CEN_ACTIVE, 1);
    EXPECT_EQ(WORD_SCH(U(W("кот"))), 0);
    EXPECT_EQ(WORD_SCH(U(W("дом"))), 0);
    sch_w_release();

    for (const char* gone : {"main3.tbl", "main3.dic"}) {
        SCOPED_TRACE(gone);
        std::filesystem::remove(dir_.file(gone));
        testing::internal::CaptureStderr();
        EXPECT_EQ(INIT_SCH(), SCH_INIT_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "'Большой' словарь не найден\n");
        EXPECT_EQ(CEN_ACTIVE, 0);
        EXPECT_EQ(WORD_SCH(U(W("кот"))), 1);
        EXPECT_EQ(WORD_SCH(U(W("дом"))), 0);
        sch_w_release();
    }
}

// Each file of the large dictionary, damaged or special in one way. A
// "main3.dic" that cannot be used, or is shorter than its key table says,
// is reported like a missing one, with a line on stderr naming it and why;
// so is a "main3.tbl" that is not a regular file, while a damaged key table
// is the fatal report. A FIFO is never waited for.
void expect_large_damage(const std::string& dir, test::Damage d) {
    using test::Damage;
    ASSERT_EQ(test::write_cen(dir, several_clusters()), "");
    const char* why = "";
    switch (d) {
        case Damage::missing: break;
        case Damage::empty:
        case Damage::truncated: why = "shorter than its key table says"; break;
        case Damage::directory: why = "a directory, not a regular file"; break;
        case Damage::fifo: why = "a FIFO, not a regular file"; break;
        case Damage::link_loop: why = "Too many levels of symbolic links"; break;
        case Damage::unreadable: why = "Permission denied"; break;
    }
    ::alarm(30);
    for (const char* file : {"main3.dic", "main3.tbl"}) {
        SCOPED_TRACE(std::string(file) + ": " + test::damage_name(d));
        const std::string path = dir + "/" + file;
        const std::string good = test::read_file(path);
        test::damage_file(path, good, d);
        const bool table = file[6] == 't';
        if (table && (d == Damage::empty || d == Damage::truncated)) {
            EXPECT_EXIT(INIT_SCH(), testing::ExitedWithCode(1),
                        path +
                            ": shorter than its header\nВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ\nНЕ МОГУ "
                            "ОТКРЫТЬ СЛОВАРИ\n");
        } else {
            testing::internal::CaptureStderr();
            EXPECT_EQ(INIT_SCH(), SCH_INIT_OK);
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(CEN_ACTIVE, 0);
            std::string line = d == Damage::missing ? "" : path + ": " + why;
            EXPECT_EQ(err.rfind(line, 0), 0u) << err;
            EXPECT_NE(err.find("'Большой' словарь не найден\n"), std::string::npos) << err;
            EXPECT_EQ(WORD_SCH(U(W("дом"))), 0);
            sch_w_release();
        }
        test::repair_file(path, good);
    }
    ::alarm(0);
}

TEST_F(CenStartTest, DamagedAndSpecialFilesAreReported) {
    for (test::Damage d : test::ALL_DAMAGE)
        if (d != test::Damage::unreadable) expect_large_damage(dir_.path(), d);
}

TEST_F(CenStartTest, UnreadableFilesAreReported) {
    if (!test::damage_bites(test::Damage::unreadable))
        GTEST_SKIP() << "run as root: permissions do not keep it from reading";
    expect_large_damage(dir_.path(), test::Damage::unreadable);
}

// A damaged key table ends in the fatal report naming it; a damaged
// dictionary is refused at start-up, and what changes under the running
// program ends its lookups in the fatal report with their tag.
class CenDeathTest : public CenTest {
  protected:
    void SetUp() override {
        CenTest::SetUp();
        ASSERT_EQ(test::write_cen(dir_.path(), several_clusters(), &fx_), "");
        good_tbl_ = test::read_file(tbl());
        good_dic_ = test::read_file(dic());
    }
    std::string good_tbl_, good_dic_;
};

std::string le16(int v) {
    std::string s;
    le_append16(s, v);
    return s;
}

TEST_F(CenDeathTest, DamagedKeyTable) {
    const std::string head = good_tbl_.substr(0, 80);
    // Three keys "к", "кб", "кв" at offsets 0, 2, 5.
    const std::string keys =
        stored(W("к")) + '\0' + stored(W("кб")) + '\0' + stored(W("кв")) + '\0';
    auto table = [&](std::vector<int> offs, int size, const std::string& block) {
        std::string t = head + le16(static_cast<int>(offs.size()));
        for (int o : offs) t += le16(o);
        return t + le16(size) + block;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"offsets 0, 5, 5", table({0, 5, 5}, 8, keys), "key offset not above the one before .2."},
        {"offsets 0, 2, 1", table({0, 2, 1}, 8, keys), "key offset not above the one before .2."},
        {"first offset -1", table({-1, 2, 5}, 8, keys), "key offset not above the one before .0."},
        {"short header", head.substr(0, 79), "shorter than its header"},
        {"no count", head + "\x03", "no cluster count"},
        {"offsets cut", (head + le16(3) + le16(0) + le16(2)), "key offsets cut short"},
        {"no block size", table({0, 2, 5}, 8, keys).substr(0, 89), "no key block size"},
        {"short block", table({0, 2, 5}, 8, keys.substr(0, 7)), "key block cut short"},
        {"189 keys", head + le16(189), "cluster count outside 0..188 .189."},
        {"negative count", head + le16(-3), "cluster count outside 0..188 .-3."},
        {"block over 1600", table({0, 2, 5}, 1601, keys), "key block size outside 0..1600 .1601."},
        {"negative block", table({0, 2, 5}, -8, keys), "key block size outside 0..1600 .-8."},
        {"offset past the block", table({0, 2, 8}, 8, keys),
         "key not ended inside the key block .2."},
        {"key not ended", table({0, 2, 5}, 7, keys.substr(0, 7)),
         "key not ended inside the key block .2."},
        {"first offset shifts the rest", table({3, 4, 5}, 8, keys),
         "key not ended inside the key block .2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(tbl(), c.bytes);
        // The file and the fault, then the report a damaged stem file gets.
        EXPECT_EXIT(cen_init(), testing::ExitedWithCode(1),
                    "^" + tbl() + ": " + c.why +
                        "\nВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ\nНЕ МОГУ ОТКРЫТЬ СЛОВАРИ\n$");
    }
    // No keys and no clusters: nothing has a cluster.
    test::write_file(tbl(), table({}, 0, ""));
    test::write_file(dic(), "");
    ASSERT_EQ(cen_init(), CEN_OPENED);
    long reads = cen_cluster_reads();
    unsigned char ustm[CEN_CLASS_BUF];
    EXPECT_EQ(CEN_GIVE_WORD(U(fx_.stems[0].text), ustm), 0);
    EXPECT_EQ(cen_cluster_reads(), reads);
    test::write_file(tbl(), table({0, 2, 5}, 8, keys));  // sound
    EXPECT_EQ(cen_TblBinIn(tbl().c_str()), CEN_OPENED);
    EXPECT_EQ(cen_nclust(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cen_clust_key(2))), stored(W("кв")));
}

// A dictionary that cannot be positioned in (here a pipe put in the open
// file's place after start-up) fails at the first cluster it needs.
TEST_F(CenDeathTest, APositioningFailure) {
    // A FIFO is refused at start-up; one that takes the open file's place
    // later cannot be positioned.
    ASSERT_EQ(cen_init(), CEN_OPENED);
    std::string fifo = dir_.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int end = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // so that opening it does not wait
    ASSERT_GE(end, 0);
    cen_replace_file(::fdopen(end, "rb"));
    ASSERT_NE(cen_fdcen(), nullptr);
    EXPECT_EXIT(give(fx_.stems[0].text), testing::ExitedWithCode(1), "cen:gc1");
}

TEST_F(CenDeathTest, NoMemoryForTheClusterBuffer) {
    misc_fail_alloc_after(1);
    EXPECT_EXIT(cen_init(), testing::ExitedWithCode(1), "Нет памяти");
}

// Lookups that read the file (cen_hold_image(false)) keep their checks for
// a file changed under the program.
TEST_F(CenDeathTest, DamagedClusters) {
    cen_hold_image(false);
    const std::string word0 = stored(fx_.stems[0].text);  // first entry: word, 0, 3, 50, 255
    const std::size_t count1 = word0.size() + 4;          // count byte of the second entry
    // Entries а, а, а, ... up to the cluster's last byte and no 246.
    const char a = static_cast<char>(cen_to_stored(0xA0));
    std::string no_end = std::string(1, a) + '\0' + "\x01\xFF";
    while (no_end.size() < 2048) no_end += std::string(1, '\0') + a + '\0' + "\x01\xFF";
    no_end.resize(2048);
    std::string long_word =
        std::string(100, static_cast<char>(cen_to_stored(0xAA))) + '\0' + "\x01\xFF\xF6";
    std::string many_classes = word0 + '\0';
    for (int k = 0; k < 60; ++k) many_classes.push_back(static_cast<char>(k));
    many_classes += "\xFF\xF6";
    struct Case {
        const char* what;
        std::function<std::string()> dic;
        std::string word;  // looked up (normal form)
        const char* tag;
        const char* why;  // at start-up, in cluster 0
    } cases[] = {
        {"count byte 31",
         [&] {
             auto d = good_dic_;
             d[count1] = 31;
             return d;
         },
         fx_.stems[5].text, "cen: много повторов", "a count byte above 30"},
        {"count byte 255",
         [&] {
             auto d = good_dic_;
             d[count1] = '\xFF';
             return d;
         },
         fx_.stems[5].text, "cen: много повторов", "a count byte above 30"},
        {"count past the word",
         [&] {
             auto d = good_dic_;
             d[count1] = 30;
             return d;
         },
         fx_.stems[5].text, "cen:gc5", "a count byte beyond the previous word"},
        {"no 246", [&] { return no_end + good_dic_.substr(2048); }, fx_.stems[5].text, "cen:gc4",
         "an entry runs past the cluster"},
        {"a word of 2048 letters", [&] { return std::string(2048, a) + good_dic_.substr(2048); },
         fx_.stems[5].text, "cen:gc5", "a word longer than 99 characters"},
        {"class list over 59 codes",
         [&] {
             return word0 + '\0' + std::string(2048 - word0.size() - 1, '\x01') +
                    good_dic_.substr(2048);
         },
         fx_.stems[0].text, "cen:gc6", "an entry runs past the cluster"},
        {"class list runs out",
         [&] {
             return word0 + '\0' + std::string(2048 - word0.size() - 1, '\x01') +
                    good_dic_.substr(2048);
         },
         fx_.stems[1].text, "cen:gc4", "an entry runs past the cluster"},
        {"100 letters",
         [&] {
             auto d = long_word;
             d.resize(2048, '\0');
             return d + good_dic_.substr(2048);
         },
         fx_.stems[5].text, "cen:gc5", "a word longer than 99 characters"},
        {"60 classes",
         [&] {
             auto d = many_classes;
             d.resize(2048, '\0');
             return d + good_dic_.substr(2048);
         },
         fx_.stems[0].text, "cen:gc6", "a class list over 59 codes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At start-up the dictionary is refused, with the fault named...
        test::write_file(dic(), c.dic());
        testing::internal::CaptureStderr();
        EXPECT_EQ(cen_init(), CEN_NOT_OPENED);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), dic() + ": cluster 0: " + c.why + "\n");
        cen_release();
        // ...and when it changes under the running program, the lookup that
        // meets the fault ends in the report.
        test::write_file(dic(), good_dic_);
        ASSERT_EQ(cen_init(), CEN_OPENED);
        test::write_file(dic(), c.dic());
        EXPECT_EXIT(give(c.word), testing::ExitedWithCode(1), c.tag);
        cen_release();
    }
    // A file cut short after start-up: the lookup past its end is fatal.
    struct Shrunk {
        std::size_t cut;
        const char* tag;
    } shrunk[] = {{2048, "cen:gc2"}, {1, "cen_gc3"}};
    for (const auto& c : shrunk) {
        SCOPED_TRACE(c.tag);
        test::write_file(dic(), good_dic_);
        ASSERT_EQ(cen_init(), CEN_OPENED);
        test::write_file(dic(), good_dic_.substr(0, good_dic_.size() - c.cut));
        if (c.cut == 2048) cen_set_flength(static_cast<long>(good_dic_.size() - c.cut));
        EXPECT_EXIT(give(fx_.stems.back().text), testing::ExitedWithCode(1), c.tag);
        cen_release();
    }
    // 59 classes are stored and given back whole.
    std::string fits = word0 + '\0';
    for (int k = 0; k < 59; ++k) fits.push_back(static_cast<char>(k));
    fits += "\xFF\xF6";
    fits.resize(2048, '\0');
    test::write_file(dic(), fits + good_dic_.substr(2048));
    ASSERT_EQ(cen_init(), CEN_OPENED);
    std::vector<unsigned char> got;
    EXPECT_EQ(give(fx_.stems[0].text, &got), 1);
    EXPECT_EQ(got.size(), 59u);
    EXPECT_EQ(give(fx_.stems[1].text), 0);  // the 246 after the only entry
}

// The key table of `keys` (normal form) under the header of `good`, laid out
// as the writer lays it out.
std::string key_table(const std::string& good, const std::vector<std::string>& keys) {
    std::string offsets, block;
    for (const auto& k : keys) {
        le_append16(offsets, static_cast<int>(block.size()));
        block += stored(k) + '\0';
    }
    return good.substr(0, 80) + le16(static_cast<int>(keys.size())) + offsets +
           le16(static_cast<int>(block.size())) + block;
}

// Damage that no lookup would end on, or not at once: the dictionary is
// refused at start-up all the same, with one line naming it and the fault.
TEST_F(CenDeathTest, DamageThatLookupsPassOverIsRefusedAtStartUp) {
    ASSERT_EQ(key_table(good_tbl_, fx_.keys), good_tbl_);
    // Cluster 1 begins with a word of five letters and its classes 3, 50;
    // the second entry follows with its count byte 4 at byte 9 and its one
    // letter of its own.
    const std::size_t c1 = 2048;
    const std::string size = std::to_string(good_dic_.size());
    struct Case {
        const char* what;
        std::function<void(std::string& dic, std::vector<std::string>& keys)> damage;
        std::string why;
    } cases[] = {
        {"a letter changed: words out of order",
         [&](std::string& d, auto&) { d[c1 + 4] = static_cast<char>(cen_to_stored(0xEF)); },
         "cluster 1: words out of order"},
        {"a letter changed: a word repeated",
         [&](std::string& d, auto&) { d[c1 + 10] = d[c1 + 4]; }, "cluster 1: words out of order"},
        {"a byte that is not a letter",
         [&](std::string& d, auto&) { d[c1 + 1] = static_cast<char>(cen_to_stored('z')); },
         "cluster 1: a byte that is not a letter in a word"},
        {"a class list out of order",
         [&](std::string& d, auto&) {
             d[c1 + 6] = 50;
             d[c1 + 7] = 3;
         },
         "cluster 1: a class list not ascending"},
        {"a key after the first word of its cluster",
         [&](auto&, std::vector<std::string>& k) { k[1] = fx_.stems[fx_.firsts[1]].text + "\xA0"; },
         "cluster 1: its first word sorts before its key in the key table"},
        {"a key not after the words of the cluster before",
         [&](auto&, std::vector<std::string>& k) { k[2] = fx_.stems[fx_.firsts[2] - 1].text; },
         "cluster 1: its last word does not sort before the next key in the key table"},
        {"keys out of order", [&](auto&, std::vector<std::string>& k) { std::swap(k[1], k[2]); },
         "cluster 1: its first word sorts before its key in the key table"},
        {"a key past the last cluster",
         [&](auto&, std::vector<std::string>& k) { k.push_back(W("кя")); },
         "shorter than its key table says (" + size + " of " +
             std::to_string(good_dic_.size() + 2048) + " bytes)"},
        {"the last cluster cut short", [&](std::string& d, auto&) { d.pop_back(); },
         "shorter than its key table says (" + std::to_string(good_dic_.size() - 1) + " of " +
             size + " bytes)"},
        {"a byte after the last cluster", [&](std::string& d, auto&) { d.push_back('\0'); },
         "longer than its key table says (" + std::to_string(good_dic_.size() + 1) + " of " + size +
             " bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string d = good_dic_;
        std::vector<std::string> keys = fx_.keys;
        c.damage(d, keys);
        test::write_file(dic(), d);
        test::write_file(tbl(), key_table(good_tbl_, keys));
        testing::internal::CaptureStderr();
        EXPECT_EQ(cen_init(), CEN_NOT_OPENED);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), dic() + ": " + c.why + "\n");
        cen_release();
    }
    test::write_file(dic(), good_dic_);
    test::write_file(tbl(), good_tbl_);
    EXPECT_EQ(cen_init(), CEN_OPENED);
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// Loading of the stem and ending files and recognition of word forms.
#include "dict/sch_w.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "base/le.h"
#include "base/misc.h"
#include "damage_util.h"
#include "dict/sch_data.h"
#include "dict/sch_w_internal.h"
#include "scan/sch_s_pers.h"
#include "test_util.h"

namespace sver {
namespace {

using test::Damage;
using test::E;
using test::TempDir;
using test::U;
using test::W;

TEST(MystrcmpTest, OrderAndPrefixes) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    } cases[] = {
        {"два", "двадцать", -2}, {"двадцать", "два", 2}, {"два", "два", 0}, {"", "", 0},
        {"", "а", -2},           {"а", "", 2},           {"аб", "ав", -1},  {"ав", "аб", 1},
        {"я", "ё", -1},  // CP866: я is EFh, ё F1h
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(MYSTRCMP(U(W(c.a)), U(W(c.b))), c.want);
    }
}

// SEARCH_SUBSTR on every table of up to 10 entries drawn from short words
// over two letters, against a plain scan: the longest entry that begins the
// word, and Ok exactly when an entry equals it.
TEST(SearchSubstrTest, FindsLongestPrefixInEveryTable) {
    std::vector<std::string> pool;
    std::function<void(std::string)> grow = [&](std::string s) {
        if (!s.empty()) pool.push_back(s);
        if (s.size() < 3)
            for (char c : {'\xA0', '\xA1'}) grow(s + c);
    };
    grow("");
    std::sort(pool.begin(), pool.end(), [](auto& a, auto& b) { return MYSTRCMP(U(a), U(b)) < 0; });
    std::vector<std::string> queries = pool;
    for (auto& q : pool) queries.push_back(q + '\xA2');
    queries.push_back("\xA2");
    queries.push_back("\x9F");

    // Subsets of the 14 sorted words by bit mask, limited to 10 entries.
    int tables = 0;
    for (unsigned mask = 0; mask < (1u << pool.size()); mask += 7) {
        std::vector<std::string> t;
        for (std::size_t k = 0; k < pool.size(); ++k)
            if (mask & (1u << k)) t.push_back(pool[k]);
        if (t.size() > 10) continue;
        ++tables;
        std::vector<unsigned char*> p;
        std::vector<unsigned char> len;
        std::vector<int16_t> link;
        for (std::size_t i = 0; i < t.size(); ++i) {
            p.push_back(reinterpret_cast<unsigned char*>(t[i].data()));
            len.push_back(static_cast<unsigned char>(t[i].size()));
            int16_t best = SCH_NO_LINK;
            for (std::size_t j = 0; j < i; ++j)
                if (t[j].size() < t[i].size() && t[i].compare(0, t[j].size(), t[j]) == 0)
                    best = static_cast<int16_t>(j);
            link.push_back(best);
        }
        for (const auto& q : queries) {
            int want = -1;
            for (std::size_t i = 0; i < t.size(); ++i)
                if (q.compare(0, t[i].size(), t[i]) == 0) want = static_cast<int>(i);
            sch_w_set_lword(static_cast<int>(q.size()));
            int ok = -1;
            int got = SEARCH_SUBSTR(U(q), p.data(), len.data(), link.data(),
                                    static_cast<int>(t.size()), ok);
            ASSERT_EQ(got, want) << "table mask " << mask << ", query length " << q.size();
            ASSERT_EQ(ok, want >= 0 && t[want] == q ? 1 : 0) << "table mask " << mask;
        }
    }
    EXPECT_GT(tables, 500);
}

// A small dictionary loaded through INIT_SCH, as the program loads its own.
class WordSchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string aaa80(80, '\xA0'), aaa81(81, '\xA0');
        std::vector<SchEntry> stems = {
            E("дом", {5}),   E("дома", {7}),    E("стол", {1, 5}), E("не", {0}),     E("добр", {3}),
            E("красн", {8}), E("ловко", {190}), E("мило", {0}),    E("ясн", {3, 8}), E("кот", {9}),
        };
        stems.push_back({aaa80, {0}});
        stems.push_back({aaa81, {0}});
        std::vector<SchEntry> ends = {
            E("а", {5}), E("ами", {6}), E("ми", {7}), E("ов", {5}), E("ый", {3, 8}), E("ом", {9}),
        };
        ASSERT_EQ(test::write_dicts(dir_.path(), stems, ends), "");
        test::set_resdir(dir_.path());
        ASSERT_EQ(INIT_SCH(), SCH_INIT_OK);
    }
    void TearDown() override { sch_w_release(); }
    TempDir dir_;
    test::ScopedChdir cd_{dir_.path()};
};

TEST_F(WordSchTest, Recognition) {
    struct Case {
        const char* word;
        int want;  // 0 recognised, 1 not
    } cases[] = {
        {"", 0},        {"ы", 0},  // too short to judge
        {"домами", 0},             // дом+ами disagree (5/6), дома+ми agree (7)
        {"дома", 0},               // дом+а
        {"домов", 0},   {"домом", 1},     {"дом", 1},  // a bare stem without a zero-ending class
        {"стол", 0},    {"стола", 0},     {"столом", 1}, {"кот", 1},  {"котом", 0},
        {"добрый", 0},  {"недобрый", 0},   // 3 is a NeClass code
        {"красный", 0}, {"некрасный", 1},  // 8 is not
        {"неясный", 0},                    // 3 agrees inside NeClass though 8 is met too
        {"ловко", 0},   {"неловко", 0},    // bare stem of class 190 after не
        {"мило", 0},    {"немило", 1},     // a zero-ending class other than 190
        {"не", 0},      {"нене", 1},      {"Дом", 1},    {"домА", 1},  // no folding inside WORD_SCH
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(WORD_SCH(U(W(c.word))), c.want);
    }
    EXPECT_EQ(WORD_SCH(U(std::string(80, '\xA0'))), 0);
    EXPECT_EQ(WORD_SCH(U(std::string(81, '\xA0'))), 1);  // over 80: never
    EXPECT_EQ(sch_w_lword(), 81);
}

TEST_F(WordSchTest, DicModeSelectsTheDictionaries) {
    {
        SchDicMode large(4);  // large dictionary only: the memory tables are not asked
        EXPECT_EQ(WORD_SCH(U(W("стол"))), 1);
    }
    {
        SchDicMode memory(3);
        EXPECT_EQ(WORD_SCH(U(W("стол"))), 0);
    }
    EXPECT_EQ(DIC_MODE, 7);
}

TEST_F(WordSchTest, StemEndUsesLinksAndLengths) {
    int ok;
    std::string w = W("домами");
    sch_w_set_lword(6);
    int is = SEARCH_SUBSTR(U(w), pstm, Lstm.data(), sch_w_prestm(), Nstm, ok);
    ASSERT_GE(is, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pstm[is])), W("дома"));
    EXPECT_EQ(ok, 0);
    std::string rev(w.rbegin(), w.rend());
    int ie = SEARCH_SUBSTR(U(rev), pend.data(), Lend.data(), preend, Nend, ok);
    ASSERT_GE(ie, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pend[ie])), W("има"));
    EXPECT_EQ(STM_END(6, is, ie), 1);
    EXPECT_EQ(STM_END(7, is, ie), 0);
    // Ending 0 is the empty ending with no classes: it never agrees.
    EXPECT_EQ(Lend[0], 0);
    EXPECT_EQ(STM_END(4, is, 0), 0);
}

TEST(SchDataTest, NormalFormTables) {
    EXPECT_EQ(sch_fold(W("Ё")[0]), static_cast<unsigned char>(W("е")[0]));
    EXPECT_EQ(sch_fold(W("ё")[0]), static_cast<unsigned char>(W("е")[0]));
    EXPECT_EQ(sch_fold(W("Я")[0]), static_cast<unsigned char>(W("я")[0]));
    EXPECT_EQ(sch_fold('A'), 'A');
    EXPECT_EQ(sch_fold(0xC4), 0xC4);
}

// Start-up: a dictionary directory laid out per test.
class InitSchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(test::write_dicts(dir_.path(), {E("дом", {0}), E("не", {0})}, {E("а", {1})}), "");
        test::set_resdir(dir_.path());
    }
    void TearDown() override {
        misc_fail_alloc_after(0);
        sch_w_release();
        sch_w_choose_pers("", true);
    }
    TempDir dir_;
    TempDir cwd_;
    test::ScopedChdir cd_{cwd_.path()};
};

TEST_F(InitSchTest, LoadsBothTablesIntoOnePool) {
    ASSERT_EQ(INIT_SCH(), SCH_INIT_OK);
    EXPECT_EQ(Nstm, 2);
    EXPECT_EQ(Nend, 2);  // the empty ending and а
    EXPECT_EQ(DIC_MODE, 7);
    // The ending block starts where the stem block ends.
    long stem_block = test::read_file(dir_.file("sver5.dic")).size() - 340 - 7 * 2;
    EXPECT_EQ(pend[0], sch_w_alldata() + stem_block);
    EXPECT_EQ(sch_w_prs_in_name(), dir_.path() + "/pers.dic");
}

TEST_F(InitSchTest, PersonalDictionaryInTheCurrentDirectoryComesFirst) {
    test::write_file(cwd_.file("pers.dic"), "");
    ASSERT_EQ(INIT_SCH(), SCH_INIT_OK);
    EXPECT_EQ(sch_w_prs_in_name(), "pers.dic");
}

// Which personal dictionary is read and which one saved to: the file named
// on the command line; else, in the interactive check only, "pers.dic"
// here; else the user's own; the shipped one when none of them exists yet,
// which is read but never saved to.
TEST_F(InitSchTest, ThePersonalDictionaryIsChosenByModeAndName) {
    const std::string own = sch_s_user_dic(), shipped = dir_.file("pers.dic");
    const std::string here = cwd_.file("pers.dic"), mine = cwd_.file("mine.dic");
    struct Case {
        const char* what;
        bool here_first;
        const char* named;
        bool here, mine, named_there;  // which files stand
        std::string read, saved;
    } cases[] = {
        {"interactive, one here", true, "", true, true, false, "pers.dic", here},
        {"interactive, none here", true, "", false, true, false, own, own},
        {"interactive, none yet", true, "", false, false, false, shipped, own},
        {"script, one here is passed over", false, "", true, true, false, own, own},
        {"script, none yet", false, "", true, false, false, shipped, own},
        {"script, named", false, "mine.dic", true, true, true, "mine.dic", mine},
        {"script, named, not yet made", false, "mine.dic", true, true, false, shipped, mine},
        {"script, pers.dic by name", false, "pers.dic", true, true, true, "pers.dic", here},
        {"interactive, named", true, "mine.dic", true, true, true, "mine.dic", mine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.here) test::write_file(cwd_.file("pers.dic"), "");
        if (c.mine) {
            std::filesystem::create_directories(std::filesystem::path(own).parent_path());
            test::write_file(own, "");
        }
        if (c.named_there) test::write_file(cwd_.file(c.named), "");
        sch_w_choose_pers(c.named, c.here_first);
        EXPECT_EQ(INIT_SCH(), SCH_INIT_OK);
        EXPECT_EQ(sch_w_prs_in_name(), c.read);
        EXPECT_EQ(sch_w_pers_save_name(), c.saved);
        sch_w_release();
        for (const std::string& f : {cwd_.file("pers.dic"), own, cwd_.file("mine.dic")})
            std::filesystem::remove(f);
    }
    // A chosen file that stands there but cannot be read stops the start:
    // it is never passed over for the shipped one.
    std::filesystem::create_directories(own);
    for (bool here_first : {true, false}) {
        sch_w_choose_pers("", here_first);
        EXPECT_EQ(INIT_SCH(), SCH_INIT_NO_PERS);
        EXPECT_EQ(sch_w_failure(), own + ": a directory, not a regular file");
        sch_w_release();
    }
}

TEST_F(InitSchTest, MissingFilesGiveTheirResults) {
    struct Case {
        const char* remove;
        SchInit want;
    } cases[] = {{"sver5.dic", SCH_INIT_NO_STEMS},
                 {"sver5.eee", SCH_INIT_NO_ENDS},
                 {"pers.dic", SCH_INIT_NO_PERS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remove);
        std::string keep = test::read_file(dir_.file(c.remove));
        std::filesystem::remove(dir_.file(c.remove));
        EXPECT_EQ(INIT_SCH(), c.want);
        sch_w_release();
        test::write_file(dir_.file(c.remove), keep);
    }
}

TEST_F(InitSchTest, EachReservationThatFailsGivesTen) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        misc_fail_alloc_after(n);
        EXPECT_EQ(INIT_SCH(), SCH_INIT_NO_MEMORY);
        misc_fail_alloc_after(0);
        sch_w_release();
    }
    EXPECT_EQ(INIT_SCH(), SCH_INIT_OK);
}

// A file that INIT_SCH saw but that is gone when BININ opens it ends the
// run with the fatal report, never silently.
TEST(BininDeathTest, AFileGoneBeforeItIsReadIsFatal) {
    TempDir dir;
    std::array<unsigned char*, 1> pnt{};
    std::array<unsigned char, 1> len{};
    std::array<int16_t, 1> pre{};
    int n = 0;
    EXPECT_EXIT(BININ(dir.file("sver5.dic").c_str(), pnt.data(), n, len.data(), pre.data(), 1),
                testing::ExitedWithCode(1), "ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ\nsch1\n");
}

// Patches a little-endian 32-bit field of a file.
void patch32(const std::string& path, std::size_t at, int32_t v) {
    std::string s = test::read_file(path);
    le_store32(reinterpret_cast<unsigned char*>(s.data()) + at, static_cast<uint32_t>(v));
    test::write_file(path, s);
}

TEST_F(InitSchTest, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"count over the capacity", [](auto& p) { patch32(p, 320, SCH_MAX_STEMS + 1); }},
        {"text block over the pool", [](auto& p) { patch32(p, 324, SCH_POOL_SIZE + 1); }},
        {"negative text block", [](auto& p) { patch32(p, 324, -5); }},
        {"length table not N", [](auto& p) { patch32(p, 332, 3); }},
        {"offset outside the block", [](auto& p) { patch32(p, 340 + 13, 4000); }},
        {"truncated",
         [](auto& p) {
             std::string s = test::read_file(p);
             test::write_file(p, s.substr(0, s.size() - 3));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto [file, want] : {std::pair{"sver5.dic", SCH_INIT_NO_STEMS},
                                  std::pair{"sver5.eee", SCH_INIT_NO_ENDS}}) {
            std::string keep = test::read_file(dir_.file(file));
            c.damage(dir_.file(file));
            testing::internal::CaptureStderr();
            EXPECT_EQ(INIT_SCH(), want) << file;
            testing::internal::GetCapturedStderr();
            sch_w_release();
            test::write_file(dir_.file(file), keep);
        }
    }
}

TEST_F(InitSchTest, BothBlocksMayFillThePoolExactly) {
    // A stem block and an ending block that add up to 154500 bytes.
    std::vector<SchEntry> stems, ends;
    std::size_t stem_bytes = 0;
    for (int i = 0; stem_bytes + 300 < 100000; ++i) {
        std::string t(200, '\xA0');
        for (int k = 0; k < 4; ++k) t[196 + k] = static_cast<char>(0xA0 + ((i >> (4 * k)) & 15));
        stems.push_back({t, {0}});
        stem_bytes += t.size() + 3;  // text, NUL, one class, 255
    }
    stems.push_back(E("не", {0}));
    stem_bytes += 5;
    std::size_t end_bytes = 2;  // the empty ending
    for (int i = 0; end_bytes < SCH_POOL_SIZE - stem_bytes; ++i) {
        std::size_t left = SCH_POOL_SIZE - stem_bytes - end_bytes;
        std::size_t len = std::min<std::size_t>(200, left - 3);
        if (left - (len + 3) < 5 && left - (len + 3) > 0) len = left - 3 - 5;
        std::string t(len, '\xA0');
        for (int k = 0; k < 4; ++k) t[k] = static_cast<char>(0xA0 + ((i >> (4 * k)) & 15));
        ends.push_back({t, {1}});
        end_bytes += len + 3;
    }
    ASSERT_EQ(stem_bytes + end_bytes, static_cast<std::size_t>(SCH_POOL_SIZE));
    ASSERT_EQ(test::write_dicts(dir_.path(), stems, ends), "");
    EXPECT_EQ(INIT_SCH(), SCH_INIT_OK);
    EXPECT_EQ(sch_w_pfree(), sch_w_alldata() + SCH_POOL_SIZE);
    sch_w_release();

    // One more byte and the ending file no longer fits.
    ends.back().text.push_back('\xA0');
    ASSERT_EQ(test::write_dicts(dir_.path(), stems, ends), "");
    EXPECT_EQ(INIT_SCH(), SCH_INIT_NO_ENDS);
}

TEST_F(InitSchTest, ShortReadsAreReportedWithTheirTags) {
    std::string full = test::read_file(dir_.file("sver5.dic"));
    std::size_t d = full.size() - 340 - 14;  // two entries: 4 offset + 1 length + 2 link bytes each
    // Loading goes on after a short read: every later section that comes up
    // short has its own line, the offset table one line for all its entries.
    struct Case {
        std::size_t cut;
        std::vector<const char*> tags;
    } cases[] = {
        {100, {"H1", "H1", "H1", "Nlong", "Balldata", "Bpnt", "Blen", "Bpre"}},
        {322, {"Nlong", "Balldata", "Bpnt", "Blen", "Bpre"}},
        {326, {"Balldata", "Bpnt", "Blen", "Bpre"}},
        {330, {"Bpnt", "Blen", "Bpre"}},
        {334, {"Blen", "Bpre"}},
        {338, {"Bpre"}},
        {342, {"Alldata", "Bpnt", "Blen", "Bpre"}},
        {340 + d, {"Bpnt", "Blen", "Bpre"}},
        {340 + d + 2, {"Bpnt", "Blen", "Bpre"}},
        {340 + d + 4, {"Bpnt", "Blen", "Bpre"}},
        {340 + d + 8, {"Blen", "Bpre"}},
        {340 + d + 8 + 1, {"Blen", "Bpre"}},
        {340 + d + 10 + 1, {"Bpre"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        std::string want;
        for (const char* tag : c.tags) want += std::string(tag) + ": unexpected end of file\n";
        test::write_file(dir_.file("sver5.dic"), full.substr(0, c.cut));
        testing::internal::CaptureStderr();
        EXPECT_EQ(INIT_SCH(), SCH_INIT_NO_STEMS);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), want);
        sch_w_release();
    }
}

// Each data file of the memory dictionaries, damaged or special in one way:
// the result, and the failure line that names the file and says why. The
// personal dictionary beside the program loads when it is only short; one
// in the current directory that cannot be used is never passed over for
// it. A FIFO is never waited for: the alarm ends a test that would hang.
void expect_damage_results(const std::string& res, const std::string& cwd, Damage d) {
    const char* why = "";
    switch (d) {
        case Damage::missing: why = "No such file or directory"; break;
        case Damage::empty:
        case Damage::truncated: why = "damaged or cut short"; break;
        case Damage::directory: why = "a directory, not a regular file"; break;
        case Damage::fifo: why = "a FIFO, not a regular file"; break;
        case Damage::link_loop: why = "Too many levels of symbolic links"; break;
        case Damage::unreadable: why = "Permission denied"; break;
    }
    const bool loads = d == Damage::empty || d == Damage::truncated;
    struct Place {
        std::string path;  // as the loader names it
        std::string at;    // where it lies
        SchInit want;
    } places[] = {
        {res + "/sver5.dic", res + "/sver5.dic", SCH_INIT_NO_STEMS},
        {res + "/sver5.eee", res + "/sver5.eee", SCH_INIT_NO_ENDS},
        {res + "/pers.dic", res + "/pers.dic", loads ? SCH_INIT_OK : SCH_INIT_NO_PERS},
        {"pers.dic", cwd + "/pers.dic",
         loads || d == Damage::missing ? SCH_INIT_OK : SCH_INIT_NO_PERS},
    };
    test::write_file(res + "/pers.dic", W("дом\r\nкот\r\n"));
    ::alarm(30);
    for (const auto& p : places) {
        SCOPED_TRACE(p.at + ": " + test::damage_name(d));
        const bool here = p.path == "pers.dic";
        const std::string good = here ? W("здесь\r\n") : test::read_file(p.at);
        test::damage_file(p.at, good, d);
        testing::internal::CaptureStderr();
        EXPECT_EQ(INIT_SCH(), p.want);
        testing::internal::GetCapturedStderr();
        if (p.want == SCH_INIT_OK) {
            EXPECT_EQ(sch_w_failure(), "");
            if (here) {
                EXPECT_EQ(sch_w_prs_in_name(),
                          d == Damage::missing ? res + "/pers.dic" : "pers.dic");
            }
        } else {
            EXPECT_EQ(sch_w_failure(), p.path + ": " + why);
        }
        sch_w_release();
        EXPECT_EQ(sch_w_failure(), "");
        if (here) {
            std::error_code ec;
            std::filesystem::remove_all(p.at, ec);
        } else {
            test::repair_file(p.at, good);
        }
    }
    ::alarm(0);
}

TEST_F(InitSchTest, DamagedAndSpecialFilesGiveTheirResults) {
    for (Damage d : test::ALL_DAMAGE)
        if (d != Damage::unreadable) expect_damage_results(dir_.path(), cwd_.path(), d);
}

TEST_F(InitSchTest, UnreadableFilesGiveTheirResults) {
    if (!test::damage_bites(Damage::unreadable))
        GTEST_SKIP() << "run as root: permissions do not keep it from reading";
    expect_damage_results(dir_.path(), cwd_.path(), Damage::unreadable);
}

}  // namespace
}  // namespace sver

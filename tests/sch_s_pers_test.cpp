// SPDX-License-Identifier: MIT
// The personal dictionary: reading "pers.dic", lookup, additions, saving,
// and its place in start-up and word recognition.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>

#include "base/misc.h"
#include "base/pend.h"
#include "damage_util.h"
#include "dict/sch_data.h"
#include "dict/sch_w_internal.h"
#include "scan/sch_s.h"
#include "scan/sch_s_pers_internal.h"
#include "test_util.h"

namespace sver {
namespace {

// Every test of the suite (and every program it starts) has a user data
// directory of its own, made empty for it and removed after it, so that no
// test reads or writes the user's own personal dictionary in the real home.
class UserDataDir : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        dir_ = std::make_unique<test::TempDir>();
        ::setenv("XDG_DATA_HOME", dir_->file("data").c_str(), 1);
    }
    void OnTestEnd(const testing::TestInfo&) override { dir_.reset(); }
    std::unique_ptr<test::TempDir> dir_;
};
const bool USER_DATA_DIR = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new UserDataDir);
    return true;
}();

using test::E;
using test::TempDir;
using test::U;
using test::W;

std::string S(const unsigned char* p) {
    return Cp866View::chars_of(p);
}

// The words of the table, sentinels left out.
std::vector<std::string> words() {
    std::vector<std::string> v;
    for (int i = 1; i < Nprs - 1; ++i) v.push_back(S(pptr[i]));
    return v;
}

std::vector<std::string> Ws(std::initializer_list<const char*> utf8) {
    std::vector<std::string> v;
    for (const char* u : utf8) v.push_back(W(u));
    return v;
}

// n distinct three-letter words (CP866), in the order they are made.
std::vector<std::string> many_words(int n) {
    std::vector<std::string> v;
    for (int i = 0; static_cast<int>(v.size()) < n; ++i) {
        std::string w;
        for (int k = 0, x = i; k < 3; ++k, x /= 20) {
            int d = x % 20;  // а-п, then р-у
            w += static_cast<char>(d < 16 ? 0xA0 + d : 0xE0 + d - 16);
        }
        v.push_back(w);
    }
    return v;
}

std::string lines(const std::vector<std::string>& v, const char* end = "\r\n") {
    std::string s;
    for (const auto& w : v) s += w + end;
    return s;
}

class PersonTest : public ::testing::Test {
  protected:
    void SetUp() override { sch_s_pers_seen().sch_pdic_fixed = dir_.file("no-such-dir/pers.dic"); }
    void TearDown() override {
        misc_set_budget(MISC_HEAP_BUDGET);
        misc_fail_alloc_after(0);
        sch_s_pers_reset();
    }
    // Writes "pers.dic" with these bytes and loads it as start-up does.
    int load(const std::string& bytes) {
        test::write_file(dir_.file("pers.dic"), bytes);
        testing::internal::CaptureStderr();
        Nprs = PERSON_IN(dir_.file("pers.dic").c_str(), pptr.data(), prsadd.data());
        stderr_ = testing::internal::GetCapturedStderr();
        return Nprs;
    }
    int save(const char* name) {
        testing::internal::CaptureStderr();
        int r = SCH_PWRITE(name);
        stderr_ = testing::internal::GetCapturedStderr();
        return r;
    }
    TempDir dir_;
    test::ScopedChdir cd_{dir_.path()};
    std::string stderr_;
};

TEST_F(PersonTest, ReadsAnyHandEditedFile) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> want;
    } cases[] = {
        {"empty", "", {}},
        {"blank lines", "  \r\n\t\n\n\r\n \t \r\n", {}},
        {"sorted, CR LF", W("дом\r\nкот\r\n"), Ws({"дом", "кот"})},
        {"no line end on the last line", W("дом\r\nкот"), Ws({"дом", "кот"})},
        {"LF, unsorted", W("кот\nдом\n"), Ws({"дом", "кот"})},
        {"blanks, capitals, Ё, ─, duplicates",
         W("  Кот \t\r\nДОМ\r\nдом\r\n\r\nЁлка\r\nкто─то\r\nелка\n"),
         Ws({"дом", "елка", "кот", "кто-то"})},
        {"bytes outside the sentinels", "\x01\x02\r\n" + W("дом") + "\r\n\xFE\xFD\xFC\r\n\xFF\r\n",
         Ws({"дом"})},
        {"a line over 198 characters",
         std::string(250, '\xA0') + "\r\n",
         {std::string(52, '\xA0'), std::string(198, '\xA0')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int n = load(c.bytes);
        EXPECT_EQ(n, static_cast<int>(c.want.size()) + 2);
        EXPECT_EQ(words(), c.want);
        EXPECT_EQ(S(pptr[0]), "\x05\x10\x11");
        EXPECT_EQ(S(pptr[Nprs - 1]), "\xFE\xFD\xFC");
        for (int i = 0; i < Nprs; ++i) EXPECT_EQ(prsadd[i], 1) << i;
        for (const auto& w : c.want) EXPECT_EQ(PERSON_FIND(U(w)), 1);
        EXPECT_EQ(sch_pdic_isnew(), 0);
    }
}

// A save with nowhere to go (no name given, none known from the load) is
// refused aloud, not dropped without a word.
TEST_F(PersonTest, ASaveWithNowhereToGoSaysSo) {
    ASSERT_EQ(load(W("дом\r\n")), 3);
    sch_s_pers_reset();
    ASSERT_EQ(ADD_SCH('a', U(W("кот"))), 1);
    EXPECT_EQ(save(""), 0);
    EXPECT_NE(stderr_.find("Персональный словарь не записан"), std::string::npos) << stderr_;
}

TEST_F(PersonTest, FallsBackToTheFixedPlace) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(PERSON_IN(dir_.file("missing.dic").c_str(), pptr.data(), prsadd.data()), -1);
    testing::internal::GetCapturedStderr();
    test::write_file(dir_.file("fixed.dic"), W("дом\r\n"));
    sch_s_pers_seen().sch_pdic_fixed = dir_.file("fixed.dic");
    Nprs = PERSON_IN(dir_.file("missing.dic").c_str(), pptr.data(), prsadd.data());
    EXPECT_EQ(words(), Ws({"дом"}));
}

TEST_F(PersonTest, AtMost5000WordsAndThenTheTableIsFull) {
    std::vector<std::string> v = many_words(6000);
    std::reverse(v.begin(), v.end());  // the file need not be sorted
    EXPECT_EQ(load(lines(v)), SCH_S_PERS_CAP);
    std::vector<std::string> first(v.begin(), v.begin() + 5000);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(words(), first);  // the first 5000 lines of the file
    EXPECT_EQ(ADD_SCH('i', U(W("новое"))), 0);
    EXPECT_EQ(sch_pdic_isnew(), 0);
    EXPECT_EQ(ADD_SCH('a', U(W("новое"))), 0);
    EXPECT_EQ(sch_pdic_isnew(), 1);  // asked for, though it failed
    EXPECT_EQ(Nprs, SCH_S_PERS_CAP);
}

TEST_F(PersonTest, ASaveAfterAPartialLoadLeavesTheFileWhole) {
    std::string big = lines(many_words(5001));
    load(big);
    ASSERT_EQ(Nprs, SCH_S_PERS_CAP);
    EXPECT_EQ(save("pers.dic"), 0);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), big);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("pers.dic.new")));

    // Exactly 5000 words, blank lines behind them: loaded whole, saved.
    std::string full = lines(many_words(5000)) + "\r\n  \r\n";
    load(full);
    ASSERT_EQ(Nprs, SCH_S_PERS_CAP);
    EXPECT_EQ(save("pers.dic"), 1);
    std::vector<std::string> sorted = many_words(5000);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), lines(sorted));
}

TEST_F(PersonTest, AWordWithoutRoomEndsTheLoadInPart) {
    // Room for the reserve and two blocks: 2 x 199 words of four letters.
    misc_set_budget(MISC_HEAP_BUDGET - misc_coreleft() + SCH_S_RESERVE + 2500);
    std::vector<std::string> v;
    for (const auto& w : many_words(1000)) v.push_back(w + "\xA0");
    std::string file = lines(v);
    load(file);
    EXPECT_EQ(Nprs, 2 * 199 + 2);
    for (int i = 1; i < Nprs - 1; ++i) {
        // Every text lies wholly in one block: its bytes are its own.
        EXPECT_EQ(Cp866View(pptr[i]).size(), 4u);
    }
    EXPECT_EQ(save("pers.dic"), 0);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), file);
}

TEST_F(PersonTest, NoRoomAtOnceGivesZero) {
    misc_set_budget(MISC_HEAP_BUDGET - misc_coreleft() + SCH_S_RESERVE + 500);
    EXPECT_EQ(load(W("дом\r\n")), 0);
    EXPECT_EQ(sch_walloc_init(SCH_S_RESERVE), -2);
    misc_set_budget(MISC_HEAP_BUDGET);
    EXPECT_EQ(sch_walloc_init(SCH_S_RESERVE), 1);
    misc_fail_alloc_after(1);
    EXPECT_EQ(sch_walloc_init(SCH_S_RESERVE), -1);
}

TEST_F(PersonTest, PoolBlocksAndTexts) {
    ASSERT_EQ(sch_walloc_init(SCH_S_RESERVE), 1);
    unsigned char* first = sch_s_pers_seen().wabp;
    const unsigned char* p = nullptr;
    std::string t997(997, '\xA0'), t998(998, '\xA0');
    EXPECT_EQ(sch_walloc(U(t998), &p), -1);
    EXPECT_EQ(sch_walloc(U(t997), &p), 1);  // 998 bytes of the first block
    EXPECT_EQ(p, first);
    EXPECT_EQ(sch_walloc(U(std::string("\xA1")), &p), 1);  // 998 + 2 is not below 1000
    EXPECT_NE(sch_s_pers_seen().wabp, first);
    EXPECT_EQ(p, sch_s_pers_seen().wabp);
    EXPECT_EQ(S(p), "\xA1");
    // A block that would break the reserve is refused; the current one stays.
    unsigned char* cur = sch_s_pers_seen().wabp;
    misc_set_budget(MISC_HEAP_BUDGET - misc_coreleft() + SCH_S_RESERVE + 999);
    EXPECT_EQ(sch_walloc(U(t997), &p), 0);
    EXPECT_EQ(sch_s_pers_seen().wabp, cur);
    EXPECT_EQ(sch_walloc(U(std::string("\xA2")), &p), 1);  // still fits the current block
}

TEST(PersonEmptyLineTest, Blanks) {
    struct Case {
        const char* s;
        int want;
    } cases[] = {{"", 1}, {" \t\n", 1}, {"\n", 1}, {" a ", 0}, {"\r\n", 0}, {"\xA0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(EMPTY_LINE(U(std::string(c.s))), c.want);
    }
}

// The search against a plain count on tables of 0 to 12 words: found
// exactly when present, and `middle` the greatest entry below the word.
TEST_F(PersonTest, FindSetsMiddleForEveryTable) {
    std::vector<std::string> pool = many_words(30);
    std::sort(pool.begin(), pool.end());
    for (int n = 0; n <= 12; ++n) {
        std::vector<std::string> t;
        for (int k = 0; k < n; ++k) t.push_back(pool[2 * k + 1]);
        sch_s_release();
        load(lines(t));
        ASSERT_EQ(Nprs, n + 2);
        std::vector<std::string> queries = pool;
        for (const auto& w : t) queries.push_back(w.substr(0, 2)), queries.push_back(w + "\xA0");
        for (const auto& q : queries) {
            int below = 0;
            bool has = false;
            for (const auto& w : t) {
                if (w < q) ++below;
                if (w == q) has = true;
            }
            int r = PERSON_FIND(U(q));
            ASSERT_EQ(r, has ? 1 : 0) << "table of " << n;
            ASSERT_EQ(sch_s_pers_seen().middle, has ? below + 1 : below) << "table of " << n;
        }
    }
}

TEST_F(PersonTest, AddFoldsAndInsertsInOrder) {
    load(W("дом\r\nкот\r\n"));
    struct Case {
        int mode;
        const char* word;
        int at;  // where the folded word stands afterwards
        int flag;
        int nprs;
    } cases[] = {
        {'a', "Слово", 3, 1, 5},  {'a', "слово", 3, 1, 5},  // already there: unchanged
        {'a', "а", 1, 1, 6},                                // below every word: index 1
        {'i', "яма", 5, 0, 7},  // above every word: before the high sentinel
        {'x', "Ёж", 3, 0, 8},   // any mode but 'a' is for this run only
        {'a', "кто─то", 5, 1, 9}, {'a', "ЁЖ", 3, 0, 9},  // present: the entry keeps its flag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ADD_SCH(c.mode, U(W(c.word))), 1);
        EXPECT_EQ(Nprs, c.nprs);
        ASSERT_LT(c.at, Nprs - 1);
        std::string folded = W(c.word);
        std::transform(folded.begin(), folded.end(), folded.begin(), [](char ch) {
            return static_cast<char>(sch_s_fold(static_cast<unsigned char>(ch)));
        });
        EXPECT_EQ(S(pptr[c.at]), folded);
        EXPECT_EQ(prsadd[c.at], c.flag);
        EXPECT_EQ(PERSON_FIND(U(folded)), 1);
    }
    EXPECT_EQ(words(), Ws({"а", "дом", "еж", "кот", "кто-то", "слово", "яма"}));
    EXPECT_EQ(S(pptr[0]), "\x05\x10\x11");
    EXPECT_EQ(S(pptr[Nprs - 1]), "\xFE\xFD\xFC");
}

TEST_F(PersonTest, AddIntoAnEmptyTableAndLongWords) {
    load("");
    EXPECT_EQ(ADD_SCH('i', U(W("дом"))), 1);
    EXPECT_EQ(sch_pdic_isnew(), 0);
    EXPECT_EQ(words(), Ws({"дом"}));
    std::string w500(500, '\x9F');  // Я..., longer than the scanner's buffers
    EXPECT_EQ(ADD_SCH('a', U(w500)), 1);
    EXPECT_EQ(S(pptr[Nprs - 2]), std::string(500, '\xEF'));
    EXPECT_EQ(sch_pdic_isnew(), 1);
}

TEST_F(PersonTest, AddWithoutMemoryLeavesTheTable) {
    load(W("дом\r\n"));
    misc_set_budget(MISC_HEAP_BUDGET - misc_coreleft());  // no block more
    std::string filler(1, '\xA0');
    const unsigned char* p;
    while (sch_walloc(U(filler), &p) == 1) {
    }
    EXPECT_EQ(ADD_SCH('a', U(W("кот"))), -2);
    EXPECT_EQ(sch_pdic_isnew(), 1);
    EXPECT_EQ(words(), Ws({"дом"}));
}

TEST(PersonDeathTest, FatalCases) {
    std::string w998(998, '\xA0');
    EXPECT_EXIT(ADD_SCH('a', U(w998)), ::testing::ExitedWithCode(1), "add_sch:1");
    TempDir dir;
    test::write_file(dir.file("pers.dic"), "");
    EXPECT_EXIT(
        {
            misc_fail_alloc_after(1);
            PERSON_IN(dir.file("pers.dic").c_str(), pptr.data(), prsadd.data());
        },
        ::testing::ExitedWithCode(1), "Нет места для персонального словаря.");
}

TEST_F(PersonTest, SaveWritesTheFileFormat) {
    load(W("  Кот\nдом\r\nдом\r\n"));
    ADD_SCH('i', U(W("только-сейчас")));
    ADD_SCH('a', U(W("Новое")));
    EXPECT_EQ(save(""), 0);  // no name yet
    EXPECT_FALSE(std::filesystem::exists(dir_.file(".new")));
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_STREQ(sch_s_pers_seen().new_person_name, "pers.dic");
    std::string want = W("дом\r\nкот\r\nновое\r\n");
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), want);
    ADD_SCH('a', U(W("ящик")));
    EXPECT_EQ(save(""), 1);  // the name of the last save
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), want + W("ящик\r\n"));
    // Read back unchanged.
    load(test::read_file(dir_.file("pers.dic")));
    EXPECT_EQ(words(), Ws({"дом", "кот", "новое", "ящик"}));

    EXPECT_EQ(PERSON_OUT(dir_.file("out.dic").c_str(), pptr.data(), prsadd.data(), Nprs), 1);
    EXPECT_EQ(test::read_file(dir_.file("out.dic")), want + W("ящик\r\n"));
}

TEST_F(PersonTest, AFailedSaveLeavesTheOldFile) {
    load(W("дом\r\n"));
    ADD_SCH('a', U(W("кот")));
    std::string old = test::read_file(dir_.file("pers.dic"));
    // The new file cannot be made: directories stand in every place of it.
    for (int k = 0; k < 100; ++k)
        std::filesystem::create_directory(dir_.file("pers.dic.new" + (k ? std::to_string(k) : "")));
    EXPECT_EQ(save("pers.dic"), 0);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), old);
    for (int k = 0; k < 100; ++k)
        std::filesystem::remove(dir_.file("pers.dic.new" + (k ? std::to_string(k) : "")));
    // The disk is full: no file may grow beyond a few bytes.
    {
        struct rlimit was;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
        auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = was;
        tiny.rlim_cur = 4;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        int r = save("pers.dic");
        ::setrlimit(RLIMIT_FSIZE, &was);
        std::signal(SIGXFSZ, old_handler);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(test::read_file(dir_.file("pers.dic")), old);
        EXPECT_FALSE(std::filesystem::exists(dir_.file("pers.dic.new")));
    }
    // A name that does not fit is not cut to another name.
    std::string longname(SCH_S_NAME_SIZE, 'x');
    EXPECT_EQ(save(longname.c_str()), 0);
    EXPECT_STREQ(sch_s_pers_seen().new_person_name, "pers.dic");
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\nкот\r\n"));
}

// A link planted under the name of the new file is never followed: the
// file it points to stays as it was, the link stays, and the dictionary is
// written under another new name that then takes the dictionary's name.
TEST_F(PersonTest, APlantedLinkUnderTheNewNameIsNeverFollowed) {
    load(W("дом\r\n"));
    ADD_SCH('a', U(W("кот")));
    test::write_file(dir_.file("victim"), "precious");
    std::filesystem::create_symlink(dir_.file("victim"), dir_.file("pers.dic.new"));
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_EQ(test::read_file(dir_.file("victim")), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("pers.dic.new")));
    EXPECT_FALSE(std::filesystem::is_symlink(dir_.file("pers.dic")));
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\nкот\r\n"));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("pers.dic.new1")));
}

// A file in the dictionary's place that is not a regular file, or cannot
// be read, is never passed over for the fixed place (whose words would
// then be saved over it) and is never written.
TEST_F(PersonTest, AFileThatCannotBeReadIsNeverPassedOverNorWritten) {
    test::write_file(dir_.file("fixed.dic"), W("чужое\r\n"));
    sch_s_pers_seen().sch_pdic_fixed = dir_.file("fixed.dic");
    ::alarm(30);
    for (test::Damage d : test::ALL_DAMAGE) {
        if (d == test::Damage::missing || d == test::Damage::empty ||
            d == test::Damage::truncated || !test::damage_bites(d))
            continue;
        SCOPED_TRACE(test::damage_name(d));
        const std::string name = dir_.file("pers.dic");
        test::damage_file(name, W("свое\r\n"), d);
        testing::internal::CaptureStderr();
        EXPECT_EQ(PERSON_IN(name.c_str(), pptr.data(), prsadd.data()), -1);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(sch_s_pers_failure().rfind(name + ": ", 0), 0u) << sch_s_pers_failure();
        // Nor is it written over at the end.
        ADD_SCH('a', U(W("новое")));
        EXPECT_EQ(save(name.c_str()), 0);
        EXPECT_NE(stderr_.find("Персональный словарь не записан"), std::string::npos) << stderr_;
        struct stat st;
        ASSERT_EQ(::lstat(name.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode) && d != test::Damage::unreadable);
        if (d == test::Damage::unreadable) {
            ::chmod(name.c_str(), 0600);
            EXPECT_EQ(test::read_file(name), W("свое\r\n"));
        }
        sch_s_release();
        std::error_code ec;
        std::filesystem::remove_all(name, ec);
    }
    ::alarm(0);
}

// What a Linux editor writes: UTF-8. It is read as such and saved as CP866
// with CR LF; a word with a letter that CP866 lacks is left out and told,
// and then the file is never saved over: the word added goes to the user's
// own dictionary.
TEST_F(PersonTest, AUtf8FileIsReadAndSavedAsCp866) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"LF", "кот\nпривет\nЁлка\n"},
        {"CR LF, no end on the last line", "кот\r\nпривет\r\nЁлка"},
        {"a byte order mark", "\xEF\xBB\xBFкот\nпривет\nЁлка\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(c.bytes);
        EXPECT_EQ(words(), Ws({"елка", "кот", "привет"}));
        ADD_SCH('a', U(W("дом")));
        EXPECT_EQ(save("pers.dic"), 1);
        EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\nелка\r\nкот\r\nпривет\r\n"));
        sch_s_release();
    }
    // Ґ (U+0490) has no CP866 form.
    const std::string ukr = "кіт\nҐанок\nдім\nкот\n";
    load(ukr);
    EXPECT_EQ(words(), Ws({"кот"}));
    EXPECT_NE(stderr_.find("3 word(s) with letters outside CP866 left out (first on line 1)"),
              std::string::npos)
        << stderr_;
    EXPECT_NE(stderr_.find("есть слова с буквами не из CP866"), std::string::npos) << stderr_;
    ADD_SCH('a', U(W("дом")));
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), ukr);
    EXPECT_EQ(test::read_file(sch_s_user_dic()), W("дом\r\n"));
    // A CP866 file is not UTF-8, and one without Cyrillic is the same either way.
    load(W("дом\r\n") + "abc\r\n");
    EXPECT_EQ(words(), std::vector<std::string>({"abc", W("дом")}));
}

// No line end of any kind glues two words, and a NUL cuts none.
TEST_F(PersonTest, EveryLineEndSeparatesWords) {
    const std::string nul(1, '\0');
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "CP866");
        auto w = [&](const char* u) { return utf8 ? std::string(u) : W(u); };
        load(w("дом") + nul + w("кот") + "\r" + w("лес") + "\r\n" + w("мир") + "\r\r" + w("сад") +
             nul + nul + "\n" + w("ток"));
        EXPECT_EQ(words(), Ws({"дом", "кот", "лес", "мир", "сад", "ток"}));
    }
}

// Saved through a symbolic link, the link stays and the file it leads to
// gets the words, keeping its permissions; a file with several hard links
// is not replaced (that would split its names): the new one stays beside.
TEST_F(PersonTest, LinksOfTheDictionaryStay) {
    std::filesystem::create_directory(dir_.file("real"));
    const std::string real = dir_.file("real/words.dic");
    test::write_file(real, W("дом\r\n"));
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink("real/words.dic", dir_.file("pers.dic"));
    Nprs = PERSON_IN("pers.dic", pptr.data(), prsadd.data());
    ADD_SCH('a', U(W("кот")));
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.file("pers.dic")));
    EXPECT_EQ(test::read_file(real), W("дом\r\nкот\r\n"));
    struct stat st;
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(std::filesystem::exists(real + ".new"));

    std::filesystem::remove(dir_.file("pers.dic"));
    ASSERT_EQ(::link(real.c_str(), dir_.file("pers.dic").c_str()), 0);
    ADD_SCH('a', U(W("лес")));
    EXPECT_EQ(save("pers.dic"), 0);
    EXPECT_NE(stderr_.find("несколько имен"), std::string::npos) << stderr_;
    EXPECT_EQ(test::read_file(real), W("дом\r\nкот\r\n"));
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\nкот\r\n"));
    EXPECT_EQ(test::read_file(dir_.file("pers.dic.new")), W("дом\r\nкот\r\nлес\r\n"));
}

// The names of the files beside `name` that a save leaves: the lock and
// the temporaries "NAME.new", "NAME.new1" ...
std::vector<std::string> leftovers(const std::string& dir) {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n.find(".new") != std::string::npos) v.push_back(n);
    }
    std::sort(v.begin(), v.end());
    return v;
}

// A file planted under the dictionary's name (a link to any file of the
// user's, as in a repository someone else made) is saved over only when
// every line of it is a word; else it stays as it was, and the word added
// goes to the user's own dictionary, which is made with its directories.
TEST_F(PersonTest, AFileThatIsNotADictionaryIsNeverSavedOver) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a shell script", "export PATH=$HOME/bin:$PATH\nalias ll='ls -l'\n"},
        {"words and one line of Latin", W("дом\r\nкот\r\n") + "secret\r\n"},
        {"two words on a line", W("дом кот\r\n")},
        {"digits", W("дом\r\n") + "12345\r\n"},
        {"punctuation", W("дом.\r\n")},
        {"a UTF-8 letter", "дом\nпароль: qwerty\n"},
        {"a line over 198 characters", std::string(250, '\xA0') + "\r\n"},
        {"bytes outside the sentinels", W("дом\r\n") + "\x01\x02\r\n"},
    };
    for (bool link : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (link ? ", through a link" : ""));
            const std::string victim = dir_.file(link ? "victim" : "pers.dic");
            test::write_file(victim, c.bytes);
            if (link) std::filesystem::create_symlink(victim, dir_.file("pers.dic"));
            testing::internal::CaptureStderr();
            Nprs = PERSON_IN("pers.dic", pptr.data(), prsadd.data());
            testing::internal::GetCapturedStderr();
            ADD_SCH('a', U(W("кросавчег")));
            EXPECT_EQ(save("pers.dic"), 1);
            EXPECT_EQ(test::read_file(victim), c.bytes);
            EXPECT_EQ(std::filesystem::is_symlink(dir_.file("pers.dic")), link);
            EXPECT_EQ(test::read_file(sch_s_user_dic()), W("кросавчег\r\n"));
            EXPECT_NE(stderr_.find("pers.dic: left as it is; the new words are saved in " +
                                   sch_s_user_dic()),
                      std::string::npos)
                << stderr_;
            EXPECT_NE(stderr_.find("новые слова записаны в ваш личный словарь"), std::string::npos);
            EXPECT_EQ(leftovers(dir_.path()), std::vector<std::string>{});
            sch_s_release();
            std::filesystem::remove(dir_.file("pers.dic"));
            std::filesystem::remove(sch_s_user_dic());
        }
    }
    // A dictionary when read, something else when saved: left as it is
    // then, and the words read from it go along with the new one.
    load(W("дом\r\n"));
    test::write_file(dir_.file("pers.dic"), "#!/bin/sh\n");
    ADD_SCH('a', U(W("кот")));
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), "#!/bin/sh\n");
    EXPECT_EQ(test::read_file(sch_s_user_dic()), W("дом\r\nкот\r\n"));
    // The user's own file is no dictionary: nowhere to go, nothing written.
    const std::string own = sch_s_user_dic();
    test::write_file(own, "not words\n");
    Nprs = PERSON_IN(own.c_str(), pptr.data(), prsadd.data());
    ADD_SCH('a', U(W("лес")));
    EXPECT_EQ(save(own.c_str()), 0);
    EXPECT_NE(stderr_.find("не только слова"), std::string::npos) << stderr_;
    EXPECT_EQ(test::read_file(own), "not words\n");
}

// Where the user's own dictionary lies, as the XDG rules say: an unset,
// empty or relative XDG_DATA_HOME is passed over for the home directory.
TEST(PersonUserDicTest, ThePlaceFollowsTheEnvironment) {
    struct Case {
        const char* xdg;   // nullptr: unset
        const char* home;  // nullptr: unset
        std::string want;  // "" for the password database's home
    } cases[] = {
        {"/data", "/home/u", "/data/sver/pers.dic"},
        {"/data/", "/home/u", "/data/sver/pers.dic"},
        {nullptr, "/home/u", "/home/u/.local/share/sver/pers.dic"},
        {"", "/home/u", "/home/u/.local/share/sver/pers.dic"},
        {"data", "/home/u", "/home/u/.local/share/sver/pers.dic"},
        {nullptr, "/home/u/", "/home/u/.local/share/sver/pers.dic"},
        {nullptr, nullptr, ""},
        {nullptr, "home/u", ""},
    };
    const std::string xdg_was = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const char* home = std::getenv("HOME");
    const std::string home_was = home ? home : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        const std::string got = sch_s_user_dic();
        if (c.want.empty()) {
            EXPECT_EQ(got.rfind('/', 0), 0u) << got;
            EXPECT_NE(got.find("/.local/share/sver/pers.dic"), std::string::npos) << got;
        } else {
            EXPECT_EQ(got, c.want);
        }
    }
    ::setenv("XDG_DATA_HOME", xdg_was.c_str(), 1);
    home ? ::setenv("HOME", home_was.c_str(), 1) : ::unsetenv("HOME");
}

// A save merges with the file as it is on disk now: what another program
// saved meanwhile stays, a word the user took out by hand stays out, and
// the words of the shipped dictionary come along when the table was read
// from it (which is never written).
TEST_F(PersonTest, ASaveMergesWithWhatIsOnDisk) {
    load(W("дом\r\nкот\r\n"));
    test::write_file(dir_.file("pers.dic"), W("дом\r\nлес\r\n"));  // кот out, лес in
    ADD_SCH('a', U(W("мир")));
    ADD_SCH('i', U(W("сейчас")));
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\nлес\r\nмир\r\n"));
    // Saved again: nothing new since, the file as it is.
    test::write_file(dir_.file("pers.dic"), W("дом\r\n"));
    EXPECT_EQ(save(""), 1);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\n"));

    test::write_file(dir_.file("shipped.dic"), W("ресурс\r\n"));
    sch_s_pers_seen().sch_pdic_fixed = dir_.file("shipped.dic");
    std::filesystem::remove(dir_.file("pers.dic"));
    Nprs = PERSON_IN(dir_.file("pers.dic").c_str(), pptr.data(), prsadd.data());
    ADD_SCH('a', U(W("свое")));
    EXPECT_EQ(save(sch_s_user_dic().c_str()), 1);
    EXPECT_EQ(test::read_file(sch_s_user_dic()), W("ресурс\r\nсвое\r\n"));
    EXPECT_EQ(test::read_file(dir_.file("shipped.dic")), W("ресурс\r\n"));
}

// Two programs that add words and save, over and over, at the same time:
// not one word is lost.
TEST_F(PersonTest, ConcurrentSavesLoseNoWord) {
    constexpr int ROUNDS = 60;
    test::write_file(dir_.file("pers.dic"), "");
    const std::vector<std::string> all = many_words(2 * ROUNDS);
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = ::fork();
        ASSERT_GE(kids[k], 0);
        if (kids[k] == 0) {
            std::freopen("/dev/null", "w", stderr);
            Nprs = PERSON_IN("pers.dic", pptr.data(), prsadd.data());
            int saved = 0;
            for (int i = 0; i < ROUNDS; ++i) {
                ADD_SCH('a', U(all[static_cast<std::size_t>(2 * i + k)]));
                saved += SCH_PWRITE("pers.dic");
            }
            ::_exit(saved == ROUNDS ? 0 : 1);
        }
    }
    for (pid_t kid : kids) {
        int st = 0;
        ASSERT_EQ(::waitpid(kid, &st, 0), kid);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
    }
    load(test::read_file(dir_.file("pers.dic")));
    std::vector<std::string> want = all;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(words(), want);
    EXPECT_EQ(leftovers(dir_.path()), std::vector<std::string>{});
}

// A save waits for one that holds the lock, and gives up after a while
// with a message, leaving the file as it was; a link planted under the
// lock's name is never followed.
TEST_F(PersonTest, AWaitingSaveGivesUpWithAMessage) {
    load(W("дом\r\n"));
    ADD_SCH('a', U(W("кот")));
    sch_s_pers_seen().lock_wait_ms = 200;
    int held = ::open(dir_.file("pers.dic.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(save("pers.dic"), 0);
    EXPECT_NE(stderr_.find("занят другой программой"), std::string::npos) << stderr_;
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\n"));
    ::close(held);
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\nкот\r\n"));

    std::filesystem::remove(dir_.file("pers.dic.lock"));
    test::write_file(dir_.file("victim"), "precious");
    std::filesystem::create_symlink(dir_.file("victim"), dir_.file("pers.dic.lock"));
    ADD_SCH('a', U(W("лес")));
    EXPECT_EQ(save("pers.dic"), 0);
    EXPECT_NE(stderr_.find("Персональный словарь не записан"), std::string::npos) << stderr_;
    EXPECT_EQ(test::read_file(dir_.file("victim")), "precious");
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\nкот\r\n"));
}

// What a killed save left beside the dictionary is taken for stale under
// the lock and replaced; what is no file of ours (a directory) stays.
TEST_F(PersonTest, StaleTemporariesAreReplaced) {
    struct Case {
        const char* what;
        int files;  // "pers.dic.new", then ".new1" ...
    } cases[] = {{"one", 1}, {"every name", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(W("дом\r\n"));
        for (int k = 0; k < c.files; ++k)
            test::write_file(dir_.file("pers.dic.new" + (k ? std::to_string(k) : "")), W("об"));
        ADD_SCH('a', U(W("кот")));
        EXPECT_EQ(save("pers.dic"), 1);
        EXPECT_EQ(test::read_file(dir_.file("pers.dic")), W("дом\r\nкот\r\n"));
        EXPECT_EQ(leftovers(dir_.path()), std::vector<std::string>{});
    }
    std::filesystem::create_directory(dir_.file("pers.dic.new"));
    ADD_SCH('a', U(W("лес")));
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("pers.dic.new")));
    EXPECT_EQ(leftovers(dir_.path()), std::vector<std::string>{"pers.dic.new"});
}

// Saves with room on disk for `bytes` bytes per file; a file that would
// grow beyond ends the process as a signal handler that removes the
// recorded files does (exit status 3).
void save_with_room_for(rlim_t bytes) {
    std::signal(SIGXFSZ, [](int) {
        pend_unlink_all();
        ::_exit(3);
    });
    struct rlimit tiny = {bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    SCH_PWRITE("pers.dic");
}

// The new file is recorded while it exists, so that a way out of the
// process in the middle of a save (here a signal whose handler removes the
// recorded files, as the program's do) leaves nothing behind; and it is
// taken off the record once renamed.
TEST_F(PersonTest, ASaveCutShortLeavesNoTemporary) {
    load(lines(many_words(300)));
    ADD_SCH('a', U(W("кот")));
    EXPECT_EXIT(save_with_room_for(64), testing::ExitedWithCode(3), "");
    EXPECT_EQ(leftovers(dir_.path()), std::vector<std::string>{});
    EXPECT_EQ(test::read_file(dir_.file("pers.dic")), lines(many_words(300)));
    EXPECT_EQ(save("pers.dic"), 1);
    EXPECT_EQ(pend_count(), 0);
}

// Start-up with the personal dictionary, and recognition through it.
class PersonInitTest : public PersonTest {
  protected:
    void SetUp() override {
        PersonTest::SetUp();
        ASSERT_EQ(test::write_dicts(res_.path(), {E("дом", {0}), E("не", {0})}, {E("а", {1})}), "");
        test::set_resdir(res_.path());
    }
    void TearDown() override {
        sch_w_release();
        PersonTest::TearDown();
    }
    int init() {
        testing::internal::CaptureStderr();
        int r = INIT_SCH();
        stderr_ = testing::internal::GetCapturedStderr();
        return r;
    }
    TempDir res_;
};

TEST_F(PersonInitTest, TheDictionaryIsFoundAndLoaded) {
    test::write_file(res_.file("pers.dic"), W("ресурс\r\n"));
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(sch_w_prs_in_name(), res_.file("pers.dic"));
    EXPECT_EQ(words(), Ws({"ресурс"}));
    sch_w_release();

    test::write_file(dir_.file("pers.dic"), W("здесь\r\nтут\r\n"));
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(sch_w_prs_in_name(), "pers.dic");
    EXPECT_EQ(Nprs, 4);
    sch_w_release();

    // Neither here nor in the resource directory: no start, even with a
    // file in the fixed place (that one only serves a file that vanished
    // between the look and the load).
    std::filesystem::remove(dir_.file("pers.dic"));
    std::filesystem::remove(res_.file("pers.dic"));
    EXPECT_EQ(init(), 4);
    sch_w_release();
    test::write_file(dir_.file("fixed.dic"), W("неподвижно\r\n"));
    sch_s_pers_seen().sch_pdic_fixed = dir_.file("fixed.dic");
    EXPECT_EQ(init(), 4);
    sch_w_release();

    // A dictionary without words is a dictionary.
    test::write_file(dir_.file("pers.dic"), "");
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(sch_w_prs_in_name(), "pers.dic");
    EXPECT_EQ(Nprs, 2);
}

TEST_F(PersonInitTest, NoRoomForTheDictionaryGivesFour) {
    long reserved =
        static_cast<long>(SCH_MAX_STEMS * sizeof(unsigned char*) + SCH_POOL_SIZE +
                          SCH_MAX_STEMS * sizeof(int16_t) + SCH_MAX_ENDS * sizeof(int16_t));
    misc_set_budget(MISC_HEAP_BUDGET - misc_coreleft() + reserved + SCH_S_RESERVE + 500);
    EXPECT_EQ(init(), 4);
    EXPECT_EQ(Nprs, 2);
    EXPECT_EQ(PERSON_FIND(U(W("дом"))), 0);
}

TEST_F(PersonInitTest, WordSchConsultsThePersonalDictionaryFirst) {
    test::write_file(dir_.file("pers.dic"), W("Свое\r\nкто-то\r\n"));
    ASSERT_EQ(init(), 0);
    EXPECT_EQ(WORD_SCH(U(W("свое"))), 0);
    EXPECT_EQ(WORD_SCH(U(W("чужое"))), 1);
    ADD_SCH('i', U(W("Чужое")));
    EXPECT_EQ(WORD_SCH(U(W("чужое"))), 0);
    DIC_MODE = 4;  // the personal dictionary is not asked
    EXPECT_EQ(WORD_SCH(U(W("свое"))), 1);
    DIC_MODE = 7;

    // And so does the scanner: «Своё», and «кто─» joined with «то».
    std::string l1 = W("Своё дом кто─"), l2 = W("то");
    unsigned char err_no[2];
    SCH_POS0(0);
    EXPECT_EQ(LINE_SCH(U(l1), Cp866View::bytes_of(l2.data()), err_no), 0);
    EXPECT_EQ(sch_pos0inq(), 2);
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// libsver through its C interface, on the shared library as built and the
// shipped dictionaries: the verdicts, both lists of corrections, the words
// added for this run and for good, the findings of a whole text with
// their offsets, and every failure as a code with a message and nothing
// written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "lib/sver.h"
#include "test_util.h"

namespace sver::test {
namespace {

class SverLibTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(sver_open(SVER_BINARY_DIR, pers_.c_str(), &c_), SVER_OK) << sver_errmsg(nullptr);
    }
    void TearDown() override { sver_close(c_); }
    int check(const std::string& w) { return sver_check(c_, w.data(), w.size()); }
    std::vector<std::string> suggest(const std::string& w, int list) {
        char** out = nullptr;
        const int n = sver_suggest(c_, w.data(), w.size(), list, &out);
        std::vector<std::string> r;
        EXPECT_GE(n, 0) << sver_errmsg(c_);
        for (int k = 0; k < n; ++k) r.emplace_back(out[k]);
        if (out) {
            EXPECT_EQ(out[n], nullptr);
        }
        sver_free_list(out);
        return r;
    }
    TempDir dir_;
    std::string pers_ = dir_.file("pers.dic");
    sver_checker* c_ = nullptr;
};

TEST_F(SverLibTest, ChecksWords) {
    const struct {
        std::string word;
        int verdict;
    } cases[] = {
        {"привет", 1},        {"Привет", 1},  {"ПРИВЕТ", 1}, {"ёлка", 1},
        {"за\xCC\x81мок", 1},  // a stress mark inside
        {"hello", 1},         {"42", 1},      {"", 1},       {"превет", 0},
        {"кросавчег", 0},     {"приветт", 0},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.word);
        EXPECT_EQ(check(t.word), t.verdict);
    }
    // The length is the caller's: the bytes after it are not read.
    const std::string longer = "приветт";
    EXPECT_EQ(sver_check(c_, longer.data(), longer.size() - 2), 1);
}

TEST_F(SverLibTest, SuggestsRankedAndClassic) {
    for (int list : {SVER_RANKED, SVER_CLASSIC}) {
        SCOPED_TRACE(list);
        const std::vector<std::string> s = suggest("превет", list);
        ASSERT_FALSE(s.empty());
        EXPECT_NE(std::find(s.begin(), s.end(), "привет"), s.end());
        // In the capitalisation of the word as written.
        const std::vector<std::string> cap = suggest("Превет", list);
        ASSERT_FALSE(cap.empty());
        EXPECT_NE(std::find(cap.begin(), cap.end(), "Привет"), cap.end());
        EXPECT_TRUE(suggest("hello", list).empty());
    }
    EXPECT_EQ(suggest("превет", SVER_RANKED)[0], "привет");
}

TEST_F(SverLibTest, WordsAddedForThisRunAndForGood) {
    const std::string temporary = "шмурдяк", kept = "кросавчег";
    ASSERT_EQ(check(temporary), 0);
    ASSERT_EQ(check(kept), 0);
    EXPECT_EQ(sver_add(c_, temporary.data(), temporary.size(), SVER_ADD_TEMPORARY), SVER_OK);
    EXPECT_EQ(sver_add(c_, kept.data(), kept.size(), SVER_ADD_PERSONAL), SVER_OK);
    EXPECT_EQ(check(temporary), 1);
    EXPECT_EQ(check("Шмурдяк"), 1);
    EXPECT_EQ(check(kept), 1);
    EXPECT_EQ(sver_save(c_), SVER_OK) << sver_errmsg(c_);
    EXPECT_NE(read_file(pers_).find(W(kept)), std::string::npos);
    EXPECT_EQ(read_file(pers_).find(W(temporary)), std::string::npos);

    // A new load knows the saved word only.
    sver_close(c_);
    ASSERT_EQ(sver_open(SVER_BINARY_DIR, pers_.c_str(), &c_), SVER_OK);
    EXPECT_EQ(check(kept), 1);
    EXPECT_EQ(check(temporary), 0);

    for (const std::string& bad : {std::string("hello"), std::string(), std::string("-шмурдяк"),
                                   std::string("два слова"), std::string(81, 'a')}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(sver_add(c_, bad.data(), bad.size(), SVER_ADD_TEMPORARY), SVER_EWORD);
        EXPECT_STRNE(sver_errmsg(c_), "");
    }
}

TEST_F(SverLibTest, FindingsOfAText) {
    const struct {
        std::string text;
        std::vector<sver_finding> found;
    } cases[] = {
        {"Привет, мир превет", {{21, 12, 12, 6, 0, 12}}},
        {"мир\r\nпревет и кросавчег", {{8, 12, 5, 6, 1, 0}, {24, 18, 14, 9, 1, 9}}},
        // A byte order mark is a character here, as in a string decoded
        // from the text.
        {"\xEF\xBB\xBFпревет", {{3, 12, 1, 6, 0, 1}}},
        {"naïve «превет» — мир", {{9, 12, 7, 6, 0, 7}}},
        {"и пре-\nвет мир", {{3, 6, 2, 3, 0, 2}, {11, 6, 7, 3, 1, 0}}},
        {"hello 42 world", {}},
        {"", {}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        sver_finding* f = nullptr;
        const int n = sver_text(c_, t.text.data(), t.text.size(), &f);
        ASSERT_EQ(n, static_cast<int>(t.found.size())) << sver_errmsg(c_);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(f[k].byte, t.found[k].byte);
            EXPECT_EQ(f[k].bytes, t.found[k].bytes);
            EXPECT_EQ(f[k].chr, t.found[k].chr);
            EXPECT_EQ(f[k].chars, t.found[k].chars);
            EXPECT_EQ(f[k].line, t.found[k].line);
            EXPECT_EQ(f[k].col, t.found[k].col);
        }
        sver_free_findings(f);
    }
}

TEST_F(SverLibTest, FindingsOfALongLine) {
    // One line of 3000 words, far longer than a line of the screen, with
    // an unknown word at its start, in its middle and at its end.
    std::string text;
    std::vector<std::size_t> bytes, chars;
    std::size_t chr = 0;
    for (int k = 0; k < 3000; ++k) {
        const bool bad = k == 0 || k == 1500 || k == 2999;
        const std::string w = bad ? "превет" : "мир";
        if (bad) {
            bytes.push_back(text.size());
            chars.push_back(chr);
        }
        text += w + " ";
        chr += (bad ? 6 : 3) + 1;
    }
    sver_finding* f = nullptr;
    ASSERT_EQ(sver_text(c_, text.data(), text.size(), &f), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(f[k].byte, bytes[k]);
        EXPECT_EQ(f[k].chr, chars[k]);
        EXPECT_EQ(f[k].col, chars[k]);
        EXPECT_EQ(f[k].line, 0u);
    }
    sver_free_findings(f);
}

TEST_F(SverLibTest, RefusesBadArguments) {
    const std::string bad_utf8 = "пр\xD0ивет", cut = "при\xD0";
    for (const std::string& w :
         {bad_utf8, cut, std::string("\xC0\xAF"), std::string("\xED\xA0\x80")}) {
        SCOPED_TRACE(w);
        char** list = nullptr;
        sver_finding* f = nullptr;
        EXPECT_EQ(sver_check(c_, w.data(), w.size()), SVER_EUTF8);
        EXPECT_EQ(sver_suggest(c_, w.data(), w.size(), SVER_RANKED, &list), SVER_EUTF8);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(sver_add(c_, w.data(), w.size(), SVER_ADD_TEMPORARY), SVER_EUTF8);
        EXPECT_EQ(sver_text(c_, w.data(), w.size(), &f), SVER_EUTF8);
        EXPECT_STRNE(sver_errmsg(c_), "");
    }
    char** list = nullptr;
    sver_finding* f = nullptr;
    EXPECT_EQ(sver_check(nullptr, "мир", 6), SVER_EARG);
    EXPECT_EQ(sver_check(c_, nullptr, 0), SVER_EARG);
    EXPECT_EQ(sver_suggest(c_, "мир", 6, SVER_RANKED, nullptr), SVER_EARG);
    EXPECT_EQ(sver_suggest(c_, "мир", 6, 7, &list), SVER_EARG);
    EXPECT_EQ(sver_add(c_, "мир", 6, 7), SVER_EARG);
    EXPECT_EQ(sver_add(c_, nullptr, 0, SVER_ADD_TEMPORARY), SVER_EARG);
    EXPECT_EQ(sver_text(c_, nullptr, 0, &f), SVER_EARG);
    EXPECT_EQ(sver_text(c_, "мир", 6, nullptr), SVER_EARG);
    EXPECT_EQ(sver_save(nullptr), SVER_EARG);
    EXPECT_EQ(sver_open(nullptr, nullptr, nullptr), SVER_EARG);
    sver_close(nullptr);
    // A good call afterwards clears the message.
    EXPECT_EQ(check("мир"), 1);
    EXPECT_STREQ(sver_errmsg(c_), "");
}

TEST_F(SverLibTest, OneLoadedStatePerProcess) {
    // The same files: another handle to the same state, which stays loaded
    // while either is open.
    sver_checker* other = nullptr;
    ASSERT_EQ(sver_open(SVER_BINARY_DIR "/", pers_.c_str(), &other), SVER_OK);
    ASSERT_EQ(sver_add(other, "шмурдяк", 14, SVER_ADD_TEMPORARY), SVER_OK);
    EXPECT_EQ(check("шмурдяк"), 1);
    sver_close(other);
    EXPECT_EQ(check("превет"), 0);
    // Other files while they are open: refused.
    EXPECT_EQ(sver_open(dir_.path().c_str(), nullptr, &other), SVER_EBUSY);
    EXPECT_EQ(other, nullptr);
    EXPECT_NE(std::string(sver_errmsg(nullptr)).find("other dictionaries"), std::string::npos);
}

TEST_F(SverLibTest, CallsFromSeveralThreadsTakeTurns) {
    // Checks, corrections and texts at once from four threads: each gets the
    // answers it would get alone.
    const std::string text = "Привет, мир превет";
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 200; ++k) {
                const std::string w = k % 2 ? "привет" : "превет";
                wrong[t] += sver_check(c_, w.data(), w.size()) != k % 2;
                sver_finding* f = nullptr;
                const int n = sver_text(c_, text.data(), text.size(), &f);
                wrong[t] += n != 1 || f[0].chr != 12;
                sver_free_findings(f);
                if (k % 50 == 0) {
                    char** list = nullptr;
                    const int m = sver_suggest(c_, "превет", 12, SVER_RANKED, &list);
                    wrong[t] += m < 1 || std::string(list[0]) != "привет";
                    sver_free_list(list);
                }
            }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST(SverLibOpenTest, FailsWithACodeAndWritesNothing) {
    TempDir empty, damaged;
    // A key table of the large dictionary that is damaged is a fatal report
    // of the core, which the library turns into its code.
    namespace fs = std::filesystem;
    for (const char* f : {"sver5.dic", "sver5.eee", "main3.dic", "pers.dic", "sver5.frq"})
        fs::copy_file(std::string(SVER_BINARY_DIR "/") + f, damaged.file(f));
    write_file(damaged.file("main3.tbl"), std::string(4000, '\x7f'));
    for (const std::string& dir : {empty.path(), damaged.path(), empty.file("none")}) {
        SCOPED_TRACE(dir);
        sver_checker* c = reinterpret_cast<sver_checker*>(&empty);
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const int r = sver_open(dir.c_str(), nullptr, &c);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(r, SVER_EDATA);
        EXPECT_EQ(c, nullptr);
        EXPECT_NE(std::string(sver_errmsg(nullptr)).find(dir), std::string::npos)
            << sver_errmsg(nullptr);
        if (dir == damaged.path()) {
            EXPECT_NE(std::string(sver_errmsg(nullptr)).find("main3.tbl"), std::string::npos)
                << sver_errmsg(nullptr);
        }
    }
    // The process can still load the good ones.
    sver_checker* c = nullptr;
    ASSERT_EQ(sver_open(SVER_BINARY_DIR, empty.file("pers.dic").c_str(), &c), SVER_OK);
    EXPECT_EQ(sver_check(c, "мир", 6), 1);
    sver_close(c);
    EXPECT_STREQ(sver_version(), SVER_TEST_VERSION);
}

}  // namespace
}  // namespace sver::test

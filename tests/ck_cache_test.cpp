// SPDX-License-Identifier: MIT
// The word cache of the checking core on the shipped dictionaries: verdicts
// kept are those the scanner gives, a change of the dictionaries is never
// answered from before it, the table grows past its first size, and the
// walk of a line through the cache stops where the scanner stops.
#include "proof/ck_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "proof/ck.h"
#include "proof/ck_text.h"
#include "scan/sch_s.h"
#include "shipped_util.h"
#include "start/batch.h"

namespace sver::test {
namespace {

class CkCacheTest : public ShippedDicts {
  protected:
    void SetUp() override {
        ShippedDicts::SetUp();
        ck_cache_clear();
    }
    void TearDown() override {
        ck_cache_clear();
        ShippedDicts::TearDown();
    }
};

std::vector<std::pair<int, int>> spans_of(const std::string& w) {
    std::vector<std::pair<int, int>> r;
    for (const CkSpan& s : ck_word(U(w), w.size())) r.push_back({s.first, s.last});
    return r;
}

// List mode on `text` (UTF-8), through a real file as the program reads it.
std::string listed(const std::string& text) {
    std::FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    char* buf = nullptr;
    std::size_t n = 0;
    std::FILE* out = open_memstream(&buf, &n);
    EXPECT_EQ(batch_list({}, "", in, out, stderr), BATCH_OK);
    std::fclose(out);
    std::fclose(in);
    std::string r(buf, n);
    std::free(buf);
    return r;
}

TEST_F(CkCacheTest, AWordMetTwiceIsJudgedOnceAndTheSame) {
    const char* const words[] = {"привет",         "превет",      "кто-то", "кто-нибдуь",
                                 "мир-превет-дом", "за\u0301мок", "превет-"};
    for (const char* u : words) {
        SCOPED_TRACE(u);
        const std::string w = W(u);
        ck_cache_clear();
        const long misses = ck_cache_misses();
        const auto first = spans_of(w);
        EXPECT_EQ(ck_cache_misses(), misses + 1);
        const long hits = ck_cache_hits();
        EXPECT_EQ(spans_of(w), first);
        EXPECT_EQ(ck_cache_hits(), hits + 1);
    }
    EXPECT_EQ(spans_of(W("мир-превет-дом")), (std::vector<std::pair<int, int>>{{4, 9}}));
    EXPECT_EQ(sch_pos0inq(), 0);
}

// Every way a word comes into the dictionaries while the program runs: the
// personal dictionary for good ('a', "*word" in pipe mode, Добавить) or for
// the run ('i', "@word", Верно), and a new load.
TEST_F(CkCacheTest, AWordAddedIsNoLongerReported) {
    const std::string w = W("кросавчег");
    for (int mode : {'a', 'i'}) {
        SCOPED_TRACE(mode);
        sch_w_release();
        ASSERT_EQ(INIT_SCH(), 0);
        EXPECT_EQ(listed("кросавчег и кросавчег\n"), "кросавчег\nкросавчег\n");
        EXPECT_EQ(spans_of(w).size(), 1u);
        EXPECT_EQ(ck_text(ENC_UTF8, "кросавчег").size(), 1u);
        ASSERT_EQ(ADD_SCH(mode, U(w)), SCH_ADD_OK);
        EXPECT_TRUE(spans_of(w).empty());
        EXPECT_EQ(listed("кросавчег и кросавчег\n"), "");
        EXPECT_TRUE(ck_text(ENC_UTF8, "кросавчег").empty());
        unsigned char line[CK_LINE_SIZE] = {};
        std::copy(w.begin(), w.end(), line);
        const unsigned char none[1] = {0};
        unsigned char err_no[2] = {0, 0};
        EXPECT_EQ(ck_line(line, none, err_no), 0);
    }
    // A load from the start forgets what the run added.
    sch_w_release();
    ASSERT_EQ(INIT_SCH(), 0);
    EXPECT_EQ(spans_of(w).size(), 1u);
    // Pipe mode adds through the same path.
    char* buf = nullptr;
    std::size_t n = 0;
    std::FILE* in = std::tmpfile();
    const std::string script = "кросавчег\n@кросавчег\nкросавчег\n";
    std::fwrite(script.data(), 1, script.size(), in);
    std::rewind(in);
    std::FILE* out = open_memstream(&buf, &n);
    batch_pipe("", in, out, stderr, MK_AUTO);
    std::fclose(out);
    std::fclose(in);
    const std::string o(buf, n);
    std::free(buf);
    EXPECT_EQ(o.substr(o.find('\n') + 1).find("& кросавчег"), 0u) << o;
    EXPECT_EQ(o.rfind("*\n\n"), o.size() - 3) << o;
}

TEST_F(CkCacheTest, TheTableGrowsAndKeepsEveryVerdict) {
    // 20,000 different words, known and not: бабаба, бабабв, ...
    constexpr int N = 20000;
    const std::string letters = W("абвгдеклмнопрстуя");
    std::vector<std::string> words;
    for (int k = 0; k < N; ++k) {
        std::string s = W("ба");
        for (int v = k; v > 0 || s.size() < 6; v /= 17)
            s += letters[static_cast<std::size_t>(v % 17)];
        words.push_back(s);
    }
    words.push_back(W("привет"));
    std::vector<std::vector<std::pair<int, int>>> first;
    for (const std::string& w : words) first.push_back(spans_of(w));
    EXPECT_EQ(ck_cache_words(), words.size());
    const long hits = ck_cache_hits();
    for (std::size_t k = 0; k < words.size(); ++k) EXPECT_EQ(spans_of(words[k]), first[k]);
    EXPECT_EQ(ck_cache_hits(), hits + static_cast<long>(words.size()));
    EXPECT_TRUE(first.back().empty());
    // A word longer than the cache keeps is judged every time, the same way.
    const std::string long_word = W("превет") + std::string(70, '\xAE');
    const long misses = ck_cache_misses();
    EXPECT_EQ(spans_of(long_word), spans_of(long_word));
    EXPECT_EQ(ck_cache_misses(), misses + 2);
}

// The scanner's own answers for a line: what ck_line gave before it walked
// words through the cache (frames dropped, LINE_SCH on the copies).
int scanner_line(const std::string& l1, const std::string& l2, unsigned char err_no[2]) {
    unsigned char b1[CK_LINE_SIZE] = {};
    unsigned char b2[CK_LINE_SIZE] = {};
    std::copy(l1.begin(), l1.end(), b1);
    std::copy(l2.begin(), l2.end(), b2);
    auto frame = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '|' || c == 0xB3 || c == 0xBA;
    };
    std::size_t n = l1.size();
    while (n > 0 && frame(b1[n - 1])) b1[--n] = 0;
    int i = 0;
    while (b2[i] && frame(b2[i])) ++i;
    if (LINE_SCH(b1, b2 + i, err_no) == 1) return 1;
    if (sch_pos0inq() != 0) SCH_POS0(sch_pos0inq() + i);
    return 0;
}

TEST_F(CkCacheTest, TheWalkOfALineStopsWhereTheScannerStops) {
    struct Case {
        const char* l1;
        const char* l2;
        int from;
    };
    const Case cases[] = {
        {"привет превет мир кросавчег", "", 0},
        {"кто-то кто-нибдуь мир-превет-дом конец", "", 0},
        {"1превет, -мир: «превет» и т.д.", "", 0},
        {"начало при-", "вет и дальше", 0},
        {"начало пре-", "вет и дальше", 0},
        {"в таблице при-   │", "│ вет превет", 0},
        {"слово- и превет-", "", 0},
        {"превет- ", "дом", 0},
        {"за\u0301мок и превет\u0301 и сло\u00ADво", "", 0},
        {"мир превет превет", "", 5},
        {"мир превет превет", "", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.l1);
        const std::string l1 = W(c.l1), l2 = W(c.l2);
        std::vector<std::vector<int>> want, got;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::vector<int>>& into = pass == 0 ? want : got;
            unsigned char b1[CK_LINE_SIZE] = {};
            unsigned char b2[CK_LINE_SIZE] = {};
            std::copy(l1.begin(), l1.end(), b1);
            std::copy(l2.begin(), l2.end(), b2);
            SCH_POS0(c.from);
            for (int k = 0; k < 10; ++k) {
                unsigned char err_no[2] = {0, 0};
                const int r = pass == 0 ? scanner_line(l1, l2, err_no) : ck_line(b1, b2, err_no);
                into.push_back({r, err_no[0], err_no[1], sch_pos0inq()});
                if (r == 0) break;
            }
        }
        EXPECT_EQ(got, want);
    }
    SCH_POS0(0);
}

}  // namespace
}  // namespace sver::test

// SPDX-License-Identifier: MIT
// The dictionary builder: hunspell expansion on hand-made lexicons, the
// whole pipeline on a small lexicon, verify mode on damaged files, and real
// words through the shipped dictionaries.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <set>

#include "base/le.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "shipped_util.h"
#include "test_util.h"
#include "tools/lib/bld_lex.h"
#include "tools/lib/bld_plan.h"
#include "tools/lib/bld_verify.h"
#include "tools/lib/bld_wordfreq.h"
#include "tools/lib/frq_writer.h"
#include "tools/lib/hun_aff.h"

namespace sver {
namespace {

using test::TempDir;
using test::U;
using test::W;

// Tests the dictionary builder from its parsers up to the files it writes. The hunspell texts
// below are parsed and expanded directly, and a separate group decodes hand-packed msgpack
// frequency lists. BldPipelineTest takes the same texts through read, weigh, plan and write, in
// that order, into a temporary directory; its tests then verify, measure or damage the result. The
// builder's reading, planning, writing and checking calls return a fault text, empty on success,
// so a failed step shows its message. The last tests use the dictionaries of the build tree, and
// some depend on the global DIC_MODE.
const char* FIXTURE_AFF =
    "SET UTF-8\n"
    "TRY абв\n"
    "\n"
    "SFX A Y 6\n"
    "SFX A   0     а      [^ья]\n"
    "SFX A   0     у      [^ья]\n"
    "SFX A   0     ом     [^ья]\n"
    "SFX A   ь     я      ь\n"
    "SFX A   ь     ю      ь\n"
    "SFX A   ь     ем     ь\n"
    "\n"
    "SFX B Y 5\n"
    "SFX B   ый    ая     ый\n"
    "SFX B   ый    ое     ый\n"
    "SFX B   ый    ые     ый\n"
    "SFX B   ый    ого    ый\n"
    "SFX B   ый    ы      [нв]ый\n"
    "\n"
    "SFX C Y 4\n"
    "SFX C   сать  шу     сать\n"
    "SFX C   сать  шешь   сать\n"
    "SFX C   ать   ал     .ать\n"
    "SFX C   ать   ала    ать\n"
    "\n"
    "SFX D Y 1\n"
    "SFX D   стол  ик     стол\n";

// The first line is the entry count. ExpandsAsHunspellApplies pairs its cases with these entries
// by position, and the pipeline tests count entries and forms, so a change here has to be carried
// into their numbers.
const char* FIXTURE_DIC =
    "8\n"
    "стол/AD\n"
    "конь/A\n"
    "Новый/B\n"
    "неновый/B\n"
    "красный/B\n"
    "тёплый/B\n"
    "писать/C\n"
    "и\n";

// Puts both texts on disk for the readers, which take paths. The directory is declared first
// because the initialisers of the two paths call it, and members are initialised in the order of
// declaration.
struct Fixture {
    TempDir dir;
    std::string aff = dir.file("fx.aff"), dic = dir.file("fx.dic");
    Fixture() {
        test::write_file(aff, FIXTURE_AFF);
        test::write_file(dic, FIXTURE_DIC);
    }
};

// A set drops order and repeats, so the comparison judges only which forms exist; a form produced
// twice by two rules would not show.
std::set<std::string> utf8_set(const std::vector<std::u32string>& v) {
    std::set<std::string> out;
    for (const auto& x : v) out.insert(hun_u8(x));
    return out;
}

// A rule applies when its condition matches the end of the root; then the strip goes off and the
// ending comes on. With C, писать loses сать and gains шу, giving пишу, while .ать matches too and
// gives пис + ал = писал.
TEST(HunAffTest, ExpandsAsHunspellApplies) {
    Fixture fx;
    HunAffix aff;
    std::vector<HunWord> words;
    ASSERT_EQ(hun_read_aff(fx.aff, aff), "");
    ASSERT_EQ(hun_read_dic(fx.dic, words), "");
    // The loop below indexes cases by the position of the word, so a wrong count has to stop the
    // test before it reads past the table.
    ASSERT_EQ(words.size(), 8u);
    struct Case {
        const char* why;
        std::set<std::string> forms;
    } cases[] = {
        // [^ья] lets стол take а, у, ом; the strip rule of D would leave nothing.
        {"negated class; strip as long as the root", {"стол", "стола", "столу", "столом"}},
        {"negated class refuses, strip ь applies", {"конь", "коня", "коню", "конем"}},
        {"[нв]ый gives the short form", {"Новый", "Новая", "Новое", "Новые", "Нового", "Новы"}},
        {"the same for не-", {"неновый", "неновая", "неновое", "неновые", "ненового", "неновы"}},
        {"[нв]ый again", {"красный", "красная", "красное", "красные", "красного", "красны"}},
        {"л is not in [нв]", {"тёплый", "тёплая", "тёплое", "тёплые", "тёплого"}},
        {"strip of four letters, and '.'", {"писать", "пишу", "пишешь", "писал", "писала"}},
        {"no flags", {"и"}},
    };
    for (std::size_t k = 0; k < words.size(); ++k) {
        SCOPED_TRACE(cases[k].why);
        // Expansion keeps the spelling of the dictionary, so the expected forms still have the
        // capital of Новый and the ё of тёплый; folding is a later step of the builder.
        EXPECT_EQ(utf8_set(hun_expand(aff, words[k])), cases[k].forms);
    }
}

// Each text breaks one rule of the reader, and only a part of the message is compared, so the
// wording around it may change.
TEST(HunAffTest, RefusesWhatItCannotExpand) {
    TempDir dir;
    struct Case {
        const char* aff;
        const char* fault;
    } cases[] = {
        {"SET KOI8-R\n", "only UTF-8"},
        {"PFX A Y 1\nPFX A 0 не .\n", "prefix rules"},
        {"SFX A Y 1\nSFX A 0 ы/B .\n", "continuation classes"},
        {"SFX A Y 2\nSFX A 0 ы .\n", "fewer rules"},
        {"SFX A Y 1\nSFX A 0 \xEB .\n", ":2: malformed UTF-8"},  // CP1251 in place of UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aff);
        test::write_file(dir.file("x.aff"), c.aff);
        HunAffix aff;
        EXPECT_NE(hun_read_aff(dir.file("x.aff"), aff).find(c.fault), std::string::npos);
    }
    test::write_file(dir.file("x.dic"), "2\nстол/A\n\xF1\xF2\xEE\xEB\n");
    std::vector<HunWord> words;
    EXPECT_EQ(hun_read_dic(dir.file("x.dic"), words), dir.file("x.dic") + ":3: malformed UTF-8");
}

// Case and ё are folded away and the hyphen stays. A word in Latin letters gives an empty string,
// which callers have to read as having no normal form.
TEST(BldLexTest, FoldsToTheNormalForm) {
    EXPECT_EQ(bld_fold("Ёлка"), W("елка"));
    EXPECT_EQ(bld_fold("ТЁПЛЫЙ"), W("теплый"));
    EXPECT_EQ(bld_fold("по-русски"), W("по-русски"));
    EXPECT_EQ(bld_fold("word"), "");
}

// A "cB" list in msgpack: header map, then one array of fixstr words per bucket.
std::string wf_list(const std::vector<std::vector<std::string>>& buckets,
                    const std::string& format = "cB") {
    // The length sits in the low five bits of the lead byte, so a word may have at most 31 bytes.
    // Cyrillic letters take two each: по-русски is 8 * 2 + 1 = 17 bytes, lead byte 0xB1.
    auto fixstr = [](const std::string& w) {
        return std::string(1, static_cast<char>(0xA0 + w.size())) + w;
    };
    // 0xDC opens an array with a 16-bit big-endian length. The high byte is fixed at 0 and the
    // header map counts as an element, so at most 254 buckets fit.
    std::string s = "\xDC";
    s.push_back(0);
    s.push_back(static_cast<char>(buckets.size() + 1));
    s += "\x82" + fixstr("format") + fixstr(format) + fixstr("version") + "\x01";
    for (const auto& b : buckets) {
        // The count of words shares a byte with the type mark, which limits a bucket to 15 words.
        s.push_back(static_cast<char>(0x90 + b.size()));
        for (const auto& w : b) s += fixstr(w);
    }
    return s;
}

TEST(BldWordfreqTest, DecodesTheBuckets) {
    std::vector<std::vector<std::string>> got;
    ASSERT_EQ(bld_wf_decode(wf_list({{"в", "и"}, {}, {"ёлка"}}), got), "");
    // Three buckets give four slots: the header keeps slot 0, empty, so the index of a bucket is
    // the number that bld_wf_value takes, starting at 1.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(got[0].empty());
    EXPECT_EQ(got[1], (std::vector<std::string>{"в", "и"}));
    EXPECT_TRUE(got[2].empty());
    EXPECT_EQ(got[3], (std::vector<std::string>{"ёлка"}));
}

TEST(BldWordfreqTest, RefusesWhatItCannotRead) {
    std::string good = wf_list({{"да"}});
    // Some byte strings are split after a hex escape because the next letter, f or c, is itself a
    // hex digit and would be read as part of the escape.
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"not an array",
         "\xA2"
         "да",
         "not a msgpack array"},
        {"another format", wf_list({{"да"}}, "cA"), "only \"cB\""},
        {"cut inside a word", good.substr(0, good.size() - 1), "ends early"},
        {"bytes after the list", good + "\x01", "bytes after"},
        {"a bucket that is a string",
         "\x92\x81\xA6"
         "format\xA2"
         "cB\xA1x",
         "not an array"},
        {"a word that is a number",
         "\x92\x81\xA6"
         "format\xA2"
         "cB\x91\x05",
         "not a string"},
        {"a word in CP1251", wf_list({{"\xE4\xE0"}}), "malformed UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::string>> got;
        EXPECT_NE(bld_wf_decode(c.bytes, got).find(c.fault), std::string::npos);
    }
}

// Bucket k stands for BLD_FREQ_SCALE * 10^(-(k - 1) / 100), rounded to a whole number. Bucket 801
// is eight decades below the scale of 10^12, hence 10000.
TEST(BldWordfreqTest, BucketsAreHundredthsOfADecade) {
    EXPECT_EQ(bld_wf_value(1), BLD_FREQ_SCALE);
    EXPECT_EQ(bld_wf_value(101), BLD_FREQ_SCALE / 10);
    EXPECT_EQ(bld_wf_value(801), 10000);
    EXPECT_EQ(bld_wf_value(2), 977237220956);  // 10^(12 - 0.01)
}

TEST(BldWordfreqTest, ReadsTheCompressedListInNormalForm) {
    TempDir dir;
    std::string list = wf_list({{"Ёлка"}, {"елка", "word", "по-русски"}});
    gzFile gz = gzopen(dir.file("l.msgpack.gz").c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, list.data(), static_cast<unsigned>(list.size()));
    // Closing writes out what zlib still buffers and the gzip trailer, so it has to come before
    // the list is read back.
    gzclose(gz);
    std::unordered_map<std::string, long long> freq;
    ASSERT_EQ(bld_read_wordfreq(dir.file("l.msgpack.gz"), freq), "");
    EXPECT_EQ(freq.size(), 2u);  // word has no normal form
    // Ёлка in bucket 1 and елка in bucket 2 fold to one key, and their values are added rather
    // than the later one replacing the earlier.
    EXPECT_EQ(freq[W("елка")], bld_wf_value(1) + bld_wf_value(2));
    EXPECT_EQ(freq[W("по-русски")], bld_wf_value(2));

    // Twenty bytes keep the gzip header but lose the end of the stream, so the file opens and the
    // fault has to be noticed while reading.
    test::write_file(dir.file("cut.gz"), test::read_file(dir.file("l.msgpack.gz")).substr(0, 20));
    EXPECT_NE(bld_read_wordfreq(dir.file("cut.gz"), freq), "");
    EXPECT_NE(bld_read_wordfreq(dir.file("none.gz"), freq).find("cannot open"), std::string::npos);
}

TEST(BldLexTest, WeighsGeneralSixTimesTheTechnicalCounts) {
    Fixture fx;
    BldLexicon lex;
    ASSERT_EQ(bld_read_lexicon(fx.aff, fx.dic, lex), "");
    // Counts become shares of BLD_FREQ_SCALE: 3 of 4 occurrences give three quarters of it. This
    // brings raw counts to the same scale as the general frequencies before the two are mixed.
    auto tech = bld_shares({{W("стол"), 3}, {W("столу"), 1}});
    EXPECT_EQ(tech[W("стол")], 3 * BLD_FREQ_SCALE / 4);
    std::unordered_map<std::string, long long> general = {
        {W("стол"), 700}, {W("конь"), 70}, {W("кот"), 5}};  // кот is no form of the lexicon
    bld_weigh(lex, general, tech);
    // The weight is (6 * general + technical) / 7 in whole numbers. A form missing from one source
    // counts as 0 there: конь has no technical share, so 6 * 70 / 7 = 60.
    EXPECT_EQ(lex.use[W("стол")], (6 * 700 + 3 * BLD_FREQ_SCALE / 4) / 7);
    EXPECT_EQ(lex.use[W("столу")], BLD_FREQ_SCALE / 4 / 7);
    EXPECT_EQ(lex.use[W("конь")], 60);
    EXPECT_EQ(lex.general.size(), 2u);
    // The check uses count because operator[] would itself create the key it looks for.
    EXPECT_EQ(lex.use.count(W("кот")), 0u);
    auto stol = std::find_if(lex.entries.begin(), lex.entries.end(),
                             [](const BldEntry& e) { return e.root == W("стол"); });
    ASSERT_NE(stol, lex.entries.end());
    // An entry weighs as much as its forms together; of the forms of стол only these two occur in
    // either source.
    EXPECT_EQ(stol->use, lex.use[W("стол")] + lex.use[W("столу")]);
}

// The fixture built into a directory, as the real lexicon is.
class BldPipelineTest : public testing::Test {
  protected:
    // The order is fixed, since each step works on the result of the one before. Empty maps give
    // no form a frequency, yet all entries are still expected in the plan.
    void SetUp() override {
        ASSERT_EQ(bld_read_lexicon(fx_.aff, fx_.dic, lex_), "");
        bld_weigh(lex_, {}, {});
        ASSERT_EQ(bld_plan(lex_, plan_), "");
        ASSERT_EQ(bld_write(plan_, out_.path() + "/"), "");
    }
    // The builder calls take the directory as a prefix, so the slash has to be there; tests append
    // bare file names to it.
    std::string dir() const { return out_.path() + "/"; }

    Fixture fx_;
    TempDir out_;
    BldLexicon lex_;
    BldPlan plan_;
};

TEST_F(BldPipelineTest, EveryEntryIsInAndExact) {
    EXPECT_EQ(plan_.included_entries.size(), lex_.entries.size());
    EXPECT_EQ(plan_.report.included_raw, 8);
    EXPECT_EQ(plan_.report.folded_ne, 1);  // неновый rides on новый
    BldCheck chk;
    ASSERT_EQ(bld_verify(dir(), &lex_, &plan_.included_entries, chk), "");
    EXPECT_EQ(chk.outside, 0);
    EXPECT_GT(chk.accepted, 0);
    EXPECT_EQ(chk.missed, 0);
    // The expansions have 4 + 4 + 6 + 6 + 6 + 5 + 5 + 1 = 37 forms; without и that leaves 36. The
    // forms of неновый are counted although the entry is folded.
    EXPECT_EQ(chk.forms, 36);  // и has one letter: accepted anyway
}

// Plans and writes the same lexicon a second time elsewhere. Output that varied between runs, by a
// time stamp or an unstable order, would fail here.
TEST_F(BldPipelineTest, RebuildIsByteIdentical) {
    TempDir again;
    BldPlan plan;
    ASSERT_EQ(bld_plan(lex_, plan), "");
    ASSERT_EQ(bld_write(plan, again.path() + "/"), "");
    for (const char* f : {"sver5.dic", "sver5.eee", "main3.dic", "main3.tbl"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(test::read_file(dir() + f), test::read_file(again.file(f)));
    }
}

TEST_F(BldPipelineTest, HeadersMarkAModifiedVersion) {
    for (const char* f : {"sver5.dic", "sver5.eee", "main3.tbl"}) {
        SCOPED_TRACE(f);
        // In the stem and ending files the counts begin at offset 320, as sch_sections reads them,
        // so both words must stand in the text ahead of them.
        std::string head = test::read_file(dir() + f).substr(0, 320);
        EXPECT_NE(head.find("modified"), std::string::npos);
        EXPECT_NE(head.find("Lebedev"), std::string::npos);
    }
}

TEST_F(BldPipelineTest, AlarmsCountOnlyFormsOfTheLexicon) {
    TempDir t;
    test::write_file(t.file("text.txt"), "Стол, столы и Новый мир; писал по-новому.");
    BldAlarms a;
    ASSERT_EQ(bld_measure(dir(), lex_, t.file("text.txt"), a), "");
    EXPECT_EQ(a.tokens, 8);  // стол столы и новый мир писал по новому
    // Class A of the fixture has no plural, so столы is outside the lexicon, and class B has no
    // ending ому, so новому is too. Such tokens are not counted as rejected.
    EXPECT_EQ(a.in_lexicon, 4);  // стол и новый писал
    EXPECT_EQ(a.rejected, 0);
}

TEST_F(BldPipelineTest, EstimateWeighsWhatTheFilesReject) {
    // Files built without писать, judged against the whole lexicon.
    Fixture part;
    std::string dic = FIXTURE_DIC;
    const std::string gone = "писать/C\n";
    // The count line still says 8 while seven entries remain, and the reader is expected to accept
    // that.
    dic.replace(dic.find(gone), gone.size(), "");
    test::write_file(part.dic, dic);
    BldLexicon small;
    BldPlan plan;
    TempDir out;
    ASSERT_EQ(bld_read_lexicon(part.aff, part.dic, small), "");
    bld_weigh(small, {}, {});
    ASSERT_EQ(bld_plan(small, plan), "");
    ASSERT_EQ(bld_write(plan, out.path() + "/"), "");
    // Weighs the whole lexicon anew, replacing the empty weights of SetUp, so that the estimate
    // has something to add up.
    bld_weigh(lex_, {{W("стол"), 600}, {W("пишу"), 300}, {W("писал"), 100}, {W("и"), 50}}, {});
    BldEstimate e;
    ASSERT_EQ(bld_estimate(out.path() + "/", lex_, e), "");
    // The mass is the plain sum 600 + 300 + 100 + 50, without the factor of six sevenths. Пишу and
    // писал come only from the missing entry, so 300 + 100 is rejected.
    EXPECT_EQ(e.mass, 1050);
    EXPECT_EQ(e.rejected, 400);
    EXPECT_EQ(e.rejected_forms, 2);
    ASSERT_EQ(e.top.size(), 2u);
    // The list of rejected forms starts with the heaviest.
    EXPECT_EQ(e.top[0], (std::pair<long long, std::string>{300, "пишу"}));
    BldEstimate whole;
    ASSERT_EQ(bld_estimate(dir(), lex_, whole), "");
    EXPECT_EQ(whole.rejected, 0);
}

TEST_F(BldPipelineTest, CountsTheCapitalisedEntries) {
    EXPECT_EQ(plan_.report.capitalised, 1);  // Новый
    EXPECT_EQ(plan_.report.included_capitalised, 1);
}

// Offsets of the sections of a stem or ending file.
struct SchSections {
    std::size_t lens, links;
};
// Both counts are little-endian 32-bit numbers: n entries at 320, d bytes of data at 324. The data
// starts at 340, followed by four bytes per entry, one length byte per entry, then the links. With
// n = 3 and d = 10 the lengths start at 362 and the links at 365.
SchSections sch_sections(const std::string& s) {
    auto get = [&](std::size_t at) { return static_cast<std::size_t>(le_i32(s, at)); };
    std::size_t n = get(320), d = get(324);
    return {340 + d + 4 * n, 340 + d + 5 * n};
}

TEST_F(BldPipelineTest, VerifyFindsEveryDamage) {
    struct Case {
        const char* what;
        const char* file;
        // A plain function pointer is enough because the lambdas capture nothing. Null means that
        // the file is removed instead of changed.
        void (*damage)(std::string&);
        const char* fault;
    } cases[] = {
        {"short stem file", "sver5.dic", [](std::string& s) { s.pop_back(); }, "size"},
        {"length byte", "sver5.dic", [](std::string& s) { ++s[sch_sections(s).lens + 1]; },
         "length byte"},
        {"prefix link", "sver5.dic",
         [](std::string& s) {
             // A link takes two bytes, so offsets 2 and 3 are the link of entry 1; both are
             // cleared to make it zero.
             s[sch_sections(s).links + 2] = 0;
             s[sch_sections(s).links + 3] = 0;
         },
         "prefix link"},
        {"ending entry 0", "sver5.eee", [](std::string& s) { s[340 + 1] = 3; }, "entry 0"},
        {"class list not ended", "sver5.eee",
         [](std::string& s) { std::replace(s.begin() + 340, s.end(), '\xff', '\x05'); },
         "class list"},
        {"a class the stem does not take", "sver5.dic",
         [](std::string& s) {
             // the first stem that has exactly one class gets another one
             for (std::size_t at = 340;; ++at)
                 if (s[at] == 0 && s[at + 2] == '\xff' && s[at + 1] != 0) {
                     // Class 1 becomes 2 and every other class becomes 1, so the value always
                     // changes and never becomes 0. The list keeps its length and end mark, which
                     // leaves the comparison with the lexicon to find the damage.
                     s[at + 1] = static_cast<char>(s[at + 1] == 1 ? 2 : 1);
                     break;
                 }
         },
         "not forms of the lexicon"},
        {"cluster not ended", "main3.dic",
         [](std::string& s) { std::replace(s.begin(), s.end(), '\xf6', '\x01'); }, "main3.dic"},
        {"key block size", "main3.tbl",
         [](std::string& s) {
             s[s.size() - 1] = 'x';
             s.push_back('y');
         },
         "main3.tbl"},
        {"no personal dictionary", "pers.dic", nullptr, "pers.dic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir bad;
        // Every case starts from a complete fresh copy, so damage from one case cannot hide or
        // cause the fault of the next.
        for (const char* f : {"sver5.dic", "sver5.eee", "main3.dic", "main3.tbl", "pers.dic"})
            test::write_file(bad.file(f), test::read_file(dir() + f));
        if (c.damage) {
            std::string s = test::read_file(bad.file(c.file));
            c.damage(s);
            test::write_file(bad.file(c.file), s);
        } else {
            std::filesystem::remove(bad.file(c.file));
        }
        BldCheck chk;
        // The lexicon and entries are those with which EveryEntryIsInAndExact passes, so a fault
        // reported here comes from the damage alone.
        std::string f = bld_verify(bad.path() + "/", &lex_, &plan_.included_entries, chk);
        EXPECT_NE(f.find(c.fault), std::string::npos) << f;
    }
}

TEST_F(BldPipelineTest, FrequencyTableHoldsFormsOfTheLexicon) {
    // bld_write leaves no frequency table behind, and its absence is no fault: the check succeeds
    // and only leaves present false.
    BldFrqCheck none;
    ASSERT_EQ(bld_verify_frq(dir(), &lex_, none), "");
    EXPECT_FALSE(none.present);
    // кот is no form of the lexicon: the builder's choice never holds it.
    bld_weigh(lex_,
              {{W("стол"), BLD_FREQ_SCALE / 1000},
               {W("конь"), BLD_FREQ_SCALE / 100000},
               {W("кот"), BLD_FREQ_SCALE / 1000}},
              {});
    auto forms = frq_select(lex_.general, 1 << 20, nullptr);
    ASSERT_EQ(forms.size(), 2u);
    ASSERT_EQ(frq_write(dir() + "sver5.frq", forms, nullptr), "");
    BldFrqCheck chk;
    ASSERT_EQ(bld_verify_frq(dir(), &lex_, chk), "");
    EXPECT_TRUE(chk.present);
    EXPECT_EQ(chk.forms, 2);
    EXPECT_EQ(chk.accepted, 2);
    // The stored value has ten steps to a decade. Shares of 10^-3 and 10^-5 give 60 and 40, which
    // fits 10 * log10(share * 10^9).
    EXPECT_EQ(chk.lowest, 40);
    EXPECT_EQ(chk.highest, 60);

    // Adding кот after the selection goes round the filter of bld_weigh. The file is well formed,
    // so only the comparison with the lexicon can object.
    forms.push_back({W("кот"), 60});
    ASSERT_EQ(frq_write(dir() + "sver5.frq", forms, nullptr), "");
    BldFrqCheck outside;
    EXPECT_NE(bld_verify_frq(dir(), &lex_, outside).find("outside the lexicon"), std::string::npos);
    // The counter is filled in even though the call returns a fault.
    EXPECT_EQ(outside.outside, 1);
    // Without a lexicon only the structure is checked.
    BldFrqCheck bare;
    EXPECT_EQ(bld_verify_frq(dir(), nullptr, bare), "");

    std::string image = test::read_file(dir() + "sver5.frq");
    image[0] = 'X';
    test::write_file(dir() + "sver5.frq", image);
    // The capture keeps messages about the damaged file out of the test log. GetCapturedStderr
    // also ends the redirection, so it has to be called even though its text is dropped.
    testing::internal::CaptureStderr();
    BldFrqCheck damaged;
    std::string f = bld_verify_frq(dir(), &lex_, damaged);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(f.find("refused"), std::string::npos) << f;
}

// Real words through the shipped dictionaries.
using ShippedDictTest = test::ShippedDicts;

// WORD_SCH gives 0 for a word it recognises and 1 for one it refuses. The refused words are near
// misses, built from real stems with a wrong ending, stem or prefix.
TEST_F(ShippedDictTest, RecognisesRealWords) {
    struct Case {
        const char* what;
        const char* word;
        int want;
    } cases[] = {
        {"noun", "стол", 0},
        {"noun", "столами", 0},
        {"adjective", "красивый", 0},
        {"short form", "красива", 0},
        {"short form", "красивы", 0},
        {"verb with alternation", "писать", 0},
        {"verb with alternation", "пишу", 0},
        {"verb with alternation", "пишешь", 0},
        {"verb with alternation", "писал", 0},
        {"participle on its verb's stem", "читающий", 0},
        {"participle on its verb's stem", "читающими", 0},
        {"не- word folded into its base", "нехороший", 0},
        {"не- word folded into its base", "нехорошими", 0},
        {"large dictionary only", "синхрофазотрон", 0},
        {"ordinary text", "московский", 0},
        {"ordinary text", "федерального", 0},
        {"ordinary text", "прокуратура", 0},
        {"ordinary text", "модернизации", 0},
        {"ordinary text", "менеджмент", 0},
        {"ordinary text", "комбинат", 0},
        {"ordinary text", "электроснабжения", 0},
        {"ordinary text", "поздравить", 0},
        {"ordinary text", "захотелось", 0},
        {"ordinary text", "непросто", 0},
        {"ordinary text", "мультфильмы", 0},
        {"name, in lower case as the word test folds it", "польши", 0},
        {"name, in lower case as the word test folds it", "дмитрий", 0},
        {"name, in lower case as the word test folds it", "юрия", 0},
        {"name, in lower case as the word test folds it", "пушкин", 0},
        {"not a form", "столаи", 1},
        {"not a form", "пишать", 1},
        {"не before a noun", "нестол", 1},
        {"not a form",
         "красивый"
         "й",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.word);
        EXPECT_EQ(WORD_SCH(U(W(c.word))), c.want);
    }
}

// With neither lexicon nor entries the check covers the files by themselves. The two lower bounds
// catch a build that is well formed but far too small.
TEST(ShippedDictStructureTest, VerifyPassesOnTheShippedFiles) {
    BldCheck chk;
    ASSERT_EQ(bld_verify(std::string(SVER_BINARY_DIR) + "/", nullptr, nullptr, chk), "");
    EXPECT_GT(chk.mem_stems, 11000);
    EXPECT_GT(chk.disk_stems, 40000);
}

TEST_F(ShippedDictTest, SomeWordsAreOnlyInTheLargeDictionary) {
    for (const char* w : {"синхрофазотрон", "синхрофазотронами"}) {
        SCOPED_TRACE(w);
        // Mode 3 leaves the large dictionary out and mode 7 includes it, so the same word has to
        // change from refused to recognised.
        DIC_MODE = 3;
        EXPECT_EQ(WORD_SCH(U(W(w))), 1);
        DIC_MODE = 7;
        EXPECT_EQ(WORD_SCH(U(W(w))), 0);
    }
    // Shows that mode 3 still recognises ordinary words, so the refusals above are not those of an
    // empty dictionary. TearDown sets the mode back to 7 for the next test.
    DIC_MODE = 3;
    EXPECT_EQ(WORD_SCH(U(W("стол"))), 0);
}

}  // namespace
}  // namespace sver

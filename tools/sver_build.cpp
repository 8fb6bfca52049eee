// SPDX-License-Identifier: MIT
// Builds the four dictionary files from a hunspell lexicon, and verifies
// built files.
//   sver_build build --aff A --dic D [--wordfreq W] [--freq F] --out DIR
//       W: wordfreq's list (large_ru.msgpack.gz), the evidence of ordinary
//       text; F: counts over technical documentation (ru_freq.tsv). With W,
//       also the word-frequency table "sver5.frq" of the lexicon's forms.
//   sver_build verify DIR --aff A --dic D
//   sver_build alarms DIR --aff A --dic D --text T   words of T that the
//                                                    lexicon has and DIR rejects
//   sver_build estimate DIR --aff A --dic D --wordfreq W
//       the share of general text, by the list, that DIR rejects
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "tools/lib/bld_lex.h"
#include "tools/lib/bld_plan.h"
#include "tools/lib/bld_verify.h"
#include "tools/lib/bld_wordfreq.h"
#include "tools/lib/frq_writer.h"

using namespace sver;

namespace {

// Command-line driver that takes a lexicon to dictionary files and measures or checks the result.
// A build runs as one chain over a shared lexicon object: read, weigh by the evidence, plan,
// write, then check what was written. The other commands start from an existing directory and run
// the part of that chain they need. Each step returns "" or a fault text, and the first fault ends
// the run with status 1, while a wrong call gives status 2.
std::string arg(int argc, char** argv, const std::string& name) {
    // The scan starts after the command word and takes the first match. An option that stands last
    // has no value and counts as absent, the same "" that the callers test for.
    for (int k = 2; k + 1 < argc; ++k)
        if (argv[k] == name) return argv[k + 1];
    return "";
}

// A step that failed: what went wrong, on stderr; status 1.
int fail(const std::string& why) {
    std::fprintf(stderr, "sver_build: %s\n", why.c_str());
    return 1;
}

// An empty name stays empty, so that main can still see a missing --out; with a slash added it
// would become the root directory.
std::string dir_of(std::string d) {
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

// The frequency table, loaded, takes at most this much memory (its file
// somewhat less); the rarest forms are left out first.
constexpr long BLD_FRQ_MAX_BYTES = 1500000;

// The forms of the lexicon that the general-language list has, with their
// Zipf values, into dir's "sver5.frq".
std::string write_frq(const BldLexicon& lex, const std::string& dir) {
    FrqStats st;
    std::vector<FrqForm> forms = frq_select(lex.general, BLD_FRQ_MAX_BYTES, &st);
    // Copied before `st` goes on to frq_write, so the line printed below shows the selection's own
    // figures whatever the writer stores there.
    const long candidates = st.candidates;
    const int cut = st.cut;
    if (auto f = frq_write(dir + "sver5.frq", std::move(forms), &st); !f.empty())
        return "sver5.frq: " + f;
    // The cut is held in tenths of a Zipf unit: 23 is printed as 2.3.
    std::printf(
        "frequency table: %ld forms of %ld with Zipf 1.0 or more (kept from Zipf %d.%d up), "
        "%ld blocks, %ld bytes, %ld loaded\n",
        st.forms, candidates, cut / 10, cut % 10, st.blocks, st.bytes, st.memory);
    return "";
}

// Prints the figures the plan has gathered and tests none of them. The limits shown are literals
// of this function, so a changed capacity has to be changed here too.
void report(const BldPlan& p) {
    const auto& r = p.report;
    std::printf(
        "lexicon: %ld entries, %ld forms; %ld distinct paradigms in normal form with %ld forms\n",
        r.raw_entries, r.raw_forms, r.entries, r.forms);
    std::printf(
        "entries included: %ld of %ld (left out %ld; entries of one-letter forms count as "
        "included); paradigms %ld of %ld, %ld of them folded as не- words, "
        "%ld on a shared stem\n",
        r.included_raw, r.raw_entries, r.raw_entries - r.included_raw, r.included_entries,
        r.entries, r.folded_ne, r.derived);
    std::printf("capitalised entries (names) included: %ld of %ld\n", r.included_capitalised,
                r.capitalised);
    std::printf("stems in memory: %d of %d\n", r.mem_stems, 11670);
    std::printf("stems on disk: %d\n", r.disk_stems);
    std::printf("endings: %d of %d\n", r.endings, 1580);
    std::printf("classes used: %d zero-ending of 12, %d other NeClass of 91, %d other of 152\n",
                r.codes_zero, r.codes_ne, r.codes_plain);
    std::printf("pool: %ld of %d bytes (stems %ld, endings %ld)\n", r.pool_bytes, 154500,
                r.mem_stem_bytes, r.end_bytes);
    std::printf("clusters: %d of %d; key block: %d of %d bytes\n", r.cen.clusters, 188,
                r.cen.key_bytes, 1600);
    std::printf("longest word on disk: %d of 99; longest class list: %d of 59\n",
                r.cen.longest_word, r.longest_classes);
}

// Reads the evidence (either file may be missing) into the lexicon.
std::string weigh(BldLexicon& lex, const std::string& wordfreq_path, const std::string& freq_path) {
    // A path left empty leaves its map empty, and bld_weigh still runs, so a lexicon is weighed in
    // the same way with both lists, one or none.
    std::unordered_map<std::string, long long> general;
    if (!wordfreq_path.empty())
        if (auto f = bld_read_wordfreq(wordfreq_path, general); !f.empty()) return f;
    std::unordered_map<std::string, long> counts;
    if (!freq_path.empty())
        if (auto f = bld_read_freq(freq_path, counts); !f.empty()) return f;
    bld_weigh(lex, general, bld_shares(counts));
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    std::string cmd = argc > 1 ? argv[1] : "";
    auto t0 = std::chrono::steady_clock::now();
    if (cmd == "build") {
        std::string aff = arg(argc, argv, "--aff"), dic = arg(argc, argv, "--dic");
        std::string freq_path = arg(argc, argv, "--freq"), out = dir_of(arg(argc, argv, "--out"));
        std::string wordfreq_path = arg(argc, argv, "--wordfreq");
        // Tested before any file is read, so an incomplete call costs nothing and writes nothing.
        if (aff.empty() || dic.empty() || out.empty()) {
            std::fprintf(stderr, "sver_build build: --aff, --dic and --out are needed\n");
            return 2;
        }
        BldLexicon lex;
        if (auto f = bld_read_lexicon(aff, dic, lex); !f.empty()) return fail(f);
        // Weighing comes before planning because bld_plan gets nothing but the lexicon: the
        // evidence has to be in it by then.
        if (auto f = weigh(lex, wordfreq_path, freq_path); !f.empty()) return fail(f);
        BldPlan plan;
        if (auto f = bld_plan(lex, plan); !f.empty()) return fail(f);
        if (auto f = bld_write(plan, out); !f.empty()) return fail(f);
        report(plan);
        if (!wordfreq_path.empty())
            if (auto f = write_frq(lex, out); !f.empty()) return fail(f);
        BldCheck chk;
        // The check works on the output directory, against both the lexicon and the entries the
        // plan included. On a fault main ends with status 1 and does not remove what was written.
        if (auto f = bld_verify(out, &lex, &plan.included_entries, chk); !f.empty()) {
            std::fprintf(stderr, "sver_build: the files fail their check: %s\n", f.c_str());
            return 1;
        }
        bld_print_check(chk);
        BldFrqCheck fchk;
        // This check runs with or without --wordfreq, although the table is written only with it.
        if (auto f = bld_verify_frq(out, &lex, fchk); !f.empty()) {
            std::fprintf(stderr, "sver_build: the files fail their check: %s\n", f.c_str());
            return 1;
        }
        bld_print_frq_check(fchk);
        // The estimate needs the general-language list, which weigh has put to the lexicon above;
        // without the option it is skipped and the build still succeeds.
        if (!wordfreq_path.empty()) {
            BldEstimate e;
            if (auto f = bld_estimate(out, lex, e); !f.empty()) return fail(f);
            bld_print_estimate(e, 30);
        }
    } else if (cmd == "verify" && argc >= 3) {
        std::string dir = dir_of(argv[2]);
        std::string aff = arg(argc, argv, "--aff"), dic = arg(argc, argv, "--dic");
        BldLexicon lex;
        // With neither option the lexicon is not read, and both checks below get a null pointer in
        // its place, so the files are checked without one.
        if (!aff.empty() || !dic.empty()) {
            if (auto f = bld_read_lexicon(aff, dic, lex); !f.empty()) return fail(f);
        }
        BldCheck chk;
        // The list of included entries exists only in a plan, and no plan is made here, hence the
        // second null.
        if (auto f = bld_verify(dir, aff.empty() ? nullptr : &lex, nullptr, chk); !f.empty())
            return fail(f);
        bld_print_check(chk);
        BldFrqCheck fchk;
        if (auto f = bld_verify_frq(dir, aff.empty() ? nullptr : &lex, fchk); !f.empty())
            return fail(f);
        bld_print_frq_check(fchk);
    } else if (cmd == "alarms" && argc >= 3) {
        std::string dir = dir_of(argv[2]);
        BldLexicon lex;
        if (auto f = bld_read_lexicon(arg(argc, argv, "--aff"), arg(argc, argv, "--dic"), lex);
            !f.empty())
            return fail(f);
        BldAlarms a;
        if (auto f = bld_measure(dir, lex, arg(argc, argv, "--text"), a); !f.empty())
            return fail(f);
        // The share is taken of the words the lexicon has, not of all words: 5 rejected of 2000
        // gives 0.250 %. A text with no such word prints 0 and avoids a division by zero.
        std::printf("words: %ld; forms of the lexicon: %ld; of them rejected: %ld (%.3f %%)\n",
                    a.tokens, a.in_lexicon, a.rejected,
                    a.in_lexicon ? 100.0 * static_cast<double>(a.rejected) /
                                       static_cast<double>(a.in_lexicon)
                                 : 0.0);
        // At most 30 of the rejected words are listed, fewer when `top` is shorter.
        for (std::size_t k = 0; k < a.top.size() && k < 30; ++k)
            std::printf("  %ld %s\n", a.top[k].first, a.top[k].second.c_str());
    } else if (cmd == "estimate" && argc >= 3) {
        std::string dir = dir_of(argv[2]);
        BldLexicon lex;
        if (auto f = bld_read_lexicon(arg(argc, argv, "--aff"), arg(argc, argv, "--dic"), lex);
            !f.empty())
            return fail(f);
        std::string wordfreq_path = arg(argc, argv, "--wordfreq");
        if (wordfreq_path.empty()) {
            std::fprintf(stderr, "sver_build estimate: --wordfreq is needed\n");
            return 2;
        }
        BldEstimate e;
        // One condition runs two steps: when weigh returns "", the right side stores the result of
        // bld_estimate in the same `f`, so a fault of either reaches fail. The order matters, as
        // the estimate is made on the weighed lexicon. The empty second path means that no
        // technical counts are used.
        if (auto f = weigh(lex, wordfreq_path, "");
            !f.empty() || !(f = bld_estimate(dir, lex, e)).empty())
            return fail(f);
        bld_print_estimate(e, 30);
    } else {
        // Reached with no command, an unknown one, or verify, alarms or estimate without a
        // directory.
        std::fprintf(
            stderr,
            "usage: sver_build build --aff FILE.aff --dic FILE.dic [--wordfreq LIST.msgpack.gz]\n"
            "                        [--freq FREQ.tsv] --out DIR\n"
            "       sver_build verify DIR [--aff FILE.aff --dic FILE.dic]\n"
            "       sver_build alarms DIR --aff FILE.aff --dic FILE.dic --text TEXT\n"
            "       sver_build estimate DIR --aff FILE.aff --dic FILE.dic --wordfreq LIST\n");
        return 2;
    }
    // The time covers the whole command and is printed on success only, since the failing paths
    // return earlier. The steady clock keeps it unaffected by changes of the system time.
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    std::printf("time: %.1f s\n", static_cast<double>(ms) / 1000.0);
    return 0;
}

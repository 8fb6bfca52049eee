// SPDX-License-Identifier: MIT
// Checks of built dictionary files.
#include "tools/lib/bld_verify.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "base/cp866.h"
#include "base/res.h"
#include "dict/frq.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "tools/lib/bld_wordfreq.h"
#include "tools/lib/freq.h"
#include "tools/lib/frq_writer.h"

namespace sver {

// Checks built dictionary files in stages: structure, then the strings the tables accept against
// the lexicon, then the program's own loader and word test run over the lexicon's forms or a text.
// Loading goes through the process-wide RESDIR and the working directory, which are swapped for
// the run and put back afterwards, so two checks cannot run at once in one process. Faults come
// back as a message and "" means none, while counts and examples are added to the caller's result
// struct, which has to start fresh.
std::string bld_read_table(const std::string& path, bool endings, std::vector<SchEntry>& out) {
    long bytes = 0;
    // This has to come first: it supplies bytes, and the loop below uses the results of find
    // without testing for npos, so each record must already be known to be complete.
    if (auto f = sch_check_table(path, endings ? SchTable::endings : SchTable::stems, bytes);
        !f.empty())
        return f;
    std::ifstream in(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = SCH_HEADER_SIZE + 20, end = at + static_cast<std::size_t>(bytes);
    out.clear();
    while (at < end) {
        // A record is text, a zero byte, class codes, SCH_CLASS_END. With at = 100, a text of
        // three bytes and two codes, nul is 103, stop is 106 and the next record starts at 107.
        std::size_t nul = s.find('\0', at);
        std::size_t stop = s.find(static_cast<char>(SCH_CLASS_END), nul + 1);
        SchEntry e{s.substr(at, nul - at),
                   std::vector<unsigned char>(s.begin() + static_cast<long>(nul) + 1,
                                              s.begin() + static_cast<long>(stop))};
        // Endings lie back to front in their table; turned round here, they can simply be appended
        // to a stem.
        if (endings) std::reverse(e.text.begin(), e.text.end());
        out.push_back(std::move(e));
        at = stop + 1;
    }
    return "";
}

namespace {

const std::string BLD_V_NE = cp866("не").c_str();

// Loads the files of dir as the program loads them and runs f() while they
// are loaded. "" or what went wrong; f runs only when INIT_SCH succeeds.
template <typename F>
std::string bld_with_files(const std::string& dir, F f) {
    std::string old_res = RESDIR;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return "cannot read the current directory";
    // Once the directory is entered, "./" is enough for RESDIR, so a long dir is not cut to the
    // buffer's size. Relative paths mean something else while f runs, so callers open their other
    // files beforehand.
    if (chdir(dir.c_str()) != 0) return dir + ": cannot enter";
    std::snprintf(RESDIR, sizeof RESDIR, "%s", "./");
    int init = INIT_SCH();
    if (init == 0) f();
    // The release calls also run after a failed INIT_SCH, and RESDIR and the directory are
    // restored before its code is reported, so a failure leaves the caller's surroundings as they
    // were.
    CLOSE_SCH();
    sch_w_release();
    std::snprintf(RESDIR, sizeof RESDIR, "%s", old_res.c_str());
    if (chdir(cwd) != 0) return "cannot return to " + std::string(cwd);
    if (init != 0) return "INIT_SCH gives " + std::to_string(init);
    return "";
}

// WORD_SCH answers 0 for a known word. It needs the loaded tables, so this is called only from
// functions passed to bld_with_files.
bool bld_recognised(const std::string& w) {
    return WORD_SCH(reinterpret_cast<const unsigned char*>(w.c_str())) == 0;
}

// Every string the tables accept, offered to `f` (the не- forms too).
template <typename F>
void bld_each_accepted(const std::vector<SchEntry>& stems,
                       const std::vector<std::vector<std::string>>& by_code, F f) {
    // Nothing is remembered between calls of f: a string reached through two stems or two codes is
    // offered twice, so a count made in f is of derivations, not of distinct strings.
    for (const auto& s : stems)
        for (unsigned char c : s.classes) {
            // The two properties of a code are independent. A code with both and two listed
            // endings gives six calls of f: the bare stem and two endings, each with and without
            // the prefix.
            bool ne = sch_is_ne_class(c);
            if (sch_is_zero_class(c)) {
                f(s.text);
                if (ne) f(BLD_V_NE + s.text);
            }
            for (const auto& e : by_code[c]) {
                f(s.text + e);
                if (ne) f(BLD_V_NE + s.text + e);
            }
        }
}

}  // namespace

// Without lex only the structure is checked. Without included every lexicon entry is tested and
// misses are merely counted, since entries may have been left out on purpose; with it, a single
// missed form is a failure.
std::string bld_verify(const std::string& dir, const BldLexicon* lex,
                       const std::vector<int>* included, BldCheck& out) {
    std::string sd = dir + "sver5.dic", se = dir + "sver5.eee", cd = dir + "main3.dic",
                ct = dir + "main3.tbl";
    if (auto f = sch_check_pair(sd, se); !f.empty()) return f;
    std::vector<SchEntry> mem, ends, disk;
    if (auto f = bld_read_table(sd, false, mem); !f.empty()) return f;
    if (auto f = bld_read_table(se, true, ends); !f.empty()) return f;
    // Besides checking the large dictionary, this call fills disk with its stems, which the
    // language check below walks like those in memory.
    if (auto f = cen_check(cd, ct, &out.cen, &disk); !f.empty()) return f;
    out.mem_stems = static_cast<long>(mem.size());
    out.endings = static_cast<long>(ends.size());
    out.disk_stems = static_cast<long>(disk.size());
    {
        std::ifstream p(dir + "pers.dic");
        if (!p) return dir + "pers.dic: missing";
    }
    if (!lex) return "";

    // The language: no accepted string outside the lexicon's forms (words
    // of one character are accepted anyway, longer than 80 never).
    std::vector<std::vector<std::string>> by_code(255);
    // Turns the table round, from ending with its codes to code with its endings. The slots cover
    // codes 0 to 254.
    for (const auto& e : ends)
        for (unsigned char c : e.classes) by_code[c].push_back(e.text);
    out.language_checked = true;
    auto judge = [&](const std::string& w) {
        if (w.size() <= 1 || w.size() > BLD_MAX_FORM) return;
        ++out.accepted;
        if (!lex->language.count(w)) {
            ++out.outside;
            // Examples stop at ten, but counting goes on.
            if (out.outside_examples.size() < 10) out.outside_examples.push_back(cp866_to_utf8(w));
        }
    };
    bld_each_accepted(mem, by_code, judge);
    bld_each_accepted(disk, by_code, judge);

    // Recognition by the program's own loader and word test.
    auto fault = bld_with_files(dir, [&] {
        out.recognition_checked = true;
        auto test = [&](std::size_t i) {
            const auto& e = lex->entries[i];
            bool whole = true;
            for (const auto& f : e.forms) {
                ++out.forms;
                if (!bld_recognised(f)) {
                    whole = false;
                    ++out.missed;
                    if (out.missed_examples.size() < 10)
                        out.missed_examples.push_back(cp866_to_utf8(f));
                }
            }
            // An entry weighs e.raw, not one. With raw 3 and one of eight forms missed, forms
            // grows by 8, missed by 1, entries_tested by 3 and entries_whole by nothing.
            out.entries_tested += e.raw;
            if (whole) out.entries_whole += e.raw;
        };
        if (included)
            for (int i : *included) test(static_cast<std::size_t>(i));
        else
            for (std::size_t i = 0; i < lex->entries.size(); ++i) test(i);
    });
    if (!fault.empty()) return fault;
    // Judged only after the recognition run, so both sets of counts are filled even when the
    // language check has failed.
    if (out.outside > 0)
        return std::to_string(out.outside) +
               " accepted strings are not forms of the lexicon, e.g. " + out.outside_examples[0];
    if (included && out.missed > 0)
        return std::to_string(out.missed) + " forms of included entries are not recognised, e.g. " +
               out.missed_examples[0];
    return "";
}

// The first line says "sound" without consulting any result, so call this only when the structure
// stage has passed.
void bld_print_check(const BldCheck& c) {
    std::printf(
        "structure: sound (%ld memory stems, %ld endings, %ld disk stems in %d clusters, key block "
        "%d bytes)\n",
        c.mem_stems, c.endings, c.disk_stems, c.cen.clusters, c.cen.key_bytes);
    if (c.language_checked)
        std::printf("language: %ld accepted strings enumerated, %ld outside the lexicon's forms\n",
                    c.accepted, c.outside);
    if (c.recognition_checked)
        std::printf(
            "recognition: %ld forms tested, %ld not recognised; %ld of %ld entries recognised "
            "whole\n",
            c.forms, c.missed, c.entries_whole, c.entries_tested);
    if (c.recognition_checked && !c.missed_examples.empty()) {
        std::printf("  not recognised, e.g.:");
        for (const auto& w : c.missed_examples) std::printf(" %s", w.c_str());
        std::printf("\n");
    }
}

// The frequency table is optional: a missing file returns "" and leaves out.present false. A
// present one is read twice, by the program's loader and by frq_decode, and the two must agree on
// the number of forms and on each value.
std::string bld_verify_frq(const std::string& dir, const BldLexicon* lex, BldFrqCheck& out) {
    const std::string path = dir + "sver5.frq";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    out.present = true;
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.bytes = static_cast<long>(image.size());
    std::string old_res = RESDIR;
    std::snprintf(RESDIR, sizeof RESDIR, "%s", dir.c_str());
    int loaded = frq_load();
    std::snprintf(RESDIR, sizeof RESDIR, "%s", old_res.c_str());
    if (!loaded) return path + ": refused by the loader";
    std::vector<FrqForm> forms;
    std::string fault = frq_decode(image, forms);
    if (fault.empty() && static_cast<long>(forms.size()) != frq_count())
        fault = "the loader counts " + std::to_string(frq_count()) + " forms, the file holds " +
                std::to_string(forms.size());
    out.forms = static_cast<long>(forms.size());
    // Starts at the top of the scale so that the first form can lower it; values 31, 12 and 45 end
    // as lowest 12 and highest 45.
    out.lowest = FRQ_MAX_ZIPF;
    for (const auto& f : forms) {
        if (!fault.empty()) break;
        if (frq_zipf(reinterpret_cast<const unsigned char*>(f.form.c_str())) != f.zipf)
            fault = "the loader does not find " + cp866_to_utf8(f.form) + " with its value";
        out.lowest = std::min(out.lowest, f.zipf);
        out.highest = std::max(out.highest, f.zipf);
    }
    // The lookups above need the loaded table, so it is released only here, ahead of the fault
    // return.
    frq_release();
    if (!fault.empty()) return path + ": " + fault;
    if (!lex) return "";
    out.language_checked = true;
    for (const auto& f : forms)
        if (!lex->language.count(f.form)) {
            ++out.outside;
            if (out.outside_examples.size() < 10)
                out.outside_examples.push_back(cp866_to_utf8(f.form));
        }
    if (out.outside) return path + ": forms outside the lexicon";
    // A form the dictionaries reject is no fault here, only an example for the report; the result
    // tells just whether loading worked.
    return bld_with_files(dir, [&] {
        for (const auto& f : forms) {
            if (bld_recognised(f.form))
                ++out.accepted;
            else if (out.rejected_examples.size() < 10)
                out.rejected_examples.push_back(cp866_to_utf8(f.form));
        }
    });
}

void bld_print_frq_check(const BldFrqCheck& c) {
    if (!c.present) {
        std::printf("frequency table: none\n");
        return;
    }
    std::printf("frequency table: sound (%ld forms, Zipf x 10 from %d to %d, %ld bytes)\n", c.forms,
                c.lowest, c.highest, c.bytes);
    if (c.language_checked)
        std::printf("  all of them forms of the lexicon; %ld accepted by the dictionaries\n",
                    c.accepted);
    if (!c.rejected_examples.empty()) {
        std::printf("  not accepted, e.g.:");
        for (const auto& w : c.rejected_examples) std::printf(" %s", w.c_str());
        std::printf("\n");
    }
}

}  // namespace sver

namespace sver {

std::string bld_measure(const std::string& dir, const BldLexicon& lex, const std::string& text_path,
                        BldAlarms& out) {
    // Read in full before bld_with_files changes the directory, so a relative text_path still
    // resolves.
    std::ifstream in(text_path, std::ios::binary);
    if (!in) return text_path + ": cannot open";
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, long> missed;
    auto fault = bld_with_files(dir, [&] {
        freq_cut(text.str(), [&](std::string_view wv) {
            std::string w(wv);
            ++out.tokens;
            std::string cp = bld_fold(w);
            // Words outside the lexicon count as tokens only, so rejected measures what the
            // dictionaries lack of the words the lexicon knows.
            if (cp.empty() || !lex.language.count(cp)) return;
            ++out.in_lexicon;
            if (!bld_recognised(cp)) {
                ++out.rejected;
                // Keyed by the word as it stands in the text, so spellings that fold to the same
                // form are listed separately.
                ++missed[w];
            }
        });
    });
    if (!fault.empty()) return fault;
    // Counts are negated so that a plain ascending sort puts the most frequent first and equal
    // counts in word order: a 3, b 7, c 3 becomes b, a, c. The sign is turned back afterwards.
    for (const auto& [w, c] : missed) out.top.push_back({-c, w});
    std::sort(out.top.begin(), out.top.end());
    for (auto& t : out.top) t.first = -t.first;
    return "";
}

std::string bld_estimate(const std::string& dir, const BldLexicon& lex, BldEstimate& out) {
    std::vector<std::pair<long long, std::string>> missed;
    auto fault = bld_with_files(dir, [&] {
        for (const auto& [w, g] : lex.general) {
            out.mass += g;
            ++out.forms;
            // Words of one character add to the mass but are never counted as rejected, matching
            // the exemption in bld_verify.
            if (w.size() > 1 && !bld_recognised(w)) {
                out.rejected += g;
                ++out.rejected_forms;
                missed.push_back({-g, w});
            }
        }
    });
    if (!fault.empty()) return fault;
    std::sort(missed.begin(), missed.end());
    for (auto& [g, w] : missed) out.top.push_back({-g, cp866_to_utf8(w)});
    return "";
}

void bld_print_estimate(const BldEstimate& e, std::size_t top) {
    // An empty list has no mass and prints 0 instead of dividing by zero; 5 rejected out of 2000
    // prints 0.2500.
    std::printf(
        "left out of general text: %.4f %% of the mass of the lexicon's forms in the list "
        "(%ld of %ld forms)\n",
        e.mass ? 100.0 * static_cast<double>(e.rejected) / static_cast<double>(e.mass) : 0.0,
        e.rejected_forms, e.forms);
    // e.top holds every missed form, so the limit on output is applied here. Dividing by
    // BLD_FREQ_SCALE undoes the scaling of the integer weights.
    for (std::size_t k = 0; k < e.top.size() && k < top; ++k)
        std::printf("  %.3g %s\n", static_cast<double>(e.top[k].first) / BLD_FREQ_SCALE,
                    e.top[k].second.c_str());
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// Speed of the suggestion search on the shipped dictionaries: for misspelt
// words of 4 to 20 letters (real words with the slips people make), the
// time to the first suggestion and to the end of both passes, with the
// WORD_SCH calls, large-dictionary lookups and cluster reads of one search.
// Before each search the word itself is judged, as the line scanner did when
// it stopped at it, so the cluster cache starts where it would in a check.
// Keys are never waiting (the tools' console has none), so the search runs
// to its end; the table after the benchmarks lists what each word got. The
// wider search (suggest/ws.h) is timed on the same words, after its index
// has been built once; the time of that build and the index's size close
// the table.
//   bench_sg [DIR] [benchmark options]    DIR: the dictionaries (default:
//                                         the build directory above the tool)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/res.h"
#include "dict/cen.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "suggest/sg.h"
#include "suggest/ws.h"

using namespace sver;

namespace {

// Misspelt word, and the kind of slip.
struct BenchWord {
    const char* word;
    const char* slip;
};

const BenchWord bench_words[] = {
    {"вада", "о as а"},
    {"дожд", "ь left out"},
    {"сонце", "л left out"},
    {"ёлкка", "к doubled, with ё"},
    {"сабака", "о as а"},
    {"рабтоа", "letters exchanged"},
    {"вообщем", "two words"},
    {"извените", "и as е"},
    {"програма", "м left out"},
    {"расчитать", "с left out"},
    {"собиратся", "тся for ться"},
    {"чуствовать", "в left out"},
    {"интиресный", "е as и"},
    {"здраствуйте", "в left out"},
    {"оффициальный", "ф doubled"},
    {"преподователь", "а as о"},
    {"отвественность", "т left out"},
    {"жилезнодорожный", "е as и"},
    {"иследовательский", "с left out"},
    {"самоотвержонность", "е as о"},
    {"непосредствинность", "е as и"},
    {"предпренимательство", "и as е"},
    {"сельскохазяйственный", "о as а"},
};

struct BenchRun {
    double us = 0;
    long calls = 0, lookups = 0, reads = 0;
    int suggestions = 0;
    std::string list;  // the suggestions, UTF-8, blank-separated
};

std::string bench_dir;

void bench_open() {
    std::snprintf(RESDIR, sizeof RESDIR, "%s/", bench_dir.c_str());
    std::filesystem::current_path(bench_dir);
    if (INIT_SCH() != 0) {
        std::fprintf(stderr, "bench_sg: the dictionaries in %s do not load\n", bench_dir.c_str());
        std::exit(1);
    }
    if (CEN_ACTIVE != 1) {
        std::fprintf(stderr, "bench_sg: no large dictionary in %s\n", bench_dir.c_str());
        std::exit(1);
    }
}

// The words of one search, as a list keeps them (each once, within the
// limits of sg_fits), ending it after `limit` of them.
struct BenchList {
    int limit;
    std::vector<std::string> words;
    int used = 0;

    static int take(void* ctx, const unsigned char* word) {
        auto& l = *static_cast<BenchList*>(ctx);
        std::string s(reinterpret_cast<const char*>(word));
        for (const std::string& w : l.words)
            if (w == s) return 0;
        const int len = static_cast<int>(s.size());
        if (!sg_fits(static_cast<int>(l.words.size()), l.used, len)) return 1;
        l.words.push_back(s);
        l.used += len + 1;
        return static_cast<int>(l.words.size()) >= l.limit;
    }
    static int go_on(void*) { return 0; }
};

// One search for `word` (CP866, lower case) up to `limit` suggestions.
BenchRun bench_search(const std::string& word, int limit) {
    unsigned char w[SG_WORD_SIZE];
    std::memcpy(w, word.c_str(), word.size() + 1);
    SchDicMode all(7);
    WORD_SCH(w);
    BenchList list{limit, {}};
    const SgSink sink = {BenchList::take, BenchList::go_on, &list};
    BenchRun r;
    long calls0 = sg_word_sch_calls(), lookups0 = cen_lookups(), reads0 = cen_cluster_reads();
    auto t0 = std::chrono::steady_clock::now();
    sg_passes(w, 1, sink);
    auto t1 = std::chrono::steady_clock::now();
    r.us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    r.calls = sg_word_sch_calls() - calls0;
    r.lookups = cen_lookups() - lookups0;
    r.reads = cen_cluster_reads() - reads0;
    r.suggestions = static_cast<int>(list.words.size());
    for (std::size_t k = 0; k < list.words.size(); ++k)
        r.list += (k ? ", " : "") + cp866_to_utf8(list.words[k]);
    return r;
}

void BM_Search(benchmark::State& state, std::string word, int limit) {
    BenchRun last;
    for (auto _ : state) {
        last = bench_search(word, limit);
        state.SetIterationTime(last.us / 1e6);
    }
    state.counters["word_sch"] = static_cast<double>(last.calls);
    state.counters["lookups"] = static_cast<double>(last.lookups);
    state.counters["reads"] = static_cast<double>(last.reads);
    state.counters["found"] = last.suggestions;
}

// One wider search: microseconds, and what it found.
BenchRun bench_wider(const std::string& word) {
    BenchRun r;
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::string> list =
        ws_suggest(reinterpret_cast<const unsigned char*>(word.c_str()));
    auto t1 = std::chrono::steady_clock::now();
    r.us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    r.calls = ws_nodes_visited();
    r.suggestions = static_cast<int>(list.size());
    for (std::size_t k = 0; k < list.size() && k < 5; ++k)
        r.list += (k ? ", " : "") + cp866_to_utf8(list[k]);
    return r;
}

void BM_Wider(benchmark::State& state, std::string word) {
    BenchRun last;
    for (auto _ : state) {
        last = bench_wider(word);
        state.SetIterationTime(last.us / 1e6);
    }
    state.counters["nodes"] = static_cast<double>(last.calls);
    state.counters["found"] = last.suggestions;
}

}  // namespace

int main(int argc, char** argv) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    bench_dir = std::filesystem::path(self).parent_path().parent_path().string();
    if (argc > 1 && argv[1][0] != '-') {
        bench_dir = std::filesystem::absolute(argv[1]).string();
        --argc;
        ++argv;
    }
    bench_open();

    for (const BenchWord& b : bench_words) {
        std::string w = cp866_from_utf8(b.word);
        std::string name = std::to_string(w.size()) + "/" + b.word;
        benchmark::RegisterBenchmark(("BM_FirstSuggestion/" + name).c_str(), BM_Search, w, 1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_WholeSearch/" + name).c_str(), BM_Search, w,
                                     SG_MAX_SUGGESTIONS)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Wider/" + name).c_str(), BM_Wider, w)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-22s %-20s %3s %9s %9s %8s %8s %6s  %s\n", "word", "slip", "L", "first_us",
                "whole_us", "word_sch", "lookups", "reads", "suggestions");
    for (const BenchWord& b : bench_words) {
        std::string w = cp866_from_utf8(b.word);
        BenchRun first, whole;
        double fbest = 1e18, wbest = 1e18;
        for (int k = 0; k < 30; ++k) {
            first = bench_search(w, 1);
            whole = bench_search(w, SG_MAX_SUGGESTIONS);
            if (first.us < fbest) fbest = first.us;
            if (whole.us < wbest) wbest = whole.us;
        }
        std::string word = b.word, slip = b.slip;
        // Pad by characters, not bytes: the words are Cyrillic.
        auto pad = [](std::string s, std::size_t width) {
            std::size_t chars = 0;
            for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
            if (chars < width) s.append(width - chars, ' ');
            return s;
        };
        std::printf("%s %s %3zu %9.1f %9.1f %8ld %8ld %6ld  %s\n", pad(word, 22).c_str(),
                    pad(slip, 20).c_str(), w.size(), fbest, wbest, whole.calls, whole.lookups,
                    whole.reads, whole.list.c_str());
    }

    std::printf("\n%-22s %9s %8s  %s\n", "word", "wider_us", "nodes", "wider search (first five)");
    double total = 0;
    for (const BenchWord& b : bench_words) {
        std::string w = cp866_from_utf8(b.word);
        BenchRun best;
        best.us = 1e18;
        for (int k = 0; k < 30; ++k)
            if (BenchRun r = bench_wider(w); r.us < best.us) best = r;
        total += best.us;
        std::string word = b.word;
        std::size_t chars = 0;
        for (unsigned char c : word) chars += (c & 0xC0) != 0x80;
        if (chars < 22) word.append(22 - chars, ' ');
        std::printf("%s %9.1f %8ld  %s\n", word.c_str(), best.us, best.calls, best.list.c_str());
    }
    std::printf("wider search: %.1f us a word on average\n",
                total / static_cast<double>(std::size(bench_words)));
    ws_release();
    auto t0 = std::chrono::steady_clock::now();
    ws_suggest(reinterpret_cast<const unsigned char*>(cp866_from_utf8("вада").c_str()));
    auto t1 = std::chrono::steady_clock::now();
    std::printf(
        "wider search index: built in %.1f ms with the first search; %ld stems, %ld nodes\n",
        std::chrono::duration<double, std::milli>(t1 - t0).count(), ws_stem_count(),
        ws_node_count());
    sch_w_release();
    return 0;
}

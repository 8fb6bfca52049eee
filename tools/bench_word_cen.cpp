// SPDX-License-Identifier: MIT
// Speed of word recognition when the memory tables miss and the large
// dictionary answers: words judged per second, and clusters read per word.
// The dictionaries are made up (syllable stems with a few inflection
// classes), the large one filled to its 188 clusters; the memory tables hold
// only the stem не, so every word goes on to the large dictionary. The
// writer's layout of the whole dictionary is timed as well.
//   bench_word_cen [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/res.h"
#include "dict/cen.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "tools/lib/cen_writer.h"
#include "tools/lib/sch_writer.h"

using namespace sver;

namespace {

struct BenchClass {
    unsigned char code;
    std::vector<const char*> endings;  // "" is the bare stem (a zero-ending code)
};

const std::vector<BenchClass>& bench_classes() {
    static const std::vector<BenchClass> c = {
        {0, {"", "а", "у", "ом", "е", "ы", "ов", "ам", "ами", "ах"}},
        {3, {"ый", "ая", "ое", "ые", "ого", "ому", "ым", "ом", "ой", "ую", "ых", "ыми"}},
        {10, {"а", "ы", "е", "у", "ой", "ам", "ами", "ах"}},
        {50, {"ить", "ю", "ишь", "ит", "им", "ите", "ят", "ил", "ила", "или", "ило"}},
        {90, {"", "ь", "я", "ю", "ем", "и", "ей", "ям", "ями", "ях"}},
    };
    return c;
}

struct BenchData {
    std::string dir;
    std::vector<std::string> text_order;  // forms recognised by the large dictionary, shuffled
    std::vector<std::string> sorted;      // the same, in dictionary order
    std::vector<std::string> unknown;     // forms of no stem
    std::vector<SchEntry> stored;         // the stems of the large dictionary, sorted
    int stems = 0;
    int clusters = 0;
};

unsigned bench_rand(unsigned& s) {
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 0x7FFF;
}

BenchData& bench_data() {
    static BenchData d = [] {
        BenchData b;
        char tmpl[] = "/tmp/sver-bench-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        b.dir = tmpl;
        static std::string made = tmpl;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        const char* syll[] = {"ба", "ве",  "го", "ду", "жи", "за", "ко", "ли", "ма", "не", "по",
                              "ра", "сто", "ту", "фе", "ха", "це", "чу", "ша", "ще", "ю",  "я",
                              "бр", "вл",  "гр", "кр", "пр", "ст", "тр", "зв", "ск", "сл"};
        unsigned s = 2024;
        std::vector<SchEntry> stems;
        std::vector<std::string> seen;
        for (int i = 0; i < 150000; ++i) {
            std::string t;
            int n = 2 + static_cast<int>(bench_rand(s) % 3);
            for (int k = 0; k < n; ++k) t += cp866_from_utf8(syll[bench_rand(s) % 32]);
            SchEntry e{t, {}};
            const auto& cls = bench_classes();
            e.classes.push_back(cls[bench_rand(s) % cls.size()].code);
            if (bench_rand(s) % 3 == 0) e.classes.push_back(cls[bench_rand(s) % cls.size()].code);
            std::sort(e.classes.begin(), e.classes.end());
            e.classes.erase(std::unique(e.classes.begin(), e.classes.end()), e.classes.end());
            stems.push_back(e);
        }
        std::sort(stems.begin(), stems.end(), [](auto& x, auto& y) { return x.text < y.text; });
        stems.erase(std::unique(stems.begin(), stems.end(),
                                [](auto& x, auto& y) { return x.text == y.text; }),
                    stems.end());
        // Keep an evenly spread subset that fills the dictionary.
        auto spread = [&](std::size_t keep) {
            std::vector<SchEntry> out;
            for (std::size_t i = 0; i < keep; ++i) out.push_back(stems[i * stems.size() / keep]);
            return out;
        };
        std::size_t lo = 1, hi = stems.size();  // lo fits; the most that fits lies in [lo, hi]
        while (lo < hi) {
            std::size_t mid = (lo + hi + 1) / 2;
            if (cen_plan(spread(mid), nullptr).empty())
                lo = mid;
            else
                hi = mid - 1;
        }
        std::vector<SchEntry> fit = spread(lo);
        CenStats st;
        if (!cen_write(b.dir + "/main3.dic", b.dir + "/main3.tbl", fit, "bench", &st).empty())
            std::abort();
        b.stored = fit;
        b.stems = st.words;
        b.clusters = st.clusters;

        std::vector<SchEntry> ends;
        for (const auto& c : bench_classes())
            for (const char* e : c.endings) {
                if (!*e) continue;
                std::string t = cp866_from_utf8(e);
                auto at =
                    std::find_if(ends.begin(), ends.end(), [&](auto& x) { return x.text == t; });
                if (at == ends.end()) {
                    ends.push_back({t, {c.code}});
                } else {
                    at->classes.push_back(c.code);
                    std::sort(at->classes.begin(), at->classes.end());
                }
            }
        std::vector<SchEntry> mem = {{cp866_from_utf8("не"), {0}}};
        if (!sch_write_table(b.dir + "/sver5.dic", SchTable::stems, mem, {"bench"}).empty() ||
            !sch_write_table(b.dir + "/sver5.eee", SchTable::endings, ends, {"bench"}).empty())
            std::abort();
        std::FILE* f = std::fopen((b.dir + "/pers.dic").c_str(), "w");
        if (f) std::fclose(f);

        for (int i = 0; i < 20000; ++i) {
            const SchEntry& e = fit[bench_rand(s) * 7919u % fit.size()];
            unsigned char code = e.classes[bench_rand(s) % e.classes.size()];
            for (const auto& c : bench_classes())
                if (c.code == code)
                    b.text_order.push_back(
                        e.text + cp866_from_utf8(c.endings[bench_rand(s) % c.endings.size()]));
            std::string junk = e.text + cp866_from_utf8("щъ");
            b.unknown.push_back(junk);
        }
        b.sorted = b.text_order;
        std::sort(b.sorted.begin(), b.sorted.end());
        return b;
    }();
    return d;
}

void bench_open() {
    BenchData& d = bench_data();
    std::filesystem::current_path(d.dir);
    std::snprintf(RESDIR, sizeof RESDIR, "%s/", d.dir.c_str());
    if (INIT_SCH() != 0 || CEN_ACTIVE != 1) std::abort();
}

void bench_words(benchmark::State& state, const std::vector<std::string>& words, int want) {
    bench_open();
    long reads0 = cen_cluster_reads();
    std::size_t i = 0;
    long judged = 0;
    for (auto _ : state) {
        const std::string& w = words[i];
        if (++i == words.size()) i = 0;
        int r = WORD_SCH(reinterpret_cast<const unsigned char*>(w.c_str()));
        if (r != want) {
            state.SkipWithError("a word was judged wrongly");
            break;
        }
        benchmark::DoNotOptimize(r);
        ++judged;
    }
    state.SetItemsProcessed(judged);
    state.counters["reads_per_word"] =
        benchmark::Counter(static_cast<double>(cen_cluster_reads() - reads0) /
                           static_cast<double>(judged ? judged : 1));
    state.counters["stems"] = bench_data().stems;
    state.counters["clusters"] = bench_data().clusters;
    sch_w_release();
}

// Forms in the order of a text: nearly every word needs another cluster.
void BM_LargeDictHitsTextOrder(benchmark::State& state) {
    bench_words(state, bench_data().text_order, 0);
}
// The same forms in dictionary order: the cache keeps the cluster.
void BM_LargeDictHitsSorted(benchmark::State& state) {
    bench_words(state, bench_data().sorted, 0);
}
// Forms of no stem: every lookup of the ending chain goes to the disk.
void BM_LargeDictMisses(benchmark::State& state) {
    bench_words(state, bench_data().unknown, 1);
}

// The writer's layout of the whole large dictionary, as the dictionary
// builder asks for it while choosing what fits.
void BM_CenPlan(benchmark::State& state) {
    const auto& stems = bench_data().stored;
    for (auto _ : state) {
        CenStats st;
        std::string f = cen_plan(stems, &st);
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(stems.size()));
}

BENCHMARK(BM_LargeDictHitsTextOrder);
BENCHMARK(BM_LargeDictHitsSorted);
BENCHMARK(BM_LargeDictMisses);
BENCHMARK(BM_CenPlan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

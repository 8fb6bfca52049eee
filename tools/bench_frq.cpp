// SPDX-License-Identifier: MIT
// Speed of the word-frequency table: lookups of forms it holds (in random
// order, and in the table's order, as neighbouring candidates of one word
// come) and of words it does not hold, and the loading of the whole table
// with its checks. The table is the shipped one, from the build tree beside
// the program (copied there by the build); its size and form count are
// printed with the figures.
//   bench_frq [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/res.h"
#include "dict/frq.h"
#include "tools/lib/frq_writer.h"

using namespace sver;

namespace {

struct BenchFrq {
    std::string dir;                  // with its trailing '/'
    std::vector<std::string> hits;    // forms of the table, shuffled
    std::vector<std::string> sorted;  // the same in the table's order
    std::vector<std::string> misses;
    long bytes = 0;
};

unsigned bench_rand(unsigned& s) {
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 0x7FFF;
}

// The build tree: the directory above the one of this program.
std::string bench_build_dir() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "./";
    std::string p(self, static_cast<std::size_t>(n));
    p.erase(p.rfind('/'));
    p.erase(p.rfind('/') + 1);
    return p;
}

const BenchFrq& bench_data() {
    static const BenchFrq d = [] {
        BenchFrq b;
        b.dir = bench_build_dir();
        std::ifstream in(b.dir + "sver5.frq", std::ios::binary);
        std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        b.bytes = static_cast<long>(image.size());
        std::vector<FrqForm> forms;
        if (image.empty() || !frq_decode(image, forms).empty()) return b;
        unsigned s = 2024;
        for (int i = 0; i < 100000 && !forms.empty(); ++i) {
            const auto& f = forms[(bench_rand(s) << 15 | bench_rand(s)) % forms.size()].form;
            b.hits.push_back(f);
            b.misses.push_back(f + cp866_from_utf8("щъ"));
        }
        b.sorted = b.hits;
        std::sort(b.sorted.begin(), b.sorted.end());
        return b;
    }();
    return d;
}

bool bench_load() {
    std::snprintf(RESDIR, sizeof RESDIR, "%s", bench_data().dir.c_str());
    return frq_load() == 1;
}

void bench_words(benchmark::State& state, const std::vector<std::string>& words, bool held) {
    if (!bench_load() || words.empty()) {
        state.SkipWithError("no sver5.frq in the build tree");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        int z = frq_zipf(reinterpret_cast<const unsigned char*>(words[i].c_str()));
        if ((z > 0) != held) {
            state.SkipWithError("a word was found wrongly");
            break;
        }
        benchmark::DoNotOptimize(z);
        if (++i == words.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["forms"] = static_cast<double>(frq_count());
    state.counters["bytes"] = static_cast<double>(bench_data().bytes);
    frq_release();
}

void BM_FrqHits(benchmark::State& state) {
    bench_words(state, bench_data().hits, true);
}
void BM_FrqHitsSorted(benchmark::State& state) {
    bench_words(state, bench_data().sorted, true);
}
void BM_FrqMisses(benchmark::State& state) {
    bench_words(state, bench_data().misses, false);
}

// Reading and checking the whole table, as at the program's start.
void BM_FrqLoad(benchmark::State& state) {
    for (auto _ : state) {
        if (!bench_load()) {
            state.SkipWithError("no sver5.frq in the build tree");
            break;
        }
        frq_release();
    }
}

BENCHMARK(BM_FrqHits);
BENCHMARK(BM_FrqHitsSorted);
BENCHMARK(BM_FrqMisses);
BENCHMARK(BM_FrqLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// libsver through its C interface, on the shipped dictionaries of the build
// tree: a word check of the commonest words of the frequency list, the ranked
// and the classic corrections of misspelt ones, and a whole text of them.
// The figures are per word (the counter "words/s", and the time of one
// iteration, which is one word for the checks and corrections). With
// SVER_BENCH_TEXT=FILE (UTF-8), that text is checked first, once, before
// anything else has been asked: the speed on text read once, where the
// whole text of the commonest words, checked again and again, is mostly
// answered by the word cache.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/sver.h"

namespace {

struct BenchLib {
    sver_checker* c = nullptr;
    std::vector<std::string> common, misspelt;
    std::string text;
    std::size_t text_words = 0;
    BenchLib() {
        const std::string pers = std::string(SVER_BINARY_DIR) + "/bench-no-pers.dic";
        if (sver_open(SVER_BINARY_DIR, pers.c_str(), &c) != SVER_OK) std::abort();
        std::ifstream in(SVER_SOURCE_DIR "/data/ru_freq.tsv");
        std::string line;
        while (common.size() < 10000 && std::getline(in, line))
            common.push_back(line.substr(0, line.find('\t')));
        // A letter of the middle doubled: "привет" as "приввет".
        for (std::size_t k = 0; k < common.size() && misspelt.size() < 200; k += 37) {
            std::string w = common[k];
            if (w.size() < 8) continue;
            const std::size_t mid = (w.size() / 4) * 2;
            misspelt.push_back(w.substr(0, mid + 2) + w.substr(mid));
        }
        for (std::size_t k = 0; k < 20000; ++k) {
            text += common[(k * 7919) % common.size()];
            text += k % 12 == 11 ? ".\n" : " ";
        }
        text_words = 20000;
    }
};

BenchLib& bench_lib() {
    static BenchLib b;
    return b;
}

// Registered first, so that it runs on a checker that has seen no word.
void BM_SverTextReadOnce(benchmark::State& state) {
    const char* name = std::getenv("SVER_BENCH_TEXT");
    std::ifstream in(name ? name : "", std::ios::binary);
    if (!in) {
        state.SkipWithError("SVER_BENCH_TEXT names no readable file");
        for (auto _ : state) {
        }
        return;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A word as the checker counts one: a run of Cyrillic letters (two bytes
    // each in UTF-8, D0 or D1 first).
    std::size_t words = 0;
    for (std::size_t k = 0; k + 1 < text.size(); ++k)
        if ((text[k] == '\xD0' || text[k] == '\xD1') &&
            (k < 2 || (text[k - 2] != '\xD0' && text[k - 2] != '\xD1')))
            ++words;
    BenchLib& b = bench_lib();
    for (auto _ : state) {
        sver_finding* f = nullptr;
        benchmark::DoNotOptimize(sver_text(b.c, text.data(), text.size(), &f));
        sver_free_findings(f);
    }
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SverTextReadOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SverCheckCommon(benchmark::State& state) {
    BenchLib& b = bench_lib();
    std::size_t i = 0, known = 0;
    for (auto _ : state) {
        const std::string& w = b.common[i++ % b.common.size()];
        known += static_cast<std::size_t>(sver_check(b.c, w.data(), w.size()) == 1);
    }
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["known"] = static_cast<double>(known) / static_cast<double>(i);
}
BENCHMARK(BM_SverCheckCommon);

void BM_SverSuggest(benchmark::State& state) {
    BenchLib& b = bench_lib();
    const int list = static_cast<int>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& w = b.misspelt[i++ % b.misspelt.size()];
        char** out = nullptr;
        benchmark::DoNotOptimize(sver_suggest(b.c, w.data(), w.size(), list, &out));
        sver_free_list(out);
    }
    state.counters["words/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SverSuggest)->Arg(SVER_RANKED)->Arg(SVER_CLASSIC)->Unit(benchmark::kMicrosecond);

void BM_SverText(benchmark::State& state) {
    BenchLib& b = bench_lib();
    for (auto _ : state) {
        sver_finding* f = nullptr;
        benchmark::DoNotOptimize(sver_text(b.c, b.text.data(), b.text.size(), &f));
        sver_free_findings(f);
    }
    state.counters["words/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * b.text_words), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SverText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// Words judged per second by WORD_SCH on the memory dictionaries: a
// synthetic dictionary of 11000 stems and 1000 endings at the capacities'
// scale, judged on a mix of forms it holds and near misses.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/res.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "tools/lib/sch_writer.h"

namespace {

using namespace sver;

// A random word of lo to hi letters in CP866, both bounds included. The 32 small letters lie there
// in two runs, 0xA0 to 0xAF and 0xE0 to 0xEF, so a draw of 15 gives 0xAF and a draw of 16 jumps to
// 0xE0.
std::string bench_letters(std::mt19937& rng, int lo, int hi) {
    std::uniform_int_distribution<int> len(lo, hi), letter(0, 31);
    std::string s;
    for (int n = len(rng); n > 0; --n) {
        int c = letter(rng);
        s.push_back(static_cast<char>(c < 16 ? 0xA0 + c : 0xE0 + c - 16));
    }
    return s;
}

// One to four draws from 3 to 60. The set folds repeats and sorts, so the list is ascending, has
// at least one code and never holds 0.
std::vector<unsigned char> bench_classes(std::mt19937& rng) {
    std::uniform_int_distribution<int> code(3, 60), count(1, 4);
    std::set<unsigned char> c;
    for (int n = count(rng); n > 0; --n) c.insert(static_cast<unsigned char>(code(rng)));
    return {c.begin(), c.end()};
}

struct BenchDict {
    std::vector<std::string> words;
    BenchDict() {
        // The fixed seed repeats the same dictionary and words from run to run; adding or moving a
        // draw below changes everything drawn after it.
        std::mt19937 rng(7);
        std::set<std::string> stem_set, end_set;
        while (stem_set.size() < 11000) stem_set.insert(bench_letters(rng, 2, 9));
        while (end_set.size() < 1000) end_set.insert(bench_letters(rng, 1, 4));
        std::vector<SchEntry> stems, ends;
        for (auto& s : stem_set) stems.push_back({s, bench_classes(rng)});
        // The stem не in CP866, the only entry with class 0. It goes in last so that the choice of
        // stems below can leave it out.
        stems.push_back({"\xAD\xA5", {0}});
        for (auto& e : end_set) ends.push_back({e, bench_classes(rng)});
        auto dir =
            std::filesystem::temp_directory_path() / ("sver-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        sch_write_table((dir / "sver5.dic").string(), SchTable::stems, stems, {});
        sch_write_table((dir / "sver5.eee").string(), SchTable::endings, ends, {});
        std::FILE* f = std::fopen((dir / "pers.dic").c_str(), "w");
        if (f) std::fclose(f);
        std::snprintf(RESDIR, sizeof RESDIR, "%s/", dir.c_str());
        int r = INIT_SCH();
        // Removed before the result is tested, so that an abort leaves no directory behind.
        std::filesystem::remove_all(dir);
        if (r != 0) std::abort();
        // Endings by class, so that most words are a stem with an agreeing ending.
        std::vector<std::vector<std::string>> by_class(256);
        for (auto& e : ends)
            for (unsigned char c : e.classes) by_class[c].push_back(e.text);
        // Both bounds are inclusive: 11001 stems give 0 to 10999, all but the last.
        std::uniform_int_distribution<std::size_t> pick_stem(0, stems.size() - 2);
        for (int i = 0; i < 4096; ++i) {
            const SchEntry& st = stems[pick_stem(rng)];
            // Only the lowest class of the stem is tried; if no ending has it, the word is the
            // bare stem.
            const auto& fit = by_class[st.classes[0]];
            std::string w = st.text + (fit.empty() ? std::string() : fit[rng() % fit.size()]);
            // The middle letter may already be 0xA8, or the change may give another valid form, so
            // a near miss can still be recognised.
            if (i % 4 == 0) w[w.size() / 2] = '\xA8';  // a near miss
            words.push_back(w);
        }
    }
};

void BM_WordSch(benchmark::State& state) {
    // Static, so that the dictionary is built once, before the timed loop, however often the
    // library calls this function.
    static BenchDict dict;
    std::size_t i = 0, recognised = 0;
    for (auto _ : state) {
        // The mask wraps the index and works only while the number of words is 4096, a power of
        // two.
        const std::string& w = dict.words[i++ & 4095];
        int r = WORD_SCH(reinterpret_cast<const unsigned char*>(w.c_str()));
        recognised += r == 0;
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["recognised"] = benchmark::Counter(static_cast<double>(recognised) /
                                                      static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WordSch);

}  // namespace

BENCHMARK_MAIN();

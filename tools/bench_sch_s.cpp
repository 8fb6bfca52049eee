// SPDX-License-Identifier: MIT
// Cost of the line scanner and of the personal-dictionary lookup: a line of
// text judged word by word, and a lookup in a full table of 5000 words.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/res.h"
#include "dict/sch_w.h"
#include "scan/sch_s.h"
#include "tools/lib/sch_writer.h"

namespace {

using namespace sver;

std::vector<std::string> bench_words(int n) {
    std::vector<std::string> v;
    for (int i = 0; static_cast<int>(v.size()) < n; ++i) {
        std::string w;
        for (int k = 0, x = i; k < 4; ++k, x /= 20) {
            int d = x % 20;
            w += static_cast<char>(d < 16 ? 0xA0 + d : 0xE0 + d - 16);
        }
        v.push_back(w);
    }
    return v;
}

// A resource directory with small stem and ending files and a personal
// dictionary of 5000 words; loaded once for all benchmarks.
struct BenchDicts {
    std::string dir;
    std::vector<std::string> words = bench_words(SCH_S_PERS_WORDS);
    BenchDicts() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sver-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data()) ? tmpl : ".";
        std::vector<SchEntry> stems = {{cp866_from_utf8("дом"), {0}}, {cp866_from_utf8("не"), {0}}};
        std::vector<SchEntry> ends = {{cp866_from_utf8("а"), {1}}};
        sch_write_table(dir + "/sver5.dic", SchTable::stems, stems, {"bench"});
        sch_write_table(dir + "/sver5.eee", SchTable::endings, ends, {"bench"});
        std::ofstream f(dir + "/pers.dic", std::ios::binary);
        for (const auto& w : words) f << w << "\r\n";
        f.close();
        std::snprintf(RESDIR, sizeof RESDIR, "%s/", dir.c_str());
        std::filesystem::current_path(dir);
        if (INIT_SCH() != 0) std::fprintf(stderr, "bench: the dictionaries did not load\n");
    }
    ~BenchDicts() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

BenchDicts& dicts() {
    static BenchDicts d;
    return d;
}

void BM_PersonFind(benchmark::State& state) {
    const auto& words = dicts().words;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PERSON_FIND(Cp866View::bytes_of(words[i].c_str())));
        i = (i + 7919) % words.size();
    }
}
BENCHMARK(BM_PersonFind);

// A line of 12 words from the personal dictionary, with punctuation, Latin
// and digits between them, and a word hyphenated at its end.
void BM_LineSch(benchmark::State& state) {
    const auto& words = dicts().words;
    std::string l1;
    for (int k = 0; k < 12; ++k)
        l1 += words[static_cast<std::size_t>(k * 401)] + (k % 3 ? " " : ", x1 ");
    l1 += words[9].substr(0, 2) + "-";
    std::string next = words[9].substr(2) + " " + words[10];
    unsigned char err_no[2];
    {
        std::string l2 = next;
        SCH_POS0(0);
        if (LINE_SCH(Cp866View::bytes_of(l1.c_str()), Cp866View::bytes_of(l2.data()), err_no) !=
                0 ||
            sch_pos0inq() != 2)
            state.SkipWithError("the line was not accepted whole");
    }
    for (auto _ : state) {
        std::string l2 = next;
        SCH_POS0(0);
        int r = LINE_SCH(Cp866View::bytes_of(l1.c_str()), Cp866View::bytes_of(l2.data()), err_no);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * 13);
}
BENCHMARK(BM_LineSch);

}  // namespace

BENCHMARK_MAIN();

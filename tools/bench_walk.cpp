// SPDX-License-Identifier: MIT
// The walk between errors: list mode and the interactive check's error
// cursor over one text without errors, on the shipped dictionaries, words
// per second each, and then the two in paired rounds (the median of each)
// with the check's speed against list mode's. The text is a file given as
// the first argument (UTF-8, its unrecognised words left out) or, by
// default, every stem of the large dictionary that is a word by itself, in
// an order shuffled with a fixed seed, ten a line: text that never repeats.
// The word cache is emptied before every pass, so that each reads its text
// once.
//   bench_walk [TEXT] [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/res.h"
#include "dict/cen.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "proof/ck.h"
#include "proof/ck_cache.h"
#include "proof/ck_text.h"
#include "proof/sc.h"
#include "scan/sch_s.h"
#include "start/batch.h"
#include "textfile/fl.h"

namespace {

using namespace sver;

std::string bench_text;  // the file walked
long bench_words = 0;

// The words of `utf8` that the dictionaries recognise, ten a line.
std::string bench_known(const std::string& utf8) {
    const std::string t = cp866_from_utf8(utf8);
    std::string out;
    int on_line = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(t.data());
    for (std::size_t i = 0; i < t.size();) {
        if (!sch_s_is_letter(s[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < t.size() && sch_s_is_word_char(s[j])) ++j;
        if (j - i > 1 && !sch_s_is_hyphen(s[j - 1]) && ck_word(s + i, j - i).empty()) {
            out += cp866_to_utf8(t.substr(i, j - i));
            out += ++on_line % 10 == 0 ? "\n" : " ";
            ++bench_words;
        }
        i = j;
    }
    return out + "\n";
}

// Every stem of the large dictionary, shuffled, as a text.
std::string bench_stems() {
    std::vector<std::string> stems;
    cen_each_stem(
        [](const unsigned char* w, int len, const unsigned char*, void* ctx) {
            static_cast<std::vector<std::string>*>(ctx)->emplace_back(
                reinterpret_cast<const char*>(w), static_cast<std::size_t>(len));
        },
        &stems);
    std::mt19937 rng(1);
    std::shuffle(stems.begin(), stems.end(), rng);
    std::string t;
    for (const std::string& w : stems) t += cp866_to_utf8(w) + " ";
    return t;
}

void bench_list_pass() {
    ck_cache_clear();
    std::FILE* out = std::fopen("/dev/null", "w");
    batch_list({bench_text}, "", stdin, out, stderr, MK_PLAIN);
    std::fclose(out);
}

void bench_check_pass() {
    ck_cache_clear();
    if (fl_open(bench_text.c_str()) != 1) std::exit(1);
    sc_geterr_init();
    while (sc_geterr() == 1) continue;
    fl_close();
}

void BM_ListMode(benchmark::State& state) {
    for (auto _ : state) bench_list_pass();
    state.SetItemsProcessed(bench_words * static_cast<long>(state.iterations()));
}
BENCHMARK(BM_ListMode)->Unit(benchmark::kMillisecond);

void BM_InteractiveWalk(benchmark::State& state) {
    for (auto _ : state) bench_check_pass();
    state.SetItemsProcessed(bench_words * static_cast<long>(state.iterations()));
}
BENCHMARK(BM_InteractiveWalk)->Unit(benchmark::kMillisecond);

double bench_seconds(void (*pass)()) {
    const auto t0 = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = 0;
    const std::string build = std::filesystem::path(self).parent_path().parent_path().string();
    std::string given;
    if (argc > 1 && argv[1][0] != '-') {
        given = std::filesystem::absolute(argv[1]).string();
        --argc;
        ++argv;
    }
    std::snprintf(RESDIR, sizeof RESDIR, "%s/", build.c_str());
    char tmpl[] = "/tmp/sver-walk-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    std::filesystem::current_path(dir);
    if (INIT_SCH() != 0 || CEN_ACTIVE != 1) {
        std::fprintf(stderr, "bench_walk: the dictionaries in %s do not load\n", build.c_str());
        return 1;
    }
    std::string text;
    if (given.empty()) {
        text = bench_stems();
    } else {
        std::ifstream in(given, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    bench_text = dir + "/walk.txt";
    std::ofstream(bench_text, std::ios::binary) << bench_known(text);
    std::printf("text: %ld words, none of them unrecognised\n", bench_words);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    constexpr int ROUNDS = 5;
    std::vector<double> list, check;
    for (int r = 0; r < ROUNDS; ++r) {
        list.push_back(bench_seconds(bench_list_pass));
        check.push_back(bench_seconds(bench_check_pass));
    }
    std::sort(list.begin(), list.end());
    std::sort(check.begin(), check.end());
    const double l = list[ROUNDS / 2], c = check[ROUNDS / 2];
    std::printf(
        "paired rounds (median of %d): list mode %.1f ms, interactive walk %.1f ms; the "
        "walk at x%.2f of list mode's speed\n",
        ROUNDS, l * 1e3, c * 1e3, l / c);
    CLOSE_SCH();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}

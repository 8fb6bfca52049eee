// SPDX-License-Identifier: MIT
// Throughput of the text file and the error cursor: lines per second through
// fl_line, through fl_line and fl_write (with the writing back), and the
// whole error walk, over a generated file. "bench_fl peak [MB]" instead walks
// and writes a generated file of that size (100 MB by default) once and
// reports the peak memory, which stays the same whatever the size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/cp866.h"
#include "base/res.h"
#include "dict/sch_w.h"
#include "proof/sc.h"
#include "textfile/fl.h"
#include "tools/lib/sch_writer.h"

namespace {

using namespace sver;

constexpr long BENCH_LINES = 200000;

std::string bench_dir;
std::string bench_file;

// A line of Russian text; every tenth holds an unknown word.
std::string bench_line(long i) {
    static const std::string plain =
        cp866_from_utf8("Слово привет дом, кто-то слово дом привет слово при доме и в доме.\r\n");
    static const std::string wrong =
        cp866_from_utf8("Слово привет дом, кто-то ошибка дом привет слово при доме и в доме.\r\n");
    return i % 10 == 9 ? wrong : plain;
}

// Writes `lines` lines (or, with lines < 0, about -lines bytes) to path.
long bench_generate(const std::string& path, long lines) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    long n = 0, bytes = 0;
    while (lines >= 0 ? n < lines : bytes < -lines) {
        std::string s = bench_line(n++);
        f << s;
        bytes += static_cast<long>(s.size());
    }
    return n;
}

void bench_setup() {
    char tmpl[] = "/tmp/sver-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::exit(1);
    bench_dir = tmpl;
    std::vector<SchEntry> stems;
    for (const char* w : {"слово", "привет", "кто-то", "при", "не"})
        stems.push_back({cp866_from_utf8(w), {0}});
    stems.push_back({cp866_from_utf8("дом"), {0, 1}});  // дом, доме
    std::vector<SchEntry> ends = {{cp866_from_utf8("е"), {1}}};
    if (!sch_write_table(bench_dir + "/sver5.dic", SchTable::stems, stems, {"bench"}).empty() ||
        !sch_write_table(bench_dir + "/sver5.eee", SchTable::endings, ends, {"bench"}).empty())
        std::exit(1);
    std::ofstream(bench_dir + "/pers.dic").flush();
    std::snprintf(RESDIR, sizeof RESDIR, "%s/", bench_dir.c_str());
    if (chdir(bench_dir.c_str()) != 0 || INIT_SCH() != 0) std::exit(1);
    bench_file = bench_dir + "/TEXT.TXT";
}

// Every line through the window; with `write`, the file is also written
// back and put in place.
void bench_lines(benchmark::State& state, bool write) {
    bench_generate(bench_file, BENCH_LINES);
    long lines = 0;
    for (auto _ : state) {
        fl_open(bench_file.c_str());
        unsigned char* p = nullptr;
        long no = 1;
        while (fl_line(no, &p) == 1) ++no;
        lines += no - 1;
        if (write) fl_write();
        fl_close();
    }
    state.SetItemsProcessed(lines);
}

void BM_FlLine(benchmark::State& state) {
    bench_lines(state, false);
}
BENCHMARK(BM_FlLine)->Unit(benchmark::kMillisecond);

void BM_FlLineAndWrite(benchmark::State& state) {
    bench_lines(state, true);
}
BENCHMARK(BM_FlLineAndWrite)->Unit(benchmark::kMillisecond);

void BM_ErrorWalk(benchmark::State& state) {
    bench_generate(bench_file, BENCH_LINES);
    long errors = 0;
    for (auto _ : state) {
        fl_open(bench_file.c_str());
        sc_geterr_init();
        while (sc_geterr() == 1) ++errors;
        fl_close();
    }
    state.SetItemsProcessed(BENCH_LINES * static_cast<long>(state.iterations()));
    state.counters["errors"] =
        static_cast<double>(errors) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ErrorWalk)->Unit(benchmark::kMillisecond);

long bench_peak_kib() {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

int bench_peak(long mb) {
    long lines = bench_generate(bench_file, -mb * 1024 * 1024);
    long before = bench_peak_kib();
    fl_open(bench_file.c_str());
    sc_geterr_init();
    long errors = 0;
    while (sc_geterr() == 1) ++errors;
    fl_write();
    int ok = fl_close();
    std::printf("%ld MB, %ld lines, %ld errors, written back: %s\n", mb, lines, errors,
                ok ? "yes" : "no");
    std::printf("peak resident memory: %ld KiB before the walk, %ld KiB after walk and write\n",
                before, bench_peak_kib());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bench_setup();
    int rc = 0;
    if (argc >= 2 && std::strcmp(argv[1], "peak") == 0) {
        rc = bench_peak(argc >= 3 ? std::atol(argv[2]) : 100);
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::error_code ec;
    std::filesystem::remove_all(bench_dir, ec);
    return rc;
}

// SPDX-License-Identifier: MIT
// Speed of the language server as an editor sees it: the server runs on a
// pair of pipes, with the shipped dictionaries, and is sent what an editor
// sends while one types in a document of 10,000 lines: the first lines of
// a text of one's own (--text, UTF-8: text the word lists never saw, such
// as the held-out text tools/freq/regenerate.sh writes), or else the
// shipped sample text again and again, each line made unlike the others by
// its number. Timed from the message sent to the diagnostics received: the
// document opened (every line judged, the checking core's word cache
// emptied before each opening, so that each is a first reading), and one
// character typed into and taken out of a line in its middle (one line
// judged). No debounce, so the figures are the server's work alone. The
// peak memory of the process closes the table.
//   bench_lsp [DIR] [--text FILE] [benchmark options]
//                                          DIR: the dictionaries (default:
//                                          the build directory above the tool)
//   bench_lsp [DIR] [--text FILE] --replay OUT
//                                          writes the typing as messages to
//                                          OUT, for sver --lsp < OUT
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "base/cp866.h"
#include "base/res.h"
#include "dict/sch_w.h"
#include "lsp/lsp_rpc.h"
#include "lsp/lsp_server.h"
#include "proof/ck_cache.h"

using namespace sver;
using json = nlohmann::json;

namespace {

constexpr int BENCH_LINES = 10000;
// The line typed in: one in the middle whose first word is wrong
// ("медлено"), so that its code actions have corrections to find.
constexpr int BENCH_TYPED_LINE = 5004;
constexpr const char* BENCH_URI = "file:///bench/text.txt";

struct BenchPeer {
    int to = -1, from = -1;
    std::string buf;
    std::thread server;
    std::string text;
    std::size_t diagnostics = 0;

    void send(const json& m) { lsp_write_all(to, lsp_frame(m.dump())); }
    // Reads up to the next diagnostics; their number. The message is not
    // parsed, so that the time is the server's: a diagnostic is counted by
    // the "severity" each has.
    std::size_t wait_diagnostics() {
        std::string body;
        for (;;) {
            while (lsp_take(buf, body) == LSP_TAKE_MESSAGE) {
                if (body.find("\"textDocument/publishDiagnostics\"") == std::string::npos) continue;
                std::size_t n = 0;
                for (std::size_t at = 0; (at = body.find("\"severity\"", at)) != std::string::npos;
                     ++at)
                    ++n;
                return n;
            }
            char chunk[1 << 16];
            const ssize_t n = ::read(from, chunk, sizeof chunk);
            if (n <= 0) return 0;
            buf.append(chunk, static_cast<std::size_t>(n));
        }
    }
};

BenchPeer P;

// The document: the first BENCH_LINES lines of `text` (a UTF-8 file) that
// are not empty, or of the shipped sample when it is "", numbered where
// they must be repeated.
std::string bench_document(const std::string& dir, const std::string& text_file) {
    std::ifstream in(text_file.empty() ? dir + "/sample.txt" : text_file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bench_lsp: cannot read %s\n", text_file.c_str());
        std::exit(2);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> lines;
    std::string l;
    std::istringstream all(text_file.empty() ? cp866_to_utf8(ss.str()) : ss.str());
    while (std::getline(all, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (!l.empty()) lines.push_back(l);
    }
    if (lines.empty()) {
        std::fprintf(stderr, "bench_lsp: no text in %s\n", text_file.c_str());
        std::exit(2);
    }
    const bool repeated = lines.size() < static_cast<std::size_t>(BENCH_LINES);
    std::string text;
    for (int k = 0; k < BENCH_LINES; ++k)
        text += lines[static_cast<std::size_t>(k) % lines.size()] +
                (repeated ? " " + std::to_string(k) : "") + "\n";
    return text;
}

json bench_message(const char* method, const json& params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

json bench_open_message() {
    return bench_message(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", BENCH_URI}, {"languageId", "plaintext"}, {"version", 1}, {"text", P.text}}}});
}

// The keystroke of a version: a letter typed into the first word of the
// line typed in, or (every other one) taken out again.
json bench_key_message(int version) {
    const bool typed = version % 2 == 1;
    const json at = {{"line", BENCH_TYPED_LINE}, {"character", 2}};
    const json after = {{"line", BENCH_TYPED_LINE}, {"character", 3}};
    return bench_message("textDocument/didChange",
                         {{"textDocument", {{"uri", BENCH_URI}, {"version", version}}},
                          {"contentChanges",
                           {{{"range", {{"start", typed ? after : at}, {"end", after}}},
                             {"text", typed ? "" : "ж"}}}}});
}

// The document's message is made once: its time is the editor's.
void bench_send_open() {
    static const std::string framed = lsp_frame(bench_open_message().dump());
    lsp_write_all(P.to, framed);
    P.diagnostics = P.wait_diagnostics();
}

void bench_open(benchmark::State& state) {
    for (auto _ : state) {
        // The server waits for the next message: the cache is its own.
        state.PauseTiming();
        ck_cache_clear();
        state.ResumeTiming();
        bench_send_open();
    }
    state.counters["diagnostics"] = static_cast<double>(P.diagnostics);
}
BENCHMARK(bench_open)->Unit(benchmark::kMillisecond)->UseRealTime();

void bench_keystroke(benchmark::State& state) {
    bench_send_open();
    int version = 2;
    for (auto _ : state) {
        P.send(bench_key_message(version++));
        P.diagnostics = P.wait_diagnostics();
    }
    state.counters["diagnostics"] = static_cast<double>(P.diagnostics);
}
BENCHMARK(bench_keystroke)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// The same typing as a file of messages for the program itself, so that
// its memory can be measured from outside: the document opened, 100
// keystrokes each followed by a code action (which has it checked at
// once) on the word typed in, then the end.
int bench_replay(const char* name) {
    std::string out;
    auto put = [&](const json& m) { out += lsp_frame(m.dump()); };
    put({{"jsonrpc", "2.0"},
         {"id", 1},
         {"method", "initialize"},
         {"params", {{"capabilities", json::object()}}}});
    put(bench_message("initialized", json::object()));
    put(bench_open_message());
    for (int version = 2; version < 102; ++version) {
        put(bench_key_message(version));
        const json here = {{"line", BENCH_TYPED_LINE}, {"character", 0}};
        put({{"jsonrpc", "2.0"},
             {"id", version},
             {"method", "textDocument/codeAction"},
             {"params",
              {{"textDocument", {{"uri", BENCH_URI}}},
               {"range", {{"start", here}, {"end", here}}}}}});
    }
    put({{"jsonrpc", "2.0"}, {"id", 200}, {"method", "shutdown"}});
    put(bench_message("exit", nullptr));
    std::ofstream f(name, std::ios::binary);
    f << out;
    return f.good() ? 0 : 1;
}

// Takes argv[k] (and `with` more) out of the arguments.
void bench_drop(int& argc, char** argv, int k, int with = 0) {
    for (int i = k; i + 1 + with < argc; ++i) argv[i] = argv[i + 1 + with];
    argc -= 1 + with;
}

int main(int argc, char** argv) {
    std::string dir = std::filesystem::path(argv[0]).parent_path().parent_path().string();
    if (argc > 1 && argv[1][0] != '-') {
        dir = argv[1];
        bench_drop(argc, argv, 1);
    }
    std::string text_file;
    if (argc > 2 && std::strcmp(argv[1], "--text") == 0) {
        text_file = argv[2];
        bench_drop(argc, argv, 1, 1);
    }
    if (argc > 2 && std::strcmp(argv[1], "--replay") == 0) {
        P.text = bench_document(dir, text_file);
        return bench_replay(argv[2]);
    }
    const std::string resdir = dir + "/";
    std::memcpy(RESDIR, resdir.c_str(), resdir.size() + 1);
    if (INIT_SCH() != 0) {
        std::fprintf(stderr, "bench_lsp: cannot load the dictionaries of %s\n", dir.c_str());
        return 1;
    }
    P.text = bench_document(dir, text_file);
    int to[2], from[2];
    if (::pipe(to) != 0 || ::pipe(from) != 0) return 1;
    P.to = to[1];
    P.from = from[0];
    P.server = std::thread([&] { lsp_serve(to[0], from[1], "bench"); });
    P.send({{"jsonrpc", "2.0"},
            {"id", 1},
            {"method", "initialize"},
            {"params",
             {{"capabilities", json::object()}, {"initializationOptions", {{"debounce", 0}}}}}});
    P.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    P.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
    P.send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    P.server.join();
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    std::printf("document: %d lines, %zu bytes; peak memory of the process: %.1f MB\n", BENCH_LINES,
                P.text.size(), static_cast<double>(ru.ru_maxrss) / 1024.0);
    CLOSE_SCH();
    return 0;
}

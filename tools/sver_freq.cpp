// SPDX-License-Identifier: MIT
// Counts Russian word frequencies over a list of documents and writes the
// frequency table the dictionary builder ranks its entries by.
//   sver_freq [-o TABLE] [--min N] [--every N --heldout FILE] LIST
// LIST has one document a line: "PACKAGE<TAB>FORMAT<TAB>PATH", FORMAT one of
// html, roff (running text) or dictd, mythes, text (dictionaries, plain text);
// the file at PATH is UTF-8, decompressed beforehand. With --every N, every N-th running-text
// document of the list (the N-th, the 2N-th, ...) is held out: not counted,
// its running text written to FILE instead, after a line "# PACKAGE NAME"
// (NAME the last part of PATH), in lines of at most 78 characters.
// TABLE (stdout by default) has one line "word<TAB>count" for every word
// seen at least --min times (default 2), by count descending, then by word
// bytewise. A report goes to stderr.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/lib/freq.h"

using namespace sver;

namespace {

// Longest line of the held-out text, in characters: a console line's worth.
constexpr size_t FREQ_WIDTH = 78;

struct FreqPackage {
    long documents = 0, held = 0;
    long long tokens = 0, held_tokens = 0, bytes = 0;
};

bool freq_read(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int freq_usage() {
    std::fprintf(stderr, "usage: sver_freq [-o TABLE] [--min N] [--every N --heldout FILE] LIST\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string table_path, heldout_path, list_path;
    long min_count = 2, every = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        if (a == "-o" && has_value) {
            table_path = argv[++i];
        } else if (a == "--heldout" && has_value) {
            heldout_path = argv[++i];
        } else if (a == "--min" && has_value) {
            min_count = std::atol(argv[++i]);
        } else if (a == "--every" && has_value) {
            every = std::atol(argv[++i]);
        } else if (list_path.empty() && !a.empty() && a[0] != '-') {
            list_path = a;
        } else {
            return freq_usage();
        }
    }
    if (list_path.empty() || min_count < 1 || every < 0 || (every > 0) != !heldout_path.empty()) {
        return freq_usage();
    }
    std::ifstream list(list_path);
    if (!list) {
        std::fprintf(stderr, "sver_freq: cannot read %s\n", list_path.c_str());
        return 1;
    }
    std::ofstream heldout;
    if (!heldout_path.empty()) {
        heldout.open(heldout_path, std::ios::binary);
        if (!heldout) {
            std::fprintf(stderr, "sver_freq: cannot write %s\n", heldout_path.c_str());
            return 1;
        }
    }

    std::unordered_map<std::string, long long> counts;
    std::map<std::string, FreqPackage> packages;
    std::string line, raw;
    long running = 0, line_no = 0;
    while (std::getline(list, line)) {
        ++line_no;
        if (line.empty()) continue;
        size_t t1 = line.find('\t'), t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos) {
            std::fprintf(stderr, "sver_freq: %s:%ld: want PACKAGE<TAB>FORMAT<TAB>PATH\n",
                         list_path.c_str(), line_no);
            return 1;
        }
        std::string package = line.substr(0, t1), format = line.substr(t1 + 1, t2 - t1 - 1);
        std::string path = line.substr(t2 + 1);
        if (!freq_read(path, raw)) {
            std::fprintf(stderr, "sver_freq: cannot read %s\n", path.c_str());
            return 1;
        }
        std::string text;
        bool prose = format == "html" || format == "roff";
        if (format == "html") {
            text = freq_strip_html(raw);
        } else if (format == "roff") {
            text = freq_strip_roff(raw);
        } else if (format == "mythes") {
            text = freq_strip_mythes(raw);
        } else if (format == "dictd") {
            text = freq_strip_dictd(raw);
        } else if (format == "text") {
            text = std::move(raw);
        } else {
            std::fprintf(stderr, "sver_freq: %s:%ld: unknown format %s\n", list_path.c_str(),
                         line_no, format.c_str());
            return 1;
        }
        FreqPackage& pk = packages[package];
        ++pk.documents;
        pk.bytes += static_cast<long long>(text.size());
        bool held = prose && every > 0 && ++running % every == 0;
        if (held) {
            ++pk.held;
            std::string running_text = freq_running_text(text, FREQ_WIDTH);
            if (!running_text.empty()) {
                heldout << "# " << package << ' ' << path.substr(path.rfind('/') + 1) << '\n'
                        << running_text << '\n';
            }
            freq_cut(text, [&](std::string_view) { ++pk.held_tokens; });
        } else {
            freq_cut(text, [&](std::string_view w) {
                ++pk.tokens;
                ++counts[std::string(w)];
            });
        }
    }
    if (heldout && !heldout_path.empty() && !heldout.flush()) {
        std::fprintf(stderr, "sver_freq: cannot write %s\n", heldout_path.c_str());
        return 1;
    }

    std::vector<std::pair<std::string, long long>> rows;
    long long tokens = 0, held_tokens = 0;
    for (const auto& [word, n] : counts) {
        if (n >= min_count) rows.emplace_back(word, n);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::string out;
    for (const auto& [word, n] : rows) {
        out += word;
        out += '\t';
        out += std::to_string(n);
        out += '\n';
    }
    FILE* f = table_path.empty() ? stdout : std::fopen(table_path.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() ||
        (f != stdout && std::fclose(f) != 0)) {
        std::fprintf(stderr, "sver_freq: cannot write %s\n",
                     table_path.empty() ? "the table" : table_path.c_str());
        return 1;
    }

    std::fprintf(stderr, "%-26s %6s %5s %12s %10s %10s\n", "package", "docs", "held", "text bytes",
                 "tokens", "held tok.");
    for (const auto& [name, pk] : packages) {
        std::fprintf(stderr, "%-26s %6ld %5ld %12lld %10lld %10lld\n", name.c_str(), pk.documents,
                     pk.held, pk.bytes, pk.tokens, pk.held_tokens);
        tokens += pk.tokens;
        held_tokens += pk.held_tokens;
    }
    std::fprintf(stderr,
                 "counted tokens %lld, distinct words %zu; held out tokens %lld\n"
                 "table: %zu words with count >= %ld, %zu bytes\n",
                 tokens, counts.size(), held_tokens, rows.size(), min_count, out.size());
    return 0;
}

// SPDX-License-Identifier: MIT
// Writes seed inputs of the large-dictionary fuzz target: sound pairs made by
// the writer, with a few words to look up, in the target's input layout.
//   cen_seeds DIR
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/le.h"
#include "tools/lib/cen_writer.h"

using namespace sver;

namespace {

std::string seeds_read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Makes n stems from lead and three letters that spell i in base 16, highest digit first, with
// 0xA0 as the digit 0. For i = 300, or 0x12C, the letters are 0xA1 0xA2 0xAC, so ка becomes кабвм.
// The texts ascend with i and stay distinct up to n = 4096.
std::vector<SchEntry> seeds_numbered(int n, const std::string& lead,
                                     std::vector<unsigned char> classes) {
    std::vector<SchEntry> out;
    for (int i = 0; i < n; ++i) {
        std::string t = lead;
        for (int k = 2; k >= 0; --k) t.push_back(static_cast<char>(0xA0 + ((i >> (4 * k)) & 15)));
        out.push_back({t, classes});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cen_seeds DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::vector<std::vector<SchEntry>> sets = {
        {{cp866_from_utf8("дом"), {5}},
         {cp866_from_utf8("дома"), {7}},
         {cp866_from_utf8("стол"), {1, 5}},
         {cp866_from_utf8("ловко"), {190}}},
        seeds_numbered(600, cp866_from_utf8("ка"), {3, 5, 50}),
        seeds_numbered(300, cp866_from_utf8("пере"), {0, 7}),
    };
    // Looked up in every seed, whichever stems it holds. In the second set каааа is stem 0 itself
    // and кабвга is stem 0x123 with the ending а. The list must stay within 255 bytes, since its
    // length is stored in one byte.
    std::string words =
        cp866_from_utf8("дома\nдомами\nстолы\nнеловко\nкаааа\nкабвга\nнедобрый\nя\n");
    int made = 0;
    for (const auto& s : sets) {
        std::string dic = dir + "/main3.dic", tbl = dir + "/main3.tbl";
        if (auto f = cen_write(dic, tbl, s, "seed", nullptr); !f.empty()) {
            std::fprintf(stderr, "cen_seeds: %s\n", f.c_str());
            return 1;
        }
        std::string t = seeds_read(tbl), d = seeds_read(dic);
        std::string in;
        // The lengths of the table and the words come first; the dictionary needs none, because it
        // takes the rest of the input.
        le_append16(in, static_cast<int>(t.size()));
        in.push_back(static_cast<char>(words.size()));
        in += t + words + d;
        std::ofstream(dir + "/seed" + std::to_string(made++), std::ios::binary) << in;
        // Both files are already in memory, and removing them leaves only the seeds in DIR.
        unlink(dic.c_str());
        unlink(tbl.c_str());
    }
    return 0;
}

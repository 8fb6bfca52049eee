// SPDX-License-Identifier: MIT
// Helpers of the large-dictionary tests: fixtures written by the writer and
// the layout they got, read back from the files.
#pragma once

#include <string>
#include <vector>

#include "base/le.h"
#include "dict/cen.h"
#include "test_util.h"
#include "tools/lib/cen_writer.h"

namespace sver::test {

// A large dictionary as the tests see it: the stems in file order, the
// index of each cluster's first stem, and the keys in normal form.
struct CenFixture {
    std::vector<SchEntry> stems;
    std::vector<std::size_t> firsts;
    std::vector<std::string> keys;
};

inline std::string cen_unstore(const std::string& s) {
    std::string out;
    for (unsigned char c : s) out.push_back(static_cast<char>(cen_from_stored(c)));
    return out;
}

// Writes "main3.dic" and "main3.tbl" into dir and reads their layout back;
// returns the writer's or checker's complaint, or "".
inline std::string write_cen(const std::string& dir, const std::vector<SchEntry>& stems,
                             CenFixture* fx = nullptr) {
    std::string dic = dir + "/main3.dic", tbl = dir + "/main3.tbl";
    if (auto f = cen_write(dic, tbl, stems, "test large dictionary", nullptr); !f.empty()) return f;
    CenFixture got;
    if (auto f = cen_check(dic, tbl, nullptr, &got.stems); !f.empty()) return f;
    std::string t = read_file(tbl), d = read_file(dic);
    int n = le_i16(t, 80);
    std::size_t block = 84 + 2 * static_cast<std::size_t>(n);
    std::size_t at = 0;
    for (int k = 0; k < n; ++k) {
        int off = le_i16(t, 82 + 2 * static_cast<std::size_t>(k));
        got.keys.push_back(cen_unstore(t.c_str() + block + off));
        std::string first = cen_unstore(d.c_str() + 2048 * static_cast<std::size_t>(k));
        while (got.stems[at].text != first) ++at;
        got.firsts.push_back(at);
    }
    if (fx) *fx = std::move(got);
    return "";
}

// Stems spelling 0..n-1 in base 16 over а..п (`digits` of them) after a lead.
inline std::vector<SchEntry> cen_numbered(int n, const std::string& lead, int digits,
                                          const std::vector<unsigned char>& classes) {
    std::vector<SchEntry> out;
    for (int i = 0; i < n; ++i) {
        std::string t = lead;
        for (int k = digits - 1; k >= 0; --k)
            t.push_back(static_cast<char>(0xA0 + ((static_cast<long long>(i) >> (4 * k)) & 15)));
        out.push_back({t, classes});
    }
    return out;
}

}  // namespace sver::test

// SPDX-License-Identifier: MIT
// The builder's lexicon: expansion, folding, frequencies.
#include "tools/lib/bld_lex.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "base/cp866.h"
#include "dict/sch_data.h"
#include "tools/lib/hun_aff.h"

namespace sver {

// One character that does not fold to a normal byte rejects the whole word, so callers take an
// empty result as "skip this word".
std::string bld_fold(const std::string& utf8) {
    std::string cp = cp866_from_utf8(utf8, '\x01');
    for (char& ch : cp) {
        auto c = sch_fold(static_cast<unsigned char>(ch));
        if (!sch_is_normal_byte(c)) return "";
        ch = static_cast<char>(c);
    }
    return cp;
}

std::string bld_read_lexicon(const std::string& aff_path, const std::string& dic_path,
                             BldLexicon& lex) {
    HunAffix aff;
    std::vector<HunWord> words;
    if (auto f = hun_read_aff(aff_path, aff); !f.empty()) return f;
    if (auto f = hun_read_dic(dic_path, words); !f.empty()) return f;
    lex.raw_entries = static_cast<long>(words.size());
    std::map<std::vector<std::string>, std::size_t> seen;
    std::unordered_set<std::u32string> raw;
    for (const auto& w : words) {
        std::vector<std::string> forms;
        std::string root = bld_fold(hun_u8(w.root));
        for (const auto& f : hun_expand(aff, w)) {
            // Counted before folding, so forms that bld_fold rejects still show in raw_forms.
            raw.insert(f);
            std::string cp = bld_fold(hun_u8(f));
            if (cp.empty()) continue;
            // Added ahead of the length test: the planner checks stems and endings against this
            // set, one-letter and overlong forms included.
            lex.language.insert(cp);
            if (cp.size() >= 2 && cp.size() <= BLD_MAX_FORM) forms.push_back(cp);
        }
        // Folding can make two forms equal (ё and е), and the sorted, unique list serves as the
        // key that recognises entries with the same forms.
        std::sort(forms.begin(), forms.end());
        forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
        if (forms.empty()) continue;
        // The index stored is the one a new entry gets from the push_back below; for a known set
        // of forms the old index stays.
        auto [it, fresh] = seen.emplace(forms, lex.entries.size());
        // Tested on the unfolded root, because folding makes letters small. Ё lies outside the А-Я
        // range in Unicode.
        bool capital =
            !w.root.empty() && ((w.root[0] >= U'А' && w.root[0] <= U'Я') || w.root[0] == U'Ё');
        if (!fresh) {
            ++lex.entries[it->second].raw;
            lex.entries[it->second].capitalised += capital ? 1 : 0;
            continue;
        }
        lex.entries.push_back({root, std::move(forms), 0, 1, capital ? 1 : 0});
    }
    lex.raw_forms = static_cast<long>(raw.size());
    return "";
}

std::string bld_read_freq(const std::string& path, std::unordered_map<std::string, long>& freq) {
    std::ifstream f(path);
    if (!f) return path + ": cannot open";
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string w = bld_fold(line.substr(0, tab));
        if (w.empty()) continue;
        // Spellings that fold alike add up: ёлка with 3 and елка with 4 give 7.
        freq[w] += std::atol(line.c_str() + tab + 1);
    }
    return "";
}

std::unordered_map<std::string, long long> bld_shares(
    const std::unordered_map<std::string, long>& counts) {
    // In 64 bits the product with 10^12 would overflow from a count of about 9.2 million. Division
    // rounds down: counts 1 and 2 give 333333333333 and 666666666666.
    __int128 total = 0;
    for (const auto& [w, c] : counts) total += c;
    std::unordered_map<std::string, long long> out;
    if (total == 0) return out;
    for (const auto& [w, c] : counts)
        out.emplace(w, static_cast<long long>(static_cast<__int128>(c) * BLD_FREQ_SCALE / total));
    return out;
}

void bld_weigh(BldLexicon& lex, const std::unordered_map<std::string, long long>& general,
               const std::unordered_map<std::string, long long>& technical) {
    lex.use.clear();
    lex.general.clear();
    auto of = [](const std::unordered_map<std::string, long long>& m, const std::string& w) {
        auto it = m.find(w);
        return it == m.end() ? 0LL : it->second;
    };
    for (const auto& w : lex.language) {
        long long g = of(general, w), t = of(technical, w);
        if (g > 0) lex.general.emplace(w, g);
        long long u =
            (BLD_GENERAL_WEIGHT * g + BLD_TECH_WEIGHT * t) / (BLD_GENERAL_WEIGHT + BLD_TECH_WEIGHT);
        // A form seen only rarely must not round down to unseen: g = 0 and t = 3 give 3 / 7 = 0,
        // raised to 1.
        if (g + t > 0) lex.use.emplace(w, std::max(u, 1LL));
    }
    // Needs the finished use map. A form shared by several entries counts in full for each.
    for (auto& e : lex.entries) {
        e.use = 0;
        for (const auto& f : e.forms) e.use += of(lex.use, f);
    }
}

}  // namespace sver

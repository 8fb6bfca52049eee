// The builder's lexicon: expansion, folding, frequencies.
#include "tools/lib/bld_lex.h"

#include <algorithm>
#include <fstream>
#include <map>

#include "dict/sch_data.h"
#include "tools/lib/hun_aff.h"
#include "ui/cp866.h"

namespace sver {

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
            raw.insert(f);
            std::string cp = bld_fold(hun_u8(f));
            if (cp.empty()) continue;
            lex.language.insert(cp);
            if (cp.size() >= 2 && cp.size() <= BLD_MAX_FORM) forms.push_back(cp);
        }
        std::sort(forms.begin(), forms.end());
        forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
        if (forms.empty()) continue;
        auto [it, fresh] = seen.emplace(forms, lex.entries.size());
        if (!fresh) {
            ++lex.entries[it->second].raw;
            continue;
        }
        lex.entries.push_back({root, std::move(forms), 0, 1});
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
        freq[w] += std::atol(line.c_str() + tab + 1);
    }
    return "";
}

void bld_count_entries(BldLexicon& lex, const std::unordered_map<std::string, long>& freq) {
    for (auto& e : lex.entries) {
        e.count = 0;
        for (const auto& f : e.forms)
            if (auto it = freq.find(f); it != freq.end()) e.count += it->second;
    }
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// Doubled words (see cx_double.h).
#include "context/cx_double.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "base/cp866.h"

namespace sver {

namespace {

// Words whose doubling is correct Russian when written apart: answers and
// hesitations of dialogue ("да да", "нет нет да и"), interjections and the
// sounds of speech ("ха ха", "тук тук"). A doubling written with a hyphen
// ("еле-еле", "чуть-чуть") is one word and never a pair.
constexpr std::string_view CX_DOUBLE_ACCEPTED[] = {
    "да", "нет", "так", "ну",  "ой",  "ай",  "ах", "ох",  "эх",   "ха",  "хе",  "хи",
    "хо", "ага", "угу", "тук", "кис", "цып", "ля", "бом", "динь", "тик", "кап",
};

}  // namespace

bool cx_double_accepted(const std::string& lower) {
    static const std::set<std::string> accepted = cx_word_set(CX_DOUBLE_ACCEPTED);
    return accepted.count(lower) != 0;
}

void cx_double(const CxScan& s, std::vector<CxFinding>& out) {
    for (std::size_t k = 1; k < s.words.size(); ++k) {
        const CxWord& a = s.words[k - 1];
        const CxWord& b = s.words[k];
        if (a.lat || b.lat || cp866_lower(s.c[a.from]) != cp866_lower(s.c[b.from])) continue;
        int line_ends = 0;
        bool blanks = true;
        for (std::size_t i = a.to; i < b.from && blanks; ++i) {
            blanks = cx_is_blank(s.c[i]);
            line_ends += s.c[i] == '\n';
        }
        if (!blanks || line_ends > 1) continue;
        // A capital on the second word alone starts an item or a sentence
        // ("Целая переменная\nПеременная типа Long").
        if (cp866_upper(s.c[b.from]) == s.c[b.from] && cp866_upper(s.c[a.from]) != s.c[a.from])
            continue;
        // Across a line end, not when either word is its line's only word:
        // a heading, an item of a list or a cell repeated.
        if (line_ends == 1) {
            std::size_t i = a.from;
            while (i > 0 && s.c[i - 1] != '\n' && !cx_is_latin(s.c[i - 1]) &&
                   !cx_is_cyrillic(s.c[i - 1]))
                --i;
            if (i == 0 || s.c[i - 1] == '\n') continue;
            std::size_t j = b.to;
            while (j < s.c.size() && s.c[j] != '\n' && !cx_is_latin(s.c[j]) &&
                   !cx_is_cyrillic(s.c[j]))
                ++j;
            if (j == s.c.size() || s.c[j] == '\n') continue;
        }
        const std::string w = cx_lower(s, b);
        if (w != cx_lower(s, a) || cx_double_accepted(w)) continue;
        CxFinding f = cx_finding(s, b.from, b.to, CX_DOUBLED);
        f.repl.emplace_back();
        out.push_back(std::move(f));
    }
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// Mixed alphabets (see cx_alpha.h).
#include "context/cx_alpha.h"

#include <array>
#include <utility>

#include "base/cp866.h"
#include "scan/sch_s.h"

namespace sver {

namespace {

// The letters that look the same in both alphabets in the usual fonts:
// Latin, then Cyrillic.
constexpr std::array<std::pair<char, unsigned char>, 20> CX_ALPHA_TWINS = {{
    {'a', cp866_ch("а")}, {'c', cp866_ch("с")}, {'e', cp866_ch("е")}, {'o', cp866_ch("о")},
    {'p', cp866_ch("р")}, {'x', cp866_ch("х")}, {'y', cp866_ch("у")}, {'A', cp866_ch("А")},
    {'B', cp866_ch("В")}, {'C', cp866_ch("С")}, {'E', cp866_ch("Е")}, {'H', cp866_ch("Н")},
    {'K', cp866_ch("К")}, {'M', cp866_ch("М")}, {'O', cp866_ch("О")}, {'P', cp866_ch("Р")},
    {'T', cp866_ch("Т")}, {'X', cp866_ch("Х")}, {'Y', cp866_ch("У")}, {'k', cp866_ch("к")},
}};

// The part [from, to) of a word with every letter of the alphabet `away`
// (true: Latin) turned into its twin; "" when one of them has none.
std::string cx_alpha_turn(const CxScan& s, std::size_t from, std::size_t to, bool away_latin) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) {
        unsigned char c = s.c[k];
        if (sch_s_is_mark(c)) continue;
        if (away_latin ? cx_is_latin(c) : cx_is_cyrillic(c)) {
            c = cx_alpha_twin(c);
            if (c == 0) return "";
        }
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

unsigned char cx_alpha_twin(unsigned char c) {
    for (const auto& [lat, cyr] : CX_ALPHA_TWINS) {
        if (c == static_cast<unsigned char>(lat)) return cyr;
        if (c == cyr) return static_cast<unsigned char>(lat);
    }
    return 0;
}

void cx_alpha(const CxScan& s, std::vector<CxFinding>& out) {
    for (const CxWord& w : s.words) {
        if (!w.lat || !w.cyr) continue;
        // Each part between hyphens by itself: a part in one alphabet is
        // whole.
        bool mixed = false;
        int latin = 0, cyrillic = 0;
        for (std::size_t from = w.from; from < w.to;) {
            std::size_t to = from;
            bool l = false, c = false;
            while (to < w.to && !sch_s_is_hyphen(s.c[to])) {
                l = l || cx_is_latin(s.c[to]);
                c = c || cx_is_cyrillic(s.c[to]);
                latin += cx_is_latin(s.c[to]);
                cyrillic += cx_is_cyrillic(s.c[to]);
                ++to;
            }
            mixed = mixed || (l && c);
            from = to + 1;
        }
        if (!mixed) continue;
        const std::string cyr = cx_alpha_turn(s, w.from, w.to, true);
        const std::string lat = cx_alpha_turn(s, w.from, w.to, false);
        // A form is offered when fewer letters are turned than kept, or
        // (the Cyrillic one) when the dictionaries know it: four Cyrillic
        // letters that all have Latin twins beside one Latin letter are a
        // word written so ("ZТЕСТ", a function's name), not a slip.
        const bool cyr_ok = !cyr.empty() && (latin < cyrillic || cx_known(cyr));
        const bool lat_ok = !lat.empty() && cyrillic < latin;
        if (!cyr_ok && !lat_ok) continue;
        CxFinding f = cx_finding(s, w.from, w.to, CX_ALPHABET);
        if (cyr_ok) f.repl.push_back(cyr);
        if (lat_ok) f.repl.push_back(lat);
        out.push_back(std::move(f));
    }
}

}  // namespace sver

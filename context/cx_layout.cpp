// SPDX-License-Identifier: MIT
// The wrong keyboard layout (see cx_layout.h).
#include "context/cx_layout.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/cp866.h"

namespace sver {

namespace {

// The keys of the Latin layout and their letters on ЙЦУКЕН, unshifted and
// shifted.
constexpr std::string_view CX_LAYOUT_LATIN =
    "qwertyuiop[]asdfghjkl;'zxcvbnm,.`QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>~";
constexpr auto CX_LAYOUT_RUSSIAN =
    cp866("йцукенгшщзхъфывапролджэячсмитьбюёЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ");
static_assert(CX_LAYOUT_LATIN.size() == CX_LAYOUT_RUSSIAN.size());

// The English words (of a common American word list) whose keys spell a
// word the shipped dictionaries know: "her" is рук, "vs" is мы. Two that
// spell very common Russian words are not among them: "ye" (ну) and "tot"
// (еще) are far more often a slip than English in a Russian text.
constexpr std::array<std::string_view, 63> CX_LAYOUT_ENGLISH = {
    "abut", "aft",  "ah",   "at",     "belt",  "bob",  "but",  "ct",   "dept", "die",  "dyer",
    "ea",   "eat",  "eds",  "entity", "erect", "eve",  "ex",   "fen",  "fens", "fl",   "gel",
    "gels", "gelt", "gen",  "gens",   "ha",    "heck", "hen",  "hens", "her",  "herb", "here",
    "ht",   "ids",  "if",   "in",     "inert", "keg",  "kegs", "kept", "key",  "keys", "km",
    "lei",  "lye",  "neat", "neg",    "net",   "next", "nth",  "pelt", "pub",  "re",   "rev",
    "revs", "the",  "uh",   "verb",   "vs",    "xv",   "yen",  "zit",
};

// Characters that end a run as a blank does: the run is a word of prose.
constexpr bool cx_layout_edge(unsigned char c) {
    return cx_is_blank(c) || c == '(' || c == ')' || c == '!' || c == '?' || c == '-' ||
           c == ENC_PLACEHOLDER;  // among them « and », which CP866 lacks
}

// The letter of each key (cx_layout_key), one 256-entry table.
constexpr std::array<unsigned char, 256> CX_LAYOUT_KEYS = [] {
    std::array<unsigned char, 256> t{};
    for (std::size_t k = 0; k < CX_LAYOUT_LATIN.size(); ++k)
        t[static_cast<unsigned char>(CX_LAYOUT_LATIN[k])] = CX_LAYOUT_RUSSIAN.data()[k];
    return t;
}();
static_assert(CX_LAYOUT_KEYS['q'] == cp866_ch("й") && CX_LAYOUT_KEYS['~'] == cp866_ch("Ё") &&
              CX_LAYOUT_KEYS['1'] == 0);

bool cx_layout_is_key(unsigned char c) {
    return CX_LAYOUT_KEYS[c] != 0;
}

// The Russian word of the keys [from, to), when the dictionaries know it
// and it is no English word of the list; "" otherwise.
std::string cx_layout_word(const CxScan& s, std::size_t from, std::size_t to) {
    std::string lower, ru;
    int letters = 0, capitals = 0, vowels = 0;
    for (std::size_t k = from; k < to; ++k) {
        const unsigned char c = s.c[k];
        letters += cx_is_latin(c);
        capitals += c >= 'A' && c <= 'Z';
        vowels +=
            std::string_view("aeiouAEIOU").find(static_cast<char>(c)) != std::string_view::npos;
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        ru += static_cast<char>(cx_layout_key(c));
    }
    if (letters < 2 || capitals == letters || 4 * vowels >= letters || cx_layout_english(lower) ||
        !cx_known(ru))
        return "";
    return ru;
}

}  // namespace

unsigned char cx_layout_key(unsigned char c) {
    return CX_LAYOUT_KEYS[c];
}

bool cx_layout_english(const std::string& lower) {
    return std::find(CX_LAYOUT_ENGLISH.begin(), CX_LAYOUT_ENGLISH.end(), lower) !=
           CX_LAYOUT_ENGLISH.end();
}

void cx_layout(const CxScan& s, std::vector<CxFinding>& out) {
    const std::size_t n = s.c.size();
    for (std::size_t i = 0; i < n;) {
        if (!cx_layout_is_key(s.c[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        bool letter = false;
        for (; j < n && cx_layout_is_key(s.c[j]); ++j) letter = letter || cx_is_latin(s.c[j]);
        const bool apart =
            (i == 0 || cx_layout_edge(s.c[i - 1])) && (j == n || cx_layout_edge(s.c[j]));
        if (!letter || !apart) {
            i = j;
            continue;
        }
        // The whole run first; then without the punctuation at its end (a
        // comma or a full stop after the word), then without a quote before
        // it as well.
        std::size_t from = i, to = j;
        std::string ru;
        auto attempt = [&](std::size_t first) {
            from = first;
            to = j;
            ru = cx_layout_word(s, from, to);
            while (ru.empty() && to > from + 1 && !cx_is_latin(s.c[to - 1]))
                ru = cx_layout_word(s, from, --to);
        };
        attempt(i);
        if (ru.empty() && !cx_is_latin(s.c[i]) && i + 1 < j) attempt(i + 1);
        if (!ru.empty()) {
            CxFinding f = cx_finding(s, from, to, CX_LAYOUT);
            f.repl.push_back(ru);
            out.push_back(std::move(f));
        }
        i = j;
    }
}

}  // namespace sver

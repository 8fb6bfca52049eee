// SPDX-License-Identifier: MIT
// The lexicon the dictionary builder works on: every hunspell entry as its
// set of forms in word normal form (CP866), the language of all forms, and
// the evidence of how common each form is, which ranks the entries.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sver {

// Frequencies are integers: parts per 10^12 of running text, so that every
// sum and comparison is exact and the same on every run.
inline constexpr long long BLD_FREQ_SCALE = 1000000000000LL;

// Forms longer than this are never recognised, so no entry needs them.
inline constexpr std::size_t BLD_MAX_FORM = 80;

struct BldEntry {
    std::string root;                // the hunspell root in normal form
    std::vector<std::string> forms;  // normal form, 2..80 characters, sorted, unique
    long long use = 0;               // frequency of all its forms together (BLD_FREQ_SCALE)
    int raw = 1;                     // .dic entries with exactly these forms
    int capitalised = 0;             // of them, entries written with a capital (names)
};

struct BldLexicon {
    std::vector<BldEntry> entries;
    std::unordered_set<std::string> language;  // every form of every entry, any length
    long raw_entries = 0;                      // entries of the .dic
    long raw_forms = 0;                        // distinct forms before folding
    // Frequency of the forms of the language, parts per 10^12 of running
    // text (forms not listed are unseen): the combined evidence that ranks
    // the entries, and the general-language list alone, which measures
    // what the files leave out.
    std::unordered_map<std::string, long long> use, general;
};

// The combined evidence gives the general-language list this weight and the
// technical counts BLD_TECH_WEIGHT: the list already averages six kinds of
// text (encyclopaedia, subtitles, news, books, web, social media), and
// technical documentation counts as a seventh.
inline constexpr long long BLD_GENERAL_WEIGHT = 6;
inline constexpr long long BLD_TECH_WEIGHT = 1;

// Normal form of a UTF-8 word in CP866: small letters, ё -> е. Returns ""
// when a character has no place in the normal form (a Latin letter, a digit).
std::string bld_fold(const std::string& utf8);

// Reads and expands the lexicon. Entries with the same forms are kept once.
std::string bld_read_lexicon(const std::string& aff, const std::string& dic, BldLexicon& lex);

// Reads "word<TAB>count" lines (UTF-8) into a map of normal forms; a missing
// path gives an empty map.
std::string bld_read_freq(const std::string& path, std::unordered_map<std::string, long>& freq);

// Counts as parts per 10^12 of everything counted.
std::unordered_map<std::string, long long> bld_shares(
    const std::unordered_map<std::string, long>& counts);

// Sets the lexicon's evidence from the general-language frequencies and the
// technical shares (either may be empty): use = (BLD_GENERAL_WEIGHT *
// general + BLD_TECH_WEIGHT * technical) / (their sum), and every entry's
// use as the sum over its forms.
void bld_weigh(BldLexicon& lex, const std::unordered_map<std::string, long long>& general,
               const std::unordered_map<std::string, long long>& technical);

}  // namespace sver

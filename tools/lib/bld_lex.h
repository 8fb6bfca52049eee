// The lexicon the dictionary builder works on: every hunspell entry as its
// set of forms in word normal form (CP866), the language of all forms, and
// the word frequencies that rank the entries.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sver {

// Forms longer than this are never recognised, so no entry needs them.
inline constexpr std::size_t BLD_MAX_FORM = 80;

struct BldEntry {
    std::string root;                // the hunspell root in normal form
    std::vector<std::string> forms;  // normal form, 2..80 characters, sorted, unique
    long count = 0;                  // frequency of all its forms together
    int raw = 1;                     // .dic entries with exactly these forms
};

struct BldLexicon {
    std::vector<BldEntry> entries;
    std::unordered_set<std::string> language;  // every form of every entry, any length
    long raw_entries = 0;                      // entries of the .dic
    long raw_forms = 0;                        // distinct forms before folding
};

// Normal form of a UTF-8 word in CP866: small letters, ё -> е. Returns ""
// when a character has no place in the normal form (a Latin letter, a digit).
std::string bld_fold(const std::string& utf8);

// Reads and expands the lexicon. Entries with the same forms are kept once.
std::string bld_read_lexicon(const std::string& aff, const std::string& dic, BldLexicon& lex);

// Reads "word<TAB>count" lines (UTF-8) into a map of normal forms; a missing
// path gives an empty map.
std::string bld_read_freq(const std::string& path, std::unordered_map<std::string, long>& freq);

// Sets every entry's count from the table.
void bld_count_entries(BldLexicon& lex, const std::unordered_map<std::string, long>& freq);

}  // namespace sver

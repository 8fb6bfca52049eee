// SPDX-License-Identifier: MIT
// Reader of a hunspell lexicon (.aff with suffix rules, .dic with flagged
// words, both UTF-8) and the expansion of each word into its forms, with the
// strip, add and condition of every rule applied as hunspell applies them.
// Only what a suffix-only lexicon with one-letter flags uses is read; a file
// that needs more (prefix rules, long flags, continuation classes) is refused.
#pragma once

#include <string>
#include <vector>

namespace sver {

// One suffix rule: the root must end with `strip` and match `cond`; the form
// is the root without `strip`, followed by `add`. Texts are UTF-32.
struct HunRule {
    std::u32string strip;
    std::u32string add;
    // The condition, one element per character position from the left:
    // the set of characters allowed there, or excluded when `negated`;
    // an empty, non-negated set stands for '.'.
    struct Pos {
        std::u32string chars;
        bool negated = false;
        bool any = false;
    };
    std::vector<Pos> cond;
};

struct HunAffix {
    std::vector<HunRule> rules[128];  // by flag character
};

struct HunWord {
    std::u32string root;
    std::string flags;  // ASCII flag characters
};

// Read the files; "" or what is wrong, with the line number.
std::string hun_read_aff(const std::string& path, HunAffix& aff);
std::string hun_read_dic(const std::string& path, std::vector<HunWord>& words);

// True when the rule applies to the root (hunspell's test: the root ends
// with the strip and the condition, and something is left after the strip).
bool hun_rule_applies(const HunRule& r, const std::u32string& root);

// Every form of a word: the root itself, then one per applicable rule of
// each flag, in the order of the flags and the rules (duplicates kept).
std::vector<std::u32string> hun_expand(const HunAffix& aff, const HunWord& w);

// UTF-8 <-> UTF-32. The readers refuse malformed UTF-8 before they convert;
// a malformed sequence left in a text becomes CP866_BAD_UTF8.
std::u32string hun_u32(const std::string& utf8);
std::string hun_u8(const std::u32string& s);

}  // namespace sver

// SPDX-License-Identifier: MIT
// The dictionary builder's plan: how the lexicon's paradigms become stems,
// endings and class codes, which entries go in, and which stems live in
// memory ("sver5.dic") or in the large dictionary ("main3.dic").
//
// Model. A class code names a set of endings; a stem with a code makes one
// form per ending of the set. Zero-ending codes add the bare stem, NeClass
// codes add every form once more behind не, 190 is the bare stem with and
// without не. A paradigm (one hunspell entry) is covered by (stem, code)
// pairs: on its own stem (the longest common prefix of its forms) or on a
// shorter stem it shares with other entries (derived words: -ющий on the
// verb's stem). Every pair is checked against the language of all forms,
// so the files accept nothing that hunspell does not.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/lib/bld_lex.h"
#include "tools/lib/cen_writer.h"
#include "tools/lib/sch_writer.h"

namespace sver {

struct BldPair {
    std::string stem;
    unsigned char code;
    bool operator<(const BldPair& o) const {
        return stem != o.stem ? stem < o.stem : code < o.code;
    }
    bool operator==(const BldPair& o) const { return stem == o.stem && code == o.code; }
};

// Entries that go in or out together: an entry and the не- entries folded
// into it.
struct BldUnit {
    std::vector<int> entries;
    std::vector<BldPair> pairs;
    std::vector<std::vector<BldPair>> alts;  // the covers it may take, pairs first
    long long use = 0;                       // frequency of all their forms together
    long long borrowed = 0;                  // of the entries on their stems, for an unseen unit
};

struct BldReport {
    long raw_entries = 0, raw_forms = 0, entries = 0, forms = 0;
    long units = 0, included_units = 0, included_entries = 0, included_raw = 0, folded_ne = 0;
    long derived = 0;  // included entries carried on another entry's stem
    long capitalised = 0, included_capitalised = 0;  // .dic entries written with a capital
    int mem_stems = 0, disk_stems = 0, endings = 0;
    long pool_bytes = 0, mem_stem_bytes = 0, end_bytes = 0;
    int codes_zero = 0, codes_ne = 0, codes_plain = 0;
    int longest_classes = 0;
    CenStats cen;
};

struct BldPlan {
    // Endings of every code ("" is never listed: zero codes imply it).
    std::array<std::vector<std::string>, 255> classes;
    std::array<bool, 255> used{};
    std::vector<BldUnit> units;  // in rank order
    std::vector<SchEntry> mem_stems, disk_stems, endings;
    std::vector<int> included_entries;  // lexicon indices
    BldReport report;
};

// Builds the whole plan. "" or what went wrong.
std::string bld_plan(const BldLexicon& lex, BldPlan& plan);

// Writes the four files into dir (with trailing '/').
std::string bld_write(const BldPlan& plan, const std::string& dir);

// Header lines of the files.
std::vector<std::string> bld_header(const std::string& what);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Checks of a built set of dictionary files: the structure of all four
// files, the language they accept (every accepted string must be a form of
// the lexicon) and the recognition of the included entries by the
// program's own WORD_SCH.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/bld_lex.h"
#include "tools/lib/cen_writer.h"
#include "tools/lib/sch_writer.h"

namespace sver {

struct BldCheck {
    long mem_stems = 0, disk_stems = 0, endings = 0;
    CenStats cen;
    bool language_checked = false;
    long accepted = 0;                          // strings the files accept, enumerated
    long outside = 0;                           // of them not forms of the lexicon
    std::vector<std::string> outside_examples;  // UTF-8
    bool recognition_checked = false;
    long forms = 0, missed = 0;                // forms of the entries tested, and not recognised
    std::vector<std::string> missed_examples;  // UTF-8
    long entries_whole = 0;                    // .dic entries whose every form is recognised
    long entries_tested = 0;                   // .dic entries tested
};

// Reads a stem or ending file back, class lists included (ending texts as
// written, not reversed). "" or the fault.
std::string bld_read_table(const std::string& path, bool endings, std::vector<SchEntry>& out);

// Checks the files in dir (with trailing '/'). With a lexicon, also the
// language, and the recognition of the entries `included` (lexicon indices),
// each of whose forms must be recognised; when null, every entry is tested
// and only counted. Returns "" when sound, else the first fault.
std::string bld_verify(const std::string& dir, const BldLexicon* lex,
                       const std::vector<int>* included, BldCheck& out);

void bld_print_check(const BldCheck& c);

// Checks of the word-frequency table "sver5.frq" in dir: the program's
// loader takes it and finds every form with its value; with a lexicon,
// every form is one of its forms, and the forms the other files of dir
// accept are counted (those of entries left out are not).
struct BldFrqCheck {
    bool present = false;                        // dir holds a table
    long forms = 0, bytes = 0;                   // forms held, size of the file
    int lowest = 0, highest = 0;                 // the extreme Zipf x 10 held
    bool language_checked = false;               // a lexicon was given
    long outside = 0;                            // forms outside the lexicon
    std::vector<std::string> outside_examples;   // UTF-8
    long accepted = 0;                           // forms the dictionaries accept
    std::vector<std::string> rejected_examples;  // UTF-8, of those they do not
};
std::string bld_verify_frq(const std::string& dir, const BldLexicon* lex, BldFrqCheck& out);

void bld_print_frq_check(const BldFrqCheck& c);

// False alarms on running text: of the words of a UTF-8 text that are forms
// of the lexicon, those that the files in dir reject.
struct BldAlarms {
    long tokens = 0;                                // words of the text
    long in_lexicon = 0;                            // of them forms of the lexicon
    long rejected = 0;                              // of those, rejected by the files
    std::vector<std::pair<long, std::string>> top;  // most frequent rejected words (count, UTF-8)
};
std::string bld_measure(const std::string& dir, const BldLexicon& lex, const std::string& text_path,
                        BldAlarms& out);

// What the files leave out of ordinary text, by the general-language list:
// the frequency mass of the lexicon's forms that the list has, and of that
// mass the part the files reject, with the most frequent forms they reject.
struct BldEstimate {
    long long mass = 0;                                  // parts per 10^12 of running text
    long long rejected = 0;                              // of it, forms the files reject
    long forms = 0, rejected_forms = 0;                  // the same in forms
    std::vector<std::pair<long long, std::string>> top;  // most frequent rejected (mass, UTF-8)
};
std::string bld_estimate(const std::string& dir, const BldLexicon& lex, BldEstimate& out);

void bld_print_estimate(const BldEstimate& e, std::size_t top);

}  // namespace sver

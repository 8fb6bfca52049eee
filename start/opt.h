// SPDX-License-Identifier: MIT
// The command line: options and operands of a run, read into one small
// record by one pure function. Owns nothing; prints nothing.
//
// Forms: "sver [FILE]" the interactive check (FILE checked at once);
// "sver -l [FILE...]" list mode; "sver -a" pipe mode; "sver -w WORD..."
// single words; "sver --lsp" the language server; "--help", "--version" (and ispell's "-v", "-vv",
// which editors ask for the version line). "--encoding NAME" or
// "--encoding=NAME" names the text's encoding for every mode; "--classic"
// and "--wider" choose the suggestions (opt_suggest). Options
// begin with '-' and may stand anywhere before "--", which ends them; a
// lone "-" is an operand. "-p FILE" names the personal dictionary, in
// every mode (ispell's option, which editors pass). For editors that start
// "ispell -a" with ispell's own options, pipe mode accepts "-d NAME" when
// NAME is one an editor gives for Russian ("russian", "ru", "ru_RU",
// "ru-RU.UTF-8", "русский", ...), and accepts and ignores "-B", "-C", "-m",
// "-S", "-t", "-n" and "-H". "--mode NAME" or "--mode=NAME" names the
// kind of document for -l and -a (markup/mk.h): plain, markdown, html, xml,
// tex, nroff, or auto (the default: -l by each file's extension, standard
// input and -a plain). "--report FILE|DIR..." prints the located findings
// of files and of the documents under directories; with it "--format=text"
// or "--format=json" and "-j N" (or "-jN"), the number of processes.
// "--words FILE" (repeatable) names a list of words accepted for the run,
// in -l, -a, -w and --report.
// input and -a plain). "--check LIST" or "--check=LIST" switches on the
// checks beyond the dictionary (context/cx.h) named in LIST: doubled,
// alphabet, layout, tsya, all or none, separated by commas, in every mode;
// each is off unless named.
#pragma once

#include <string>
#include <vector>

#include "markup/mk.h"

namespace sver {

// What a run does.
enum opt_mode {
    OPT_CHECK,           // the interactive check
    OPT_LIST,            // -l: the unrecognised words of files or standard input
    OPT_PIPE,            // -a: the ispell pipe protocol
    OPT_WORDS,           // -w: a verdict and suggestions per word
    OPT_LSP,             // --lsp: the language server on standard input and output
    OPT_HELP,            // --help
    OPT_VERSION,         // --version
    OPT_ISPELL_VERSION,  // -v, -vv: ispell's version line
    OPT_REPORT,          // --report: located findings of files and directories
};

// Which suggestions: the default of the mode, the classic list alone
// (--classic), or the classic list with the wider search's words after it
// in the interactive check (--wider; -a and -w give the ranked list of the
// wider search by default).
enum opt_suggest {
    OPT_SUGGEST_DEFAULT,
    OPT_SUGGEST_CLASSIC,
    OPT_SUGGEST_WIDER,
};

struct opt_options {
    opt_mode mode = OPT_CHECK;
    opt_suggest suggest = OPT_SUGGEST_DEFAULT;
    // "utf-8", "cp866", "cp1251" or "koi8-r" (enc_by_name knows them), or ""
    // when not given.
    std::string encoding;
    // The personal dictionary named with -p, or "" when not given.
    std::string pers;
    // The kind of document of -l and -a (--mode); MK_AUTO when not given.
    MkMode markup = MK_AUTO;
    // --format=json for --report (else its compiler-like lines).
    bool json = false;
    // The word lists of --words, in order.
    std::vector<std::string> words;
    // -j N of --report; 0 when not given (the number of cores).
    int jobs = 0;
    // The checks beyond the dictionary (CxKind bits) of --check, or -1 when
    // it is not given (the script modes then run none, the interactive
    // check those of "sver.cfg").
    int checks = -1;
    // Operands in order: the file of the interactive check (at most one),
    // the files of -l, the words of -w.
    std::vector<std::string> operands;
};

// What opt_parse gives.
enum opt_result {
    OPT_GOOD = 0,  // the command line is good
    OPT_BAD = 2,   // it is not, and `error` says why
};

// Reads argv[1..argc-1] into `o`. OPT_BAD comes with one English line in
// `error` saying why: an unknown option, a missing or unknown encoding, two
// modes, operands in a mode that takes none, -w without a word, a second
// file to check at once, --classic with --wider, -p without a file, -d
// without a name or with a dictionary that is not Russian, --mode without a
// name, with one mk_by_name does not know, or with a mode other than -l,
// -a and --report, --format or -j without --report, a format other than
// text and json, a -j that is no number from 1 to 1024, --words without a
// file or with the interactive check, --report without an operand, --lsp
// with a file or a word, --check without a list or with a name cx_parse
// does not know. Encoding names are taken
// in any letter case and stored in lower case; "utf8" and "koi8r" are taken
// too. Example: {"sver", "-l", "--encoding=UTF8", "a.txt"} gives OPT_GOOD,
// OPT_LIST, "utf-8", {"a.txt"}; {"sver", "--", "-l"} gives OPT_GOOD,
// OPT_CHECK, {"-l"}; {"sver", "-x"} gives OPT_BAD, "unknown option -x".
opt_result opt_parse(int argc, const char* const* argv, opt_options& o, std::string& error);

// True when `name` (as given to -d) names the Russian dictionary: a
// language of "ru", "rus", "russian", "russianw" (Emacs's
// name for it in CP1251) or "русский" in any letter case, then
// optionally a region or variant ("_RU", "-RU", "-yo"), an encoding
// (".UTF-8") and a modifier ("@..."). Example: "ru_RU.UTF-8" and "Russian"
// are, "en_US" and "ru_" are not.
bool opt_russian_dict(const std::string& name);

}  // namespace sver

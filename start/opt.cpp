// SPDX-License-Identifier: MIT
// The command line read into an opt_options record.
#include "start/opt.h"

#include <cctype>

#include "context/cx.h"
#include "textfile/enc.h"

namespace sver {

namespace {

// The encoding name as stored (the encoding module's name in lower case),
// or "" for a name that is not taken. The command line also takes "utf8"
// and "koi8r", as other tools spell them.
std::string opt_encoding_name(const std::string& given) {
    std::string s;
    // The cast to unsigned char matters: std::tolower is undefined for a negative int, and a byte
    // of a UTF-8 letter is negative where char is signed.
    for (char c : given) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "utf8") s = "utf-8";
    if (s == "koi8r") s = "koi8-r";
    const EncKind e = enc_by_name(s.c_str());
    if (e == ENC_NONE) return "";
    // The result is the encoding module's own name for the encoding, not the user's spelling, so
    // every accepted spelling of one encoding is stored alike: "UTF8" becomes "utf8", then
    // "utf-8", and comes out as "utf-8".
    s = enc_name(e);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The most processes -j takes.
constexpr int OPT_JOBS_MAX = 1024;

// The names --mode takes, as the messages list them.
constexpr const char* OPT_MODES = "plain, markdown, html, xml, tex, nroff or auto";

// The names --check takes.
constexpr const char* OPT_CHECKS = "doubled, alphabet, layout, tsya, all or none, with commas";

// ispell's options that editors pass along with -a; taken and ignored.
bool opt_ispell_flag(const std::string& a) {
    return a == "-B" || a == "-C" || a == "-m" || a == "-S" || a == "-t" || a == "-n" || a == "-H";
}

// The letters of a UTF-8 text in lower case: ASCII and Cyrillic А-Я, Ё.
std::string opt_lower(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The last byte has no successor and gets 0, which lies in none of the ranges below, so a
        // text cut after 0xD0 keeps that byte through the last branch.
        const auto d = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (c == 0xD0 && d >= 0x90 && d <= 0x9F) {  // А-П
            out += '\xD0';
            // Within this half the lead byte stays: П is D0 9F and п is D0 BF, 0x20 higher.
            out += static_cast<char>(d + 0x20);
            ++i;
        } else if (c == 0xD0 && d >= 0xA0 && d <= 0xAF) {  // Р-Я
            // The lower-case letters from р on lie under the next lead byte, so the second byte
            // goes down instead of up: Р is D0 A0 and р is D1 80.
            out += '\xD1';
            out += static_cast<char>(d - 0x20);
            ++i;
        } else if (c == 0xD0 && d == 0x81) {  // Ё
            out += "\xD1\x91";
            ++i;
        } else {
            out += static_cast<char>(std::tolower(c));
        }
    }
    return out;
}

bool opt_all_letters(const std::string& s) {
    // Without this test the loop would accept an empty text; opt_russian_dict relies on the false
    // to refuse "ru_".
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// Used for the message about two modes. The empty name is for modes that opt_parse's loop does not
// put into its mode variable.
const char* opt_mode_name(opt_mode m) {
    switch (m) {
        case OPT_LIST: return "-l";
        case OPT_PIPE: return "-a";
        case OPT_WORDS: return "-w";
        case OPT_REPORT: return "--report";
        case OPT_LSP: return "--lsp";
        default: return "";
    }
}

// Whether argument a is the long option `name`, as "NAME" or "NAME=VALUE".
bool opt_is(const std::string& a, const std::string& name) {
    // The "=" belongs to the prefix, so "--formats" is not taken for "--format". A match at
    // position 0 is the only one rfind can find here.
    return a == name || a.rfind(name + "=", 0) == 0;
}

// The value of the long option `name` that argv[i] is (opt_is): after its
// "=", or the next argument, which i then moves on to. False, with `error`
// set to `needs`, when there is no next argument.
bool opt_value(const std::string& a, const std::string& name, int argc, const char* const* argv,
               int& i, std::string& value, std::string& error, const std::string& needs) {
    // Relies on opt_is having matched: when the argument is not the bare name, the character at
    // name.size() is "=". The value may be empty, as in "--words=", and refusing that is left to
    // the caller.
    if (a != name) {
        value = a.substr(name.size() + 1);
        return true;
    }
    if (i + 1 >= argc) {
        error = needs;
        return false;
    }
    // The next argument is the value whatever it looks like: "--words -l" names a list called "-l"
    // and does not switch on list mode.
    value = argv[++i];
    return true;
}

}  // namespace

// Cuts the name down from its end: first the modifier, then the encoding, then the region.
// "ru_RU.UTF-8@x" becomes "ru_ru.utf-8", "ru_ru", and finally the language "ru" with the region
// "ru".
bool opt_russian_dict(const std::string& given) {
    std::string s = opt_lower(given);
    // The modifier and the encoding, whatever they are, say nothing of the language.
    s = s.substr(0, s.find('@'));
    const std::size_t dot = s.find('.');
    if (dot != std::string::npos) {
        // A dot with no encoding after it, as in "ru.", is refused.
        if (dot + 1 == s.size()) return false;
        s.resize(dot);
    }
    const std::size_t sep = s.find_first_of("_-");
    const std::string lang = s.substr(0, sep);
    if (lang != "ru" && lang != "rus" && lang != "russian" && lang != "russianw" &&
        lang != "русский")
        return false;
    // The separator found is the first one, so the rest must be letters alone: "ru-yo" passes,
    // while "ru_" and "ru_RU_x" do not.
    return sep == std::string::npos || opt_all_letters(s.substr(sep + 1));
}

// Works in two stages. The loop reads the arguments from left to right and returns at the first
// bad one; rules that depend on the final mode wait until after the loop, so "-d ru -a" and "-a -d
// ru" give the same result. After OPT_BAD, `o` may hold the options read so far.
opt_result opt_parse(int argc, const char* const* argv, opt_options& o, std::string& error) {
    o = opt_options{};
    error.clear();
    bool help = false, version = false, ispell_version = false, ispell_options = false;
    bool markup_given = false, format_given = false, jobs_given = false;
    opt_mode mode = OPT_CHECK;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An empty argument is an operand too. After "--" everything is, even a second "--".
        if (options_end || a.empty() || a[0] != '-' || a == "-") {
            o.operands.push_back(a);
            continue;
        }
        // Stays OPT_CHECK unless this very argument names a mode; the end of the loop body tells
        // by it whether there is a mode to record.
        opt_mode m = OPT_CHECK;
        if (a == "--") {
            options_end = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "-v" || a == "-vv") {
            ispell_version = true;
        } else if (a == "-l") {
            m = OPT_LIST;
        } else if (a == "-a") {
            m = OPT_PIPE;
        } else if (a == "-w") {
            m = OPT_WORDS;
        } else if (a == "--report") {
            m = OPT_REPORT;
        } else if (opt_is(a, "--format")) {
            std::string name;
            if (!opt_value(a, "--format", argc, argv, i, name, error,
                           "option --format needs a name: text or json"))
                return OPT_BAD;
            if (name != "text" && name != "json") {
                error = "unknown format \"" + name + "\": use text or json";
                return OPT_BAD;
            }
            o.json = name == "json";
            // Noted apart from o.json, because "--format=text" leaves that field at its default
            // and would otherwise go unnoticed without --report.
            format_given = true;
        } else if (a == "-j" || (a.rfind("-j", 0) == 0 && a.size() > 2 && a[2] != '-')) {
            std::string n;
            if (a == "-j") {
                if (i + 1 >= argc) {
                    error = "option -j needs a number of processes";
                    return OPT_BAD;
                }
                n = argv[++i];
            } else {
                n = a.substr(2);
            }
            int v = 0;
            for (char c : n) {
                // Testing v before the multiplication keeps it from overflowing: at most 1024 is
                // multiplied, giving at most 10249. A longer number ends as -1, and one such as
                // "1025", which ends right after passing the limit, is caught by the range test
                // below.
                if (!std::isdigit(static_cast<unsigned char>(c)) || v > OPT_JOBS_MAX) {
                    v = -1;
                    break;
                }
                v = v * 10 + (c - '0');
            }
            // The empty text needs no digit to fail, but 0 would also be refused by v < 1. Leading
            // zeros do no harm: "007" gives 7.
            if (n.empty() || v < 1 || v > OPT_JOBS_MAX) {
                error = "option -j needs a number of processes from 1 to " +
                        std::to_string(OPT_JOBS_MAX) + ", not \"" + n + "\"";
                return OPT_BAD;
            }
            o.jobs = v;
            jobs_given = true;
        } else if (opt_is(a, "--words")) {
            const std::string needs = "option --words needs the file of a word list";
            std::string name;
            if (!opt_value(a, "--words", argc, argv, i, name, error, needs)) return OPT_BAD;
            // Both "--words=" and an empty next argument end up here.
            if (name.empty()) {
                error = needs;
                return OPT_BAD;
            }
            o.words.push_back(name);
        } else if (a == "--lsp") {
            m = OPT_LSP;
        } else if (opt_is(a, "--encoding")) {
            std::string name;
            if (!opt_value(a, "--encoding", argc, argv, i, name, error,
                           "option --encoding needs a name: utf-8, cp866, cp1251 or koi8-r"))
                return OPT_BAD;
            o.encoding = opt_encoding_name(name);
            if (o.encoding.empty()) {
                error = "unknown encoding \"" + name + "\": use utf-8, cp866, cp1251 or koi8-r";
                return OPT_BAD;
            }
        } else if (opt_is(a, "--mode")) {
            std::string name;
            if (!opt_value(a, "--mode", argc, argv, i, name, error,
                           "option --mode needs a name: " + std::string(OPT_MODES)))
                return OPT_BAD;
            if (!mk_by_name(name, o.markup)) {
                error = "unknown mode \"" + name + "\": use " + OPT_MODES;
                return OPT_BAD;
            }
            // An explicit "auto" may equal the default in o.markup, so only this flag shows that
            // the option was given.
            markup_given = true;
        } else if (opt_is(a, "--check")) {
            std::string names;
            if (!opt_value(a, "--check", argc, argv, i, names, error,
                           "option --check needs a list: " + std::string(OPT_CHECKS)))
                return OPT_BAD;
            o.checks = cx_parse(names);
            // A negative result must not stay as a good value, since -1 in o.checks means that the
            // option was not given.
            if (o.checks < 0) {
                error = "unknown check in \"" + names + "\": use " + OPT_CHECKS;
                return OPT_BAD;
            }
        } else if (a == "--classic" || a == "--wider") {
            opt_suggest want = a == "--classic" ? OPT_SUGGEST_CLASSIC : OPT_SUGGEST_WIDER;
            // Repeating the same choice is accepted; only the opposite one is an error. For
            // --encoding, --format and --mode the last one given counts.
            if (o.suggest != OPT_SUGGEST_DEFAULT && o.suggest != want) {
                error = "options --classic and --wider cannot be given together";
                return OPT_BAD;
            }
            o.suggest = want;
        } else if (a == "-d") {
            if (i + 1 >= argc) {
                error = "option -d needs a dictionary name";
                return OPT_BAD;
            }
            // The name is only checked and not stored in `o`, as Russian is the one language
            // accepted.
            const std::string name = argv[++i];
            if (!opt_russian_dict(name)) {
                error = "unknown dictionary \"" + name +
                        "\": only Russian is checked (-d russian, ru or ru_RU)";
                return OPT_BAD;
            }
            ispell_options = true;
        } else if (a == "-p") {
            // An empty name is refused because an empty o.pers stands for "not given".
            if (i + 1 >= argc || argv[i + 1][0] == 0) {
                error = "option -p needs the file of the personal dictionary";
                return OPT_BAD;
            }
            o.pers = argv[++i];
        } else if (opt_ispell_flag(a)) {
            ispell_options = true;
        } else {
            error = "unknown option " + a;
            return OPT_BAD;
        }
        if (m != OPT_CHECK) {
            // The same mode twice is accepted, so "-l -l" passes and "-l -a" fails.
            if (mode != OPT_CHECK && mode != m) {
                error = std::string("options ") + opt_mode_name(mode) + " and " + opt_mode_name(m) +
                        " cannot be given together";
                return OPT_BAD;
            }
            mode = m;
        }
    }
    // Stands before the checks of combinations, so "--help --report" gives the help although
    // --report has no operand. An argument the loop refuses still wins: "--help -x" is OPT_BAD.
    // Help goes before version, and version before ispell's version line.
    if (help || version || ispell_version) {
        o.mode = help ? OPT_HELP : version ? OPT_VERSION : OPT_ISPELL_VERSION;
        return OPT_GOOD;
    }
    if (ispell_options && mode != OPT_PIPE) {
        error = "ispell's options -d, -B, -C, -m, -S, -t, -n and -H are taken only with -a";
        return OPT_BAD;
    }
    if (markup_given && mode != OPT_LIST && mode != OPT_PIPE && mode != OPT_REPORT) {
        error = "option --mode is taken only with -l, -a and --report";
        return OPT_BAD;
    }
    if ((format_given || jobs_given) && mode != OPT_REPORT) {
        // When both options were given, the message names --format.
        error = std::string("option ") + (format_given ? "--format" : "-j") +
                " is taken only with --report";
        return OPT_BAD;
    }
    if (!o.words.empty() && mode == OPT_CHECK) {
        error = "option --words is taken only with -l, -a, -w and --report";
        return OPT_BAD;
    }
    if (mode == OPT_REPORT && o.operands.empty()) {
        error = "option --report needs at least one file or directory";
        return OPT_BAD;
    }
    // A lone "-" counts as an operand, so "-a -" is refused as well.
    if (mode == OPT_PIPE && !o.operands.empty()) {
        error = "option -a reads standard input and takes no file: " + o.operands[0];
        return OPT_BAD;
    }
    if (mode == OPT_LSP && !o.operands.empty()) {
        error = "option --lsp reads standard input and takes no file: " + o.operands[0];
        return OPT_BAD;
    }
    if (mode == OPT_WORDS && o.operands.empty()) {
        error = "option -w needs at least one word";
        return OPT_BAD;
    }
    // One file is checked at once; a second one would be left unchecked
    // without a word (as with "sver *.txt"): -l takes many.
    if (mode == OPT_CHECK && o.operands.size() > 1) {
        error =
            "the interactive check takes one file, not also " + o.operands[1] + " (-l takes many)";
        return OPT_BAD;
    }
    // Set only once all checks have passed; until then o.mode keeps its default, OPT_CHECK.
    o.mode = mode;
    return OPT_GOOD;
}

}  // namespace sver

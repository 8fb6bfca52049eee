// SPDX-License-Identifier: MIT
// The command line: modes, operands, the encoding, and the refusals.
#include "start/opt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/cx.h"

namespace sver {
namespace {

// opt_parse of `sver ARGS`.
opt_result parse(const std::vector<const char*>& args, opt_options& o, std::string& error) {
    // Stands in for argv[0], so the tables list only real arguments. Unlike the argv of main, this
    // one has no null pointer at its end; the count alone bounds the parse.
    std::vector<const char*> argv = {"sver"};
    argv.insert(argv.end(), args.begin(), args.end());
    return opt_parse(static_cast<int>(argv.size()), argv.data(), o, error);
}

// "sver ARGS", for the trace of a case.
std::string line_of(const std::vector<const char*>& args) {
    std::string line = "sver";
    // Arguments are joined with one blank and no quoting, so an empty argument shows up only as a
    // double blank.
    for (const char* a : args) line += std::string(" ") + a;
    return line;
}

// One command line and what must come of it. In an OPT_BAD row the mode, encoding and operands are
// mere fillers, since the test compares only the error there.
struct OptCase {
    std::vector<const char*> args;  // without argv[0]
    opt_result result;
    opt_mode mode;
    // The name in its settled form, not as typed: CP866 becomes cp866, utf8 becomes utf-8 and
    // koi8r becomes koi8-r. Empty means that no --encoding was given.
    std::string encoding;
    std::vector<std::string> operands;
    std::string error;  // for OPT_BAD
};

// Rules the rows fix: options and operands may be mixed; after "--" everything is an operand,
// while a lone "-" is one anywhere; --help wins over a mode; a mode may be repeated, but two
// different ones are refused and named in the order given. Letters are not bundled, so -la is
// unknown, although -vv is taken like -v.
const OptCase OPT_CASES[] = {
    {{}, OPT_GOOD, OPT_CHECK, "", {}, ""},
    {{"text.txt"}, OPT_GOOD, OPT_CHECK, "", {"text.txt"}, ""},
    {{"a.txt", "b.txt"},
     OPT_BAD,
     OPT_CHECK,
     "",
     {},
     "the interactive check takes one file, not also b.txt (-l takes many)"},
    {{"--", "--help"}, OPT_GOOD, OPT_CHECK, "", {"--help"}, ""},
    {{"--", "-l"}, OPT_GOOD, OPT_CHECK, "", {"-l"}, ""},
    {{"-"}, OPT_GOOD, OPT_CHECK, "", {"-"}, ""},
    {{"--help"}, OPT_GOOD, OPT_HELP, "", {}, ""},
    {{"-h"}, OPT_GOOD, OPT_HELP, "", {}, ""},
    {{"-l", "--help"}, OPT_GOOD, OPT_HELP, "", {}, ""},
    {{"--version"}, OPT_GOOD, OPT_VERSION, "", {}, ""},
    {{"-vv"}, OPT_GOOD, OPT_ISPELL_VERSION, "", {}, ""},
    {{"-v"}, OPT_GOOD, OPT_ISPELL_VERSION, "", {}, ""},
    {{"-l"}, OPT_GOOD, OPT_LIST, "", {}, ""},
    {{"-l", "a.txt", "b.txt"}, OPT_GOOD, OPT_LIST, "", {"a.txt", "b.txt"}, ""},
    {{"a.txt", "-l", "-", "--", "-b"}, OPT_GOOD, OPT_LIST, "", {"a.txt", "-", "-b"}, ""},
    {{"-l", "-l"}, OPT_GOOD, OPT_LIST, "", {}, ""},
    {{"-a"}, OPT_GOOD, OPT_PIPE, "", {}, ""},
    {{"-a", "-d", "russian", "-B", "-m"}, OPT_GOOD, OPT_PIPE, "", {}, ""},
    {{"-w", "слово", "-"}, OPT_GOOD, OPT_WORDS, "", {"слово", "-"}, ""},
    {{"--lsp", "-p", "my.dic"}, OPT_GOOD, OPT_LSP, "", {}, ""},
    {{"-l", "--encoding=utf-8"}, OPT_GOOD, OPT_LIST, "utf-8", {}, ""},
    {{"-l", "--encoding", "CP866", "x"}, OPT_GOOD, OPT_LIST, "cp866", {"x"}, ""},
    {{"--encoding=Koi8-R", "-a"}, OPT_GOOD, OPT_PIPE, "koi8-r", {}, ""},
    {{"--encoding=utf8"}, OPT_GOOD, OPT_CHECK, "utf-8", {}, ""},
    {{"--encoding=koi8r", "f"}, OPT_GOOD, OPT_CHECK, "koi8-r", {"f"}, ""},
    {{"--encoding=cp1251", "-w", "да"}, OPT_GOOD, OPT_WORDS, "cp1251", {"да"}, ""},
    {{"-x"}, OPT_BAD, OPT_CHECK, "", {}, "unknown option -x"},
    {{"--frobnicate"}, OPT_BAD, OPT_CHECK, "", {}, "unknown option --frobnicate"},
    {{"-la"}, OPT_BAD, OPT_CHECK, "", {}, "unknown option -la"},
    {{"--encoding"},
     OPT_BAD,
     OPT_CHECK,
     "",
     {},
     "option --encoding needs a name: utf-8, cp866, cp1251 or koi8-r"},
    {{"--encoding=latin1"},
     OPT_BAD,
     OPT_CHECK,
     "",
     {},
     "unknown encoding \"latin1\": use utf-8, cp866, cp1251 or koi8-r"},
    {{"--encoding="},
     OPT_BAD,
     OPT_CHECK,
     "",
     {},
     "unknown encoding \"\": use utf-8, cp866, cp1251 or koi8-r"},
    {{"-l", "-a"}, OPT_BAD, OPT_CHECK, "", {}, "options -l and -a cannot be given together"},
    {{"-w", "x", "-l"}, OPT_BAD, OPT_CHECK, "", {}, "options -w and -l cannot be given together"},
    {{"-a", "file"},
     OPT_BAD,
     OPT_CHECK,
     "",
     {},
     "option -a reads standard input and takes no file: file"},
    {{"-w"}, OPT_BAD, OPT_CHECK, "", {}, "option -w needs at least one word"},
    {{"--lsp", "a.md"},
     OPT_BAD,
     OPT_CHECK,
     "",
     {},
     "option --lsp reads standard input and takes no file: a.md"},
    {{"--lsp", "-a"}, OPT_BAD, OPT_CHECK, "", {}, "options --lsp and -a cannot be given together"},
    {{"-a", "-d"}, OPT_BAD, OPT_CHECK, "", {}, "option -d needs a dictionary name"},
    {{"-l", "-B"},
     OPT_BAD,
     OPT_CHECK,
     "",
     {},
     "ispell's options -d, -B, -C, -m, -S, -t, -n and -H are taken only with -a"},
    {{"-d", "russian", "f"},
     OPT_BAD,
     OPT_CHECK,
     "",
     {},
     "ispell's options -d, -B, -C, -m, -S, -t, -n and -H are taken only with -a"},
};

// Runs the table above, one parse for each row, with the command line in the trace so that a
// failing row can be told from the others.
TEST(OptTest, ParsesTheCommandLine) {
    for (const OptCase& c : OPT_CASES) {
        SCOPED_TRACE(line_of(c.args));
        opt_options o;
        // Both outputs start out dirty. opt_parse has to clear them itself: a good row expects an
        // empty error and exactly its own operands, so a parse that only appended would fail.
        o.operands = {"left over"};
        std::string error = "left over";
        ASSERT_EQ(parse(c.args, o, error), c.result);
        // After a refusal the options have no promised content, so only the message is compared.
        if (c.result != OPT_GOOD) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.encoding, c.encoding);
        EXPECT_EQ(o.operands, c.operands);
    }
}

// --mode: the kind of document of -l and -a, and its refusals.
TEST(OptTest, TheDocumentMode) {
    // An empty error goes with OPT_GOOD. Note the rows that differ from --encoding: the name must
    // be in small letters, so HTML is refused while CP866 was taken. When the option is repeated
    // the last one counts, so html followed by auto gives MK_AUTO.
    struct Case {
        std::vector<const char*> args;
        opt_result result;
        MkMode markup;
        std::string error;  // for OPT_BAD
    };
    // Both the "needs a name" and the "unknown mode" messages end with this list, so a new mode is
    // added to the texts in one place.
    const std::string names = "plain, markdown, html, xml, tex, nroff or auto";
    const Case cases[] = {
        {{"-l"}, OPT_GOOD, MK_AUTO, ""},
        {{"-a"}, OPT_GOOD, MK_AUTO, ""},
        {{"-l", "--mode=markdown", "a.txt"}, OPT_GOOD, MK_MARKDOWN, ""},
        {{"--mode", "html", "-l"}, OPT_GOOD, MK_HTML, ""},
        {{"-a", "--mode=xml"}, OPT_GOOD, MK_XML, ""},
        {{"-l", "--mode=tex"}, OPT_GOOD, MK_TEX, ""},
        {{"-l", "--mode=nroff"}, OPT_GOOD, MK_NROFF, ""},
        {{"-l", "--mode=plain"}, OPT_GOOD, MK_PLAIN, ""},
        {{"-l", "--mode=html", "--mode=auto"}, OPT_GOOD, MK_AUTO, ""},
        {{"--mode=html", "--help"}, OPT_GOOD, MK_HTML, ""},
        {{"-l", "--mode"}, OPT_BAD, MK_AUTO, "option --mode needs a name: " + names},
        {{"-l", "--mode=rtf"}, OPT_BAD, MK_AUTO, "unknown mode \"rtf\": use " + names},
        {{"-l", "--mode="}, OPT_BAD, MK_AUTO, "unknown mode \"\": use " + names},
        {{"-l", "--mode", "HTML"}, OPT_BAD, MK_AUTO, "unknown mode \"HTML\": use " + names},
        {{"--mode=html", "f.html"},
         OPT_BAD,
         MK_AUTO,
         "option --mode is taken only with -l, -a and --report"},
        {{"-w", "да", "--mode=html"},
         OPT_BAD,
         MK_AUTO,
         "option --mode is taken only with -l, -a and --report"},
    };
    for (const Case& c : cases) {
        // The traced line matters here, as several rows differ only in where --mode stands.
        SCOPED_TRACE(line_of(c.args));
        opt_options o;
        std::string error;
        ASSERT_EQ(parse(c.args, o, error), c.result);
        // Compared for good rows too, where it must be empty.
        EXPECT_EQ(error, c.error);
        // The markup of a refused line is not looked at; MK_AUTO in those rows only fills the
        // field.
        if (c.result == OPT_GOOD) {
            EXPECT_EQ(o.markup, c.markup);
        }
    }
}

// Either option may stand before or after the mode and may be repeated. With neither, the result
// is OPT_SUGGEST_DEFAULT, which keeps "not asked" apart from an explicit choice.
TEST(OptTest, SuggestionChoice) {
    struct Case {
        std::vector<const char*> args;
        opt_suggest want;
    } cases[] = {
        {{"f"}, OPT_SUGGEST_DEFAULT},
        {{"-a", "--classic"}, OPT_SUGGEST_CLASSIC},
        {{"--classic", "-w", "да"}, OPT_SUGGEST_CLASSIC},
        {{"--wider", "f"}, OPT_SUGGEST_WIDER},
        {{"--wider", "--wider"}, OPT_SUGGEST_WIDER},
    };
    for (const Case& c : cases) {
        opt_options o;
        std::string error;
        ASSERT_EQ(parse(c.args, o, error), OPT_GOOD) << error;
        EXPECT_EQ(o.suggest, c.want);
    }
    // Given in the order --wider, --classic, yet the message names --classic first: its wording is
    // fixed. The refusal of two modes, by contrast, follows the order of the command line.
    const char* both[] = {"sver", "--wider", "-a", "--classic"};
    opt_options o;
    std::string error;
    // The 4 counts the program name as well, as argc does.
    EXPECT_EQ(opt_parse(4, both, o, error), OPT_BAD);
    EXPECT_EQ(error, "options --classic and --wider cannot be given together");
}

// --check: the checks beyond the dictionary, in every mode; -1 when not
// given.
TEST(OptTest, TheChecksBeyondTheDictionary) {
    // -1 and 0 must stay apart: -1 lets the configuration file decide, while --check=none gives 0
    // and overrules it. Names joined by commas are combined as bits, so "doubled,tsya" gives
    // CX_DOUBLED | CX_TSYA.
    struct Case {
        std::vector<const char*> args;
        int want;
    } cases[] = {
        {{"f"}, -1},
        {{"-l", "--check=all"}, CX_ALL},
        {{"-a", "--check", "doubled,tsya"}, CX_DOUBLED | CX_TSYA},
        {{"--check=layout", "f"}, CX_LAYOUT},
        {{"--check=none", "-l"}, 0},
    };
    for (const Case& c : cases) {
        opt_options o;
        std::string error;
        ASSERT_EQ(parse(c.args, o, error), OPT_GOOD) << error;
        EXPECT_EQ(o.checks, c.want);
    }
    // Two different refusals: no list at all after the option, and a list with a name that is not
    // known. The second quotes what was typed.
    struct Bad {
        std::vector<const char*> args;
        const char* error;
    } bad[] = {
        {{"-l", "--check"},
         "option --check needs a list: doubled, alphabet, layout, tsya, all or "
         "none, with commas"},
        {{"--check=spelling"},
         "unknown check in \"spelling\": use doubled, alphabet, layout, "
         "tsya, all or none, with commas"},
    };
    for (const Bad& c : bad) {
        opt_options o;
        std::string error;
        // EXPECT is enough here, because a wrong result still leaves a message worth comparing.
        EXPECT_EQ(parse(c.args, o, error), OPT_BAD);
        EXPECT_EQ(error, c.error);
    }
}

// ispell's -p FILE, which editors pass for the personal dictionary: taken
// in every mode.
TEST(OptTest, ThePersonalDictionaryFile) {
    // -p takes the next argument whatever it looks like: in "-p -l" the file is called "-l" and
    // the mode stays OPT_CHECK. After "--" it is an ordinary operand. Given twice, the last file
    // counts, and an empty name means that the option was absent.
    struct Case {
        std::vector<const char*> args;
        opt_mode mode;
        std::string pers;
        std::vector<std::string> operands;
    } cases[] = {
        {{"-a"}, OPT_PIPE, "", {}},
        {{"-a", "-p", "/home/u/.dict"}, OPT_PIPE, "/home/u/.dict", {}},
        {{"-p", "my.dic", "-a", "-d", "russian"}, OPT_PIPE, "my.dic", {}},
        {{"-p", "a.dic", "-p", "b.dic", "-a"}, OPT_PIPE, "b.dic", {}},
        {{"-l", "-p", "my.dic", "t.txt"}, OPT_LIST, "my.dic", {"t.txt"}},
        {{"-w", "-p", "my.dic", "слово"}, OPT_WORDS, "my.dic", {"слово"}},
        {{"-p", "my.dic", "t.txt"}, OPT_CHECK, "my.dic", {"t.txt"}},
        {{"-p", "-l"}, OPT_CHECK, "-l", {}},
        {{"-l", "--", "-p", "x"}, OPT_LIST, "", {"-p", "x"}},
    };
    for (const Case& c : cases) {
        // Tells apart the rows that hold the same words in another order.
        SCOPED_TRACE(line_of(c.args));
        opt_options o;
        std::string error;
        ASSERT_EQ(parse(c.args, o, error), OPT_GOOD) << error;
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.pers, c.pers);
        EXPECT_EQ(o.operands, c.operands);
    }
    // -p as the last argument, and -p with an empty name. The second must be refused as well,
    // because an empty name in the options already means "not given". These lists include the
    // program name, so they go to opt_parse directly.
    for (std::vector<const char*> args : {std::vector<const char*>{"sver", "-a", "-p"},
                                          std::vector<const char*>{"sver", "-p", "", "-a"}}) {
        opt_options o;
        std::string error;
        EXPECT_EQ(opt_parse(static_cast<int>(args.size()), args.data(), o, error), OPT_BAD);
        EXPECT_EQ(error, "option -p needs the file of the personal dictionary");
    }
}

// -d NAME: the names an editor sends for Russian are taken, in any letter
// case; any other dictionary is refused, since only Russian is checked.
TEST(OptTest, TheDictionaryName) {
    // The forms taken: ru, rus, russian, russianw and русский, with a country, a character set
    // after a dot, or a variant such as yo. The country need not be RU, as ru_UA shows, and letter
    // case is ignored in Cyrillic too.
    const char* russian[] = {"russian",     "Russian",    "RUSSIAN",      "russianw",   "ru",
                             "RU",          "rus",        "ru_RU",        "ru-RU",      "ru_ru",
                             "ru_RU.UTF-8", "ru_RU.utf8", "ru_RU.KOI8-R", "ru_RU@yo",   "ru.UTF-8",
                             "ru_UA",       "ru-yo",      "ru-yeyo",      "russian-yo", "русский",
                             "Русский",     "РУССКИЙ"};
    for (const char* name : russian) {
        SCOPED_TRACE(name);
        // The name is tried twice, by itself and through -a -d, so the option cannot drift away
        // from the function.
        EXPECT_TRUE(opt_russian_dict(name));
        const char* argv[] = {"sver", "-a", "-d", name};
        opt_options o;
        std::string error;
        EXPECT_EQ(opt_parse(4, argv, o, error), OPT_GOOD) << error;
        EXPECT_EQ(o.mode, OPT_PIPE);
    }
    // Near misses matter most here: a name cut short (r, russ), a separator with nothing after it
    // ("ru_", "ru."), one part too many (ru_RU_x, Ru-RU-1) and a blank inside. A match on the
    // first letters alone would let these through.
    const char* other[] = {"english", "en_US",   "de_DE.UTF-8", "default", "",
                           "r",       "russ",    "ru_",         "ru.",     "ru_RU_x",
                           "ru 1",    "Ru-RU-1", "украинский"};
    for (const char* name : other) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(opt_russian_dict(name));
        const char* argv[] = {"sver", "-a", "-d", name};
        opt_options o;
        std::string error;
        EXPECT_EQ(opt_parse(4, argv, o, error), OPT_BAD);
        // The name is quoted as typed. An empty one also gets this message, with nothing between
        // the quotes; the "needs a dictionary name" text is for a -d with no argument after it.
        EXPECT_EQ(error, "unknown dictionary \"" + std::string(name) +
                             "\": only Russian is checked (-d russian, ru or ru_RU)");
    }
}

// With a count of 0 there is not even a program name, and argv is null, so opt_parse may not touch
// argv[0] before it has looked at the count. The outcome is the same as for a bare "sver": the
// interactive check without a file.
TEST(OptTest, NoArgumentsAtAll) {
    opt_options o;
    std::string error;
    EXPECT_EQ(opt_parse(0, nullptr, o, error), OPT_GOOD);
    EXPECT_EQ(o.mode, OPT_CHECK);
    EXPECT_TRUE(o.operands.empty());
}

// Covers --report with the options that belong to it, and --words, which the other modes without a
// screen take too. Each option is also tried where it is not allowed, such as -j with -l or
// --words in the interactive check.
TEST(OptTest, TheReportItsFormatProcessesAndWordLists) {
    struct Case {
        std::vector<const char*> args;
        opt_result result;
        opt_mode mode;
        // False stands for the text format, whether it was asked for with --format or left out.
        bool json;
        // 0 means that -j was not given. It cannot be mistaken for a number typed by the user,
        // since only 1 to 1024 are accepted and "-j 0" is refused.
        int jobs;
        // Word lists add up in the order given, so w1 and w2 are both kept, unlike -p, where the
        // last file replaces the one before.
        std::vector<std::string> words, operands;
        std::string error;  // for OPT_BAD
    };
    // The number may follow -j directly or as the next argument: -j12 gives 12 and "-j 4" gives 4.
    // 99999999999 does not fit in 32 bits; it has to be refused as out of range and not wrapped
    // into some small number. For -jx the message quotes only the "x".
    const Case cases[] = {
        {{"--report", "docs"}, OPT_GOOD, OPT_REPORT, false, 0, {}, {"docs"}, ""},
        {{"--report", "--format=json", "-j", "4", "a.md", "b"},
         OPT_GOOD,
         OPT_REPORT,
         true,
         4,
         {},
         {"a.md", "b"},
         ""},
        {{"--report", "--format", "text", "-j12", "--mode=html", "a"},
         OPT_GOOD,
         OPT_REPORT,
         false,
         12,
         {},
         {"a"},
         ""},
        {{"--words", "w1", "-l", "--words=w2", "a.txt"},
         OPT_GOOD,
         OPT_LIST,
         false,
         0,
         {"w1", "w2"},
         {"a.txt"},
         ""},
        {{"-a", "--words", "w"}, OPT_GOOD, OPT_PIPE, false, 0, {"w"}, {}, ""},
        {{"--report", "-w", "x"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "options --report and -w cannot be given together"},
        {{"--report"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option --report needs at least one file or directory"},
        {{"--report", "--format=xml", "a"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "unknown format \"xml\": use text or json"},
        {{"-l", "--format=json"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option --format is taken only with --report"},
        {{"-l", "-j", "2"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option -j is taken only with --report"},
        {{"--report", "a", "-j", "0"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option -j needs a number of processes from 1 to 1024, not \"0\""},
        {{"--report", "a", "-jx"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option -j needs a number of processes from 1 to 1024, not \"x\""},
        {{"--report", "a", "-j", "99999999999"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option -j needs a number of processes from 1 to 1024, not \"99999999999\""},
        {{"--report", "a", "-j"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option -j needs a number of processes"},
        {{"--words", "w", "f.txt"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option --words is taken only with -l, -a, -w and --report"},
        {{"-l", "--words"},
         OPT_BAD,
         OPT_CHECK,
         false,
         0,
         {},
         {},
         "option --words needs the file of a word list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(line_of(c.args));
        opt_options o;
        std::string error;
        // ASSERT leaves the whole test at the first wrong result, so the rows after it are not
        // tried; the trace names the row.
        ASSERT_EQ(parse(c.args, o, error), c.result);
        EXPECT_EQ(error, c.error);
        // Past this point the line was accepted. The fields of a refused one are fillers, as in
        // the first table.
        if (c.result != OPT_GOOD) continue;
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.json, c.json);
        EXPECT_EQ(o.jobs, c.jobs);
        // Compared apart from the operands, so a word list taken for a file to check, or the other
        // way round, fails here.
        EXPECT_EQ(o.words, c.words);
        EXPECT_EQ(o.operands, c.operands);
    }
}

}  // namespace
}  // namespace sver

// The command line: modes, operands, the encoding, and the refusals.
#include "start/opt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sver {
namespace {

struct OptCase {
    std::vector<const char*> args;  // without argv[0]
    int result;
    opt_mode mode;
    std::string encoding;
    std::vector<std::string> operands;
    std::string error;  // for result 2
};

const OptCase OPT_CASES[] = {
    {{}, 0, OPT_CHECK, "", {}, ""},
    {{"text.txt"}, 0, OPT_CHECK, "", {"text.txt"}, ""},
    {{"a.txt", "b.txt"},
     2,
     OPT_CHECK,
     "",
     {},
     "the interactive check takes one file, not also b.txt (-l takes many)"},
    {{"--", "--help"}, 0, OPT_CHECK, "", {"--help"}, ""},
    {{"--", "-l"}, 0, OPT_CHECK, "", {"-l"}, ""},
    {{"-"}, 0, OPT_CHECK, "", {"-"}, ""},
    {{"--help"}, 0, OPT_HELP, "", {}, ""},
    {{"-h"}, 0, OPT_HELP, "", {}, ""},
    {{"-l", "--help"}, 0, OPT_HELP, "", {}, ""},
    {{"--version"}, 0, OPT_VERSION, "", {}, ""},
    {{"-vv"}, 0, OPT_ISPELL_VERSION, "", {}, ""},
    {{"-v"}, 0, OPT_ISPELL_VERSION, "", {}, ""},
    {{"-l"}, 0, OPT_LIST, "", {}, ""},
    {{"-l", "a.txt", "b.txt"}, 0, OPT_LIST, "", {"a.txt", "b.txt"}, ""},
    {{"a.txt", "-l", "-", "--", "-b"}, 0, OPT_LIST, "", {"a.txt", "-", "-b"}, ""},
    {{"-l", "-l"}, 0, OPT_LIST, "", {}, ""},
    {{"-a"}, 0, OPT_PIPE, "", {}, ""},
    {{"-a", "-d", "russian", "-B", "-m"}, 0, OPT_PIPE, "", {}, ""},
    {{"-w", "слово", "-"}, 0, OPT_WORDS, "", {"слово", "-"}, ""},
    {{"-l", "--encoding=utf-8"}, 0, OPT_LIST, "utf-8", {}, ""},
    {{"-l", "--encoding", "CP866", "x"}, 0, OPT_LIST, "cp866", {"x"}, ""},
    {{"--encoding=Koi8-R", "-a"}, 0, OPT_PIPE, "koi8-r", {}, ""},
    {{"--encoding=utf8"}, 0, OPT_CHECK, "utf-8", {}, ""},
    {{"--encoding=koi8r", "f"}, 0, OPT_CHECK, "koi8-r", {"f"}, ""},
    {{"--encoding=cp1251", "-w", "да"}, 0, OPT_WORDS, "cp1251", {"да"}, ""},
    {{"-x"}, 2, OPT_CHECK, "", {}, "unknown option -x"},
    {{"--frobnicate"}, 2, OPT_CHECK, "", {}, "unknown option --frobnicate"},
    {{"-la"}, 2, OPT_CHECK, "", {}, "unknown option -la"},
    {{"--encoding"},
     2,
     OPT_CHECK,
     "",
     {},
     "option --encoding needs a name: utf-8, cp866, cp1251 or koi8-r"},
    {{"--encoding=latin1"},
     2,
     OPT_CHECK,
     "",
     {},
     "unknown encoding \"latin1\": use utf-8, cp866, cp1251 or koi8-r"},
    {{"--encoding="},
     2,
     OPT_CHECK,
     "",
     {},
     "unknown encoding \"\": use utf-8, cp866, cp1251 or koi8-r"},
    {{"-l", "-a"}, 2, OPT_CHECK, "", {}, "options -l and -a cannot be given together"},
    {{"-w", "x", "-l"}, 2, OPT_CHECK, "", {}, "options -w and -l cannot be given together"},
    {{"-a", "file"},
     2,
     OPT_CHECK,
     "",
     {},
     "option -a reads standard input and takes no file: file"},
    {{"-w"}, 2, OPT_CHECK, "", {}, "option -w needs at least one word"},
    {{"-a", "-d"}, 2, OPT_CHECK, "", {}, "option -d needs a dictionary name"},
    {{"-l", "-B"},
     2,
     OPT_CHECK,
     "",
     {},
     "ispell's options -d, -B, -C, -m, -S, -t, -n and -H are taken only with -a"},
    {{"-d", "russian", "f"},
     2,
     OPT_CHECK,
     "",
     {},
     "ispell's options -d, -B, -C, -m, -S, -t, -n and -H are taken only with -a"},
};

TEST(OptTest, ParsesTheCommandLine) {
    for (const OptCase& c : OPT_CASES) {
        std::vector<const char*> argv = {"sver"};
        std::string line;
        for (const char* a : c.args) {
            argv.push_back(a);
            line += std::string(" ") + a;
        }
        SCOPED_TRACE("sver" + line);
        opt_options o;
        o.operands = {"left over"};
        std::string error = "left over";
        ASSERT_EQ(opt_parse(static_cast<int>(argv.size()), argv.data(), o, error), c.result);
        if (c.result != 0) {
            EXPECT_EQ(error, c.error);
            continue;
        }
        EXPECT_EQ(error, "");
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_EQ(o.encoding, c.encoding);
        EXPECT_EQ(o.operands, c.operands);
    }
}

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
        std::vector<const char*> argv = {"sver"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        opt_options o;
        std::string error;
        ASSERT_EQ(opt_parse(static_cast<int>(argv.size()), argv.data(), o, error), 0) << error;
        EXPECT_EQ(o.suggest, c.want);
    }
    const char* both[] = {"sver", "--wider", "-a", "--classic"};
    opt_options o;
    std::string error;
    EXPECT_EQ(opt_parse(4, both, o, error), 2);
    EXPECT_EQ(error, "options --classic and --wider cannot be given together");
}

TEST(OptTest, NoArgumentsAtAll) {
    opt_options o;
    std::string error;
    EXPECT_EQ(opt_parse(0, nullptr, o, error), 0);
    EXPECT_EQ(o.mode, OPT_CHECK);
    EXPECT_TRUE(o.operands.empty());
}

}  // namespace
}  // namespace sver

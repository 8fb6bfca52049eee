// SPDX-License-Identifier: MIT
// The modes without a screen: list mode against the interactive error
// cursor, the ispell pipe protocol as transcripts, single words, the
// encoding detection, and the program's own answers without a terminal.
#include "start/batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/le.h"
#include "context/cx.h"
#include "dict/sch_w.h"
#include "proof/sc.h"
#include "proof/sc_internal.h"
#include "scan/sch_s.h"
#include "scan/sch_s_pers.h"
#include "shipped_util.h"
#include "start/batch_internal.h"
#include "test_util.h"
#include "textfile/fl.h"
#include "textfile/fl_internal.h"

namespace sver {
namespace {

using test::E;
using test::read_file;
using test::ScopedChdir;
using test::TempDir;
using test::W;
using test::write_file;

// Stems that are words by themselves, with the ending а for class 1.
const char* const BATCH_KNOWN[] = {"слово", "привет", "при", "кто-то", "кто",
                                   "то",    "дом",    "мир", "ель",    "елка"};

// Runs `f(in, out, err)` on an input text; gives what it wrote to out and
// err, and its result.
struct BatchRun {
    int status;
    std::string out, err;
};
// `in` is given, or a real file holding `input`, since list mode reads its
// descriptor.
template <typename F>
BatchRun batch_run(const std::string& input, F f, std::FILE* in = nullptr) {
    char* obuf = nullptr;
    char* ebuf = nullptr;
    std::size_t on = 0, en = 0;
    const bool own = in == nullptr;
    if (own) {
        in = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
    }
    std::FILE* out = open_memstream(&obuf, &on);
    std::FILE* err = open_memstream(&ebuf, &en);
    BatchRun r;
    r.status = f(in, out, err);
    if (own) std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    r.out.assign(obuf, on);
    r.err.assign(ebuf, en);
    std::free(obuf);
    std::free(ebuf);
    return r;
}

class BatchTest : public ::testing::Test {
  protected:
    void SetUp() override { load(""); }
    void TearDown() override {
        sch_w_release();
        batch_set_classic(false);
    }

    // Loads the fixture with `pers` (UTF-8 lines) as the personal dictionary
    // in the current directory, which is the test's own.
    void load(const std::string& pers) {
        sch_w_release();
        std::vector<SchEntry> stems;
        for (const char* w : BATCH_KNOWN) stems.push_back(E(w, {0}));
        stems.push_back(E("не", {0}));
        ASSERT_EQ(test::write_dicts(res_.path(), stems, {E("а", {1})}), "");
        write_file(work_.file("pers.dic"), W(pers));
        test::set_resdir(res_.path());
        ASSERT_EQ(INIT_SCH(), 0);
    }

    BatchRun list_text(const std::string& text, const std::string& enc = "") {
        return batch_run(text, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_list({}, enc, in, out, err);
        });
    }
    // List mode on a text that comes through a pipe, as from `cat FILE |`.
    BatchRun list_piped(const std::string& text) {
        write_file(work_.file("piped.txt"), text);
        std::FILE* in = popen(("cat '" + work_.file("piped.txt") + "'").c_str(), "r");
        EXPECT_NE(in, nullptr);
        BatchRun r = batch_run(
            "",
            [&](std::FILE* i, std::FILE* out, std::FILE* err) {
                return batch_list({}, "", i, out, err);
            },
            in);
        pclose(in);
        return r;
    }
    // List mode on a named file.
    BatchRun list_file(const std::string& text) {
        write_file(work_.file("named.txt"), text);
        return batch_run("", [&](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_list({"named.txt"}, "", in, out, err);
        });
    }
    BatchRun pipe(const std::string& text, const std::string& enc = "") {
        return batch_run(text, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_pipe(enc, in, out, err);
        });
    }

    // The words (CP866) the interactive error cursor stops on in a file,
    // which is read in the encoding judged on it or forced.
    std::vector<std::string> cursor_words(const std::string& text) {
        write_file(work_.file("c.txt"), text);
        std::vector<std::string> got;
        EXPECT_EQ(fl_open(work_.file("c.txt").c_str()), 1);
        sc_geterr_init();
        while (sc_geterr() == 1)
            got.push_back(reinterpret_cast<const char*>(sc_state().errword.data()));
        fl_close();
        return got;
    }

    TempDir res_, work_;
    ScopedChdir here_{work_.path()};
};

std::vector<std::string> batch_lines(const std::string& s) {
    std::vector<std::string> v;
    std::size_t k = 0;
    while (k < s.size()) {
        std::size_t e = s.find('\n', k);
        if (e == std::string::npos) e = s.size();
        v.push_back(s.substr(k, e - k));
        k = e + 1;
    }
    return v;
}

// ---------------------------------------------------------------------------
// List mode

TEST_F(BatchTest, ListStopsWhereTheInteractiveCheckStops) {
    const std::string long_line(300, 'x');
    const char* const texts[] = {
        "Превет, мир! Слово слво\r\nдом",
        "при-\r\nвет и при-\r\nвед кто-\r\nто, кто-\r\nнибудь",
        "абв-где-жзи нет\r\n",
        "таблица при-   │\r\n│ вет │ превед\r\n",
        "слово-\r\n  ─ дом\r\n",
        "латиница abc и цифры 123слово\r\n",
        "ЁЛКА ёлка Ель елка\r\n",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        const std::string cp = W(t);
        std::string want;
        for (const std::string& w : cursor_words(cp)) want += w + "\n";
        BatchRun r = list_text(cp, "cp866");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, want);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(BatchTest, ListOfALongTextEqualsTheCursorWalk) {
    // Words repeated over many lines (judged again from memory), words that
    // share a slot of that memory, hyphenated and broken words, frames.
    const char* const vocabulary[] = {"привет", "Превет", "слово",       "слво", "кто-то", "кто-",
                                      "при-",   "вет",    "абв-где-жзи", "ДОМ",  "│",      "мир,",
                                      "мирр",   "Ёлка",   "ель-",        "то",   "123",    "abc-"};
    std::string text;
    unsigned seed = 12345;
    for (int line = 0; line < 3000; ++line) {
        int n = static_cast<int>(seed % 7);
        for (int k = 0; k < n; ++k) {
            seed = seed * 1103515245u + 12345u;
            text += vocabulary[(seed >> 16) % std::size(vocabulary)];
            text += k + 1 < n ? " " : "";
        }
        // Words of the memory's slots, many of them distinct.
        if (line % 3 == 0) text += " " + std::string("дом") + std::string(1 + line % 5, 'x');
        text += "\r\n";
        seed = seed * 1103515245u + 12345u;
    }
    const std::string cp = W(text);
    std::string want;
    for (const std::string& w : cursor_words(cp)) want += w + "\n";
    EXPECT_GT(want.size(), 1000u);
    EXPECT_EQ(list_text(cp, "cp866").out, want);
    EXPECT_EQ(list_text(text).out, cp866_to_utf8(want));
}

TEST_F(BatchTest, ListCutsLongLinesAsTheLineWindowDoes) {
    // A word hyphenated across the cut of a 300-character line, and a line
    // of exactly 253 characters, after which the window holds an empty line,
    // so that its hyphen joins nothing.
    const std::string a = std::string(251, ' ') + W("пре-") + W("вет слво") + std::string(40, ' ');
    const std::string b = std::string(249, ' ') + W("при-") + "\r\n" + W("вет");
    for (const std::string& cp : {a, b}) {
        std::string want;
        for (const std::string& w : cursor_words(cp)) want += w + "\n";
        BatchRun r = list_text(cp, "cp866");
        EXPECT_EQ(r.out, want);
    }
    // Joined, привет would be known.
    EXPECT_EQ(list_text(b, "cp866").out, W("вет") + "\n");
}

// A paragraph kept on one line: every word is judged whole, whichever
// place the window's limit falls on, and a word hyphenated at the cut is
// never joined to the next piece.
TEST_F(BatchTest, ListJudgesTheWordsOfALongLineWhole) {
    auto words = [](int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += "слово ";
        return s;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* want;
    } cases[] = {
        {"the limit in the first word", words(42) + "превосходно замечательно\n",
         "превосходно\nзамечательно\n"},
        {"the limit in the middle", words(41) + "превосходно замечательно\n",
         "превосходно\nзамечательно\n"},
        {"the limit in the second word", words(40) + "превосходно замечательно\n",
         "превосходно\nзамечательно\n"},
        {"a hanging hyphen at the limit", words(41) + "при- вет\n", "вет\n"},
        {"a word hyphenated across two lines of the file", words(41) + "слово при-\nвет\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list_text(c.text).out, c.want);
    }
}

TEST_F(BatchTest, ListKeepsTheInputsEncoding) {
    const std::string text = "Превет, мир!\nслво кто-\nто дом\n";
    EXPECT_EQ(list_text(text).out, "Превет\nслво\n");
    EXPECT_EQ(list_text(text, "utf-8").out, "Превет\nслво\n");
    EXPECT_EQ(list_text(W(text)).out, W("Превет\nслво\n"));
    EXPECT_EQ(list_text(W(text), "cp866").out, W("Превет\nслво\n"));
    // ASCII alone is judged as CP866: no Cyrillic word in it.
    EXPECT_EQ(list_text("plain ascii\n").out, "");
}

TEST_F(BatchTest, ListUsesThePersonalDictionary) {
    load("Превет\nслво\n");
    EXPECT_EQ(list_text("превет слво абв\n").out, "абв\n");
}

TEST_F(BatchTest, ListFilesAndTheOnesThatCannotBeRead) {
    write_file(work_.file("a.txt"), "превет\n");
    write_file(work_.file("b.txt"), W("слво\n"));
    write_file(work_.file("nul.txt"), std::string("абв\n\0x\n", 8));
    mkdir(work_.file("dir").c_str(), 0700);
    BatchRun r = batch_run("", [&](std::FILE* in, std::FILE* out, std::FILE* err) {
        return batch_list({"a.txt", "missing.txt", "b.txt", "dir", "nul.txt"}, "", in, out, err);
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "превет\n" + W("слво\n"));
    EXPECT_EQ(r.err,
              "sver: missing.txt: No such file or directory\n"
              "sver: dir: Is a directory\n"
              "sver: nul.txt: нулевые байты, это не текстовый файл\n"
              "sver: nul.txt: NUL bytes, not a text file\n");
}

TEST_F(BatchTest, ListJudgesTheEncodingOnTheWholeInputAsTheCheckDoes) {
    // UTF-8 for more than the first 64 KB, then a CP1251 line: as a whole
    // the text is no UTF-8, and the check reads it as CP1251.
    std::string text = "Превет мир\n";
    while (text.size() <= 70000) text += "plain line\n";
    text += test::iconv_conv("слво ёлка\n", "UTF-8", "CP1251");
    std::string want;
    for (const std::string& w : cursor_words(text)) want += w + "\n";
    ASSERT_EQ(fl_encoding(), ENC_CP1251);
    want = test::iconv_conv(want, "CP866", "CP1251");
    EXPECT_EQ(list_text(text).out, want);
    EXPECT_EQ(list_file(text).out, want);
    EXPECT_EQ(list_piped(text).out, want);
    EXPECT_EQ(list_piped(text).status, 0);
}

// A long text through a pipe is listed from a temporary file without a
// name, else from memory, with the same answers either way: where the
// temporary file can be made, where it cannot, and where writing it fails
// halfway (the text read so far goes back to memory). A late NUL byte
// still refuses it.
TEST_F(BatchTest, ALongPipeIsListedAsTheSameTextNamed) {
    // Every byte shows in the answers: lines of words, each listed, and a
    // last line in another encoding (stray bytes of UTF-8 then).
    std::string text;
    for (int k = 0; text.size() <= 600000; ++k) text += "Превет слво " + std::to_string(k) + "\n";
    text += test::iconv_conv("слво ёлка\n", "UTF-8", "CP1251");
    const BatchRun named = list_file(text);
    ASSERT_GT(std::count(named.out.begin(), named.out.end(), '\n'), 40000);
    const TempDir tmp;
    const char* old = std::getenv("TMPDIR");
    const std::string kept = old ? old : "";
    const struct {
        const char* what;
        std::string tmpdir;
        long write_fails_after;  // bytes; -1 never
    } cases[] = {
        {"a temporary file", tmp.path(), -1},
        {"no temporary file", tmp.file("missing"), -1},
        {"the temporary file cannot be written whole", tmp.path(), 300000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::setenv("TMPDIR", c.tmpdir.c_str(), 1);
        if (c.write_fails_after >= 0) fl_inject_fault(FlFault::write, c.write_fails_after);
        const BatchRun r = list_piped(text);
        fl_inject_fault(FlFault::none, 0);
        EXPECT_EQ(r.status, named.status);
        EXPECT_EQ(r.out, named.out);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
    }
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    const BatchRun nul = list_piped(text + '\0');
    old ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(nul.status, 2);
    EXPECT_EQ(nul.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST_F(BatchTest, ListRefusesATextWithANulByteBeforeAnyOfItsWords) {
    // Refused as the check refuses it, wherever the NUL byte is, and
    // wherever the text comes from.
    std::string late;
    while (late.size() <= 70000) late += "превет\n";
    for (const std::string& text : {std::string("превет\n") + '\0' + "x\n", late + '\0'}) {
        SCOPED_TRACE(text.size());
        write_file(work_.file("c.txt"), text);
        EXPECT_EQ(fl_open(work_.file("c.txt").c_str()), 0);
        const struct {
            BatchRun r;
            std::string name;
        } runs[] = {
            {list_text(text), "-"}, {list_piped(text), "-"}, {list_file(text), "named.txt"}};
        for (const auto& run : runs) {
            SCOPED_TRACE(run.name);
            EXPECT_EQ(run.r.status, 2);
            EXPECT_EQ(run.r.out, "");
            EXPECT_EQ(run.r.err, "sver: " + run.name + ": нулевые байты, это не текстовый файл\n" +
                                     "sver: " + run.name + ": NUL bytes, not a text file\n");
        }
    }
}

TEST_F(BatchTest, ListTellsAFailedRead) {
    fl_inject_fault(FlFault::read, 0);
    BatchRun r = list_file("превет\n");
    fl_inject_fault(FlFault::none, 0);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sver: named.txt: Input/output error\n");
}

TEST_F(BatchTest, EveryEncodingIsReadAndAnsweredInItsOwn) {
    // The same text in each encoding: detected, or named, and the words
    // given back in the input's own bytes.
    const std::string text = "Превет, мир: \"слво\" - ёж\n";
    for (const char* enc : {"CP1251", "KOI8-R", "CP866"}) {
        SCOPED_TRACE(enc);
        const std::string in = test::iconv_conv(text, "UTF-8", enc);
        const std::string want = test::iconv_conv("Превет\nслво\nёж\n", "UTF-8", enc);
        EXPECT_EQ(list_text(in).out, want);
        std::string name = enc;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(list_text(in, name).out, want);
    }
    BatchRun r = pipe(test::iconv_conv("превет\n", "UTF-8", "KOI8-R"), "koi8-r");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(batch_lines(r.out)[1], test::iconv_conv("& превет 1 0: привет", "UTF-8", "KOI8-R"));
}

// A soft hyphen or a stress mark inside a word (UTF-8 both, CP1251 the soft
// hyphen) joins it: the word is judged without them and listed, and answered,
// as the input holds it; an offset counts a mark as a character. The control
// codes that are the marks' bytes inside the program are no marks.
TEST_F(BatchTest, WordsWithMarksAreJudgedWhole) {
    const std::string banner = std::string(BATCH_BANNER) + "\n";
    const std::string text = "сло\u0301во при\u00ADвет пре\u0301вет, сло\u00ADв\n";
    EXPECT_EQ(list_text(text).out, "пре\u0301вет\nсло\u00ADв\n");
    EXPECT_EQ(list_text(text, "utf-8").out, "пре\u0301вет\nсло\u00ADв\n");
    const std::string cp1251 = test::iconv_conv("при\u00ADвет пре\u00ADвет\n", "UTF-8", "CP1251");
    EXPECT_EQ(list_text(cp1251).out, test::iconv_conv("пре\u00ADвет\n", "UTF-8", "CP1251"));
    EXPECT_EQ(list_text(W("при") + "\x1C" + W("вет дом") + "\x1D" + W("а\n")).out, W("вет\n"));
    EXPECT_EQ(list_text("при\x1Cвет\n").out, "вет\n");

    struct Case {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"judged whole", text, "*\n*\n& пре\u0301вет 1 15: привет\n& сло\u00ADв 1 24: слово\n\n"},
        {"a mark behind the word", "при\u00ADвет\u0301 дом\n", "*\n*\n\n"},
        {"added without its marks", "*абв\u0301гд\nабвгд а\u00ADбвгд\n", "*\n*\n\n"},
        {"FS is no mark", "при\x1Cвет\n", "*\n# вет 4\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("");
        BatchRun r = pipe(c.in);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, banner + c.out);
    }
    // The suggestions are those of the word's spelling, in either list.
    for (bool classic : {false, true}) {
        SCOPED_TRACE(classic);
        batch_set_classic(classic);
        load("");
        const std::string marked = batch_lines(pipe("пре\u0301вет\n").out)[1];
        const std::string plain = batch_lines(pipe("превет\n").out)[1];
        EXPECT_EQ(marked.substr(marked.find(':')), plain.substr(plain.find(':'))) << marked;
    }
    batch_set_classic(false);
}

// Documents: each input masked for its kind (by its extension, or the one
// --mode names) before it is listed, in the encoding judged on it as it is.
TEST_F(BatchTest, ListChecksTheProseOfDocuments) {
    struct Case {
        const char* what;
        MkMode mode;
        const char* file;  // "" for standard input
        std::string text;
        std::string want;
    };
    const std::string cp1251_html = test::iconv_conv("<p>превет &#1087;</p>\n", "UTF-8", "CP1251");
    const Case cases[] = {
        {"markdown by extension", MK_AUTO, "a.md",
         "# Превет\n\nмир `слво` [дом](http://абв.рф) <i>абв</i> ![где](где.png)\n",
         "Превет\nабв\nгде\n"},
        {"markdown: code blocks and front matter", MK_AUTO, "a.markdown",
         "---\nтитул: абв\n---\n```\nслво\n```\n    слво\nмир\n", ""},
        {"html by extension", MK_AUTO, "a.HTML",
         "<html><head><title>Превет</title><style>слво</style></head>\n"
         "<body><p title=\"где\">мир <code>слво</code> <!-- слво --> абв</p></body></html>\n",
         "Превет\nгде\nабв\n"},
        {"xml by extension", MK_AUTO, "help.xhp",
         "<?xml version=\"1.0\"?>\n<r><title/><p>превет<br/>мир</p><code/>абв</r>\n",
         "превет\nабв\n"},
        {"plain by extension", MK_AUTO, "a.txt", "<b>абв</b> `где`\n", "абв\nгде\n"},
        {"the mode over the extension", MK_HTML, "a.txt", "<b>абв</b> <code>где</code>\n", "абв\n"},
        {"plain over the extension", MK_PLAIN, "a.md", "`где`\n", "где\n"},
        {"standard input is plain", MK_AUTO, "", "<b>абв</b>\n", "абв\n"},
        {"standard input in a mode given", MK_MARKDOWN, "", "`абв` где\n", "где\n"},
        {"a lone - is standard input", MK_AUTO, "-", "<b>абв</b>\n", "абв\n"},
        {"a document in CP1251", MK_AUTO, "w.htm", cp1251_html,
         test::iconv_conv("превет\n", "UTF-8", "CP1251")},
        {"a long line of a document", MK_AUTO, "long.md",
         "`" + std::string(300, 'x') + "` превет\n", "превет\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.file;
        if (!name.empty() && name != "-") write_file(work_.file(name), c.text);
        std::vector<std::string> files;
        if (!name.empty()) files.push_back(name);
        BatchRun r = batch_run(c.text, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_list(files, "", in, out, err, c.mode);
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.want);
        EXPECT_EQ(r.err, "");
    }
}

// A document is read as any input: one with a NUL byte is refused whatever
// its mode, a directory is told, and --encoding is taken.
TEST_F(BatchTest, ListReadsDocumentsAsAnyInput) {
    write_file(work_.file("nul.md"), std::string("абв\n\0`x`\n", 10));
    mkdir(work_.file("dir.html").c_str(), 0700);
    write_file(work_.file("k.md"), test::iconv_conv("превет `слво`\n", "UTF-8", "KOI8-R"));
    BatchRun r = batch_run("", [&](std::FILE* in, std::FILE* out, std::FILE* err) {
        return batch_list({"nul.md", "dir.html", "k.md"}, "koi8-r", in, out, err);
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, test::iconv_conv("превет\n", "UTF-8", "KOI8-R"));
    EXPECT_EQ(r.err,
              "sver: nul.md: нулевые байты, это не текстовый файл\n"
              "sver: nul.md: NUL bytes, not a text file\n"
              "sver: dir.html: Is a directory\n");
}

// ---------------------------------------------------------------------------
// Pipe mode

TEST_F(BatchTest, PipeTranscripts) {
    const std::string banner = std::string(BATCH_BANNER) + "\n";
    struct Case {
        const char* name;
        std::string in, out;
    };
    const Case cases[] = {
        {"nothing", "", ""},
        {"words", "привет мир превет\n", "*\n*\n& превет 1 11: привет\n\n"},
        {"capitals", "Превет ПРЕВЕТ\n", "& Превет 1 0: Привет\n& ПРЕВЕТ 1 7: ПРИВЕТ\n\n"},
        {"no suggestion", "абвгд\n", "# абвгд 0\n\n"},
        {"offsets count characters", "«ёлка», x превет\n", "*\n& превет 1 10: привет\n\n"},
        {"latin and empty lines", "abc 123\n\n", "\n\n"},
        {"parts of a word", "абв-кто-жзи кто-то\n", "# абв 0\n# жзи 8\n*\n\n"},
        {"line prefix", "^превет\n^*привет\n^\n", "& превет 1 1: привет\n\n*\n\n\n"},
        {"terse", "!\nпривет превет\n%\nпривет\n", "& превет 1 7: привет\n\n*\n\n"},
        {"accept for the run", "@превет\nПревет\n", "*\n\n"},
        {"add", "*абвгд\nабвгд\n", "*\n\n"},
        {"not a word is not added", "*abc\n*-абв\n*аб вг\nабв\n", "# абв 0\n\n"},
        {"ignored", "+\n-\n~tex\n", ""},
        {"CR LF", "превет\r\n", "& превет 1 0: привет\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("");
        BatchRun r = pipe(c.in);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, banner + c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(BatchTest, RankedListByDefaultClassicOnRequest) {
    // прывот is two edits from привет: beyond the classic generator.
    const std::string banner = std::string(BATCH_BANNER) + "\n";
    EXPECT_EQ(pipe("Прывот\n").out, banner + "& Прывот 1 0: Привет\n\n");
    batch_set_classic(true);
    EXPECT_EQ(pipe("Прывот\n").out, banner + "# Прывот 0\n\n");
    batch_set_classic(false);
    BatchRun r = batch_run("", [](std::FILE*, std::FILE* out, std::FILE*) {
        return batch_words({"прывот", "ктото"}, "", out);
    });
    EXPECT_EQ(batch_lines(r.out), (std::vector<std::string>{
                                      "прывот: не опознано; подсказки: привет",
                                      "ктото: не опознано; подсказки: кто-то, кто то, кто",
                                  }));
}

TEST_F(BatchTest, PipeInCp866) {
    BatchRun r = pipe(W("«ёлка» превет\n"), "cp866");
    EXPECT_EQ(r.out, std::string(BATCH_BANNER) + "\n*\n" + W("& превет 1 7: привет\n\n"));
}

TEST_F(BatchTest, PipeSavesThePersonalDictionaryOnRequest) {
    BatchRun r = pipe("*Абвгд\n@где\n");
    EXPECT_EQ(read_file(work_.file("pers.dic")), "");  // only on request
    r = pipe("*Абвгд\n@где\n#\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(work_.file("pers.dic")), W("абвгд\r\n"));
    // Nothing new: nothing written.
    load("");
    write_file(work_.file("pers.dic"), "");
    pipe("#\n");
    EXPECT_EQ(read_file(work_.file("pers.dic")), "");
}

TEST_F(BatchTest, PipeLongLinesAndLongWords) {
    const std::string pad(300, ' ');
    std::string run;
    for (int k = 0; k < 300; ++k) run += "ж";
    BatchRun r = pipe(pad + "превет\n" + run + " мир\n");
    EXPECT_EQ(r.out,
              std::string(BATCH_BANNER) + "\n& превет 1 300: привет\n\n# " + run + " 0\n*\n\n");
}

// The words of pipe mode's answers with their offsets: "превет@11".
std::vector<std::string> batch_offsets(const std::string& out) {
    std::vector<std::string> v;
    for (const std::string& l : batch_lines(out)) {
        if (l.empty() || (l[0] != '&' && l[0] != '#')) continue;
        const std::size_t w = l.find(' ', 2);
        const std::size_t colon = l.find(':');
        const std::string rest =
            l.substr(w + 1, colon == std::string::npos ? colon : colon - w - 1);
        v.push_back(l.substr(2, w - 2) + "@" + rest.substr(rest.rfind(' ') + 1));
    }
    return v;
}

// Each line masked by itself for the mode given (auto is plain), and the
// offsets those of the line as received, though a blanked character of
// several bytes became as many blanks.
TEST_F(BatchTest, PipeMasksEachLine) {
    struct Case {
        const char* what;
        MkMode mode;
        std::string in;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"plain", MK_PLAIN, "<b>абв</b> `где`\n", {"абв@3", "где@12"}},
        {"auto is plain", MK_AUTO, "<b>абв</b>\n", {"абв@3"}},
        {"markdown",
         MK_MARKDOWN,
         "`слво` [где](http://абв.рф/путь) превет\n",
         {"где@8", "превет@33"}},
        {"markdown, the prefix", MK_MARKDOWN, "^`слво` превет\n", {"превет@8"}},
        {"html",
         MK_HTML,
         "<p title=\"ёлкаа\">абв <code>слво</code> где</p>\n",
         {"ёлкаа@10", "абв@17", "где@39"}},
        {"html references", MK_HTML, "при&#1074;ет абв\n", {"прив@0", "ет@10", "абв@13"}},
        {"xml", MK_XML, "<r a=\"ёёё\"><code/>абв</r>\n", {"абв@18"}},
        {"a fence alone on its line", MK_MARKDOWN, "```\nабв\n", {"абв@0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchRun r = batch_run(c.in, [&](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_pipe("", in, out, err, c.mode);
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(batch_offsets(r.out), c.want) << r.out;
    }
    // In CP866 every character is a byte.
    BatchRun r =
        batch_run(W("<i>«абв»</i> где\n"), [](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_pipe("cp866", in, out, err, MK_HTML);
        });
    EXPECT_EQ(batch_offsets(r.out), (std::vector<std::string>{W("абв@4"), W("где@13")}));
}

// ---------------------------------------------------------------------------
// Single words

TEST_F(BatchTest, Words) {
    BatchRun r = batch_run("", [](std::FILE*, std::FILE* out, std::FILE*) {
        return batch_words({"привет", "Превет", "абвгд", "мир превет", "кто-то", "abc"}, "", out);
    });
    EXPECT_EQ(r.status, BATCH_NOT_KNOWN);
    EXPECT_EQ(batch_lines(r.out), (std::vector<std::string>{
                                      "привет: верно",
                                      "Превет: не опознано; подсказки: Привет",
                                      "абвгд: не опознано; подсказок нет",
                                      "мир превет: не опознано \"превет\"; подсказки: привет",
                                      "кто-то: верно",
                                      "abc: не проверяется",
                                  }));
    r = batch_run("", [](std::FILE*, std::FILE* out, std::FILE*) {
        return batch_words({W("превет")}, "cp866", out);
    });
    EXPECT_EQ(r.out, W("превет: не опознано; подсказки: привет\n"));
}

// Text without a Cyrillic letter holds no word the dictionaries judge, and
// says so; the status tells a script whether any word given is unknown.
TEST_F(BatchTest, WordsNotJudgedAndTheStatus) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> answers;
        int status;
    } cases[] = {
        {{"привет", "мир"}, {"привет: верно", "мир: верно"}, BATCH_OK},
        {{"hello", "xyzzy", "123", "-"},
         {"hello: не проверяется", "xyzzy: не проверяется", "123: не проверяется",
          "-: не проверяется"},
         BATCH_OK},
        {{"hello мир", "Hello-мир"}, {"hello мир: верно", "Hello-мир: верно"}, BATCH_OK},
        {{"hello", "превет", "мир"},
         {"hello: не проверяется", "превет: не опознано; подсказки: привет", "мир: верно"},
         BATCH_NOT_KNOWN},
        {{"абвгд"}, {"абвгд: не опознано; подсказок нет"}, BATCH_NOT_KNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        BatchRun r = batch_run("", [&](std::FILE*, std::FILE* out, std::FILE*) {
            return batch_words(c.words, "", out);
        });
        EXPECT_EQ(batch_lines(r.out), c.answers);
        EXPECT_EQ(r.status, c.status);
    }
    static_assert(BATCH_NOT_KNOWN == 3);
}

// ---------------------------------------------------------------------------
// The program itself

struct BatchProcess {
    int status;
    std::string out, err;
};

// Runs the built program (or `program`) with `args` (shell words) and stdin
// from `stdin_from`, in `dir`.
BatchProcess batch_exec(const std::string& args, const std::string& stdin_from,
                        const std::string& dir,
                        const std::string& program = SVER_BINARY_DIR "/sver") {
    TempDir tmp;
    const std::string cmd = "cd '" + dir + "' && '" + program + "' " + args + " <" + stdin_from +
                            " >'" + tmp.file("out") + "' 2>'" + tmp.file("err") + "'";
    int st = std::system(cmd.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, read_file(tmp.file("out")),
            read_file(tmp.file("err"))};
}

TEST(BatchProgramTest, WithoutATerminalTheCheckIsRefused) {
    TempDir dir;
    for (const char* args : {"", "notes.txt", "-- notes.txt"}) {
        SCOPED_TRACE(args);
        BatchProcess p = batch_exec(args, "/dev/null", dir.path());
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");  // nothing drawn, no escape sequence
        EXPECT_NE(p.err.find("нужен терминал"), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("the interactive check needs a terminal"), std::string::npos);
        EXPECT_NE(p.err.find("-l"), std::string::npos);
        EXPECT_EQ(p.err.find('\x1b'), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("notes.txt")));
}

TEST(BatchProgramTest, HelpVersionAndWrongOptions) {
    TempDir dir;
    BatchProcess p = batch_exec("--help", "/dev/null", dir.path());
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.out.find("Использование:"), std::string::npos);
    EXPECT_NE(p.out.find("Usage:"), std::string::npos);
    EXPECT_NE(p.out.find("3 - "), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("3 an unknown word"), std::string::npos) << p.out;
    EXPECT_EQ(p.err, "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("--help")));

    p = batch_exec("--version", "/dev/null", dir.path());
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "sver (СЛОВОСВЕР) ver. 1.0\n");
    p = batch_exec("-vv", "/dev/null", dir.path());
    EXPECT_EQ(p.out, std::string(BATCH_BANNER) + "\n");

    for (const char* args : {"-x", "--encoding=latin1 -l", "-l -a", "-w"}) {
        SCOPED_TRACE(args);
        p = batch_exec(args, "/dev/null", dir.path());
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err.rfind("sver: ", 0), 0u) << p.err;
        EXPECT_NE(p.err.find("sver --help"), std::string::npos);
    }
}

TEST(BatchProgramTest, ModesOnTheShippedDictionaries) {
    TempDir dir;
    write_file(dir.file("t.txt"), "Привет, мир! Превет.\n");
    BatchProcess p = batch_exec("-l t.txt", "/dev/null", dir.path());
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "Превет\n");
    p = batch_exec("-l missing.txt", "/dev/null", dir.path());
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, "sver: missing.txt: No such file or directory\n");
    p = batch_exec("-a", "t.txt", dir.path());
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(batch_lines(p.out).size(), 5u) << p.out;
    EXPECT_EQ(p.out.find("& Превет "), p.out.rfind('\n', p.out.size() - 3) + 1) << p.out;
    p = batch_exec("-w привет", "/dev/null", dir.path());
    EXPECT_EQ(p.out, "привет: верно\n");
    EXPECT_EQ(p.status, 0);
    p = batch_exec("-w hello xyzzy 123", "/dev/null", dir.path());
    EXPECT_EQ(p.out, "hello: не проверяется\nxyzzy: не проверяется\n123: не проверяется\n");
    EXPECT_EQ(p.status, 0);
    p = batch_exec("-w hello Превет", "/dev/null", dir.path());
    EXPECT_EQ(p.out.rfind("hello: не проверяется\nПревет: не опознано; подсказки: Привет", 0), 0u)
        << p.out;
    EXPECT_EQ(p.status, 3);
}

// Real documents on the shipped dictionaries: a README in Markdown and a
// home page in HTML, each with one misspelt word in its prose and many
// words of code, addresses, comments and markup the dictionaries do not
// know. Only the prose's misspelling is listed.
const char BATCH_README[] = R"(---
title: Проверка орфографии
tags: [орфография, словарь]
---
# Проверка орфографии

Программа проверяет русский текст и предлагает исправления. Она работает
в терминале и умеет читать файлы в разных кодировках.

## Установка

Соберите программу командой `cmake --build сборка` или так:

```sh
./configure --prefix=/опт/проверка
make установить
```

Подробности — в [руководстве](https://пример.рф/документация "Руководство пользователя")
и на странице <https://example.com/вики>. Пишите на почта@пример.рф.

- Первый пункт списка с ашибкой.
- Второй пункт: **жирное** и *наклонное* слово.

    отступ = код_без_проверки

| Параметр | Значение |
|----------|----------|
| `--mode` | вид документа |

<!-- заметка для себя: переделать -->
<details><summary>Скрытый раздел</summary>Текст внутри блока.</details>
)";
const char BATCH_PAGE[] = R"(<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<title>Домашняя страница</title>
<style>body { font-family: "Шрифт"; }</style>
<script>var сообщение = "неправильно";</script>
</head>
<body>
<h1>Добро пожаловать</h1>
<p>Здесь рассказано о&nbsp;программе. Ошибка: <em>превед</em>.</p>
<p><img src="логотип.png" alt="Логотип программы" title="Подсказка"> &laquo;Кавычки&raquo;</p>
<pre>
код_программы = неправильно
</pre>
<p>Команда <code>проверка --помощь</code> выводит справку.</p>
<!-- комментарий с ошибкой: ашибка -->
<a href="https://пример.рф/страница">Ссылка на страницу</a>
</body>
</html>
)";

TEST(BatchProgramTest, DocumentsOnTheShippedDictionaries) {
    TempDir dir;
    write_file(dir.file("README.md"), BATCH_README);
    write_file(dir.file("page.html"), BATCH_PAGE);
    BatchProcess p = batch_exec("-l README.md page.html", "/dev/null", dir.path());
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.out, "ашибкой\nпревед\n");
    EXPECT_EQ(p.err, "");
    // As plain text, the code is judged too.
    p = batch_exec("-l --mode plain README.md", "/dev/null", dir.path());
    EXPECT_NE(p.out.find("опт\n"), std::string::npos) << p.out;
    // Standard input is plain unless a mode is given.
    p = batch_exec("-l", "page.html", dir.path());
    EXPECT_EQ(p.out, "превед\nашибка\n");
    p = batch_exec("-l --mode=html", "page.html", dir.path());
    EXPECT_EQ(p.out, "превед\n");
    // Pipe mode, line by line.
    write_file(dir.file("line.txt"), "<p>Ошибка: <code>ашибка</code> <em>превед</em>.</p>\n");
    p = batch_exec("-a --mode=html", "line.txt", dir.path());
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(batch_offsets(p.out), std::vector<std::string>{"превед@35"}) << p.out;
    // A wrong mode is a wrong command line.
    for (const char* args :
         {"-l --mode=rtf", "-a --mode", "--mode=html page.html", "-w --mode=html слово"}) {
        SCOPED_TRACE(args);
        p = batch_exec(args, "/dev/null", dir.path());
        EXPECT_EQ(p.status, 2);
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err.rfind("sver: ", 0), 0u) << p.err;
        EXPECT_NE(p.err.find("sver --help"), std::string::npos);
    }
}

// The offset of the count byte of the second entry of cluster k: after the
// first word's 0 and its class list's 255.
std::size_t batch_second_count(const std::string& dic, std::size_t k) {
    std::size_t nul = dic.find('\0', k * 2048);
    return dic.find('\xFF', nul) + 1;
}

// The shipped large dictionary damaged in one place: each mode, the wider
// search of -a included, runs to the end as it does without the dictionary,
// after one line naming the file and the fault. A damaged key table is the
// fatal report, naming the file and the fault.
TEST(BatchProgramTest, ADamagedLargeDictionaryIsPassedOver) {
    TempDir dir;
    const std::string bin = dir.file("bin"), work = dir.file("work");
    std::filesystem::create_directory(bin);
    std::filesystem::create_directory(work);
    for (const char* f : {"sver", "sver5.dic", "sver5.eee", "sver5.frq", "pers.dic"})
        std::filesystem::copy_file(std::string(SVER_BINARY_DIR "/") + f, bin + "/" + f);
    write_file(work + "/t.txt", "Привет, мир! Превет. Сабака лает на кошку.\n");
    write_file(work + "/in.txt", "сабака\nмир\n");
    const std::string good_dic = read_file(SVER_BINARY_DIR "/main3.dic");
    const std::string good_tbl = read_file(SVER_BINARY_DIR "/main3.tbl");
    write_file(bin + "/main3.tbl", good_tbl);
    auto modes = [&] {
        std::vector<BatchProcess> r;
        for (const char* args : {"-a", "-l t.txt", "-w сабака мир"})
            r.push_back(batch_exec(args, work + "/in.txt", work, bin + "/sver"));
        return r;
    };
    // -w ends with 3: сабака is not a word.
    const std::vector<BatchProcess> without = modes();
    for (std::size_t m = 0; m < without.size(); ++m) {
        ASSERT_EQ(without[m].status, m == 2 ? 3 : 0) << without[m].err;
        ASSERT_EQ(without[m].err, "'Большой' словарь не найден\n");
    }

    const int nclust = static_cast<int>(good_dic.size() / 2048);
    auto key_at = [&](int k) { return 84 + 2 * nclust + le_i16(good_tbl, 82 + 2 * k); };
    struct Case {
        const char* what;
        std::function<void(std::string& dic, std::string& tbl)> damage;
    } cases[] = {
        {"a count byte one less (0x03 to 0x02 at 36552)",
         [](std::string& d, std::string&) {
             ASSERT_EQ(d[36552], 3);
             d[36552] = 2;
         }},
        {"a count byte above 30",
         [](std::string& d, std::string&) { d[batch_second_count(d, 40)] = 31; }},
        {"the first letter of a cluster changed",
         [](std::string& d, std::string&) { d[30 * 2048] = static_cast<char>(0xCF); }},
        {"a cluster's last entry running past it",
         [](std::string& d, std::string&) {
             std::size_t end = d.rfind('\xF6', 61 * 2048 - 1);
             d[end] = 1;
         }},
        {"a key out of order",
         [&](std::string&, std::string& t) { t[key_at(50)] = static_cast<char>(0x80); }},
        {"the last cluster cut short",
         [](std::string& d, std::string&) { d.resize(d.size() - 100); }},
        {"a cluster missing at the end",
         [](std::string& d, std::string&) { d.resize(d.size() - 2048); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string d = good_dic, t = good_tbl;
        c.damage(d, t);
        write_file(bin + "/main3.dic", d);
        write_file(bin + "/main3.tbl", t);
        const std::vector<BatchProcess> got = modes();
        for (std::size_t m = 0; m < got.size(); ++m) {
            EXPECT_EQ(got[m].status, without[m].status) << got[m].err;
            EXPECT_EQ(got[m].out, without[m].out);
            const std::string& e = got[m].err;
            EXPECT_EQ(e.rfind(bin + "/main3.dic: ", 0), 0u) << e;
            EXPECT_EQ(e.find('\n'), e.size() - without[m].err.size() - 1) << e;
            EXPECT_EQ(e.substr(e.find('\n') + 1), without[m].err) << e;
        }
    }
    // Two equal key offsets.
    std::string t = good_tbl;
    t.replace(82 + 2 * 5, 2, good_tbl.substr(82 + 2 * 4, 2));
    write_file(bin + "/main3.dic", good_dic);
    write_file(bin + "/main3.tbl", t);
    BatchProcess p = batch_exec("-l t.txt", "/dev/null", work, bin + "/sver");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, bin +
                         "/main3.tbl: key offset not above the one before (5)\n"
                         "ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ\nНЕ МОГУ ОТКРЫТЬ СЛОВАРИ\n");
}

// The personal dictionary in pipe mode, as an editor runs it in the
// directory of the file it edits: a "pers.dic" there is neither read nor
// written (not even one planted as a link to another file of the user's)
// unless named with -p; "*word" and "#" save to the user's own dictionary,
// made on the first save, or to the file -p names.
TEST(BatchProgramTest, PipeModeKeepsToTheUsersOwnDictionary) {
    TempDir dir;
    const std::string own = sch_s_user_dic();
    const std::string shipped = read_file(SVER_BINARY_DIR "/pers.dic");
    write_file(dir.file("victim"), "my notes\n");
    std::filesystem::create_symlink(dir.file("victim"), dir.file("pers.dic"));
    write_file(dir.file("in"), "*кросавчег\n#\nкросавчег\n");
    BatchProcess p = batch_exec("-a", "in", dir.path());
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.out, std::string(BATCH_BANNER) + "\n*\n\n");
    EXPECT_EQ(read_file(dir.file("victim")), "my notes\n");
    EXPECT_EQ(read_file(own), W("кросавчег\r\n"));
    EXPECT_EQ(read_file(SVER_BINARY_DIR "/pers.dic"), shipped);

    // Asked for by name, the planted file is read, but it holds no words:
    // it stays as it is, and the word goes to the user's own with a message.
    write_file(dir.file("in"), "*шыдевр\n#\n");
    p = batch_exec("-a -p pers.dic", "in", dir.path());
    EXPECT_EQ(p.status, 0);
    EXPECT_NE(p.err.find("new words are saved in " + own), std::string::npos) << p.err;
    EXPECT_EQ(read_file(dir.file("victim")), "my notes\n");
    EXPECT_EQ(read_file(own), W("кросавчег\r\nшыдевр\r\n"));

    // A dictionary of one's own, in UTF-8 as an editor writes it.
    write_file(dir.file("my.dic"), "превед\n");
    write_file(dir.file("in"), "превед медвед\n*медвед\n#\nмедвед\n");
    p = batch_exec("-a -d ru_RU -p my.dic", "in", dir.path());
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(batch_lines(p.out)[1], "*") << p.out;
    EXPECT_EQ(read_file(dir.file("my.dic")), W("медвед\r\nпревед\r\n"));
    p = batch_exec("-w -p my.dic медвед", "/dev/null", dir.path());
    EXPECT_EQ(p.out, "медвед: верно\n");

    p = batch_exec("-a -d en_US", "in", dir.path());
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find("unknown dictionary \"en_US\""), std::string::npos) << p.err;
    EXPECT_EQ(p.out, "");
}

// Two editors' "sver -a" adding a word each and saving at the same moment,
// round after round: every word is kept.
TEST(BatchProgramTest, ConcurrentPipeModeSavesLoseNoWord) {
    TempDir dir;
    constexpr int ROUNDS = 40;
    std::string script;
    std::vector<std::string> want;
    for (int i = 0; i < ROUNDS; ++i) {
        std::string a = "слово", b = "дело";
        for (int k = 0; k <= i; ++k) a += "а", b += "о";
        want.push_back(W(a));
        want.push_back(W(b));
        script += "printf '*" + a + "\\n#\\n' | '" SVER_BINARY_DIR "/sver' -a >/dev/null & " +
                  "printf '*" + b + "\\n#\\n' | '" SVER_BINARY_DIR "/sver' -a >/dev/null & wait\n";
    }
    write_file(dir.file("rounds.sh"), script);
    ASSERT_EQ(std::system(("sh '" + dir.file("rounds.sh") + "'").c_str()), 0);
    std::vector<std::string> got;
    const std::string file = read_file(sch_s_user_dic());
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        got.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace sver

namespace sver {
namespace {

// Runs `sver -a -p FILE` fed `input`, and sends it SIGTERM after `delay_us`
// microseconds (when it is still running). The exit status as waitpid gives
// it.
int batch_kill_after(const std::string& dir, const std::string& input, long delay_us) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = ::open(input.c_str(), O_RDONLY);
        const int null = ::open("/dev/null", O_WRONLY);
        if (in < 0 || null < 0 || ::chdir(dir.c_str()) != 0) _exit(127);
        ::dup2(in, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(SVER_BINARY_DIR "/sver", "sver", "-a", "-p", "p.dic", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::usleep(static_cast<useconds_t>(delay_us));
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
    return st;
}

// A save ended by a signal at any moment leaves the dictionary whole (the
// words before, or those and the new one) and no temporary file beside it;
// the next save is not refused. A few seconds of kills at spread-out times.
TEST(BatchProgramTest, ASaveKilledAtAnyMomentLeavesNoTemporaryAndLosesNothing) {
    namespace fs = std::filesystem;
    TempDir dir;
    // A large dictionary, so that the kills land inside saves too.
    std::string words;
    const std::string letters = test::W("абвгдежзиклмнопрстуфхцчшэюя");
    int n = 0;
    for (char a : letters)
        for (char b : letters)
            for (char c : {letters[0], letters[5], letters[9], letters[14], letters[20]}) {
                words += std::string("\xaf") + a + b + c + "\r\n";  // п...
                ++n;
            }
    ASSERT_LT(n, 5000);
    write_file(dir.file("p.dic"), words);
    write_file(dir.file("in.txt"), "*" + cp866_to_utf8(test::W("приветик")) + "\n#\n");
    int killed = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (long delay = 0; std::chrono::steady_clock::now() < until; delay = (delay + 1733) % 40000) {
        const int st = batch_kill_after(dir.path(), dir.file("in.txt"), delay);

        if (WIFSIGNALED(st)) ++killed;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            ASSERT_EQ(name.rfind("p.dic.new", 0), std::string::npos) << name << " after " << delay;
        }
        const std::string now = read_file(dir.file("p.dic"));
        ASSERT_NE(now.find(words.substr(0, 40)), std::string::npos) << "after " << delay;
        const long lines = std::count(now.begin(), now.end(), '\n');
        ASSERT_TRUE(lines == n || lines == n + 1) << lines << " after " << delay;
    }
    EXPECT_GT(killed, 0);
    // A save that runs to the end still works afterwards.
    BatchProcess p = batch_exec("-a -p p.dic", dir.file("in.txt"), dir.path());
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_NE(read_file(dir.file("p.dic")).find(test::W("приветик")), std::string::npos);
}

}  // namespace
}  // namespace sver

namespace sver::test {
namespace {

// ---------------------------------------------------------------------------
// The checks beyond the dictionary in list and pipe mode, on the shipped
// dictionaries (the checks need real words and their twins).

class BatchChecksTest : public ShippedDicts {};

const char* const BATCH_CHECKED =
    "Он на на столе, и\n"
    "и Мoсква и Сisco, ghbdtn Ntcn her.\n"
    "Он хочет учится, он учиться. Превет превет\n";

TEST_F(BatchChecksTest, ListNamesEachFindingWhereItStands) {
    const BatchRun all =
        batch_run(BATCH_CHECKED, [](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_list({}, "", in, out, err, MK_AUTO, CX_ALL);
        });
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, "на\nи\nМoсква\nСisco\nghbdtn\nNtcn\nучится\nучиться\nПревет\nпревет\n");
    // Without the checks, as ever: the stretch the dictionaries see.
    const BatchRun none =
        batch_run(BATCH_CHECKED, [](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_list({}, "", in, out, err);
        });
    EXPECT_EQ(none.out, "сква\nПревет\nпревет\n");
    const BatchRun one =
        batch_run(BATCH_CHECKED, [](std::FILE* in, std::FILE* out, std::FILE* err) {
            return batch_list({}, "", in, out, err, MK_AUTO, CX_LAYOUT);
        });
    EXPECT_EQ(one.out, "сква\nghbdtn\nNtcn\nПревет\nпревет\n");
}

TEST_F(BatchChecksTest, WordsJudgedByThemselves) {
    const auto words = [](unsigned checks) {
        return batch_run("", [&](std::FILE*, std::FILE* out, std::FILE*) {
            return batch_words({"ghbdtn", "Мoсква", "привет", "her"}, "", out, checks);
        });
    };
    const BatchRun on = words(CX_ALL);
    EXPECT_EQ(on.status, BATCH_NOT_KNOWN);
    EXPECT_EQ(on.out,
              "ghbdtn: не опознано (не та раскладка); подсказки: привет\n"
              "Мoсква: не опознано (смесь алфавитов); подсказки: Москва\n"
              "привет: верно\n"
              "her: не проверяется\n");
    const BatchRun off = words(CX_DOUBLED | CX_TSYA);
    EXPECT_EQ(off.out.substr(0, off.out.find('\n')), "ghbdtn: не проверяется");
}

TEST_F(BatchChecksTest, PipeTellsFindingsAsMisspellings) {
    const BatchRun r = batch_run(BATCH_CHECKED, [](std::FILE* in, std::FILE* out, std::FILE* err) {
        return batch_pipe("", in, out, err, MK_AUTO, CX_ALL);
    });
    // The line end breaks the doubled и: pipe mode judges line by line.
    const std::string answers = std::string(BATCH_BANNER) +
                                "\n*\n*\n# на 6\n*\n*\n\n"
                                "*\n& Мoсква 1 2: Москва\n*\n& Сisco 1 11: Cisco\n"
                                "& ghbdtn 1 18: привет\n& Ntcn 1 25: Тест\n\n"
                                "*\n*\n& учится 1 9: учиться\n*\n& учиться 1 20: учится\n";
    ASSERT_EQ(r.out.substr(0, answers.size()), answers);
    // The doubled misspelling is told once, with its corrections.
    const std::string rest = r.out.substr(answers.size());
    EXPECT_EQ(rest.rfind("& Превет ", 0), 0u) << rest;
    EXPECT_NE(rest.find("\n& превет "), std::string::npos) << rest;
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 3);
}

}  // namespace
}  // namespace sver::test

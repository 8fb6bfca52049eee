// SPDX-License-Identifier: MIT
// The report of documents: the places of its findings in every encoding and
// kind of document, its JSON, its statuses, the directory walk, the word
// lists of a project, and the worker processes against one process.
#include "report/rp.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "context/cx.h"
#include "proof/ck_text.h"
#include "report/rp_jobs.h"
#include "report/rp_walk.h"
#include "report/rp_words.h"
#include "shipped_util.h"
#include "test_util.h"

namespace sver {
namespace {

namespace fs = std::filesystem;
using test::ScopedChdir;
using test::TempDir;
using test::write_file;

// What a call wrote to its two streams, and its result.
struct RpCapture {
    // The result of the captured call: what rp_run or rp_jobs returned, a 0 or 1 made from the
    // bool of rp_words_load, or, from rp_exec, the exit status of the shell, with -1 when the
    // shell did not exit normally.
    int status = 0;
    std::string out, err;
};
// Runs f(out, err) with two memory streams in place of real files, so that a test can compare the
// whole output byte for byte. f must return the status as an int and must not close the streams,
// since they are closed here.
template <typename F>
RpCapture rp_capture(F f) {
    char *obuf = nullptr, *ebuf = nullptr;
    std::size_t on = 0, en = 0;
    std::FILE* out = open_memstream(&obuf, &on);
    std::FILE* err = open_memstream(&ebuf, &en);
    RpCapture c;
    c.status = f(out, err);
    // The buffer pointer and its size are brought up to date only by a flush or a close, so both
    // streams are closed before obuf and ebuf are read.
    std::fclose(out);
    std::fclose(err);
    // The length is passed on, so a NUL byte in the output does not cut the string.
    c.out.assign(obuf, on);
    c.err.assign(ebuf, en);
    // open_memstream allocates the buffer with malloc and leaves it to the caller, also after
    // fclose.
    std::free(obuf);
    std::free(ebuf);
    return c;
}

// The places of a report without the suggestions: "FILE:LINE:COLUMN: WORD".
std::vector<std::string> rp_places(const std::string& report) {
    std::vector<std::string> places;
    std::size_t from = 0;
    // Takes complete lines only: text after the last newline gives no place, and an empty report
    // gives an empty list.
    for (std::size_t nl; (nl = report.find('\n', from)) != std::string::npos; from = nl + 1) {
        const std::string line = report.substr(from, nl - from);
        // "a.txt:1:1: превет → привет, правит" becomes "a.txt:1:1: превет". Without an arrow find
        // returns npos, and substr then keeps the whole line.
        places.push_back(line.substr(0, line.find(" → ")));
    }
    return places;
}

// Counts the open descriptors of this process, to be compared before and after a run. The one the
// directory iterator itself holds is counted too, but equally on both sides, so the difference is
// still exact.
std::size_t rp_open_fds() {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
    return n;
}

// The fixture of the tests that judge words inside this process. Tests of the worker pool, of the
// search for the project's list, and of the program run as a process of its own use a plain TEST.
class RpTest : public test::ShippedDicts {};

TEST_F(RpTest, EachFindingHasTheLineAndColumnOfTheOriginal) {
    // 400 times four characters put the wrong word at column 1601. In bytes it would start at
    // 2801, so a column counted in bytes fails this case.
    const std::string long_line = [] {
        std::string s;
        for (int k = 0; k < 400; ++k) s += "мир ";
        return s + "превет.\n";
    }();
    // Each case gives a document, its encoding and the places wanted. Columns are counted from 1
    // in characters of the original, markup included: in e.html the ten characters of <p title="
    // put тикст at 11, and the entity &laquo; counts as its seven characters, so Превет stands at
    // 25. In f.tex the argument of \ref is passed over but still counts, which puts тикст at 31.
    const struct Case {
        const char* name;
        std::string text;
        EncKind e;
        std::vector<std::string> places;
    } cases[] = {
        {"a.txt", "Привет, мир превет\n", ENC_UTF8, {"a.txt:1:13: превет"}},
        {"long.txt", long_line, ENC_UTF8, {"long.txt:1:1601: превет"}},
        {"b.txt",
         test::iconv_conv("Привет,\nмир ашибка\n", "UTF-8", "CP1251"),
         ENC_CP1251,
         {"b.txt:2:5: ашибка"}},
        {"k.txt",
         test::iconv_conv("мир ашибка", "UTF-8", "KOI8-R"),
         ENC_KOI8R,
         {"k.txt:1:5: ашибка"}},
        {"bom.txt", "\xEF\xBB\xBFпревет мир\n", ENC_UTF8, {"bom.txt:1:1: превет"}},
        // The link's target is no prose, and the column counts its
        // characters as the file holds them.
        {"c.md",
         "Текст\n[ссылка](http://x.ru/превед) ашибка `кодд`\n",
         ENC_UTF8,
         {"c.md:2:30: ашибка"}},
        {"d.md", "# Превет\n\n```\nашибка\n```\n", ENC_UTF8, {"d.md:1:3: Превет"}},
        {"e.html",
         "<p title=\"тикст\">&laquo;Превет&raquo;</p>\n",
         ENC_UTF8,
         {"e.html:1:11: тикст", "e.html:1:25: Превет"}},
        {"f.tex",
         "\\section{Превет} \\ref{ашибка} тикст\n",
         ENC_UTF8,
         {"f.tex:1:10: Превет", "f.tex:1:31: тикст"}},
        {"g.1",
         ".SH ПРЕВЕТ\n.\\\" ашибка\n\\fBтикст\\fR\n",
         ENC_UTF8,
         {"g.1:1:5: ПРЕВЕТ", "g.1:3:4: тикст"}},
        // A stress mark stays in the word as printed.
        {"h.txt", "мир пре\xCC\x81вет\n", ENC_UTF8, {"h.txt:1:5: пре\xCC\x81вет"}},
        {"clean.md", "Привет, мир!\n", ENC_UTF8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t found = 0;
        // With MK_AUTO the file name decides how the text is read, so the extensions in the cases
        // matter: the same markup under .txt would be plain text.
        const std::string out = rp_text(c.name, c.text, c.e, MK_AUTO, RP_TEXT, &found);
        EXPECT_EQ(rp_places(out), c.places) << out;
        EXPECT_EQ(found, c.places.size());
    }
    // The first ranked suggestions, at most three.
    EXPECT_EQ(rp_text("a.txt", "превет\n", ENC_UTF8, MK_PLAIN, RP_TEXT),
              "a.txt:1:1: превет → привет, правит, придет\n");
}

TEST_F(RpTest, JsonGivesOneObjectAFindingWithBothColumns) {
    std::string text = "Привет\n";
    // Each "мир " is four characters but seven bytes. After 300 of them the next word is at column
    // 1201 and at byte column 2101, so the two counts cannot be mistaken for each other.
    for (int k = 0; k < 300; ++k) text += "мир ";
    text += "ашибка и превет\n";
    const std::string out = rp_text("x\"y.md", text, ENC_UTF8, MK_AUTO, RP_JSON);
    std::vector<nlohmann::json> objects;
    std::size_t from = 0;
    // Each line must be a JSON object by itself; a line that is not one makes parse throw, and the
    // test fails.
    for (std::size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1)
        objects.push_back(nlohmann::json::parse(out.substr(from, nl - from)));
    ASSERT_EQ(objects.size(), 2u) << out;
    const nlohmann::json& j = objects[0];
    // The quote in the name has to be escaped in the output for the line to parse at all.
    EXPECT_EQ(j["file"], "x\"y.md");
    EXPECT_EQ(j["line"], 2);
    EXPECT_EQ(j["column"], 1201);
    EXPECT_EQ(j["byte_column"], 300 * 7 + 1);
    EXPECT_EQ(j["word"], "ашибка");
    EXPECT_EQ(j["suggestions"], nlohmann::json({"ошибка", "ошибке", "ошибки"}));
    EXPECT_EQ(objects[1]["column"], 1210);
    // Between the two words lie "ашибка", a blank, "и" and a blank: 9 characters, but 12 + 1 + 2 +
    // 1 = 16 bytes.
    EXPECT_EQ(objects[1]["byte_column"], 300 * 7 + 17);
    // A file name that is no UTF-8 still gives JSON.
    const std::string bad = rp_text("\xFF.txt", "превет\n", ENC_UTF8, MK_PLAIN, RP_JSON);
    // Declared outside the macro, whose statement has a scope of its own, because the next check
    // still needs the value.
    nlohmann::json parsed;
    EXPECT_NO_THROW(parsed = nlohmann::json::parse(bad.substr(0, bad.find('\n'))));
    EXPECT_EQ(parsed["word"], "превет");
}

TEST_F(RpTest, StatusesAndFilesThatCannotBeRead) {
    write_file("clean.md", "Привет, мир!\n");
    write_file("bad.md", "Превет, мир!\n");
    // The NUL is appended as a character. Written inside the literal it would end the string
    // there, and the file would hold only the word.
    write_file("bin.md", std::string("превет") + '\0');
    fs::create_directory("dir");
    RpOptions o;
    // Holds o by reference, so the mode and encoding set further down apply to the calls made
    // after them.
    const auto run = [&](std::vector<std::string> operands) {
        return rp_capture(
            [&](std::FILE* out, std::FILE* err) { return rp_run(operands, o, out, err); });
    };
    RpCapture c = run({"clean.md"});
    EXPECT_EQ(c.status, RP_CLEAN);
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "");
    c = run({"clean.md", "bad.md"});
    EXPECT_EQ(c.status, RP_FOUND);
    EXPECT_EQ(rp_places(c.out), std::vector<std::string>{"bad.md:1:1: Превет"});
    // A file that cannot be read is told, and the rest still checked.
    c = run({"missing.md", "bad.md"});
    EXPECT_EQ(c.status, RP_ERROR);
    EXPECT_EQ(rp_places(c.out), std::vector<std::string>{"bad.md:1:1: Превет"});
    EXPECT_EQ(c.err, "sver: missing.md: No such file or directory\n");
    // A binary file named is passed over with a word; an empty directory
    // holds nothing to check.
    c = run({"bin.md", "dir"});
    EXPECT_EQ(c.status, RP_CLEAN);
    EXPECT_NE(c.err.find("sver: bin.md: NUL bytes, not a text file, passed over"),
              std::string::npos)
        << c.err;
    // So is a device without end: the reading stops at its first NUL byte.
    c = run({"/dev/zero"});
    EXPECT_EQ(c.status, RP_CLEAN);
    EXPECT_NE(c.err.find("sver: /dev/zero: NUL bytes, not a text file, passed over"),
              std::string::npos)
        << c.err;
    // --mode and --encoding are the caller's.
    write_file("page.txt", test::iconv_conv("<b>ашибка</b>", "UTF-8", "CP866"));
    // The name says plain text, so the tag is skipped only because the mode is forced. The three
    // characters of <b> put the word at column 4.
    o.mode = MK_HTML;
    o.forced = ENC_CP866;
    c = run({"page.txt"});
    EXPECT_EQ(rp_places(c.out), std::vector<std::string>{"page.txt:1:4: ашибка"});
}

TEST_F(RpTest, TheWalkTakesDocumentsInsideTheTreeInOrder) {
    TempDir outside;
    // The file outside holds a wrong word, so a link followed out of the tree would show up as a
    // finding as well as in the list of names.
    write_file(outside.file("secret.md"), "превет\n");
    fs::create_directories("t/b");
    fs::create_directories("t/.git");
    fs::create_directories("t/node_modules/m");
    fs::create_directories("t/.svn");
    write_file("t/z.md", "ашибка\n");
    write_file("t/a.md", "превет\n");
    write_file("t/b/c.HTML", "<p>тикст</p>\n");
    write_file("t/b/d.png", "превет\n");
    write_file("t/b/e.txt", "мир\n");
    write_file("t/b/f.1", "мир\n");
    write_file("t/b/g.tex", "мир\n");
    write_file("t/b/bin.md", std::string("превет") + '\0');
    write_file("t/.git/x.md", "превет\n");
    write_file("t/.svn/x.md", "превет\n");
    write_file("t/node_modules/m/y.md", "превет\n");
    fs::create_symlink(outside.file("secret.md"), "t/out.md");
    // The target is made absolute because a relative one is resolved from the directory of the
    // link: "t/a.md" inside t would mean t/t/a.md.
    fs::create_symlink(fs::absolute("t/a.md"), "t/in.md");
    fs::create_directory_symlink(outside.path(), "t/outdir");
    // This link leads back into the tree. Were it followed, the files of t/b would be listed a
    // second time under t/loop.
    fs::create_directory_symlink(fs::absolute("t/b"), "t/loop");
    // The names come sorted, with the contents of b between a.md and in.md. A link to a file
    // inside the tree is kept under its own name, .HTML counts in capitals too, and .png is left
    // out. bin.md is still listed, since its contents are judged only when rp_run reads it.
    const std::vector<std::string> want = {"t/a.md",  "t/b/bin.md", "t/b/c.HTML", "t/b/e.txt",
                                           "t/b/f.1", "t/b/g.tex",  "t/in.md",    "t/z.md"};
    EXPECT_EQ(rp_walk({"t"}), want);
    // Operands keep their order; a file is kept as given.
    EXPECT_EQ(rp_walk({"t/z.md", "t/b/d.png", "t/b"}),
              (std::vector<std::string>{"t/z.md", "t/b/d.png", "t/b/bin.md", "t/b/c.HTML",
                                        "t/b/e.txt", "t/b/f.1", "t/b/g.tex"}));
    // The binary file of the walk is passed over without a word.
    RpOptions o;
    const RpCapture c =
        rp_capture([&](std::FILE* out, std::FILE* err) { return rp_run({"t"}, o, out, err); });
    EXPECT_EQ(c.status, RP_FOUND);
    EXPECT_EQ(rp_places(c.out),
              (std::vector<std::string>{"t/a.md:1:1: превет", "t/b/c.HTML:1:4: тикст",
                                        "t/in.md:1:1: превет", "t/z.md:1:1: ашибка"}));
    EXPECT_EQ(c.err, "");
}

TEST_F(RpTest, WordListsAreAcceptedForTheRunAndBadLinesTold) {
    write_file("words.txt",
               "# the project's names\n"
               "  превет  \n"
               "GitHub\n"
               "ашибка-тикст # a term\n"
               "два слова\n"
               "\n"
               "-тире\n");
    const RpCapture c = rp_capture(
        [&](std::FILE*, std::FILE* err) { return rp_words_load("words.txt", err) ? 0 : 1; });
    // Refused lines do not make the load fail: the good words of the list are still taken. Only a
    // list that cannot be read gives false, as none.txt does below.
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.err,
              "sver: words.txt:5: not one word of letters and hyphens: два слова\n"
              "sver: words.txt:7: not a word (it must begin with a letter): -тире\n");
    // A listed word in small letters covers the capitalised one too. The compound is accepted as a
    // whole and not by its parts, so ашибка standing alone at column 24 is still found.
    EXPECT_EQ(
        rp_places(rp_text("a.txt", "Превет, ашибка-тикст и ашибка\n", ENC_UTF8, MK_PLAIN, RP_TEXT)),
        std::vector<std::string>{"a.txt:1:24: ашибка"});
    const RpCapture missing = rp_capture(
        [&](std::FILE*, std::FILE* err) { return rp_words_load("none.txt", err) ? 0 : 1; });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "sver: none.txt: No such file or directory\n");
}

// The checks beyond the dictionary in the report: each finding at its place
// in the original file, with its replacement and the check's name, merged
// with the dictionaries' findings in the order of the text.
TEST_F(RpTest, ChecksBeyondTheDictionaryAtTheirPlaces) {
    const std::string md = "# Он на на столе\n\n[ссылка](http://x) Мoсква ghbdtn превет\n";
    EXPECT_EQ(rp_text("a.md", md, ENC_UTF8, MK_AUTO, RP_TEXT, nullptr, CX_ALL),
              "a.md:1:9: на → (удалить) [doubled]\n"
              "a.md:3:20: Мoсква → Москва [alphabet]\n"
              "a.md:3:27: ghbdtn → привет [layout]\n"
              "a.md:3:34: превет → привет, правит, придет\n");
    // The empty suggestion stands for deletion, which the text form prints as a word in brackets.
    // The first на is four bytes and the blank one, so the second starts at column 4 and byte
    // column 6.
    EXPECT_EQ(rp_text("a.txt", "на на\n", ENC_UTF8, MK_PLAIN, RP_JSON, nullptr, CX_DOUBLED),
              "{\"file\":\"a.txt\",\"line\":1,\"column\":4,\"byte_column\":6,\"word\":\"на\","
              "\"suggestions\":[\"\"],\"check\":\"doubled\"}\n");
    // Off unless asked for.
    EXPECT_EQ(rp_text("a.txt", "на на\n", ENC_UTF8, MK_PLAIN, RP_TEXT), "");
}

// Each file written changes the answer to the next question, so the order of the steps matters.
TEST(RpWordsTest, TheProjectsListIsHereOrAtTheNearestRepositoryTop) {
    TempDir root;
    const fs::path r = root.path();
    fs::create_directories(r / "p/.git");
    fs::create_directories(r / "p/doc/sub");
    write_file(root.file(".sver-words"), "над репозиторием\n");
    // The repository top p has no list yet, and the search must end there: the list in the
    // directory above it is not taken.
    EXPECT_EQ(rp_words_project((r / "p/doc/sub").string()), "");
    write_file(root.file("p/.sver-words"), "превет\n");
    EXPECT_EQ(rp_words_project((r / "p/doc/sub").string()), (r / "p/.sver-words").string());
    EXPECT_EQ(rp_words_project((r / "p").string()), (r / "p/.sver-words").string());
    // A list in the starting directory goes before the one at the repository top.
    write_file(root.file("p/doc/sub/.sver-words"), "ашибка\n");
    EXPECT_EQ(rp_words_project((r / "p/doc/sub").string()), (r / "p/doc/sub/.sver-words").string());
    // Outside any repository, only the current directory's.
    fs::create_directories(r / "q/sub");
    write_file(root.file("q/.sver-words"), "превет\n");
    EXPECT_EQ(rp_words_project((r / "q/sub").string()), "");
    EXPECT_EQ(rp_words_project((r / "q").string()), (r / "q/.sver-words").string());
}

TEST_F(RpTest, WorkerProcessesGiveWhatOneProcessGives) {
    fs::create_directory("docs");
    const char* texts[] = {"Превет, мир.\n", "мир\n", "ашибка и тикст\nпревет\n", "<p>превед</p>\n",
                           "\\emph{ашибка}\n"};
    const char* exts[] = {".md", ".txt", ".md", ".html", ".tex"};
    // Of the 23 files the first three kinds occur five times and the last two four times. With 1,
    // 0, 3, 1 and 1 findings in a file that makes 5 + 0 + 15 + 4 + 4 = 28, and e.txt adds one
    // more.
    for (int k = 0; k < 23; ++k)
        write_file("docs/d" + std::to_string(k) + exts[k % 5], texts[k % 5]);
    write_file("docs/e.txt", test::iconv_conv("ашибка\n", "UTF-8", "CP1251"));
    RpOptions o;
    // Sets only the number of workers and takes every other option from o as it stands at the
    // call. The missing file comes first, so the runs compare error text and status as well as
    // findings.
    const auto run = [&](int jobs) {
        o.jobs = jobs;
        return rp_capture([&](std::FILE* out, std::FILE* err) {
            return rp_run({"missing", "docs"}, o, out, err);
        });
    };
    const RpCapture one = run(1);
    EXPECT_EQ(one.status, RP_ERROR);
    EXPECT_EQ(rp_places(one.out).size(), 29u) << one.out;
    // Counted after the run in one process, so that descriptors which that run may leave open for
    // good are not blamed on the workers.
    const std::size_t fds = rp_open_fds();
    // 64 is more than there are files, so a pool larger than its work is tried too.
    for (int jobs : {2, 4, 64}) {
        SCOPED_TRACE(jobs);
        const RpCapture many = run(jobs);
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
    }
    EXPECT_EQ(o.format, RP_TEXT);
    // run sees this change through its reference to o, so both calls below give JSON.
    o.format = RP_JSON;
    EXPECT_EQ(run(1).out, run(4).out);
    // No descriptor is left open, and every worker is reaped.
    EXPECT_EQ(rp_open_fds(), fds);
    int ws = 0;
    // With WNOHANG a child still running would give 0 and one not yet reaped its process number.
    // Only when there is no child at all is the result -1 with ECHILD.
    EXPECT_EQ(::waitpid(-1, &ws, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Needs no dictionary: the job given to rp_jobs makes up its results, so what is tested is the
// handing out of files, the order of the output and the handling of a dead worker.
TEST(RpJobsTest, AWorkerThatDiesIsAnErrorAndTheRestIsDone) {
    std::vector<std::string> names;
    for (int k = 0; k < 40; ++k) names.push_back("f" + std::to_string(k));
    const std::size_t fds = rp_open_fds();
    const RpCapture c = rp_capture([&](std::FILE* out, std::FILE* err) {
        return rp_jobs(
            names, 3,
            [&](std::size_t i) {
                // The job has to run in a worker process: SIGKILL cannot be caught, and raised in
                // the calling process it would end the test itself.
                if (i == 5 || i == 6) std::raise(SIGKILL);
                RpResult r;
                r.out = names[i] + "\n";
                r.err = i == 10 ? "note\n" : "";
                // Files 0, 7, 14 and so on return 1, but the two dead workers count for more, and
                // the whole run gives 2.
                r.status = i % 7 == 0 ? 1 : 0;
                return r;
            },
            out, err);
    });
    EXPECT_EQ(c.status, 2);
    std::string want;
    for (int k = 0; k < 40; ++k)
        if (k != 5 && k != 6) want += "f" + std::to_string(k) + "\n";
    // The output follows the order of the names, whichever worker is done first, and the lost
    // files leave no gap or partial line.
    EXPECT_EQ(c.out, want);
    // The messages keep the order of the files as well: the note of file 10 comes after those of
    // files 5 and 6.
    EXPECT_EQ(c.err,
              "sver: f5: the check of this file ended (signal 9)\n"
              "sver: f6: the check of this file ended (signal 9)\n"
              "note\n");
    EXPECT_EQ(rp_open_fds(), fds);
    int ws = 0;
    EXPECT_EQ(::waitpid(-1, &ws, WNOHANG), -1);
    // Without a terminal there is no progress line; the number of cores is
    // at least one.
    EXPECT_GE(rp_jobs_cores(), 1);
}

TEST(RpJobsTest, WorkersThatAllDieLeaveNoFileUntold) {
    // Every file ends the worker that takes it, on fewer workers than
    // files: each new worker takes the next file, and each file is told.
    std::vector<std::string> names;
    for (int k = 0; k < 9; ++k) names.push_back("g" + std::to_string(k));
    const RpCapture c = rp_capture([&](std::FILE* out, std::FILE* err) {
        return rp_jobs(
            names, 4,
            [&](std::size_t i) -> RpResult {
                // Files 0, 2, 3, 5, 6 and 8 each kill their worker. That is six deaths for a pool
                // of four, so the work can be finished only if dead workers are replaced.
                if (i % 3 != 1) std::raise(SIGKILL);
                return RpResult{names[i] + "\n", "", 1};
            },
            out, err);
    });
    EXPECT_EQ(c.status, 2);
    EXPECT_EQ(c.out, "g1\ng4\ng7\n");
    std::string want;
    for (int k = 0; k < 9; ++k)
        if (k % 3 != 1)
            want += "sver: g" + std::to_string(k) + ": the check of this file ended (signal 9)\n";
    EXPECT_EQ(c.err, want);
    int ws = 0;
    EXPECT_EQ(::waitpid(-1, &ws, WNOHANG), -1);
}

// The program in directory `dir` with `args`, standard input from `in`.
RpCapture rp_exec(const std::string& dir, const std::string& args,
                  const std::string& in = "/dev/null") {
    // The output goes to a directory of its own, so that the files written here cannot turn up
    // among the documents when the program walks dir.
    TempDir tmp;
    const std::string cmd = "cd '" + dir + "' && '" SVER_BINARY_DIR "/sver' " + args + " <" + in +
                            " >'" + tmp.file("out") + "' 2>'" + tmp.file("err") + "'";
    // system gives a wait status, not an exit code, and has to be taken apart. The arguments and
    // the input name stand unquoted in the command, so the shell splits args into words, and the
    // input name must hold no blanks.
    const int st = std::system(cmd.c_str());
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, test::read_file(tmp.file("out")),
            test::read_file(tmp.file("err"))};
}

TEST(RpProgramTest, ReportWordListsAndStatusesOfTheProgram) {
    TempDir dir;
    const fs::path d = dir.path();
    fs::create_directories(d / ".git");
    fs::create_directories(d / "doc");
    write_file(dir.file(".sver-words"), "# names\nСлововер\n");
    write_file(dir.file("terms.txt"), "тикст\n");
    write_file(dir.file("doc/a.md"), "# Слововер\n\nЗдесь ашибка и тикст.\n");
    write_file(dir.file("doc/b.md"), "Привет, мир.\n");
    const std::string docs = dir.file("doc");
    // .sver-words of the repository is found from a directory inside it.
    RpCapture c = rp_exec(docs, "--report a.md b.md");
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(rp_places(c.out), (std::vector<std::string>{"a.md:3:7: ашибка", "a.md:3:16: тикст"}));
    EXPECT_EQ(c.err, "");
    // The list named by the option is added to the project's own and does not replace it: тикст is
    // now accepted and Слововер still is, so one finding is left.
    c = rp_exec(docs, "--report --words ../terms.txt -j 2 --format=json .");
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(nlohmann::json::parse(c.out.substr(0, c.out.find('\n')))["word"], "ашибка");
    // The first newline is also the last character, so there is exactly one object.
    EXPECT_EQ(c.out.find('\n') + 1, c.out.size()) << c.out;
    c = rp_exec(docs, "--report b.md");
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "");
    // The missing file decides the status, 2 rather than 1, while both findings of the other file
    // are still printed.
    c = rp_exec(docs, "--report missing.md a.md");
    EXPECT_EQ(c.status, 2);
    EXPECT_EQ(rp_places(c.out).size(), 2u);
    EXPECT_EQ(c.err, "sver: missing.md: No such file or directory\n");
    // A word list that was asked for and cannot be read stops the run before anything is reported,
    // unlike a document that is missing.
    c = rp_exec(docs, "--report --words none.txt a.md");
    EXPECT_EQ(c.status, 2);
    EXPECT_EQ(c.out, "");
    // The same lists in list mode and in pipe mode, where a save of the
    // personal dictionary never takes them.
    c = rp_exec(docs, "-l --words ../terms.txt a.md");
    // List mode ends with 0 although it prints a wrong word; only the report gives 1 for findings.
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "ашибка\n");
    // In pipe mode "*" in front of a word adds it to the personal dictionary and "#" saves that
    // dictionary. The third line then asks about one word from each source: the option's list, the
    // project's list and the word just added.
    write_file(dir.file("in.txt"), "*превет\n#\nтикст Слововер превет\n");
    c = rp_exec(docs, "-a -p ../pers.dic --words ../terms.txt", dir.file("in.txt"));
    EXPECT_EQ(c.status, 0);
    // Three stars in a row mean that all three words are known; the newline before them ends the
    // line printed ahead of the answers.
    EXPECT_NE(c.out.find("\n*\n*\n*\n"), std::string::npos) << c.out;
    const std::string saved = test::read_file(dir.file("pers.dic"));
    // Shows that the save took place, without which the two absences checked next would prove
    // nothing.
    EXPECT_NE(saved.find(test::W("превет")), std::string::npos) << saved;
    EXPECT_EQ(saved.find(test::W("тикст")), std::string::npos) << saved;
    EXPECT_EQ(saved.find(test::W("слововер")), std::string::npos) << saved;
}

}  // namespace
}  // namespace sver

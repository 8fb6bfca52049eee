// SPDX-License-Identifier: MIT
// The text file under check: the line window, cut lines, names, and the
// all-or-nothing writing back.
#include "textfile/fl.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/pend.h"
#include "damage_util.h"
#include "test_util.h"
#include "textfile/fl_internal.h"
#include "ui/me.h"
#include "ui_test_util.h"

namespace sver {
namespace {

using test::iconv_conv;
using test::read_file;
using test::ScopedChdir;
using test::TempDir;
using test::W;
using test::write_file;

// The window's operations as the tests call them: each is followed by the
// check of the window's invariants.
namespace ck {
template <class R>
R checked(R r) {
    EXPECT_STREQ(fl_window_fault(), "");
    return r;
}
int fl_open(const char* name) {
    return checked(sver::fl_open(name));
}
int fl_line(long no, unsigned char** p) {
    return checked(sver::fl_line(no, p));
}
int fl_close() {
    return checked(sver::fl_close());
}
int buf_store() {
    return checked(sver::buf_store());
}
int buf_retrieve() {
    return checked(sver::buf_retrieve());
}
int buf_read_line(unsigned char* p) {
    return checked(sver::buf_read_line(p));
}
int buf_no(long no) {
    return checked(sver::buf_no(no));
}
void fl_write() {
    sver::fl_write();
    checked(0);
}
}  // namespace ck

std::string line_text(long no) {
    unsigned char* p = nullptr;
    if (ck::fl_line(no, &p) != 1) return "<none>";
    return Cp866View::chars_of(p);
}

// Lines "line1" .. "lineN", each ended by `eol`.
std::string numbered(int n, const std::string& eol = "\r\n") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line" + std::to_string(i) + eol;
    return s;
}

int count_of(const std::string& hay, const std::string& needle) {
    int k = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++k;
    return k;
}

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Every test runs in its own directory, with the names relative to it.
class FlTest : public ::testing::Test {
  protected:
    FlTest() : cd_(dir_.path()) {}
    ~FlTest() override {
        ck::fl_close();
        fl_reset();
    }
    TempDir dir_;
    ScopedChdir cd_;
};

TEST_F(FlTest, EmptyFileHasNoLines) {
    write_file("E.TXT", "");
    ASSERT_EQ(ck::fl_open("E.TXT"), 1);
    unsigned char* p = fl_window().BUF[0];
    EXPECT_EQ(ck::fl_line(1, &p), 0);
    EXPECT_EQ(p, nullptr);
}

TEST_F(FlTest, ThirteenLinesFitTheWindow) {
    write_file("T.TXT", numbered(13));
    ASSERT_EQ(ck::fl_open("T.TXT"), 1);
    for (long no = 1; no <= 13; ++no) EXPECT_EQ(line_text(no), "line" + std::to_string(no));
    for (long no = 1; no <= 13; ++no) {
        SCOPED_TRACE(no);
        EXPECT_EQ(line_text(no), "line" + std::to_string(no));  // all held at once
    }
    unsigned char* p = fl_window().BUF[0];
    EXPECT_EQ(ck::fl_line(14, &p), 0);  // writes out line 1 to make room
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(ck::fl_line(1, &p), -1);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(line_text(2), "line2");
}

TEST_F(FlTest, LinesLeaveTheWindowInOrder) {
    write_file("T.TXT", numbered(30));
    ASSERT_EQ(ck::fl_open("T.TXT"), 1);
    for (long no = 1; no <= 20; ++no) ASSERT_EQ(line_text(no), "line" + std::to_string(no));
    unsigned char* p = fl_window().BUF[0];
    EXPECT_EQ(ck::fl_line(7, &p), -1);
    EXPECT_EQ(fl_window().nomin, 8);
    EXPECT_EQ(fl_window().nomax, 20);
    for (long no = 8; no <= 20; ++no) EXPECT_EQ(line_text(no), "line" + std::to_string(no));
}

TEST_F(FlTest, LineEndsOnReading) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"bare LF", "a\nb\n", {"a", "b"}},
        {"mixed", "a\nb\r\nc", {"a", "b", "c"}},
        {"no end on the last line", "a\r\nlast", {"a", "last"}},
        {"empty lines", "\r\n\n\r\n", {"", "", ""}},
        {"lone CR stays", "a\rb\r\n", {"a\rb"}},
        {"CR at the very end", "a\r", {"a\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("L.TXT", c.bytes);
        ASSERT_EQ(ck::fl_open("L.TXT"), 1);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(line_text(static_cast<long>(i) + 1), c.lines[i]);
        unsigned char* p = fl_window().BUF[0];
        EXPECT_EQ(ck::fl_line(static_cast<long>(c.lines.size()) + 1, &p), 0);
        ck::fl_close();
    }
}

// Each line is written with the end it was read with, a changed one too;
// a last line without an end stays without one.
TEST_F(FlTest, WrittenFileKeepsEachLinesEnd) {
    write_file("L.TXT", "a\nb\r\nc\r\nlast");
    ASSERT_EQ(ck::fl_open("L.TXT"), 1);
    unsigned char* p = nullptr;
    ASSERT_EQ(ck::fl_line(1, &p), 1);
    p[0] = 'A';
    ASSERT_EQ(ck::fl_line(2, &p), 1);
    p[0] = 'B';
    ASSERT_EQ(ck::fl_line(3, &p), 1);
    ASSERT_EQ(ck::fl_line(4, &p), 1);
    p[0] = 'L';
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("L.TXT"), "A\nB\r\nc\r\nLast");
    EXPECT_EQ(read_file("L.bak"), "a\nb\r\nc\r\nlast");
}

TEST_F(FlTest, LongLineIsCutForCheckingAndWrittenWhole) {
    std::string long_line(300, 'x');
    for (int i = 0; i < 300; ++i) long_line[i] = static_cast<char>('a' + i % 26);
    write_file("P.TXT", "before\r\n" + long_line + "\r\nafter\r\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(ck::fl_open("P.TXT"), 1);
    EXPECT_EQ(line_text(1), "before");
    EXPECT_EQ(line_text(2), long_line.substr(0, 253));
    EXPECT_EQ(line_text(3), long_line.substr(253));
    EXPECT_EQ(line_text(4), "after");
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(err,
                       "Во входном файле слишком длинная строка - буду ее разрезать на более "
                       "короткие"),
              1);
    EXPECT_EQ(read_file("P.TXT"), "before\r\n" + long_line + "\r\nafter\r\n");
}

TEST_F(FlTest, ManyLongLinesWarnOncePerFile) {
    std::string para(600, 'p');
    write_file("P.TXT", para + "\n" + para + "\n");
    testing::internal::CaptureStderr();
    ASSERT_EQ(ck::fl_open("P.TXT"), 1);
    EXPECT_EQ(line_text(1).size(), 253u);
    EXPECT_EQ(line_text(2).size(), 253u);
    EXPECT_EQ(line_text(3).size(), 94u);
    EXPECT_EQ(line_text(4).size(), 253u);
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    // The next file is warned about again.
    ASSERT_EQ(ck::fl_open("P.TXT"), 1);
    line_text(1);
    ck::fl_close();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(err, "слишком длинная строка"), 2);
    EXPECT_EQ(read_file("P.TXT"), para + "\n" + para + "\n");
}

TEST_F(FlTest, LinesAtTheCutLength) {
    std::string s253(253, 'q');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        std::string written;
    } cases[] = {
        // Its line end is read as an empty line of its own.
        {"253 and a line end", s253 + "\r\nz\r\n", {s253, "", "z"}, s253 + "\r\nz\r\n"},
        {"253 at the end of the file", s253, {s253}, s253},
        {"252 and a line end", s253.substr(1) + "\n", {s253.substr(1)}, s253.substr(1) + "\n"},
        {"254 and CR LF", s253 + "q\r\n", {s253, "q"}, s253 + "q\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        write_file("C.TXT", c.bytes);
        ASSERT_EQ(ck::fl_open("C.TXT"), 1);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(line_text(static_cast<long>(i) + 1), c.lines[i]);
        unsigned char* p = fl_window().BUF[0];
        EXPECT_EQ(ck::fl_line(static_cast<long>(c.lines.size()) + 1, &p), 0);
        ck::fl_write();
        EXPECT_EQ(ck::fl_close(), 1);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(read_file("C.TXT"), c.written);
    }
}

TEST_F(FlTest, ReadLineResults) {
    write_file("R.TXT", std::string(260, 'r') + "\nok");
    ASSERT_EQ(ck::fl_open("R.TXT"), 1);
    testing::internal::CaptureStderr();
    unsigned char slot[FL_SLOT_SIZE];
    EXPECT_EQ(ck::buf_read_line(slot), 0);
    EXPECT_EQ(Cp866View(slot).size(), 253u);
    EXPECT_EQ(ck::buf_read_line(slot), 1);
    EXPECT_STREQ(Cp866View::chars_of(slot), "rrrrrrr");
    EXPECT_EQ(ck::buf_read_line(slot), 1);
    EXPECT_STREQ(Cp866View::chars_of(slot), "ok");
    EXPECT_EQ(ck::buf_read_line(slot), -1);
    testing::internal::GetCapturedStderr();
}

TEST_F(FlTest, WindowPrimitives) {
    std::string long_line(260, 'c');
    write_file("B.TXT", numbered(14) + long_line + "\r\n");
    ASSERT_EQ(ck::fl_open("B.TXT"), 1);
    EXPECT_EQ(ck::buf_retrieve(), 0);  // nothing to write out yet
    EXPECT_EQ(ck::buf_no(1), -1);      // not read yet
    for (int k = 1; k <= 13; ++k) ASSERT_EQ(ck::buf_store(), 1);
    EXPECT_EQ(fl_window().rpos, 0);
    EXPECT_EQ(fl_window().spos, 13);
    EXPECT_EQ(fl_window().nomin, 1);
    EXPECT_EQ(fl_window().nomax, 13);
    // The window is full: line 14 takes the last free slot but one, and
    // line 1 leaves for the temporary file.
    EXPECT_EQ(ck::buf_store(), 1);
    EXPECT_EQ(fl_window().rpos, 1);
    EXPECT_EQ(fl_window().spos, 0);
    EXPECT_EQ(fl_window().nomin, 2);
    EXPECT_EQ(fl_window().nomax, 14);
    struct Case {
        long no;
        int slot;
    } cases[] = {{1, -2}, {2, 1}, {13, 12}, {14, 13}, {15, -1}, {100, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no);
        EXPECT_EQ(ck::buf_no(c.no), c.slot);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::buf_store(), 0);  // the first 253 characters of the long line
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ck::buf_no(15), 0);
    EXPECT_EQ(ck::buf_store(), 1);  // its last 7
    EXPECT_EQ(ck::buf_store(), -1);
    EXPECT_EQ(fl_window().nomax, 16);
    int left = 0;
    while (ck::buf_retrieve()) ++left;
    EXPECT_EQ(left, 12);  // lines 5..16: the last buf_store made room, too
    EXPECT_EQ(fl_window().rpos, fl_window().spos);
    EXPECT_EQ(fl_window().nomin, fl_window().nomax + 1);
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("B.TXT"), numbered(14) + long_line + "\r\n");
}

TEST_F(FlTest, WindowCheckNamesABrokenInvariant) {
    write_file("B.TXT", numbered(3));
    ASSERT_EQ(ck::fl_open("B.TXT"), 1);
    ASSERT_EQ(ck::buf_store(), 1);
    struct {
        const char* what;
        std::function<void()> breaks;
        const char* fault;
    } cases[] = {
        {"position", [] { fl_window().spos = FL_SLOTS; }, "a slot position outside the ring"},
        {"numbers", [] { ++fl_window().nomax; }, "the lines numbered are not the slots held"},
        {"free slot taken", [] { fl_window().rpos = fl_window().spos; },
         "the lines numbered are not the slots held"},
        {"NUL", [] { std::memset(fl_window().BUF[fl_window().rpos], 'x', FL_SLOT_SIZE); },
         "a line held without its NUL"},
        {"written", [] { fl_window().is_written = 1; }, "the file written with lines still held"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FlWindow& w = fl_window();
        const FlWindow saved = w;
        c.breaks();
        EXPECT_STREQ(fl_window_fault(), c.fault);
        w = saved;
        EXPECT_STREQ(fl_window_fault(), "");
    }
}

// The long-line warning on the screen: the error tone, then the message,
// which sounds it once more; once per file.
class FlScreenTest : public test::ScreenTest {
  protected:
    FlScreenTest() : cd_(dir_.path()) {}
    void TearDown() override {
        ck::fl_close();
        ScreenTest::TearDown();
    }
    TempDir dir_;
    ScopedChdir cd_;
};

TEST_F(FlScreenTest, NoTemporaryFileMeansNoCheck) {
    me_grid();
    write_file("X.TXT", "line\r\n");
    fl_inject_fault(FlFault::create, 0);
    low_mem_keys({test::key(' ')});
    EXPECT_EQ(ck::fl_open("X.TXT"), 0);
    fl_inject_fault(FlFault::none, 0);
    ASSERT_EQ(low_mem_waits().size(), 1u);
    EXPECT_EQ(test::dump_row(low_mem_waits()[0], 14),
              "│ Не могу создать временный файл рядом с проверяемым (нет прав на запись)      │");
    // Nothing was left behind, and the file is as it was.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(read_file("X.TXT"), "line\r\n");
}

// Descriptors the process has open.
long open_fds() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

TEST_F(FlTest, OpeningAgainGivesUpTheFileOpenBefore) {
    write_file("A.TXT", numbered(3));
    write_file("B.TXT", numbered(2));
    const long fds = open_fds();
    ASSERT_EQ(ck::fl_open("A.TXT"), 1);
    EXPECT_EQ(line_text(1), "line1");
    ASSERT_EQ(ck::fl_open("B.TXT"), 1);
    EXPECT_FALSE(exists("A.tmp"));  // the first check's temporary file is gone
    EXPECT_EQ(line_text(1), "line1");
    EXPECT_EQ(line_text(2), "line2");
    EXPECT_EQ(line_text(3), "<none>");
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("A.TXT"), numbered(3));
    EXPECT_EQ(open_fds(), fds);
}

TEST_F(FlScreenTest, LongLineWarningSoundsAndWaits) {
    me_grid();
    const std::vector<LowMemTone> error_tone = {{1100, 20}, {700, 200}, {1100, 20}, {700, 200}};
    std::string para(300, 'p');
    write_file("P.TXT", para + "\r\n" + para + "\r\n");
    ASSERT_EQ(ck::fl_open("P.TXT"), 1);
    low_mem_keys({test::key(' ')});
    for (long no = 1; no <= 4; ++no) EXPECT_NE(line_text(no), "<none>");
    EXPECT_EQ(low_mem_keys_left(), 0);
    ASSERT_EQ(low_mem_waits().size(), 1u);
    EXPECT_NE(test::dump_row(low_mem_waits()[0], 14)
                  .find("Во входном файле слишком длинная строка - буду ее разрезать на более "
                        "короткие"),
              std::string::npos)
        << low_mem_waits()[0];
    EXPECT_EQ(low_mem_tones(), error_tone);
}

TEST(FlNameTest, BaseNames) {
    struct Case {
        const char* name;
        std::size_t base;
    } cases[] = {
        {"TEXT.DOC", 4}, {"README", 6},    {"A.B\\FILE", 8}, {"A.B/FILE", 8}, {"C:FILE", 6},
        {"a.b.c", 3},    {"dir/x.txt", 5}, {"name.", 4},     {"", 0},         {"../up/f.txt", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fl_base_len(c.name), c.base);
    }
}

TEST_F(FlTest, CompanionNames) {
    std::filesystem::create_directory("A.B");
    struct Case {
        const char* name;
        const char* bak;
        const char* tmp;
    } cases[] = {
        {"TEXT.DOC", "TEXT.bak", "TEXT.tmp"},
        {"README", "README.bak", "README.tmp"},
        {"A.B\\FILE", "A.B\\FILE.bak", "A.B\\FILE.tmp"},
        {"A.B/FILE", "A.B/FILE.bak", "A.B/FILE.tmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.name, "x\r\n");
        ASSERT_EQ(ck::fl_open(c.name), 1);
        EXPECT_STREQ(fl_names().sourcename, c.name);
        EXPECT_STREQ(fl_names().bakname, c.bak);
        EXPECT_STREQ(fl_names().tmpname, c.tmp);
        EXPECT_TRUE(exists(c.tmp));
        ck::fl_close();
        EXPECT_FALSE(exists(c.tmp));
    }
}

TEST_F(FlTest, UnopenableFiles) {
    std::filesystem::create_directory("DIR.X");
    EXPECT_EQ(ck::fl_open("MISSING.TXT"), 0);
    EXPECT_EQ(ck::fl_open("DIR.X"), 0);
    EXPECT_EQ(ck::fl_open(std::string(FL_NAME_SIZE, 'n').c_str()), 0);
    EXPECT_FALSE(exists("MISSING.tmp"));
    EXPECT_FALSE(exists("DIR.tmp"));
}

TEST_F(FlTest, ClosingWithoutWritingLeavesTheFile) {
    write_file("K.TXT", numbered(20));
    write_file("K.bak", "older");
    ASSERT_EQ(ck::fl_open("K.TXT"), 1);
    unsigned char* p = nullptr;
    for (long no = 1; no <= 20; ++no) {
        ASSERT_EQ(ck::fl_line(no, &p), 1);
        p[0] = 'X';
    }
    fl_set_wasmodifyed(1);
    EXPECT_EQ(fl_f_wasmodifyed(), 1);
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("K.TXT"), numbered(20));
    EXPECT_EQ(read_file("K.bak"), "older");
    EXPECT_FALSE(exists("K.tmp"));
}

TEST_F(FlTest, WritingKeepsReplacedLinesAndMakesTheBackup) {
    write_file("W.TXT", numbered(30));
    write_file("W.bak", "older backup");
    ASSERT_EQ(ck::fl_open("W.TXT"), 1);
    unsigned char* p = nullptr;
    ASSERT_EQ(ck::fl_line(1, &p), 1);
    ASSERT_EQ(ck::fl_line(2, &p), 1);
    std::strcpy(Cp866View::chars_of(p), "second");
    for (long no = 3; no <= 20; ++no) ASSERT_EQ(ck::fl_line(no, &p), 1);  // line 2 has left
    std::strcpy(Cp866View::chars_of(p), std::string(254, 'w').c_str());
    ck::fl_write();
    EXPECT_EQ(fl_window().is_written, 1);
    EXPECT_EQ(ck::fl_close(), 1);
    std::string want = numbered(30);
    want.replace(want.find("line2\r\n"), 5, "second");
    want.replace(want.find("line20\r\n"), 6, std::string(254, 'w'));
    EXPECT_EQ(read_file("W.TXT"), want);
    EXPECT_EQ(read_file("W.bak"), numbered(30));
    EXPECT_FALSE(exists("W.tmp"));
}

TEST_F(FlTest, BackupOfABackupFile) {
    write_file("OLD.bak", "one\r\n");
    ASSERT_EQ(ck::fl_open("OLD.bak"), 1);
    EXPECT_STREQ(fl_names().bakname, "OLD.bak.bak");
    unsigned char* p = nullptr;
    ASSERT_EQ(ck::fl_line(1, &p), 1);
    p[0] = 'O';
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("OLD.bak"), "One\r\n");
    EXPECT_EQ(read_file("OLD.bak.bak"), "one\r\n");
}

TEST_F(FlTest, ExistingTmpFileIsNeverOverwritten) {
    write_file("M.TXT", "text\r\n");
    write_file("M.tmp", "someone's notes");
    write_file("M.tmp1", "more notes");
    ASSERT_EQ(ck::fl_open("M.TXT"), 1);
    EXPECT_STREQ(fl_names().tmpname, "M.tmp2");
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("M.tmp"), "someone's notes");
    EXPECT_EQ(read_file("M.tmp1"), "more notes");
    EXPECT_FALSE(exists("M.tmp2"));

    // Checking the ".tmp" file itself.
    ASSERT_EQ(ck::fl_open("M.tmp"), 1);
    EXPECT_STRNE(fl_names().tmpname, "M.tmp");
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("M.tmp"), "someone's notes");
    EXPECT_EQ(read_file("M.bak"), "someone's notes");
}

TEST_F(FlTest, CorrectedFileKeepsThePermissions) {
    // Without the right to write it, a file of mode 0444 is not written back
    // (AFileWithoutTheRightToWriteItIsNotReplaced); root has that right.
    std::vector<unsigned> modes = {0600u, 0640u, 0755u};
    if (::geteuid() == 0) modes.push_back(0444u);
    for (unsigned mode : modes) {
        SCOPED_TRACE(mode);
        write_file("S.TXT", "secret\r\n");
        ::chmod("S.TXT", mode);
        ASSERT_EQ(ck::fl_open("S.TXT"), 1);
        struct stat st;
        ASSERT_EQ(::stat(fl_names().tmpname, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        ck::fl_write();
        ASSERT_EQ(ck::fl_close(), 1);
        ASSERT_EQ(::stat("S.TXT", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        ::chmod("S.TXT", 0600);
        std::filesystem::remove("S.TXT");
    }
}

// The owner and group stay too, where the system lets the new file have
// them (a user cannot give a file away; root can).
TEST_F(FlTest, CorrectedFileKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    write_file("O.TXT", "theirs\r\n");
    ASSERT_EQ(::chown("O.TXT", 1234, 5678), 0);
    ASSERT_EQ(ck::fl_open("O.TXT"), 1);
    ck::fl_write();
    ASSERT_EQ(ck::fl_close(), 1);
    struct stat st;
    ASSERT_EQ(::stat("O.TXT", &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
}

TEST_F(FlTest, FileWithNulBytesIsRefused) {
    std::string bytes = "text\r\nwith a " + std::string(1, '\0') + " byte\r\n";
    write_file("N.TXT", bytes);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_open("N.TXT"), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("нулевые байты"), std::string::npos) << err;
    EXPECT_EQ(read_file("N.TXT"), bytes);
    EXPECT_FALSE(exists("N.tmp"));
    // A NUL far behind the first buffer is found too.
    write_file("N.TXT", std::string(200000, 'a') + '\0');
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_open("N.TXT"), 0);
    testing::internal::GetCapturedStderr();
}

// Writing back is all or nothing: each failure of the temporary file, of the
// renames, or of reading the file leaves the file, its old backup and the
// directory as they were, and the user is told.
TEST_F(FlTest, FailedWritingLeavesTheFileUntouched) {
    const std::string original = numbered(2000);
    struct Case {
        const char* what;
        FlFault fault;
        long after;
        const char* reason;
    } cases[] = {
        {"disk full at once", FlFault::write, 0, "нет места на диске"},
        {"disk full in the middle", FlFault::write, 7000, "нет места на диске"},
        {"disk full at the last bytes", FlFault::write, 16000, "нет места на диске"},
        {"sync fails", FlFault::fsync, 0, "ошибка записи на диск"},
        {"close fails", FlFault::close, 0, "ошибка записи на диск"},
        {"rename fails", FlFault::rename, 0, "нет прав на запись"},
        {"reading fails", FlFault::read, 5000, "ошибка чтения проверяемого файла"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("F.TXT", original);
        write_file("F.bak", "older");
        // The read seam counts the pass over the whole file at opening as
        // well (NUL bytes and the encoding).
        long size = static_cast<long>(original.size());
        fl_inject_fault(c.fault, c.fault == FlFault::read ? size + c.after : c.after);
        ASSERT_EQ(ck::fl_open("F.TXT"), 1);
        unsigned char* p = nullptr;
        ASSERT_EQ(ck::fl_line(1, &p), 1);
        p[0] = 'L';
        testing::internal::CaptureStderr();
        ck::fl_write();
        EXPECT_EQ(ck::fl_close(), 0);
        std::string err = testing::internal::GetCapturedStderr();
        fl_inject_fault(FlFault::none, 0);
        EXPECT_NE(err.find(std::string("Исправленный файл не записан (") + c.reason +
                           ") - файл оставлен без изменений"),
                  std::string::npos)
            << err;
        EXPECT_EQ(read_file("F.TXT"), original);
        EXPECT_EQ(read_file("F.bak"), "older");
        EXPECT_FALSE(exists("F.tmp"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                                std::filesystem::directory_iterator()),
                  2);
    }
}

TEST_F(FlTest, BackupNameTakenByADirectory) {
    write_file("H.TXT", "old\r\n");
    std::filesystem::create_directory("H.bak");
    ASSERT_EQ(ck::fl_open("H.TXT"), 1);
    ck::fl_write();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_close(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("файл оставлен без изменений"), std::string::npos) << err;
    EXPECT_EQ(read_file("H.TXT"), "old\r\n");
    EXPECT_TRUE(std::filesystem::is_directory("H.bak"));
    EXPECT_FALSE(exists("H.tmp"));
}

TEST_F(FlTest, BackupThatCannotTakeItsNameIsKeptAndNamed) {
    write_file("J.TXT", "old\r\n");
    if (::link("J.TXT", "J.link") != 0) GTEST_SKIP() << "no hard links on this file system";
    std::filesystem::remove("J.link");
    write_file("J.bak", "older");
    fl_inject_fault(FlFault::rename, 1);  // the new file moves in, the backup cannot
    ASSERT_EQ(ck::fl_open("J.TXT"), 1);
    ck::fl_write();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_close(), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("прежний текст файла остался в файле J.tmp1"), std::string::npos) << err;
    EXPECT_EQ(read_file("J.TXT"), "old\r\n");
    EXPECT_EQ(read_file("J.tmp1"), "old\r\n");
    EXPECT_EQ(read_file("J.bak"), "older");
    EXPECT_FALSE(exists("J.tmp"));
}

TEST_F(FlTest, WithoutLinksTheFileIsRenamed) {
    write_file("G.TXT", "old\r\n");
    fl_inject_fault(FlFault::link, 0);
    ASSERT_EQ(ck::fl_open("G.TXT"), 1);
    unsigned char* p = nullptr;
    ASSERT_EQ(ck::fl_line(1, &p), 1);
    p[0] = 'n';
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("G.TXT"), "nld\r\n");
    EXPECT_EQ(read_file("G.bak"), "old\r\n");
    EXPECT_FALSE(exists("G.tmp"));
}

TEST_F(FlTest, WithoutLinksAFailedRenameIsUndone) {
    write_file("G.TXT", "old\r\n");
    fl_inject_fault(FlFault::link, 0);
    fl_inject_fault(FlFault::rename, 1);  // the old file moves, the new one does not
    ASSERT_EQ(ck::fl_open("G.TXT"), 1);
    ck::fl_write();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_close(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("файл оставлен без изменений"), std::string::npos) << err;
    EXPECT_EQ(read_file("G.TXT"), "old\r\n");
    EXPECT_FALSE(exists("G.bak"));
    EXPECT_FALSE(exists("G.tmp"));
}

TEST_F(FlTest, WriteFailureDuringTheCheckIsRemembered) {
    // Lines leave the window for the temporary file while the check goes on;
    // a failure then is reported at the end, not lost.
    write_file("D.TXT", numbered(20000));
    fl_inject_fault(FlFault::write, 0);
    ASSERT_EQ(ck::fl_open("D.TXT"), 1);
    for (long no = 1; no <= 20000; ++no) ASSERT_EQ(line_text(no), "line" + std::to_string(no));
    fl_inject_fault(FlFault::none, 0);
    ck::fl_write();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_close(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file("D.TXT"), numbered(20000));
}

// The file to check, damaged or special in each way: only a regular file is
// checked, a FIFO or device is never waited on, and what is refused is left
// as it was, with no temporary file beside it.
TEST_F(FlTest, OnlyARegularFileIsChecked) {
    ::alarm(30);
    for (test::Damage d : test::ALL_DAMAGE) {
        if (!test::damage_bites(d)) continue;  // unreadable as root: see the next test
        SCOPED_TRACE(test::damage_name(d));
        test::damage_file("F.TXT", "line\r\n", d);
        testing::internal::CaptureStderr();
        int r = ck::fl_open("F.TXT");
        std::string err = testing::internal::GetCapturedStderr();
        const bool special = d == test::Damage::directory || d == test::Damage::fifo;
        EXPECT_EQ(r, d == test::Damage::empty || d == test::Damage::truncated ? 1 : 0);
        EXPECT_EQ(err.find("не обычный файл") != std::string::npos, special) << err;
        if (r == 1) {
            ck::fl_write();
            EXPECT_EQ(ck::fl_close(), 1);
        } else {
            EXPECT_FALSE(exists("F.tmp"));
        }
    }
    // A device is not read, and never replaced by a regular file.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_open("/dev/null"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("не обычный файл"), std::string::npos);
    std::filesystem::create_symlink("/dev/zero", "Z.TXT");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_open("Z.TXT"), 0);
    testing::internal::GetCapturedStderr();
    ::alarm(0);
}

TEST_F(FlTest, AnUnreadableFileIsNotChecked) {
    if (!test::damage_bites(test::Damage::unreadable))
        GTEST_SKIP() << "run as root: permissions do not keep it from reading";
    test::damage_file("U.TXT", "line\r\n", test::Damage::unreadable);
    EXPECT_EQ(ck::fl_open("U.TXT"), 0);
    EXPECT_FALSE(exists("U.tmp"));
}

// Through a symbolic link the file it leads to gets the new text, with its
// backup and temporary file beside it; the link stays a link.
TEST_F(FlTest, ALinkStaysAndItsTargetIsWritten) {
    std::filesystem::create_directory("real");
    write_file("real/T.DOC", "old\r\n");
    ::chmod("real/T.DOC", 0640);
    std::filesystem::create_symlink("real/T.DOC", "L.TXT");
    ASSERT_EQ(ck::fl_open("L.TXT"), 1);
    EXPECT_STREQ(fl_names().sourcename, "L.TXT");
    EXPECT_EQ(std::string(fl_names().tmpname),
              std::filesystem::canonical("real").string() + "/T.tmp");
    unsigned char* p = nullptr;
    ASSERT_EQ(ck::fl_line(1, &p), 1);
    p[0] = 'n';
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_TRUE(std::filesystem::is_symlink("L.TXT"));
    EXPECT_EQ(read_file("L.TXT"), "nld\r\n");
    EXPECT_EQ(read_file("real/T.bak"), "old\r\n");
    EXPECT_FALSE(exists("L.bak"));
    EXPECT_FALSE(exists("real/T.tmp"));
    struct stat st;
    ASSERT_EQ(::stat("real/T.DOC", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A file with two hard links is not replaced, since that would split its
// names (the other keeping the old text): both stay as they were, and the
// corrected text is kept in the temporary file, whose name the user is told.
TEST_F(FlTest, AFileWithHardLinksIsNotReplaced) {
    write_file("A.TXT", "old\r\n");
    if (::link("A.TXT", "B.TXT") != 0) GTEST_SKIP() << "no hard links on this file system";
    ASSERT_EQ(ck::fl_open("A.TXT"), 1);
    unsigned char* p = nullptr;
    ASSERT_EQ(ck::fl_line(1, &p), 1);
    p[0] = 'n';
    ck::fl_write();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_close(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("несколько имен (жестких ссылок), он не изменен; исправленный текст в файле "
                       "A.tmp"),
              std::string::npos)
        << err;
    EXPECT_EQ(read_file("A.TXT"), "old\r\n");
    EXPECT_EQ(read_file("B.TXT"), "old\r\n");
    EXPECT_EQ(read_file("A.tmp"), "nld\r\n");
    EXPECT_FALSE(exists("A.bak"));
    struct stat st;
    ASSERT_EQ(::stat("A.TXT", &st), 0);
    EXPECT_EQ(st.st_nlink, 2u);
}

// A link planted under the temporary file's name is never followed.
TEST_F(FlTest, APlantedLinkUnderTheTemporaryNameIsNeverFollowed) {
    write_file("P.TXT", "text\r\n");
    write_file("victim", "precious");
    std::filesystem::create_symlink("victim", "P.tmp");
    ASSERT_EQ(ck::fl_open("P.TXT"), 1);
    EXPECT_STREQ(fl_names().tmpname, "P.tmp1");
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("victim"), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink("P.tmp"));
    EXPECT_EQ(read_file("P.TXT"), "text\r\n");
}

// Files in other encodings: the lines in CP866 in the window, and the file
// byte for byte as it was after writing it back unchanged, whatever its
// line ends, its byte order mark, or its long lines.
TEST_F(FlTest, FilesInEachEncodingComeBackAsTheyWere) {
    const std::string tree = "«ёлка» — ель…";
    std::string long_line, long_image;  // 300 characters
    for (int k = 0; k < 150; ++k) {
        long_line += k % 10 == 9 ? "» " : "жё";
        long_image += W(k % 10 == 9 ? "■ " : "жё");
    }
    struct Case {
        const char* what;
        std::string bytes;
        EncKind enc;
        std::vector<std::string> lines;  // CP866
    } cases[] = {
        {"UTF-8, LF", tree + "\nдуб\n", ENC_UTF8, {W("■ёлка■ ■ ель■"), W("дуб")}},
        {"UTF-8, CR LF", tree + "\r\nдуб\r\n", ENC_UTF8, {W("■ёлка■ ■ ель■"), W("дуб")}},
        {"UTF-8, a byte order mark",
         "\xEF\xBB\xBF" + tree + "\r\n",
         ENC_UTF8,
         {W("■ёлка■ ■ ель■")}},
        {"a byte order mark alone", "\xEF\xBB\xBF", ENC_UTF8, {}},
        {"mixed line ends, none at the end",
         "ёлка\r\nель\n\nсосна\r\n\r\nдуб",
         ENC_UTF8,
         {W("ёлка"), W("ель"), "", W("сосна"), "", W("дуб")}},
        {"a lone CR", "ёлка\rель\r\n", ENC_UTF8, {W("ёлка\rель")}},
        {"CP1251",
         iconv_conv(tree + "\r\nДуб\r\n", "UTF-8", "CP1251"),
         ENC_CP1251,
         {W("■ёлка■ ■ ель■"), W("Дуб")}},
        {"KOI8-R",
         iconv_conv("Ёлка ─ ель\nДуб", "UTF-8", "KOI8-R"),
         ENC_KOI8R,
         {W("Ёлка ─ ель"), W("Дуб")}},
        {"CP866, LF", W("Ёлка ─ ель\nдуб\n"), ENC_CP866, {W("Ёлка ─ ель"), W("дуб")}},
        {"a long UTF-8 line",
         "дуб\n" + long_line + "\nель\n",
         ENC_UTF8,
         // Cut in front of the last blank within the limit.
         {W("дуб"), long_image.substr(0, 239), long_image.substr(239), W("ель")}},
    };
    testing::internal::CaptureStderr();  // the long-line warning
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("E.TXT", c.bytes);
        ASSERT_EQ(ck::fl_open("E.TXT"), 1);
        EXPECT_EQ(fl_encoding(), c.enc);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(line_text(static_cast<long>(i) + 1), c.lines[i]) << i;
        EXPECT_EQ(line_text(static_cast<long>(c.lines.size()) + 1), "<none>");
        ck::fl_write();
        EXPECT_EQ(ck::fl_close(), 1);
        EXPECT_EQ(read_file("E.TXT"), c.bytes);
    }
    testing::internal::GetCapturedStderr();
}

// A changed line keeps the bytes of its unchanged beginning and end; only
// the middle is converted. The lines around it are written as they were.
TEST_F(FlTest, ChangedLinesKeepWhatWasNotChanged) {
    struct Case {
        const char* what;
        std::string before, line, after;  // UTF-8; line is the new CP866 text
        const char* enc;
    } cases[] = {
        {"UTF-8", "«ёлкаа» — “ель”…\r\n", "■ёлка■ ■ ■ель■■", "«ёлка» — “ель”…\r\n", "UTF-8"},
        {"UTF-8, a sign put in front", "«ёлкаа»\n", "■*ёлкаа■", "«*ёлкаа»\n", "UTF-8"},
        {"CP1251", "«ёлкаа» — ель\n", "■ёлка■ ■ ель", "«ёлка» — ель\n", "CP1251"},
        {"KOI8-R", "ёлкаа ─ ель", "ёлка ─ ель", "ёлка ─ ель", "KOI8-R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tail = iconv_conv("\nдуб без перемен\n", "UTF-8", c.enc);
        write_file("C.TXT", iconv_conv(c.before, "UTF-8", c.enc) + tail);
        ASSERT_EQ(ck::fl_open("C.TXT"), 1);
        unsigned char* p = nullptr;
        ASSERT_EQ(ck::fl_line(1, &p), 1);
        std::strcpy(Cp866View::chars_of(p), W(c.line).c_str());
        ck::fl_write();
        EXPECT_EQ(ck::fl_close(), 1);
        EXPECT_EQ(read_file("C.TXT"), iconv_conv(c.after, "UTF-8", c.enc) + tail);
    }
}

// The CP866 form of a UTF-8 text, its soft hyphens and stress marks given
// the bytes of the marks.
std::string M(std::string utf8) {
    for (auto [mark, byte] : {std::pair{"\u00AD", ENC_SOFT_HYPHEN}, {"\u0301", ENC_STRESS}})
        for (std::size_t at; (at = utf8.find(mark)) != std::string::npos;)
            utf8.replace(at, 2, 1, static_cast<char>(byte));
    return W(utf8);
}

// Soft hyphens and stress marks are one character each in the window and
// come back byte for byte, in lines left as they were and in changed ones;
// so do the control codes FS and GS, which read as the placeholder.
TEST_F(FlTest, MarksInWordsComeBackAsTheyWere) {
    struct Case {
        const char* what;
        std::string bytes;  // the file's first line
        EncKind enc;
        std::string image;  // CP866
        std::string line;   // the line changed to (CP866), "" for unchanged
        std::string after;  // the first line written
    } cases[] = {
        {"UTF-8 unchanged", "за\u0301мок обосно\u00ADвания", ENC_UTF8,
         M("за\u0301мок обосно\u00ADвания"), "", "за\u0301мок обосно\u00ADвания"},
        {"a word beside them changed", "за\u0301мок обосно\u00ADванние", ENC_UTF8,
         M("за\u0301мок обосно\u00ADванние"), M("за\u0301мок обосно\u00ADвание"),
         "за\u0301мок обосно\u00ADвание"},
        {"the marked word changed with them", "дом за\u0301мак", ENC_UTF8, M("дом за\u0301мак"),
         M("дом ЗА\u0301МОК"), "дом ЗА\u0301МОК"},
        {"the marked word replaced", "за\u0301мак дом", ENC_UTF8, M("за\u0301мак дом"),
         W("замок дом"), "замок дом"},
        {"CP1251", test::iconv_conv("при\u00ADвет дом", "UTF-8", "CP1251"), ENC_CP1251,
         M("при\u00ADвет дом"), M("ПРИ\u00ADВЕТ дом"),
         test::iconv_conv("ПРИ\u00ADВЕТ дом", "UTF-8", "CP1251")},
        {"FS in UTF-8", "дом\x1Cё\x1Dлка", ENC_UTF8, W("дом■ё■лка"), W("ДОМ■Ё■ЛКА"),
         "ДОМ\x1CЁ\x1DЛКА"},
        {"FS in CP866", W("дом\x1Cдом"), ENC_CP866, W("дом■дом"), W("ДОМ■ДОМ"), W("ДОМ\x1CДОМ")},
        {"GS in CP866 unchanged", W("дом\x1Dдом"), ENC_CP866, W("дом■дом"), "", W("дом\x1Dдом")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fl_set_enc_forced(c.enc);
        write_file("M.TXT", c.bytes + "\n" + c.bytes + "\n");
        ASSERT_EQ(ck::fl_open("M.TXT"), 1);
        EXPECT_EQ(line_text(1), c.image);
        EXPECT_EQ(line_text(2), c.image);
        unsigned char* p = nullptr;
        ASSERT_EQ(ck::fl_line(1, &p), 1);
        if (!c.line.empty()) std::strcpy(Cp866View::chars_of(p), c.line.c_str());
        ck::fl_write();
        EXPECT_EQ(ck::fl_close(), 1);
        EXPECT_EQ(read_file("M.TXT"), c.after + "\n" + c.bytes + "\n");
    }
    fl_set_enc_forced(ENC_NONE);
}

// A forced encoding is taken whatever the file looks like, and the file
// still comes back as it was.
TEST_F(FlTest, ForcedEncoding) {
    const std::string bytes = "ёлка «ель»\r\n";
    fl_set_enc_forced(ENC_KOI8R);
    write_file("F.TXT", bytes);
    ASSERT_EQ(ck::fl_open("F.TXT"), 1);
    EXPECT_EQ(fl_encoding(), ENC_KOI8R);
    const std::string koi8 = iconv_conv(bytes.substr(0, bytes.size() - 2), "KOI8-R", "UTF-8");
    EXPECT_EQ(line_text(1), W(koi8));
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    EXPECT_EQ(read_file("F.TXT"), bytes);
    fl_set_enc_forced(ENC_NONE);
    ASSERT_EQ(ck::fl_open("F.TXT"), 1);
    EXPECT_EQ(fl_encoding(), ENC_UTF8);
}

// A read that fails in the first block after the opening pass (which read
// the whole file for NUL bytes and the encoding) keeps the file as it was.
TEST_F(FlTest, FailedReadRightAfterOpeningKeepsTheFile) {
    const std::string original = numbered(2000);
    write_file("R.TXT", original);
    fl_inject_fault(FlFault::read, static_cast<long>(original.size()) + 100);
    ASSERT_EQ(ck::fl_open("R.TXT"), 1);
    ck::fl_write();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ck::fl_close(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ошибка чтения проверяемого файла"), std::string::npos) << err;
    EXPECT_EQ(read_file("R.TXT"), original);
}

// Every line the text open gives, from the first, each once.
std::vector<std::string> all_lines() {
    std::vector<std::string> lines;
    unsigned char* p = nullptr;
    for (long no = 1; ck::fl_line(no, &p) == 1; ++no) lines.push_back(Cp866View::chars_of(p));
    return lines;
}

// The names in the test's directory.
std::vector<std::string> dir_names() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Reading for listing: the lines and the encoding a check would see, from a
// file, a descriptor or a pipe, the encoding judged on the whole text; what
// cannot be read is named, not told; nothing is written or created.
TEST_F(FlTest, ReadingOnlyGivesTheLinesOfACheck) {
    // 70 000 bytes of plain lines, then UTF-8, then one CP1251 line: all but
    // the last line are UTF-8, and only the whole text shows that it is not.
    std::string mixed;
    std::vector<std::string> mixed_lines;
    for (int k = 0; mixed.size() < 70000; ++k) {
        mixed += "line " + std::to_string(k) + "\n";
        mixed_lines.push_back("line " + std::to_string(k));
    }
    mixed += "дуб\n" + iconv_conv("Ёлка у дороги", "UTF-8", "CP1251") + "\nель\n";
    const EncKind mixed_enc = enc_detect(Cp866View::bytes_of(mixed.data()), mixed.size());
    ASSERT_NE(mixed_enc, ENC_UTF8);
    write_file("mixed.ref", mixed);
    ASSERT_EQ(ck::fl_open("mixed.ref"), 1);
    const std::vector<std::string> mixed_check = all_lines();
    ck::fl_close();
    std::filesystem::remove("mixed.ref");
    ASSERT_EQ(mixed_check.size(), mixed_lines.size() + 3);

    std::string long_line(300, 'x');
    enum Via { BY_NAME, BY_FD, BY_PIPE };
    struct Case {
        const char* what;
        std::string bytes;
        Via via;
        FlReadWhy why;
        EncKind enc;
        std::vector<std::string> lines;  // CP866
    } cases[] = {
        {"UTF-8, a byte order mark and a long line",
         "\xEF\xBB\xBF«ёлка»\r\n" + long_line + "\nдуб",
         BY_NAME,
         FL_READ_OK,
         ENC_UTF8,
         {W("■ёлка■"), long_line.substr(0, 253), long_line.substr(253), W("дуб")}},
        {"CP1251",
         iconv_conv("Ёлка\r\nдуб\r\n", "UTF-8", "CP1251"),
         BY_NAME,
         FL_READ_OK,
         ENC_CP1251,
         {W("Ёлка"), W("дуб")}},
        {"KOI8-R",
         iconv_conv("Ёлка\nдуб\n", "UTF-8", "KOI8-R"),
         BY_FD,
         FL_READ_OK,
         ENC_KOI8R,
         {W("Ёлка"), W("дуб")}},
        {"UTF-8 with a CP1251 line after 64 KB", mixed, BY_NAME, FL_READ_OK, mixed_enc,
         mixed_check},
        {"the same through a pipe", mixed, BY_PIPE, FL_READ_OK, mixed_enc, mixed_check},
        {"a NUL after 100 KB",
         std::string(100 * 1024, 'a') + '\0' + "\n",
         BY_NAME,
         FL_READ_NOT_TEXT,
         ENC_NONE,
         {}},
        {"a NUL after 100 KB through a pipe",
         std::string(100 * 1024, 'a') + '\0' + "\n",
         BY_PIPE,
         FL_READ_NOT_TEXT,
         ENC_NONE,
         {}},
        {"an empty pipe", "", BY_PIPE, FL_READ_OK, ENC_CP866, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        FlReadWhy why = FL_READ_FAILED;
        int fd = -1;
        std::thread writer;
        if (c.via == BY_PIPE) {
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            fd = ends[0];
            // More than a pipe holds: the writer is still at work while it is read.
            writer = std::thread([&c, out = ends[1]] {
                for (std::size_t done = 0; done < c.bytes.size();) {
                    ssize_t r = ::write(out, c.bytes.data() + done, c.bytes.size() - done);
                    if (r <= 0) break;
                    done += static_cast<std::size_t>(r);
                }
                ::close(out);
            });
            why = fl_open_read_fd(fd);
        } else {
            write_file("L.TXT", c.bytes);
            if (c.via == BY_FD) {
                fd = ::open("L.TXT", O_RDONLY);
                why = fl_open_read_fd(fd);
            } else {
                why = fl_open_read("L.TXT");
            }
        }
        EXPECT_EQ(why, c.why);
        if (why == FL_READ_OK) {
            EXPECT_EQ(fl_encoding(), c.enc);
            EXPECT_EQ(all_lines(), c.lines);
            EXPECT_FALSE(fl_read_failed());
        }
        EXPECT_EQ(ck::fl_close(), 1);
        if (writer.joinable()) writer.join();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // The descriptor stays open for its owner.
        if (fd >= 0) {
            EXPECT_EQ(::close(fd), 0);
        }
        EXPECT_EQ(dir_names(), c.via == BY_PIPE ? std::vector<std::string>{}
                                                : std::vector<std::string>{"L.TXT"});
        if (c.via != BY_PIPE) {
            EXPECT_EQ(read_file("L.TXT"), c.bytes);
        }
        std::filesystem::remove("L.TXT");
    }
}

TEST_F(FlTest, ReadingOnlyNamesWhatCannotBeRead) {
    ::alarm(30);
    std::filesystem::create_directory("DIR");
    ASSERT_EQ(::mkfifo("FIFO", 0600), 0);
    EXPECT_EQ(fl_open_read("MISSING.TXT"), FL_READ_CANNOT_OPEN);
    EXPECT_EQ(fl_read_errno(), ENOENT);
    EXPECT_EQ(fl_open_read("DIR"), FL_READ_NOT_REGULAR);
    EXPECT_EQ(fl_open_read("FIFO"), FL_READ_NOT_REGULAR);  // never waited on
    int dir = ::open("DIR", O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(fl_open_read_fd(dir), FL_READ_NOT_REGULAR);
    ::close(dir);
    EXPECT_EQ(fl_open_read_fd(-1), FL_READ_CANNOT_OPEN);
    EXPECT_EQ(fl_read_errno(), EBADF);
    ::alarm(0);

    // A read that fails at opening, and one that fails in the middle: the
    // lines before it are given, and the failure can be told.
    const std::string text = numbered(2000);
    write_file("R.TXT", text);
    fl_inject_fault(FlFault::read, 1000);
    EXPECT_EQ(fl_open_read("R.TXT"), FL_READ_FAILED);
    EXPECT_EQ(fl_read_errno(), EIO);
    fl_inject_fault(FlFault::read, static_cast<long>(text.size()) + 100);
    ASSERT_EQ(fl_open_read("R.TXT"), FL_READ_OK);
    const std::vector<std::string> lines = all_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.size(), 2000u);
    EXPECT_EQ(lines.front(), "line1");
    EXPECT_TRUE(fl_read_failed());
    EXPECT_EQ(fl_read_errno(), EIO);
    EXPECT_EQ(ck::fl_close(), 1);
    fl_inject_fault(FlFault::none, 0);
    EXPECT_EQ(read_file("R.TXT"), text);
    EXPECT_EQ(dir_names(), (std::vector<std::string>{"DIR", "FIFO", "R.TXT"}));
}

// Long lines, as modern files keep a paragraph: cut where a word ends, so
// that every word is judged whole, and never behind a hyphen, which the
// scanner would join to the next piece; all pieces carry the file's line
// number, and the line is written back as it was.
TEST_F(FlTest, LongLinesAreCutWhereAWordEnds) {
    auto times = [](const std::string& s, int n) {
        std::string r;
        for (int k = 0; k < n; ++k) r += s;
        return r;
    };
    const std::string words42 = times("слово ", 42);
    struct Case {
        const char* what;
        std::string line;                 // UTF-8
        std::vector<std::string> pieces;  // UTF-8
    } cases[] = {
        {"a word across the limit",
         words42 + "превосходно замечательно",
         {words42.substr(0, words42.size() - 1), " превосходно замечательно"}},
        {"a word begun at the limit",
         times("слово ", 41) + "превосходно замечательно",
         {times("слово ", 40) + "слово", " превосходно замечательно"}},
        {"a word ended at the limit",
         times("слово ", 40) + "превосходно замечательно",
         {times("слово ", 40) + "превосходно", " замечательно"}},
        {"not behind a hyphen that a blank follows",
         times("слово ", 41) + "одно- двухэтажные",
         {times("слово ", 40) + "слово", " одно- двухэтажные"}},
        {"no blank: in front of other punctuation",
         times("слово,", 50),
         {times("слово,", 41) + "слово", "," + times("слово,", 8)}},
        {"no word ends: after 253 characters", times("ж", 300), {times("ж", 253), times("ж", 47)}},
    };
    testing::internal::CaptureStderr();  // the long-line warning
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = W("до\r\n" + c.line + "\r\nпосле\r\n");
        write_file("P.TXT", bytes);
        ASSERT_EQ(ck::fl_open("P.TXT"), 1);
        std::vector<long> numbers;
        std::vector<std::string> lines;
        unsigned char* p = nullptr;
        for (long no = 1; ck::fl_line(no, &p) == 1; ++no) {
            lines.push_back(cp866_to_utf8(Cp866View::chars_of(p)));
            numbers.push_back(fl_file_line(no));
        }
        std::vector<std::string> want = {"до"};
        want.insert(want.end(), c.pieces.begin(), c.pieces.end());
        want.push_back("после");
        EXPECT_EQ(lines, want);
        EXPECT_EQ(numbers, (std::vector<long>{1, 2, 2, 3}));
        ck::fl_write();
        EXPECT_EQ(ck::fl_close(), 1);
        EXPECT_EQ(read_file("P.TXT"), bytes);
    }
    testing::internal::GetCapturedStderr();
    // A line of exactly the limit is one piece, and its line end an empty
    // line of the same number.
    write_file("C.TXT", "a\n" + std::string(253, 'q') + "\nz\n");
    ASSERT_EQ(ck::fl_open("C.TXT"), 1);
    for (long no = 1; no <= 4; ++no) line_text(no);
    EXPECT_EQ(line_text(3), "");
    std::vector<long> numbers;
    for (long no = 1; no <= 4; ++no) numbers.push_back(fl_file_line(no));
    EXPECT_EQ(numbers, (std::vector<long>{1, 2, 2, 3}));
}

// A UTF-8 text with a few stray bytes is still UTF-8: they show as '■',
// and are written back as they were, a line changed around them too.
TEST_F(FlTest, StrayBytesInAUtf8FileStayAsTheyWere) {
    const std::string text =
        "Ранним утром мы вышли из дома\xFF и\n"
        "направились к лесу. Над рекой ещё стоял туман.\n";
    write_file("U.TXT", text);
    ASSERT_EQ(ck::fl_open("U.TXT"), 1);
    EXPECT_EQ(fl_encoding(), ENC_UTF8);
    unsigned char* p = nullptr;
    ASSERT_EQ(ck::fl_line(1, &p), 1);
    EXPECT_EQ(std::string(Cp866View::chars_of(p)), W("Ранним утром мы вышли из дома■ и"));
    std::strcpy(Cp866View::chars_of(p), W("Ранним утром мы ушли из дома■ и").c_str());
    ck::fl_write();
    EXPECT_EQ(ck::fl_close(), 1);
    std::string want = text;
    want.replace(want.find("вышли"), std::string("вышли").size(), "ушли");
    EXPECT_EQ(read_file("U.TXT"), want);
}

// The temporary file is recorded as pending while the check is open, so
// that a way out of the process removes it, and taken off when the check
// is closed, whatever became of it.
TEST_F(FlTest, TheTemporaryFileIsPendingWhileTheCheckIsOpen) {
    ASSERT_EQ(pend_count(), 0);
    write_file("T.TXT", numbered(3));
    ASSERT_EQ(ck::fl_open("T.TXT"), 1);
    EXPECT_EQ(pend_count(), 1);
    pend_unlink_all();  // what a way out does: the recorded name is the temporary file
    EXPECT_FALSE(exists("T.tmp"));
    EXPECT_TRUE(exists("T.TXT"));
    ck::fl_close();

    struct Case {
        const char* what;
        bool write;
        bool linked;  // kept for the user: several hard links
    } cases[] = {{"closed without writing", false, false},
                 {"written back", true, false},
                 {"kept beside the file", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("T.TXT", numbered(3));
        if (c.linked && ::link("T.TXT", "L.TXT") != 0) GTEST_SKIP() << "no hard links here";
        ASSERT_EQ(ck::fl_open("T.TXT"), 1);
        EXPECT_EQ(pend_count(), 1);
        if (c.write) ck::fl_write();
        testing::internal::CaptureStderr();
        ck::fl_close();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(pend_count(), 0);
        EXPECT_EQ(exists("T.tmp"), c.linked);
        pend_unlink_all();
        EXPECT_EQ(exists("T.tmp"), c.linked);  // the kept text is never removed
        std::filesystem::remove("T.tmp");
        std::filesystem::remove("L.TXT");
    }
    // Given up by opening another file.
    ASSERT_EQ(ck::fl_open("T.TXT"), 1);
    write_file("U.TXT", "u\n");
    ASSERT_EQ(ck::fl_open("U.TXT"), 1);
    EXPECT_EQ(pend_count(), 1);
    ck::fl_close();
    EXPECT_EQ(pend_count(), 0);
}

// Another program changes the file while it is checked: the file is not
// replaced, so that the change is not lost; the corrected text is kept
// beside it and the user told where. The file was last modified an hour
// before the check, so that a change that keeps its size and puts its time
// back is seen only by its bytes. A change of its mode alone is no change.
TEST_F(FlTest, AFileChangedDuringTheCheckIsNotReplaced) {
    const std::string original = numbered(300);
    auto set_mtime = [](const char* name, const struct timespec& t) {
        const struct timespec times[2] = {t, t};
        ASSERT_EQ(::utimensat(AT_FDCWD, name, times, 0), 0);
    };
    struct Case {
        const char* what;
        std::function<void(const struct timespec&)> change;
        bool replaced;
    } cases[] = {
        {"first line changed, a line appended",
         [](const struct timespec&) {
             std::string t = numbered(300);
             t.replace(0, 5, "THEIR") += "appended\r\n";
             write_file("C.TXT", t);
         },
         false},
        {"replaced by a new file, as an editor saves",
         [](const struct timespec&) {
             write_file("C.new", numbered(300));
             ASSERT_EQ(::rename("C.new", "C.TXT"), 0);
         },
         false},
        {"same size, the time put back",
         [&](const struct timespec& t) {
             std::string s = numbered(300);
             s[0] = 'L';
             write_file("C.TXT", s);
             set_mtime("C.TXT", t);
         },
         false},
        {"removed", [](const struct timespec&) { std::filesystem::remove("C.TXT"); }, false},
        {"only the mode changed", [](const struct timespec&) { ::chmod("C.TXT", 0640); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("C.TXT", original);
        struct timespec hour_ago {};
        ::clock_gettime(CLOCK_REALTIME, &hour_ago);
        hour_ago.tv_sec -= 3600;
        hour_ago.tv_nsec = 0;
        set_mtime("C.TXT", hour_ago);
        ASSERT_EQ(ck::fl_open("C.TXT"), 1);
        unsigned char* p = nullptr;
        ASSERT_EQ(ck::fl_line(1, &p), 1);
        p[0] = 'O';  // "Oine1"
        c.change(hour_ago);
        const std::string theirs = exists("C.TXT") ? read_file("C.TXT") : "<gone>";
        ck::fl_write();
        testing::internal::CaptureStderr();
        const int closed = ck::fl_close();
        const std::string err = testing::internal::GetCapturedStderr();
        std::string ours = original;
        ours[0] = 'O';
        if (c.replaced) {
            EXPECT_EQ(closed, 1);
            EXPECT_TRUE(read_file("C.TXT") == ours);
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(closed, 0);
            EXPECT_TRUE((exists("C.TXT") ? read_file("C.TXT") : "<gone>") == theirs);
            // The text as it was read, with the correction (a change made in
            // place before the rest was read is in it too).
            EXPECT_EQ(read_file("C.tmp").substr(0, 7), "Oine1\r\n");
            EXPECT_FALSE(exists("C.bak"));
            EXPECT_NE(err.find("Файл изменен другой программой, не заменен; исправленный текст в "
                               "C.tmp"),
                      std::string::npos)
                << err;
        }
        EXPECT_EQ(pend_count(), 0);
        for (const char* n : {"C.TXT", "C.tmp", "C.bak"}) std::filesystem::remove(n);
    }
}

// A file the user has no right to write is not replaced, though its
// directory would let it be renamed over: the user is told, and the
// corrected text kept beside it. The check runs in a child process as a
// user without that right: as the owner of a file of mode 0444 and as
// another user than the owner of one of mode 0644 (as root, that user is
// "nobody", since root may write anything; otherwise the second case needs
// a file of another owner, which only root can make).
TEST_F(FlTest, AFileWithoutTheRightToWriteItIsNotReplaced) {
    const bool root = ::geteuid() == 0;
    constexpr uid_t NOBODY = 65534;
    struct Case {
        const char* what;
        mode_t mode;
        bool own;  // the file is the checking user's own
    } cases[] = {{"the owner, mode 0444", 0444, true}, {"not the owner, mode 0644", 0644, false}};
    ASSERT_EQ(::chmod(".", 0777), 0);  // the child may make the temporary file here
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.own && !root) GTEST_SKIP() << "only root can make a file of another owner";
        write_file("R.TXT", "old text\r\n");
        ASSERT_EQ(::chmod("R.TXT", c.mode), 0);
        if (root && c.own) {
            ASSERT_EQ(::chown("R.TXT", NOBODY, NOBODY), 0);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (root && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) ::_exit(10);
            const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (err < 0 || ::dup2(err, 2) < 0) ::_exit(11);
            if (sver::fl_open("R.TXT") != 1) ::_exit(12);
            unsigned char* p = nullptr;
            if (sver::fl_line(1, &p) != 1) ::_exit(13);
            p[0] = 'O';
            sver::fl_write();
            ::_exit(sver::fl_close() == 0 && pend_count() == 0 ? 0 : 14);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(read_file("R.TXT"), "old text\r\n");
        EXPECT_EQ(read_file("R.tmp"), "Old text\r\n");
        EXPECT_FALSE(exists("R.bak"));
        EXPECT_NE(
            read_file("err.txt").find("Нет прав на запись в файл, он не заменен; исправленный "
                                      "текст в R.tmp"),
            std::string::npos)
            << read_file("err.txt");
        for (const char* n : {"R.TXT", "R.tmp", "err.txt"}) std::filesystem::remove(n);
    }
}

using FlDeathTest = FlTest;

TEST_F(FlDeathTest, FatalChecks) {
    write_file("X.TXT", numbered(3));
    EXPECT_EXIT(
        {
            ck::fl_open("X.TXT");
            unsigned char* p = nullptr;
            ck::fl_line(2, &p);
        },
        ::testing::ExitedWithCode(1), "fl2");
    EXPECT_EXIT(
        {
            ck::fl_open("X.TXT");
            unsigned char* p = nullptr;
            ck::fl_line(0, &p);
        },
        ::testing::ExitedWithCode(1), "fl5");
}

}  // namespace
}  // namespace sver

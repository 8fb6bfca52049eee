// SPDX-License-Identifier: MIT
// File services: what opens for reading, exclusive creation, link targets,
// whether a file is still the one read, the safe replacement.
#include "base/fio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "damage_util.h"
#include "test_util.h"

namespace sver {
namespace {

using test::TempDir;

// The table separates names that lead to no file (special stays false, and the reason tells a
// missing name from a dangling link) from names that lead to something other than a regular file
// (special is true). Either way no descriptor comes back.
TEST(FioTest, OnlyRegularFilesOpenForReading) {
    TempDir dir;
    test::write_file(dir.file("plain"), "text");
    std::filesystem::create_symlink("plain", dir.file("link"));
    std::filesystem::create_symlink("nowhere", dir.file("dangling"));
    struct Case {
        std::string name;
        bool opens;
        bool special;
        const char* why;
    } cases[] = {
        {dir.file("plain"), true, false, ""},
        {dir.file("link"), true, false, ""},
        {dir.file("missing"), false, false, "No such file or directory"},
        {dir.file("dangling"), false, false, "a symbolic link to a missing file"},
        {dir.path(), false, true, "a directory, not a regular file"},
        {"/dev/null", false, true, "a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FioRead r = fio_open_read(c.name.c_str());
        EXPECT_EQ(r.fd >= 0, c.opens);
        EXPECT_EQ(r.special, c.special);
        EXPECT_STREQ(r.why, c.why);
        if (r.fd >= 0) {
            // The caller gets a descriptor without O_NONBLOCK, so its later reads behave as on any
            // ordinary open.
            EXPECT_FALSE(::fcntl(r.fd, F_GETFL) & O_NONBLOCK);
            EXPECT_TRUE(S_ISREG(r.st.st_mode));
            ::close(r.fd);
        }
    }
    // A FIFO without a writer is refused at once.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ::alarm(30);
    // A plain open of a FIFO for reading waits until a writer appears. If this call did that, the
    // alarm would end the test process by SIGALRM after 30 seconds instead of letting it hang.
    EXPECT_EQ(fio_fopen_read(dir.file("fifo").c_str()), nullptr);
    ::alarm(0);
    // Existence is asked of the name itself and not of what it leads to: the dangling link counts
    // as existing although it can't be opened for reading.
    EXPECT_TRUE(fio_exists(dir.file("dangling").c_str()));
    EXPECT_FALSE(fio_exists(dir.file("missing").c_str()));
}

TEST(FioTest, CreationIsExclusiveAndNeverThroughALink) {
    TempDir dir;
    test::write_file(dir.file("victim"), "precious");
    std::filesystem::create_symlink(dir.file("victim"), dir.file("planted"));
    std::filesystem::create_symlink(dir.file("none"), dir.file("dangling"));
    // A file, a link to a file and a link to nothing all count as taken. The last matters because
    // a creating open that is not exclusive would follow the link and make its target, "none",
    // which is checked for below.
    for (const char* name : {"victim", "planted", "dangling"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fio_create(dir.file(name).c_str(), 0600), -1);
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(test::read_file(dir.file("victim")), "precious");
    EXPECT_FALSE(fio_exists(dir.file("none").c_str()));
    int fd = fio_create(dir.file("fresh").c_str(), 0600);
    ASSERT_GE(fd, 0);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("victim").c_str(), &st), 0);
    // Only the permission, set-id and sticky bits are replaced; the file type, owner and group
    // stay those of "victim". 0640 differs from the 0600 that "fresh" was created with, so the
    // mode check below can't pass unless the mode was really applied.
    st.st_mode = (st.st_mode & ~07777) | 0640;
    fio_take_owner_mode(fd, st);
    struct stat got;
    ASSERT_EQ(::fstat(fd, &got), 0);
    EXPECT_EQ(got.st_mode & 07777, 0640u);
    EXPECT_EQ(got.st_gid, st.st_gid);
    ::close(fd);
    EXPECT_EQ(fio_sync_dir(dir.file("fresh").c_str()), 0);
}

TEST(FioTest, TheTargetOfAName) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("d"));
    test::write_file(dir.file("d/real"), "x");
    std::filesystem::create_symlink("d/real", dir.file("one"));
    std::filesystem::create_symlink("one", dir.file("two"));
    // A link to itself never resolves. That is an error (-1), kept apart from a name that is
    // merely absent (0).
    std::filesystem::create_symlink("loop", dir.file("loop"));
    // A resolved link is expected in canonical form, since the temporary directory may itself lie
    // behind a link; a name that is no link is expected back just as it was given.
    const std::string real = std::filesystem::canonical(dir.file("d/real")).string();
    std::string t;
    struct stat st;
    EXPECT_EQ(fio_target(dir.file("d/real").c_str(), t, st), 1);
    EXPECT_EQ(t, dir.file("d/real"));
    EXPECT_EQ(fio_target(dir.file("two").c_str(), t, st), 1);
    EXPECT_EQ(t, real);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(fio_target(dir.file("absent").c_str(), t, st), 0);
    EXPECT_EQ(fio_target(dir.file("loop").c_str(), t, st), -1);
}

// Whether a file is still the one read: its device, inode, size and time;
// its bytes where that is in doubt (its status changed, or it was modified
// right before it was read).
TEST(FioTest, AFileStillTheOneRead) {
    TempDir dir;
    const std::string name = dir.file("f.txt");
    const std::string text = "the text as it was read\n";
    auto set_mtime = [&](time_t sec) {
        const struct timespec t[2] = {{sec, 0}, {sec, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), t, 0), 0);
    };
    struct Case {
        const char* what;
        bool recent;  // modified right before it was read
        std::function<void()> change;
        bool unchanged;
    } cases[] = {
        {"as it was", false, [] {}, true},
        {"as it was, read right after a change", true, [] {}, true},
        {"only its mode changed", false, [&] { ::chmod(name.c_str(), 0640); }, true},
        {"a line appended", false, [&] { test::write_file(name, text + "more\n"); }, false},
        {"the same size, the time put back", false,
         [&] {
             // "THE" takes the place of "the", so the size is the same, and the old time is put
             // back in whole seconds, which is exact because set_mtime left no nanoseconds. The
             // inode is the same too, so the status change time and the bytes are what can give
             // the change away.
             struct stat st;
             ::stat(name.c_str(), &st);
             test::write_file(name, "THE" + text.substr(3));
             set_mtime(st.st_mtim.tv_sec);
         },
         false},
        {"changed in the same tick", true,
         [&] {
             struct stat st;
             ::stat(name.c_str(), &st);
             test::write_file(name, "THE" + text.substr(3));
             // This file was not backdated, so its time has nanoseconds, and they must be put back
             // as well.
             const struct timespec t[2] = {st.st_mtim, st.st_mtim};
             ::utimensat(AT_FDCWD, name.c_str(), t, 0);
         },
         false},
        {"another file put in its place", false,
         [&] {
             // The text is identical, yet the result must be "changed": the rename brings in a
             // different inode.
             test::write_file(dir.file("new"), text);
             ::rename(dir.file("new").c_str(), name.c_str());
         },
         false},
        {"removed", false, [&] { ::unlink(name.c_str()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, because the case before may have altered, replaced or
        // removed the file.
        test::write_file(name, text);
        // An hour back is far enough that the stamp is not marked recent; the other cases keep the
        // time of the write just made.
        if (!c.recent) set_mtime(::time(nullptr) - 3600);
        struct stat st;
        ASSERT_EQ(::stat(name.c_str(), &st), 0);
        FioStamp stamp = fio_stamp(st);
        EXPECT_EQ(stamp.recent, c.recent);
        // The stamp made from the status knows nothing of the contents, so the sum of the bytes
        // read is added here, before the change is made.
        stamp.sum =
            fio_sum(stamp.sum, reinterpret_cast<const unsigned char*>(text.data()), text.size());
        c.change();
        EXPECT_EQ(fio_unchanged(name.c_str(), stamp), c.unchanged);
    }
}

// The names in a directory, sorted.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename());
    // A directory is listed in no particular order, so only a sorted list can be compared.
    std::sort(v.begin(), v.end());
    return v;
}

// Takes the place of link() in FioOps and fails as it does on a file system without hard links.
int no_links(const char*, const char*) {
    errno = EPERM;
    return -1;
}

TEST(FioTest, ANewFileIsMadeUnderTheFirstFreeName) {
    TempDir dir;
    test::write_file(dir.file("T.tmp"), "taken");
    std::filesystem::create_symlink("nowhere", dir.file("T.tmp1"));
    std::string name;
    // T.tmp is a file and T.tmp1 a dangling link, and both count as taken, so the search ends at
    // T.tmp2.
    int fd = fio_create_beside({dir.file("T"), ".tmp", 3}, 0600, nullptr, name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(name, dir.file("T.tmp2"));
    test::write_file(dir.file("T.tmp3"), "taken");
    // T.tmp2 exists from the first call and T.tmp3 was just written, so no name is free up to the
    // limit of 3.
    EXPECT_EQ(fio_create_beside({dir.file("T"), ".tmp", 3}, 0600, nullptr, name), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(test::read_file(dir.file("T.tmp")), "taken");
}

// A data file is put in place by a rename: a reader that has the old one
// mapped goes on reading it, and a failure leaves the old one and nothing
// else.
TEST(FioTest, AWholeFileIsPutInPlaceByARename) {
    TempDir dir;
    const std::string name = dir.file("sver5.frq");
    test::write_file(name, "old contents");
    const FioMap old(name.c_str());
    ASSERT_TRUE(old.ok());
    // The mode expected below, 0644, depends on the umask, so it is fixed for the call and then
    // put back.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(fio_put_file(name.c_str(), {"new ", "contents", ""}));
    ::umask(mask);
    EXPECT_EQ(test::read_file(name), "new contents");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(old.data()), old.size()), "old contents");
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // A file can't be renamed over a directory, so this failure comes at the name to be replaced;
    // for "missing/f" there is no directory to hold a new file at all.
    std::filesystem::create_directory(dir.file("taken"));
    test::write_file(dir.file("taken/x"), "");
    EXPECT_FALSE(fio_put_file(dir.file("taken").c_str(), {"text"}));
    EXPECT_FALSE(fio_put_file(dir.file("missing/f").c_str(), {"text"}));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // An exact list, so a temporary file left by either failed call would show.
    EXPECT_EQ(names, (std::vector<std::string>{"sver5.frq", "taken"}));
}

// Each way a replacement ends, with the directory as it is left.
TEST(FioTest, Replacement) {
    struct Case {
        const char* what;
        bool bak;
        bool bak_is_dir;
        bool hard_link;
        bool links_fail;
        FioReplaceWhy why;
        int err;
        std::vector<std::string> names;
        const char* text;  // of T.TXT after it
    } cases[] = {
        {"plain", false, false, false, false, FIO_REPLACED, 0, {"T.TXT"}, "new"},
        {"with a backup", true, false, false, false, FIO_REPLACED, 0, {"T.TXT", "T.bak"}, "new"},
        {"with a backup, no links",
         true,
         false,
         false,
         true,
         FIO_REPLACED,
         0,
         {"T.TXT", "T.bak"},
         "new"},
        {"a hard link",
         true,
         false,
         true,
         false,
         FIO_REPLACE_LINKS,
         0,
         {"T.TXT", "T.new", "U.TXT"},
         "old"},
        {"a directory as the backup",
         true,
         true,
         false,
         false,
         FIO_REPLACE_FAILED,
         EISDIR,
         {"T.TXT", "T.bak"},
         "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        test::write_file(dir.file("T.TXT"), "old");
        test::write_file(dir.file("T.new"), "new");
        if (c.bak_is_dir) std::filesystem::create_directory(dir.file("T.bak"));
        // With a second name for the same file, a rename over T.TXT would leave U.TXT with the old
        // text. The replacement is refused instead, with err still 0 and T.new kept.
        if (c.hard_link) {
            ASSERT_EQ(::link(dir.file("T.TXT").c_str(), dir.file("U.TXT").c_str()), 0);
        }
        FioOps ops;
        // Only link is replaced; the other operations stay the real ones. The backup must still
        // come out the same without links.
        if (c.links_fail) ops.link = no_links;
        std::string stage;
        int err = 0;
        const std::string bak = dir.file("T.bak");
        EXPECT_EQ(fio_replace(dir.file("T.new").c_str(), dir.file("T.TXT").c_str(),
                              c.bak ? bak.c_str() : nullptr, {dir.file("T"), ".tmp", 99}, stage,
                              err, ops),
                  c.why);
        EXPECT_EQ(err, c.err);
        // T.new is gone after a success and also after the failed backup; only the refusal for
        // hard links leaves it.
        EXPECT_EQ(names_in(dir.path()), c.names);
        EXPECT_EQ(test::read_file(dir.file("T.TXT")), c.text);
        if (c.bak && c.why == FIO_REPLACED) {
            EXPECT_EQ(test::read_file(bak), "old");
        }
    }
}

}  // namespace
}  // namespace sver

// File services: what opens for reading, exclusive creation, link targets.
#include "base/fio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "damage_util.h"
#include "test_util.h"

namespace sver {
namespace {

using test::TempDir;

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
            EXPECT_FALSE(::fcntl(r.fd, F_GETFL) & O_NONBLOCK);
            EXPECT_TRUE(S_ISREG(r.st.st_mode));
            ::close(r.fd);
        }
    }
    // A FIFO without a writer is refused at once.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ::alarm(30);
    EXPECT_EQ(fio_fopen_read(dir.file("fifo").c_str()), nullptr);
    ::alarm(0);
    EXPECT_TRUE(fio_exists(dir.file("dangling").c_str()));
    EXPECT_FALSE(fio_exists(dir.file("missing").c_str()));
}

TEST(FioTest, CreationIsExclusiveAndNeverThroughALink) {
    TempDir dir;
    test::write_file(dir.file("victim"), "precious");
    std::filesystem::create_symlink(dir.file("victim"), dir.file("planted"));
    std::filesystem::create_symlink(dir.file("none"), dir.file("dangling"));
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
    std::filesystem::create_symlink("loop", dir.file("loop"));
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

}  // namespace
}  // namespace sver

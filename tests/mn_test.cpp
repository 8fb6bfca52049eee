// Program entry: the resource directory.
#include "start/mn.h"

#include <gtest/gtest.h>

namespace sver {
namespace {

TEST(MnResdirTest, DirectoryOfTheProgramPath) {
    struct Case {
        const char* path;
        const char* want;
    } cases[] = {
        {"C:\\DIR\\PROG.EXE", "C:\\DIR\\"},
        {"C:\\PROG.EXE", "C:\\"},
        {"", ""},
        {"/usr/lib/sver/sver", "/usr/lib/sver/"},
        {"/sver", "/"},
        {"/opt/a:b/sver", "/opt/a:b/"},  // a colon inside a directory name
        {"/opt/x/s:ver", "/opt/x/"},     // and inside the program's own name
        {"sver", "sver"},                // no directory given: the path stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(mn_resdir(c.path), c.want);
    }
}

TEST(MnResdirDeathTest, DrivePathWithoutDirectoryIsFatal) {
    EXPECT_EXIT(mn_resdir("C:PROG.EXE"), testing::ExitedWithCode(1), "mn1");
}

TEST(MnResdirTest, OwnPathIsAbsolute) {
    std::string p = mn_program_path("ignored");
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p[0], '/');
    EXPECT_EQ(mn_resdir(p).back(), '/');
}

}  // namespace
}  // namespace sver

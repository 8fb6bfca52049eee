// SPDX-License-Identifier: MIT
// Installation: `cmake --install` into a fresh prefix gives the program
// beside its dictionaries and their licence texts, a link in bin/ and the
// manual page, and the installed program works from another directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_util.h"

namespace sver {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

int install_run(const std::string& cmd) {
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(InstallTest, InstalledProgramRunsFromAnotherDirectory) {
    TempDir prefix, elsewhere;
    ASSERT_EQ(install_run("cmake --install '" SVER_BINARY_DIR "' --prefix '" + prefix.path() +
                          "' >'" + prefix.file("install.log") + "' 2>&1"),
              0)
        << read_file(prefix.file("install.log"));
    namespace fs = std::filesystem;
    for (const char* f :
         {"lib/sver/sver", "lib/sver/sver5.dic", "lib/sver/sver5.eee", "lib/sver/main3.dic",
          "lib/sver/main3.tbl", "lib/sver/pers.dic", "lib/sver/sver5.frq", "lib/sver/sver5.wsi",
          "lib/sver/LICENSE.ru_RU", "lib/sver/LICENSE.wordfreq", "lib/sver/LICENSE.CC-BY-SA-4.0",
          "share/man/man1/sver.1",
          // The library and its faces (tools/lib/test_installed.sh tests
          // them as installed).
          "include/sver.h", "lib/libsver.so.0", "lib/pkgconfig/sver.pc",
          "lib/cmake/sver/sverConfig.cmake", "lib/python3/dist-packages/sver.py",
          "lib/python3/dist-packages/sver_corpus.py"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(fs::is_regular_file(prefix.file(f)));
    }
    const fs::path link = prefix.file("bin/sver");
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/sver/sver"));
    EXPECT_NE(read_file(prefix.file("share/man/man1/sver.1")).find(".SH EXIT STATUS"),
              std::string::npos);

    write_file(elsewhere.file("t.txt"), "Привет, превет.\n");
    const std::string run = "cd '" + elsewhere.path() + "' && '" + link.string() + "' ";
    const std::string out = elsewhere.file("out");
    ASSERT_EQ(install_run(run + "-l t.txt >'" + out + "' 2>&1"), 0) << read_file(out);
    EXPECT_EQ(read_file(out), "превет\n");
    ASSERT_EQ(install_run(run + "-w привет >'" + out + "' 2>&1"), 0) << read_file(out);
    EXPECT_EQ(read_file(out), "привет: верно\n");
    // Nothing was written beside the installed program or where it ran.
    EXPECT_FALSE(fs::exists(elsewhere.file("pers.dic")));
}

}  // namespace
}  // namespace sver

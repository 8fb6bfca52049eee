// SPDX-License-Identifier: MIT
// The start script: without a file it checks a fresh copy of the bundled
// sample at every start, so a second start shows the errors again. The
// script runs from a copy of the checkout whose build tree holds a stand-in
// program that changes the file it is given, as a check with corrections
// would.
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

TEST(StartScriptTest, EveryStartWithoutAFileChecksAFreshSample) {
    namespace fs = std::filesystem;
    TempDir tree;
    fs::copy_file(SVER_SOURCE_DIR "/start.sh", tree.file("start.sh"));
    fs::create_directories(tree.file("data"));
    fs::create_directories(tree.file("build"));
    write_file(tree.file("data/sample.txt"), "превет\n");
    write_file(tree.file("build/build.ninja"), "");
    // The stand-in notes what it was given and corrects the file.
    write_file(tree.file("build/sver"),
               "#!/bin/sh\nprintf '%s\\n' \"$*\" >>../args\n"
               "head -n 1 \"$1\" >>../seen\nprintf 'привет\\n' >\"$1\"\n");
    fs::permissions(tree.file("build/sver"), fs::perms::owner_all);
    write_file(tree.file("build/.start-built"), "");
    const std::string run = "cd '" + tree.path() + "' && bash ./start.sh >start.log 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << read_file(tree.file("start.log"));
    ASSERT_EQ(std::system(run.c_str()), 0) << read_file(tree.file("start.log"));
    EXPECT_EQ(read_file(tree.file("build/args")), "sample.txt\nsample.txt\n");
    EXPECT_EQ(read_file(tree.file("build/seen")), "превет\nпревет\n");
    EXPECT_EQ(read_file(tree.file("data/sample.txt")), "превет\n");
}

}  // namespace
}  // namespace sver

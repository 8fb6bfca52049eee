// SPDX-License-Identifier: MIT
// Releases: the newest entry of CHANGELOG.md is the version the program
// shows (project(sver VERSION ...) in CMakeLists.txt), so that a new version
// never ships without its changes written down. The Debian packages carry
// the same version (cmake/Package.cmake refuses to configure otherwise, and
// tools/deb/check.sh compares the built package).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace sver {
namespace {

TEST(ReleaseTest, NewestChangelogEntryIsTheProgramsVersion) {
    std::ifstream in(SVER_SOURCE_DIR "/CHANGELOG.md");
    ASSERT_TRUE(in) << "CHANGELOG.md is missing";
    std::string line;
    while (std::getline(in, line) && line.rfind("## ", 0) != 0) {
    }
    // "## 1.0 (2026-12-21)"
    ASSERT_EQ(line.rfind("## ", 0), 0u) << "no entry in CHANGELOG.md";
    EXPECT_EQ(line.substr(3, line.find(' ', 3) - 3), SVER_VERSION) << line;
    EXPECT_NE(line.find(" ("), std::string::npos) << "an entry without its date: " << line;
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// Every source file of the tree says its licence in its first lines (after
// a "#!" line, for a script), as `SPDX-License-Identifier: MIT`; the
// licence text is LICENSE at the top of the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sver {
namespace {

namespace fs = std::filesystem;

bool licence_source(const fs::path& p) {
    const std::string ext = p.extension().string();
    const std::string name = p.filename().string();
    return ext == ".cpp" || ext == ".h" || ext == ".sh" || ext == ".py" || ext == ".el" ||
           ext == ".cmake" || name == "CMakeLists.txt";
}

TEST(LicenceTest, EverySourceFileHasItsSpdxLine) {
    const fs::path root = SVER_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "LICENSE"));
    std::vector<fs::path> files = {root / "CMakeLists.txt", root / "start.sh", root / "test.sh",
                                   root / ".ci" / "run"};
    for (const char* dir : {"base", "cmake", "dict", "markup", "proof", "scan", "start", "suggest",
                            "textfile", "ui", "tests", "tools", "lib", "enchant", "python"})
        for (const auto& e : fs::recursive_directory_iterator(root / dir))
            if (e.is_regular_file() && licence_source(e.path())) files.push_back(e.path());
    ASSERT_GT(files.size(), 100u);
    for (const fs::path& f : files) {
        std::ifstream in(f);
        std::string first, second;
        std::getline(in, first);
        std::getline(in, second);
        const std::string& line = first.rfind("#!", 0) == 0 ? second : first;
        EXPECT_NE(line.find("SPDX-License-Identifier: MIT"), std::string::npos)
            << fs::relative(f, root).string();
    }
}

}  // namespace
}  // namespace sver

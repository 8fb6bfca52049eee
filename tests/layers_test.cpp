// SPDX-License-Identifier: MIT
// The layers hold: no source file includes a header of a layer above its
// own. The libraries of CMakeLists.txt link in the same order, so a call
// upward fails to link; this catches an include upward even when it calls
// nothing (an inline function, a constant, a type).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace sver {
namespace {

namespace fs = std::filesystem;

// The layer of a source file, by its path in the tree; the most specific
// prefix wins.
const std::vector<std::pair<std::string, std::string>> LAYER_OF = {
    {"base/", "base"},
    {"textfile/", "textfile"},
    {"dict/sch_data.", "tables"},
    {"dict/", "dict"},
    {"scan/sch_s_pers.", "pers"},
    {"scan/sch_s_pers_internal.h", "pers"},
    {"scan/", "scan"},
    {"suggest/sg_list.", "proof"},
    {"suggest/", "suggest"},
    {"proof/ck.", "check"},
    {"proof/ck_text.", "check"},
    {"proof/ck_cache.", "check"},
    {"proof/", "proof"},
    {"ui/", "ui"},
    {"markup/", "markup"},
    {"start/", "start"},
    {"lib/", "lib"},
    {"enchant/", "enchant"},
    {"report/", "report"},
    {"lsp/", "lsp"},
    {"context/", "context"},
};

// What each layer may include besides itself: every layer below it.
const std::map<std::string, std::set<std::string>> MAY_INCLUDE = {
    {"base", {}},
    {"textfile", {"base"}},
    {"tables", {"base"}},
    {"pers", {"tables", "base"}},
    {"dict", {"pers", "tables", "base"}},
    {"scan", {"dict", "pers", "tables", "base"}},
    {"suggest", {"scan", "dict", "pers", "tables", "base"}},
    {"check", {"suggest", "scan", "dict", "pers", "tables", "textfile", "base"}},
    {"context", {"check", "suggest", "scan", "dict", "pers", "tables", "textfile", "base"}},
    {"ui", {"base"}},
    {"proof",
     {"context", "check", "suggest", "scan", "dict", "pers", "tables", "textfile", "ui", "base"}},
    {"markup", {}},
    // The library stands on the checking core alone; the Enchant provider
    // on the library's C interface alone.
    {"lib", {"check", "suggest", "scan", "dict", "pers", "tables", "textfile", "base"}},
    {"enchant", {"lib"}},
    {"report",
     {"context", "check", "suggest", "scan", "dict", "pers", "tables", "textfile", "base",
      "markup"}},
    {"lsp",
     {"report", "context", "check", "suggest", "scan", "dict", "pers", "tables", "textfile", "base",
      "markup"}},
    {"start",
     {"report", "lsp", "proof", "context", "check", "suggest", "scan", "dict", "pers", "tables",
      "textfile", "ui", "base", "markup"}},
};

std::string layers_layer(const std::string& path) {
    std::string best, layer;
    for (const auto& [prefix, name] : LAYER_OF)
        if (path.rfind(prefix, 0) == 0 && prefix.size() > best.size()) {
            best = prefix;
            layer = name;
        }
    return layer;
}

TEST(LayersTest, EveryLayerIsKnown) {
    for (const auto& [prefix, name] : LAYER_OF) {
        SCOPED_TRACE(prefix);
        EXPECT_TRUE(MAY_INCLUDE.count(name));
    }
    EXPECT_EQ(layers_layer("dict/sch_data.h"), "tables");
    EXPECT_EQ(layers_layer("dict/sch_w.cpp"), "dict");
    EXPECT_EQ(layers_layer("tools/sver_build.cpp"), "");
}

TEST(LayersTest, NoIncludeReachesUpward) {
    const fs::path root = SVER_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+/[a-z_0-9]+\.h)")re");
    int files = 0;
    for (const auto& [prefix, unused] : LAYER_OF) {
        const fs::path dir = root / prefix.substr(0, prefix.find('/'));
        if (prefix.back() != '/') continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            const std::string from = layers_layer(rel);
            ++files;
            std::ifstream in(entry.path());
            std::string line;
            for (int no = 1; std::getline(in, line); ++no) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string to = layers_layer(m[1]);
                if (to.empty() || to == from) continue;
                EXPECT_TRUE(MAY_INCLUDE.at(from).count(to))
                    << rel << ":" << no << " (" << from << ") includes " << m[1] << " (" << to
                    << ")";
            }
        }
    }
    EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace sver

// SPDX-License-Identifier: MIT
// Writes and checks the large dictionary.
//   sver_cenw write STEMS.txt OUTDIR   word list -> OUTDIR/main3.dic, main3.tbl
//   sver_cenw check DIR                verifies DIR/main3.dic and DIR/main3.tbl
// The word list has one stem a line: the stem in UTF-8, then its class codes.
// Both commands print the layout's figures.
#include <cstdio>
#include <string>

#include "tools/lib/cen_writer.h"

using namespace sver;

namespace {

void cenw_print(const CenStats& st) {
    std::printf(
        "%d stems in %d of 188 clusters (%ld bytes), key block %d of 1600 bytes, "
        "longest stem %d of 99, longest class list %d of 59\n",
        st.words, st.clusters, st.dic_bytes, st.key_bytes, st.longest_word, st.longest_classes);
}

}  // namespace

int main(int argc, char** argv) {
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "write" && argc == 4) {
        std::vector<SchEntry> stems;
        if (auto f = sch_read_list(argv[2], stems); !f.empty()) {
            std::fprintf(stderr, "sver_cenw: %s\n", f.c_str());
            return 1;
        }
        std::string dir = std::string(argv[3]) + "/";
        CenStats st;
        if (auto f = cen_write(dir + "main3.dic", dir + "main3.tbl", std::move(stems),
                               "sver large dictionary", &st);
            !f.empty()) {
            std::fprintf(stderr, "sver_cenw: %s\n", f.c_str());
            return 1;
        }
        if (auto f = cen_check(dir + "main3.dic", dir + "main3.tbl", &st); !f.empty()) {
            std::fprintf(stderr, "sver_cenw: %s\n", f.c_str());
            return 1;
        }
        cenw_print(st);
        return 0;
    }
    if (cmd == "check" && argc == 3) {
        std::string dir = std::string(argv[2]) + "/";
        CenStats st;
        if (auto f = cen_check(dir + "main3.dic", dir + "main3.tbl", &st); !f.empty()) {
            std::fprintf(stderr, "sver_cenw: %s\n", f.c_str());
            return 1;
        }
        std::printf("main3.dic and main3.tbl are sound: ");
        cenw_print(st);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: sver_cenw write STEMS.txt OUTDIR\n"
                 "       sver_cenw check DIR\n");
    return 2;
}

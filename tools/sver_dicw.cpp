// SPDX-License-Identifier: MIT
// Writes and checks the stem and ending files.
//   sver_dicw write STEMS.txt ENDINGS.txt OUTDIR   word lists -> OUTDIR/sver5.dic, sver5.eee
//   sver_dicw check DIR                            verifies DIR/sver5.dic and DIR/sver5.eee
// A word list has one entry a line: the word in UTF-8 (an ending as written,
// "" for the empty one), then its class codes.
#include <cstdio>
#include <string>

#include "tools/lib/sch_writer.h"

using namespace sver;

int main(int argc, char** argv) {
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "write" && argc == 5) {
        std::vector<SchEntry> stems, ends;
        for (auto [file, list] : {std::pair{argv[2], &stems}, std::pair{argv[3], &ends}}) {
            if (auto f = sch_read_list(file, *list); !f.empty()) {
                std::fprintf(stderr, "sver_dicw: %s\n", f.c_str());
                return 1;
            }
        }
        std::string dir = std::string(argv[4]) + "/";
        std::vector<std::string> header = {"sver stem dictionary"};
        if (auto f = sch_write_table(dir + "sver5.dic", SchTable::stems, stems, header);
            !f.empty()) {
            std::fprintf(stderr, "sver_dicw: stems: %s\n", f.c_str());
            return 1;
        }
        header = {"sver ending dictionary"};
        if (auto f = sch_write_table(dir + "sver5.eee", SchTable::endings, ends, header);
            !f.empty()) {
            std::fprintf(stderr, "sver_dicw: endings: %s\n", f.c_str());
            return 1;
        }
        if (auto f = sch_check_pair(dir + "sver5.dic", dir + "sver5.eee"); !f.empty()) {
            std::fprintf(stderr, "sver_dicw: %s\n", f.c_str());
            return 1;
        }
        return 0;
    }
    if (cmd == "check" && argc == 3) {
        std::string dir = std::string(argv[2]) + "/";
        if (auto f = sch_check_pair(dir + "sver5.dic", dir + "sver5.eee"); !f.empty()) {
            std::fprintf(stderr, "sver_dicw: %s\n", f.c_str());
            return 1;
        }
        std::printf("sver5.dic and sver5.eee are sound\n");
        return 0;
    }
    std::fprintf(stderr,
                 "usage: sver_dicw write STEMS.txt ENDINGS.txt OUTDIR\n"
                 "       sver_dicw check DIR\n");
    return 2;
}

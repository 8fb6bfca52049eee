// SPDX-License-Identifier: MIT
// Writes the wider search's index of the dictionaries in DIR to OUT, so that
// the program's first wider search reads it instead of building it.
//   sver_wsi DIR OUT
// DIR holds the data the program loads (sver5.dic, sver5.eee, main3.dic,
// main3.tbl, sver5.frq); the build puts OUT beside them as sver5.wsi.
#include <cstdio>
#include <string>

#include "base/res.h"
#include "dict/sch_w.h"
#include "suggest/ws.h"

using namespace sver;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sver_wsi DIR OUT\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    if (dir.size() >= sizeof RESDIR) {
        std::fprintf(stderr, "sver_wsi: %s: name too long\n", argv[1]);
        return 2;
    }
    std::snprintf(RESDIR, sizeof RESDIR, "%s", dir.c_str());
    if (INIT_SCH() != 0) {
        std::fprintf(stderr, "sver_wsi: the dictionaries in %s do not load\n", argv[1]);
        return 1;
    }
    const bool ok = ws_write_index(argv[2]);
    CLOSE_SCH();
    return ok ? 0 : 1;
}

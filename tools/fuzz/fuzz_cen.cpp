// SPDX-License-Identifier: MIT
// Fuzz target of the large-dictionary reader: the key table, the cluster
// cache and walk, the word test, and the checker of the writer beside them.
// One input is a pair of files and some words to look up:
//   bytes 0-1  length T of the key table (little-endian, cut to what is there)
//   byte 2     length N of the word list (cut likewise)
//   T bytes    "main3.tbl"
//   N bytes    words, separated by '\n'
//   the rest   "main3.dic"
// A damaged key table may end in a fatal report (which returns here); a
// pair that opens never does, whatever is looked up or walked, and nothing
// may touch memory outside the reader's buffers. A pair that the checker
// calls sound must open and give back every stem it holds.
// The target works in a temporary directory of its own (so that the names of
// the files stay short and allocate nothing): give libFuzzer absolute paths.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/le.h"
#include "base/res.h"
#include "dict/cen.h"
#include "dict/cen_internal.h"
#include "dict/cen_schw.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "dict/sch_w_internal.h"
#include "tools/fuzz/fuzz_support.h"
#include "tools/lib/cen_writer.h"

using namespace sver;

namespace {

// A small ending table (texts reversed): "", а, ми, ами, ый.
unsigned char fz_e0[] = {0, 255};
unsigned char fz_e1[] = {0xA0, 0, 5, 255};
unsigned char fz_e2[] = {0xA8, 0xAC, 0, 7, 255};
unsigned char fz_e3[] = {0xA8, 0xAC, 0xA0, 0, 6, 255};
unsigned char fz_e4[] = {0xA9, 0xEB, 0, 3, 8, 255};
int16_t fz_links[] = {SCH_NO_LINK, 0, 0, 2, 0};

// What the inputs came to, printed at the end of a run.
long fz_inputs = 0, fz_opened = 0, fz_sound = 0;
// The input in hand has opened: no fatal report may follow.
bool fz_open = false;

void fz_visit(const unsigned char*, int, const unsigned char*, void*) {}

void fz_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/sver-fuzz-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
    static std::string made = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
        std::fprintf(stderr, "cen fuzz: %ld inputs, %ld opened, %ld sound, %ld fatal reports\n",
                     fz_inputs, fz_opened, fz_sound, fuzz_fatal_reports);
    });
    RESDIR[0] = 0;  // the files in the current directory: names stay short
    unsigned char* texts[] = {fz_e0, fz_e1, fz_e2, fz_e3, fz_e4};
    unsigned char lens[] = {0, 1, 2, 3, 2};
    for (int e = 0; e < 5; ++e) {
        pend[e] = texts[e];
        Lend[e] = lens[e];
    }
    preend = fz_links;
    Nend = 5;
}

void fz_save(const char* name, const uint8_t* p, std::size_t n) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (n) std::fwrite(p, 1, n, f);
    std::fclose(f);
}

// One word through both lookups; no allocation, since a fatal report jumps
// out of here.
void fz_word(const unsigned char* w, int len) {
    unsigned char ustm[CEN_CLASS_BUF];
    CEN_GIVE_WORD(w, ustm);
    if (len < 2 || len > SCH_MAX_WORD) return;
    unsigned char rev[SCH_MAX_WORD + 1];
    for (int k = 0; k < len; ++k) rev[k] = w[len - 1 - k];
    rev[len] = 0;
    sch_w_set_lword(len);
    int ok;
    int iend = SEARCH_SUBSTR(rev, pend.data(), Lend.data(), preend, Nend, ok);
    WORD_CEN(w, iend, len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fz_setup();
    if (size < 3) return 0;
    std::size_t t = std::min<std::size_t>(le_u16(data), size - 3);
    std::size_t n = std::min<std::size_t>(data[2], size - 3 - t);
    const uint8_t* tbl = data + 3;
    const uint8_t* words = tbl + t;
    const uint8_t* dic = words + n;
    fz_save("main3.tbl", tbl, t);
    fz_save("main3.dic", dic, size - 3 - t - n);

    std::vector<SchEntry> stems;
    const bool sound = cen_check("main3.dic", "main3.tbl", nullptr, &stems).empty();
    ++fz_inputs;
    fz_sound += sound;
    const long reports = fuzz_fatal_reports;
    fz_open = false;
    if (setjmp(fuzz_jump) == 0) {
        if (!cen_init()) {
            if (sound) __builtin_trap();
            cen_release();
            return 0;
        }
        fz_open = true;
        ++fz_opened;
        unsigned char w[CEN_WORD_BUF + 1];
        for (std::size_t i = 0; i < n;) {
            int len = 0;
            for (; i < n && words[i] != '\n'; ++i)
                if (len < CEN_WORD_BUF && words[i] != 0) w[len++] = words[i];
            ++i;
            w[len] = 0;
            fz_word(w, len);
        }
        for (int k = 0; k < cen_nclust(); ++k) {
            int len = 0;
            for (const unsigned char* p = cen_clust_key(k); *p && len < CEN_WORD_BUF; ++p)
                w[len++] = cen_from_stored(*p);
            w[len] = 0;
            fz_word(w, len);
        }
        for (const auto& s : stems) {
            unsigned char ustm[CEN_CLASS_BUF];
            if (CEN_GIVE_WORD(reinterpret_cast<const unsigned char*>(s.text.c_str()), ustm) != 1)
                __builtin_trap();
            // A stem may have no classes at all: nothing to compare then.
            if (!std::equal(s.classes.begin(), s.classes.end(), ustm) ||
                ustm[s.classes.size()] != 255)
                __builtin_trap();
        }
        cen_each_stem(fz_visit, nullptr);
    }
    if ((sound || fz_open) && fuzz_fatal_reports != reports) __builtin_trap();
    cen_release();
    return 0;
}

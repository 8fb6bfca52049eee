// SPDX-License-Identifier: MIT
// Fuzz target of the personal-dictionary reader and writer. One input is
// the bytes of a "pers.dic". Whatever they are, the table read must hold its
// sentinels, be strictly ascending, hold only words of at most 198
// characters with no line end in them, and find every word it holds. The
// table written back must read back the same, unless it holds a byte that
// could make the written file look like UTF-8 (D0h-D3h, the lead bytes of
// Cyrillic in UTF-8); the file written must be CP866 lines ended by CR LF.
// The target works in a temporary directory of its own: give libFuzzer
// absolute paths.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dict/sch_w.h"
#include "scan/sch_s.h"
#include "scan/sch_s_pers_internal.h"
#include "tools/fuzz/fuzz_support.h"

using namespace sver;

namespace {

long fz_inputs = 0, fz_words = 0, fz_round_trips = 0;

void fz_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/sver-fuzz-pers-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
    static std::string made = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
        // On stdout: the reader's own lines on stderr are closed off by
        // -close_fd_mask=2, which keeps libFuzzer's and the sanitizers'.
        std::printf("pers fuzz: %ld inputs, %ld words, %ld round trips, %ld fatal reports\n",
                    fz_inputs, fz_words, fz_round_trips, fuzz_fatal_reports);
    });
    sch_s_pers_seen().sch_pdic_fixed = "no-such-dir/pers.dic";
}

void fz_save(const char* name, const uint8_t* p, std::size_t n) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (n) std::fwrite(p, 1, n, f);
    std::fclose(f);
}

std::string fz_read(const char* name) {
    std::string s;
    if (std::FILE* f = std::fopen(name, "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// The words of the table, checked against its invariants.
std::vector<std::string> fz_table() {
    if (Nprs < 2 || Nprs > SCH_S_PERS_CAP) __builtin_trap();
    if (std::strcmp(Cp866View::chars_of(pptr[0]), "\x05\x10\x11") != 0 ||
        std::strcmp(Cp866View::chars_of(pptr[Nprs - 1]), "\xFE\xFD\xFC") != 0)
        __builtin_trap();
    std::vector<std::string> words;
    for (int i = 1; i < Nprs; ++i) {
        if (MYSTRCMP(pptr[i - 1], pptr[i]) >= 0) __builtin_trap();
        if (i == Nprs - 1) break;
        std::string w = Cp866View(pptr[i]).str();
        if (w.empty() || w.size() > SCH_S_PERS_LINE || w.find_first_of("\r\n") != std::string::npos)
            __builtin_trap();
        if (PERSON_FIND(pptr[i]) != 1) __builtin_trap();
        words.push_back(w);
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fz_setup();
    ++fz_inputs;
    fz_save("pers.dic", data, size);
    if (setjmp(fuzz_jump) == 0) {
        Nprs = PERSON_IN("pers.dic", pptr.data(), prsadd.data());
        if (Nprs < 2) {
            sch_s_release();
            return 0;
        }
        std::vector<std::string> words = fz_table();
        fz_words += static_cast<long>(words.size());
        std::remove("out.dic");
        if (PERSON_OUT("out.dic", pptr.data(), prsadd.data(), Nprs) != 1) __builtin_trap();
        std::string out = fz_read("out.dic"), want;
        for (const auto& w : words) want += w + "\r\n";
        if (out != want) __builtin_trap();
        bool plain = out.find_first_of("\xD0\xD1\xD2\xD3") == std::string::npos;
        Nprs = PERSON_IN("out.dic", pptr.data(), prsadd.data());
        if (plain) {
            if (fz_table() != words) __builtin_trap();
            ++fz_round_trips;
        }
    }
    sch_s_release();
    return 0;
}

// SPDX-License-Identifier: MIT
// Fuzz target of the word-frequency table's loader and lookups. One input
// is the bytes of a "sver5.frq". Whatever they are, loading must either
// refuse them (and then hold nothing) or take a table in which every form
// the writer's decoder reads back is found with its value, and in which
// the words around each form (one character shorter or longer) are looked
// up without reading outside the image. The header's size field is set to
// the input's size, so that most inputs get past it to the index and the
// blocks. The target works in a temporary directory of its own: give
// libFuzzer absolute paths.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/le.h"
#include "base/res.h"
#include "dict/frq.h"
#include "tools/lib/frq_writer.h"

using namespace sver;

namespace {

long fz_inputs = 0, fz_loaded = 0, fz_forms = 0;

void fz_setup() {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/sver-fuzz-frq-XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) std::abort();
    static std::string made = tmpl;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
        // On stdout: the loader's lines on stderr are closed off by
        // -close_fd_mask=2.
        std::printf("frq fuzz: %ld inputs, %ld loaded, %ld forms\n", fz_inputs, fz_loaded,
                    fz_forms);
    });
    RESDIR[0] = 0;
}

int fz_zipf(const std::string& w) {
    return frq_zipf(reinterpret_cast<const unsigned char*>(w.c_str()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fz_setup();
    ++fz_inputs;
    std::string image(reinterpret_cast<const char*>(data), size);
    if (size >= static_cast<std::size_t>(FRQ_HEADER))
        le_store32(reinterpret_cast<unsigned char*>(image.data()) + 16,
                   static_cast<uint32_t>(size));
    std::FILE* f = std::fopen("sver5.frq", "wb");
    if (!f) std::abort();
    if (size) std::fwrite(image.data(), 1, size, f);
    std::fclose(f);
    if (frq_load() != 1) {
        if (frq_count() != 0 || fz_zipf("\xA4\xAE\xAC") != 0) __builtin_trap();
        return 0;
    }
    ++fz_loaded;
    std::vector<FrqForm> forms;
    if (!frq_decode(image, forms).empty() || static_cast<long>(forms.size()) != frq_count())
        __builtin_trap();
    for (const auto& fm : forms) {
        if (fz_zipf(fm.form) != fm.zipf) __builtin_trap();
        int z = fz_zipf(fm.form.substr(0, fm.form.size() - 1)) + fz_zipf(fm.form + "\xA0");
        if (z < 0 || z > 2 * FRQ_MAX_ZIPF) __builtin_trap();
    }
    fz_forms += static_cast<long>(forms.size());
    frq_release();
    return 0;
}

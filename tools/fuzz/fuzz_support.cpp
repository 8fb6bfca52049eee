// SPDX-License-Identifier: MIT
// The message form and the budget of the fuzz programs. The fatal reports
// jump back to the harness, so that one damaged input is one finding of the
// expected kind and the run goes on with the next; other messages are
// dropped.
#include "tools/fuzz/fuzz_support.h"

#include "base/misc.h"

namespace sver {

std::jmp_buf fuzz_jump;
long fuzz_fatal_reports = 0;

namespace {

void fuzz_quiet(const char*) {}
int fuzz_no(const char*) {
    return 0;
}
void fuzz_silent() {}
void fuzz_no_pause(int) {}
void fuzz_fatal(const char*) {
    ++fuzz_fatal_reports;
    std::longjmp(fuzz_jump, 1);
}
void fuzz_fatal1() {
    ++fuzz_fatal_reports;
    std::longjmp(fuzz_jump, 1);
}

constexpr MiscScreen FUZZ_FORM = {fuzz_quiet,  fuzz_quiet,    fuzz_quiet, fuzz_no,    fuzz_silent,
                                  fuzz_silent, fuzz_no_pause, fuzz_fatal, fuzz_fatal1};

const bool fuzz_installed = [] {
    misc_set_screen(&FUZZ_FORM);
    return true;
}();

}  // namespace

}  // namespace sver

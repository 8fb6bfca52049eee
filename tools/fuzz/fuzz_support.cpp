// The message module and the resource directory of the fuzz programs. The
// fatal reports jump back to the harness, so that one damaged input is one
// finding of the expected kind and the run goes on with the next.
#include "tools/fuzz/fuzz_support.h"

#include <cstdlib>

#include "start/mn.h"
#include "ui/misc.h"

namespace sver {

std::jmp_buf fuzz_jump;
long fuzz_fatal_reports = 0;
char RESDIR[MN_RESDIR_SIZE] = {};

void* misc_alloc(std::size_t size) {
    return std::calloc(size == 0 ? 1 : size, 1);
}
void misc_free(void* p, std::size_t) {
    std::free(p);
}
long misc_coreleft() {
    return MISC_HEAP_BUDGET;
}
void misc_set_budget(long) {}
void misc_fail_alloc_after(int) {}
void mess_err(const char*) {}

void post_mortem(const char*) {
    ++fuzz_fatal_reports;
    std::longjmp(fuzz_jump, 1);
}

void post_mortem1() {
    ++fuzz_fatal_reports;
    std::longjmp(fuzz_jump, 1);
}

}  // namespace sver

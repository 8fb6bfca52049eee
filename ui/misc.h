// Messages, tones and fatal reports shared by every module, and the
// program's heap budget: every block the program keeps (dictionary tables,
// personal-dictionary blocks, suggestion lists) is taken through misc_alloc.
#pragma once

#include <cstddef>

namespace sver {

// The heap budget: what misc_alloc may hand out in all. Free memory
// (`coreleft`) is measured against it, so out-of-memory paths can be reached
// by lowering it.
inline constexpr long MISC_HEAP_BUDGET = 640L * 1024;

// A zeroed block of `size` bytes, or nullptr when the budget (or the system)
// cannot give it.
void* misc_alloc(std::size_t size);
// Gives a block back to the budget.
void misc_free(void* p, std::size_t size);
// Bytes still available under the budget.
long misc_coreleft();

// Test seams: set the budget, and make the n-th next allocation (counting
// from 1) and every later one fail; 0 turns the failure off.
void misc_set_budget(long bytes);
void misc_fail_alloc_after(int n);

// Messages that wait for a key: mess_err sounds the error tone first.
// Until the screen exists they are written to stderr and do not wait.
void mess_err(const char* prompt);

// Fatal reports: never return; the program ends with exit status 1.
// post_mortem names the failed check by its CP866 tag; post_mortem1 is the
// lack-of-memory report.
[[noreturn]] void post_mortem(const char* tag);
[[noreturn]] void post_mortem1();

}  // namespace sver

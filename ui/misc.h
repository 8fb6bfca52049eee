// Messages, confirmations, tones and fatal reports shared by every module,
// in their screen form, and the program's heap budget: every block the
// program keeps (dictionary tables, personal-dictionary blocks, suggestion
// lists) is taken through misc_alloc.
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

// The help lines of the messages and of yes_no.
extern const unsigned char* const typeany;
extern const unsigned char* const yn;

// Messages on row 14 of the prompt box that wait for one key, with typeany
// on the help line; an empty text leaves the prompt box as it was. mess sets
// COLOR_HEAD first and leaves COLOR_TEXT; mess_err sounds the error tone
// and keeps the caller's colour; mess_attention sounds the attention tone
// and leaves COLOR_TEXT. The tones discard keys typed ahead, so only mess
// is dismissed by one. Until the screen exists they are written to stderr
// and do not wait.
void mess(const char* prompt);
void mess_err(const char* prompt);
void mess_attention(const char* prompt);

// Asks on row 14 (an empty prompt leaves the box as it was) with yn on the
// help line, in the Russian layout, and echoes the answer after the prompt:
// 1 for Д or д ("Да"), 0 for Н or н ("Нет") and for Esc (no echo); every
// other key is ignored. Leaves COLOR_HEAD current and the Russian layout.
// Until the screen exists: 0.
int yes_no(const char* prompt);

// The error tone (1100 Hz blip, 700 Hz for 200 ms) and the attention tone
// (2400 Hz for 600 ms, 4000 Hz for 450 ms, 200 ms of silence); each first
// discards the keys typed ahead.
void sound_err();
void sound_att();
// Pauses `sec` seconds.
void mysleep(int sec);

// Fatal reports: never return; the program ends with exit status 1 and the
// terminal restored. post_mortem names the failed check by its CP866 tag
// (row 14 under "ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ"); post_mortem1 is the
// lack-of-memory report. Neither allocates. Until the screen exists they
// are written to stderr.
[[noreturn]] void post_mortem(const char* tag);
[[noreturn]] void post_mortem1();

}  // namespace sver

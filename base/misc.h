// SPDX-License-Identifier: MIT
// Messages, confirmations, tones and fatal reports as every module calls
// them, and the program's heap budget: every block the program keeps
// (dictionary tables, personal-dictionary blocks, suggestion lists) is taken
// through misc_alloc. This layer knows no screen: until the screen layer
// installs its form (misc_set_screen), messages and fatal reports are
// written to stderr, tones and pauses do nothing.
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

// Messages on row 14 of the prompt box that wait for one key, with the
// "press any key" help line; an empty text leaves the prompt box as it was.
// mess sets COLOR_HEAD first and leaves COLOR_TEXT; mess_err sounds the
// error tone and keeps the caller's colour; mess_attention sounds the
// attention tone and leaves COLOR_TEXT. The tones discard keys typed ahead,
// so only mess is dismissed by one. Without a screen they are written to
// stderr and do not wait.
void mess(const char* prompt);
void mess_err(const char* prompt);
void mess_attention(const char* prompt);

// Asks on row 14 (an empty prompt leaves the box as it was) with the yes/no
// help line, in the Russian layout, and echoes the answer after the prompt:
// 1 for Д or д ("Да"), 0 for Н or н ("Нет") and for Esc (no echo); every
// other key is ignored. Leaves COLOR_HEAD current and the Russian layout.
// Without a screen: the prompt on stderr and 0.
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
// lack-of-memory report. Neither allocates. Without a screen they are
// written to stderr. Either way the files not yet put in place
// (base/pend.h) are removed first.
[[noreturn]] void post_mortem(const char* tag);
[[noreturn]] void post_mortem1();

// The stderr forms, for a screen form to fall back on while it is off.
void misc_stderr_line(const char* cp866_text);
[[noreturn]] void misc_stderr_post_mortem(const char* tag);
[[noreturn]] void misc_stderr_post_mortem1();

// The form the messages take on a screen. Each entry is required; the two
// fatal ones must not return.
struct MiscScreen {
    void (*mess)(const char* prompt);
    void (*mess_err)(const char* prompt);
    void (*mess_attention)(const char* prompt);
    int (*yes_no)(const char* prompt);
    void (*sound_err)();
    void (*sound_att)();
    void (*mysleep)(int sec);
    void (*post_mortem)(const char* tag);
    void (*post_mortem1)();
};

// Installs the screen form (the screen layer does at its start), or with
// nullptr goes back to the stderr form.
void misc_set_screen(const MiscScreen* screen);

// Diagnostic lines: what a loader or a save says about a file beside the
// message on the screen ("NAME: reason"), in the system's encoding (file
// names as the file system has them, the reasons in English). Formatted
// as printf does into a fixed buffer (MISC_DIAG_SIZE; longer lines are cut),
// so they allocate nothing; written to stderr with a line end, unless a
// sink is installed (the library records them instead).
inline constexpr std::size_t MISC_DIAG_SIZE = 1024;
[[gnu::format(printf, 1, 2)]] void misc_diag(const char* format, ...);
// Installs the sink of diagnostic lines (each without its line end), or
// with nullptr goes back to stderr.
void misc_set_diag(void (*sink)(const char* line));

}  // namespace sver

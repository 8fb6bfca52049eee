// SPDX-License-Identifier: MIT
// Messages, confirmations, tones and fatal reports, as one entry per kind
// that every layer calls, and the heap budget. The stderr form lives here;
// the screen form is the screen layer's, installed when the screen starts.
// The reports are prepared texts: they allocate nothing, since they may run
// when memory is gone.
#include "base/misc.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "base/cp866.h"
#include "base/pend.h"

namespace sver {

namespace {

// The one state of the module: the budget and the installed screen form.
struct MiscState {
    long budget = MISC_HEAP_BUDGET;
    long used = 0;
    int fail_countdown = 0;
    const MiscScreen* screen = nullptr;
    void (*diag)(const char* line) = nullptr;
};
MiscState M;

constexpr auto MISC_INTERNAL = cp866("ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ");
constexpr auto MISC_NO_MEMORY =
    cp866("СВОБОДНОЙ ОПЕРАТИВНОЙ ПАМЯТИ НЕДОСТАТОЧНО ДЛЯ РАБОТЫ ПРОГРАММЫ");

// Writes a CP866 text to stderr as UTF-8 without allocating.
void misc_put_cp866(const unsigned char* s) {
    for (; *s; ++s) {
        char buf[4];
        std::fwrite(buf, 1, cp866_put_utf8(*s < 0x80 ? *s : CP866_UNICODE[*s], buf), stderr);
    }
}

}  // namespace

void* misc_alloc(std::size_t size) {
    if (M.fail_countdown > 0 && --M.fail_countdown == 0) {
        M.fail_countdown = 1;  // stays failing
        return nullptr;
    }
    if (static_cast<long>(size) > M.budget - M.used) return nullptr;
    void* p = std::calloc(size == 0 ? 1 : size, 1);
    if (p) M.used += static_cast<long>(size);
    return p;
}

void misc_free(void* p, std::size_t size) {
    if (!p) return;
    std::free(p);
    M.used -= static_cast<long>(size);
}

long misc_coreleft() {
    return M.budget - M.used;
}

void misc_set_budget(long bytes) {
    M.budget = bytes;
}

void misc_fail_alloc_after(int n) {
    M.fail_countdown = n;
}

void misc_set_screen(const MiscScreen* screen) {
    M.screen = screen;
}

void misc_set_diag(void (*sink)(const char* line)) {
    M.diag = sink;
}

void misc_diag(const char* format, ...) {
    char line[MISC_DIAG_SIZE];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    if (M.diag) return M.diag(line);
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
}

void misc_stderr_line(const char* s) {
    misc_put_cp866(reinterpret_cast<const unsigned char*>(s));
    std::fputc('\n', stderr);
}

void misc_stderr_post_mortem(const char* tag) {
    misc_put_cp866(MISC_INTERNAL.data());
    std::fputc('\n', stderr);
    if (tag && *tag) misc_stderr_line(tag);
    pend_unlink_all();
    std::exit(1);
}

void misc_stderr_post_mortem1() {
    misc_put_cp866(MISC_NO_MEMORY.data());
    std::fputc('\n', stderr);
    pend_unlink_all();
    std::exit(1);
}

void mess(const char* prompt) {
    if (M.screen) return M.screen->mess(prompt);
    misc_stderr_line(prompt);
}

void mess_err(const char* prompt) {
    if (M.screen) return M.screen->mess_err(prompt);
    misc_stderr_line(prompt);
}

void mess_attention(const char* prompt) {
    if (M.screen) return M.screen->mess_attention(prompt);
    misc_stderr_line(prompt);
}

int yes_no(const char* prompt) {
    if (M.screen) return M.screen->yes_no(prompt);
    misc_stderr_line(prompt);
    return 0;
}

void sound_err() {
    if (M.screen) M.screen->sound_err();
}

void sound_att() {
    if (M.screen) M.screen->sound_att();
}

void mysleep(int sec) {
    if (M.screen) M.screen->mysleep(sec);
}

void post_mortem(const char* tag) {
    if (M.screen) M.screen->post_mortem(tag);
    misc_stderr_post_mortem(tag);
}

void post_mortem1() {
    if (M.screen) M.screen->post_mortem1();
    misc_stderr_post_mortem1();
}

}  // namespace sver

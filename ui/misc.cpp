// Fatal reports and the heap budget. The reports are prepared texts: they
// allocate nothing, since they may run when memory is gone.
#include "ui/misc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/cp866.h"

namespace sver {

namespace {
long misc_budget = MISC_HEAP_BUDGET;
long misc_used = 0;
int misc_fail_countdown = 0;

constexpr auto MISC_INTERNAL = cp866("ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ");
constexpr auto MISC_NO_MEMORY = cp866("СВОБОДНОЙ ОПЕРАТИВНОЙ ПАМЯТИ НЕДОСТАТОЧНО ДЛЯ РАБОТЫ ПРОГРАММЫ");

// Writes a CP866 text to stderr as UTF-8 without allocating.
void misc_put_cp866(const unsigned char* s) {
    for (; *s; ++s) {
        char32_t u = *s < 0x80 ? *s : CP866_UNICODE[*s];
        char buf[3];
        int n = 0;
        if (u < 0x80) {
            buf[n++] = static_cast<char>(u);
        } else if (u < 0x800) {
            buf[n++] = static_cast<char>(0xC0 | (u >> 6));
            buf[n++] = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            buf[n++] = static_cast<char>(0xE0 | (u >> 12));
            buf[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            buf[n++] = static_cast<char>(0x80 | (u & 0x3F));
        }
        std::fwrite(buf, 1, static_cast<std::size_t>(n), stderr);
    }
}
}  // namespace

void* misc_alloc(std::size_t size) {
    if (misc_fail_countdown > 0 && --misc_fail_countdown == 0) {
        misc_fail_countdown = 1;  // stays failing
        return nullptr;
    }
    if (static_cast<long>(size) > misc_budget - misc_used) return nullptr;
    void* p = std::calloc(size == 0 ? 1 : size, 1);
    if (p) misc_used += static_cast<long>(size);
    return p;
}

void misc_free(void* p, std::size_t size) {
    if (!p) return;
    std::free(p);
    misc_used -= static_cast<long>(size);
}

long misc_coreleft() { return misc_budget - misc_used; }

void misc_set_budget(long bytes) { misc_budget = bytes; }

void misc_fail_alloc_after(int n) { misc_fail_countdown = n; }

void mess_err(const char* prompt) {
    misc_put_cp866(reinterpret_cast<const unsigned char*>(prompt));
    std::fputc('\n', stderr);
}

void post_mortem(const char* tag) {
    misc_put_cp866(MISC_INTERNAL.data());
    std::fputc('\n', stderr);
    if (tag && *tag) {
        misc_put_cp866(reinterpret_cast<const unsigned char*>(tag));
        std::fputc('\n', stderr);
    }
    std::exit(1);
}

void post_mortem1() {
    misc_put_cp866(MISC_NO_MEMORY.data());
    std::fputc('\n', stderr);
    std::exit(1);
}

}  // namespace sver

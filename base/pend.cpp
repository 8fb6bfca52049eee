// SPDX-License-Identifier: MIT
// The record of pending files (see pend.h). A slot is a fixed buffer with a
// flag that is set last when a name is recorded and cleared first when it
// is dropped, so that a signal arriving in between sees either no name or a
// whole one.
#include "base/pend.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

namespace sver {

namespace {

struct PendSlot {
    std::array<char, PEND_NAME_SIZE> name{};
    volatile std::sig_atomic_t used = 0;
};

struct PendState {
    std::array<PendSlot, PEND_SLOTS> slots{};
};
PendState P;

}  // namespace

bool pend_add(const char* name) {
    const std::size_t n = std::strlen(name);
    if (n == 0 || n >= PEND_NAME_SIZE) return false;
    for (PendSlot& s : P.slots) {
        if (s.used) continue;
        std::memcpy(s.name.data(), name, n + 1);
        s.used = 1;
        return true;
    }
    return false;
}

void pend_drop(const char* name) {
    for (PendSlot& s : P.slots)
        if (s.used && std::strcmp(s.name.data(), name) == 0) s.used = 0;
}

void pend_unlink_all() {
    for (PendSlot& s : P.slots) {
        if (!s.used) continue;
        s.used = 0;
        ::unlink(s.name.data());
    }
}

namespace {

constexpr int PEND_SIGNALS[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

void pend_on_signal(int sig) {
    pend_unlink_all();
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

}  // namespace

void pend_on_signals() {
    for (int sig : PEND_SIGNALS) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
        struct sigaction sa {};
        sa.sa_handler = pend_on_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

PendHold::PendHold() {
    sigset_t hold;
    sigemptyset(&hold);
    for (int sig : PEND_SIGNALS) sigaddset(&hold, sig);
    sigprocmask(SIG_BLOCK, &hold, &saved_);
}

PendHold::~PendHold() {
    sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

int pend_count() {
    int n = 0;
    for (const PendSlot& s : P.slots) n += s.used ? 1 : 0;
    return n;
}

}  // namespace sver

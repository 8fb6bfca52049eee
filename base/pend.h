// SPDX-License-Identifier: MIT
// Files this process has created and not yet put in place: a corrected
// text being written (NAME.tmp), a personal dictionary being saved
// (NAME.new). Whoever creates such a file records it here and takes it off
// once it is renamed or removed; every way out of the process that lets
// code run (a normal end, a fatal report, a signal that ends the process)
// removes what is still recorded, so that nothing half-written is left
// behind. Fixed storage: recording never allocates, and the removal is
// safe to call from a signal handler.
#pragma once

#include <signal.h>

#include <cstddef>

namespace sver {

// How many files may be pending at once, and the longest name kept.
inline constexpr int PEND_SLOTS = 8;
inline constexpr std::size_t PEND_NAME_SIZE = 4096 + 16;

// Records `name` (as the file system spells it). False when the name is too
// long or every slot is taken; the file is then simply not removed on a
// way out.
bool pend_add(const char* name);
// Takes `name` off the record (after a rename or a removal); a name not
// recorded is ignored.
void pend_drop(const char* name);
// Removes every recorded file and clears the record. Async-signal-safe.
void pend_unlink_all();
// How many files are recorded (for tests).
int pend_count();

// For a process without a terminal of its own to restore (the script
// modes): every signal that would end the process and is not ignored
// (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2,
// SIGXCPU, SIGXFSZ) removes the recorded files first, then ends the process
// as the signal would.
void pend_on_signals();

// Holds back the signals of pend_on_signals (and the terminal's) for its
// lifetime: around the creation of a file and its recording, and around
// the renames that put it in place, so that a signal never finds a file
// made but not recorded, nor a file half put in place. A signal that
// arrives meanwhile is delivered when the hold ends.
class PendHold {
  public:
    PendHold();
    ~PendHold();
    PendHold(const PendHold&) = delete;
    PendHold& operator=(const PendHold&) = delete;

  private:
    sigset_t saved_;
};

}  // namespace sver

// SPDX-License-Identifier: MIT
// The in-memory backend of the console layer, for tests: a script of keys,
// a clock that advances without sleeping, a record of tones, and the screen
// as text. Linked into the test program in place of the terminal backend.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "ui/low.h"

namespace sver {

// Forgets the screen (all cells 0), the cursor, the script, the clock, the
// tones and the snapshots, and refuses pastes again.
void low_mem_reset();

// Keys the user types when the program next waits for one, in order.
void low_mem_keys(std::initializer_list<unsigned> keys);
// Keys already typed at clock time `ms` (now, if it has passed): they are
// seen by low_kbhit and discarded by low_flush once that time has come.
void low_mem_keys_at(long ms, std::initializer_list<unsigned> keys);
// Text the user pastes when the program next waits for a key, as a terminal
// sends it (between the two paste marks) and the terminal backend decodes
// it: each character as a pasted one (low_decode_paste), with LOW_PASTED,
// dropped unless low_paste accepts pastes; whatever would follow a closing
// mark inside the text as typed keys.
void low_mem_paste(const std::string& utf8);
// Keys typed while the program polls: low_kbhit answers false `polls` more
// times, then sees them.
void low_mem_keys_after_polls(long polls, std::initializer_list<unsigned> keys);
// Key tests (low_kbhit) made since the reset.
long low_mem_polls();
// Keys of the script not yet read.
int low_mem_keys_left();
// Runs `f` once, when the program next waits for a key, before the key is
// taken: what the user's earlier actions would have done by then.
void low_mem_on_next_wait(void (*f)());

// Milliseconds the program has waited.
long low_mem_clock();

struct LowMemTone {
    int hz;
    long ms;
    friend bool operator==(const LowMemTone&, const LowMemTone&) = default;
};
// Every tone sounded, with its length.
const std::vector<LowMemTone>& low_mem_tones();

// A row's 80 characters as UTF-8 glyphs (cell 0 shows as a blank); the
// attributes of a row as 80 hex digits of the foreground, or of the whole
// attribute byte (2 hex digits a cell) when `whole`.
std::string low_mem_row(int row);
std::string low_mem_attr_row(int row, bool whole = false);
// The 25 rows, each ended by '\n'.
std::string low_mem_dump();

// The screen as it stood at each key wait, in order (dumps of 25 rows with
// the cursor as a last line "cursor R C").
const std::vector<std::string>& low_mem_waits();
// The screen as it stood at each low_show, in the same form.
const std::vector<std::string>& low_mem_shows();

}  // namespace sver

// SPDX-License-Identifier: MIT
// The suggestion list on the screen (module SG): the menu box that offers
// the generator's words (suggest/sg.h) while the search goes on, and lets
// the user choose among them or refuse. Owns the list (two blocks taken from
// the heap budget for one request and given back at its end) and its
// selection; the generator's sink and poll are its own sg_add and sg_kbd.
#pragma once

#include "base/cp866.h"
#include "suggest/sg.h"
#include "ui/me.h"

namespace sver {

// The list row: columns 1-78 of the menu row.
inline constexpr int SG_ROW_LEN = 78;
inline constexpr int SG_ROW_COL = 1;
// The two labels on the item help row, and the key help on the help line.
inline constexpr int SG_CHOICE_COL = 2;
inline constexpr int SG_STATE_COL = 50;
inline constexpr int SG_HELP_COL = 31;
// Below the frame: rows 23-24, blanked with the menu box on every redraw.
inline constexpr me_area SG_BELOW_FRAME = {0, 79, 23, 24};

// The refusal entry "▒ОТКАЗ▒".
inline constexpr auto SG_REFUSAL = cp866("▒ОТКАЗ▒");

// When set, sg_work appends the wider search's ranked words (suggest/ws.h)
// to the list once both passes have ended without a decision, leaving the
// classic suggestions as they are. Written by the main menu (start/mn) at
// the screen start-up, read by sg_work.
extern bool sg_wider;

// Offers suggestions for `pword` (NUL-terminated, in a buffer of at least 81
// bytes) in the menu box and lets the user choose while the search goes on.
// Returns the index of the chosen entry, 0 when the user refused; pword then
// holds its text with the capitalisation of the word ("▒ОТКАЗ▒" for 0).
// DIC_MODE is as it was afterwards. Lack of memory for the list is fatal
// (post_mortem with an empty tag).
int sg_main(unsigned char* pword);
// Suggestions for `uword`, a word in lower case (sg_main lowers it) whose
// capitalisation the list holds: both passes of the generator into the open
// list, each suggestion shown at once, the keyboard polled between
// candidates. A word of 79 characters or more is cut to 79 in place after
// the notice "Длинное слово". Returns once sg_kbd has given 1: at a poll
// while the search goes on, or after it has ended.
void sg_work(unsigned char* uword);
// Takes the two blocks of the list and opens it with the refusal entry
// selected; sg_list_close gives them back. sg_main's first and last steps.
void sg_list_open();
void sg_list_close();
// Redraws the list area from the list state.
void sg_display();
// One poll: 0 go on (no key waiting, or a key that only moved the selection
// or was answered with a click); 1 the user has decided, the selection holds
// the decision.
int sg_kbd();
// Adds a candidate (lower case) in the word's capitalisation. 1 added (the
// first is selected); -1 already in the list, or empty; 0 the list is full
// (sg_fits), not added.
int sg_add(const unsigned char* nw);

}  // namespace sver

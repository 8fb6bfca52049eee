// SPDX-License-Identifier: MIT
// Screen layer: the seven configurable colours and the settings read from
// "sver.cfg", the current attribute (`color`, in the module's state object,
// ui/sd_internal.h), and runs of cells written into the text video memory
// of the console layer. Keeps no copy of the screen.
#pragma once

#include <string>

#include "base/cp866.h"

namespace sver {

// The configurable colours, whole attribute bytes, in the order of
// "sver.cfg"; defaults 2, 5, 1, 1, 5, 3, 6 (all on black). Written by
// sd_colorsset; read by the routines that draw in them: ui/me, ui/dr,
// ui/misc_screen and the program entry (start/mn).
extern unsigned char COLOR_TEXT;
extern unsigned char COLOR_GRID;
extern unsigned char COLOR_STATUS;
extern unsigned char COLOR_HEAD;
extern unsigned char COLOR_ERR;
extern unsigned char COLOR_DIR0;
extern unsigned char COLOR_DIR;

// True once sd_init (sd_begin) has set the screen up; before that,
// messages and fatal reports are written to stderr. Written by sd_begin;
// read by the screen form of the messages (ui/misc_screen).
extern bool sd_on;

// Reads up to seven colour numbers from "sver.cfg" in the current directory,
// else in RESDIR: "%d" numbers separated by white space, each giving its low
// 8 bits; reading stops at the end, at the first text that is not a number,
// or after the seventh. Missing numbers leave their defaults.
// After the numbers the file may hold settings, one a line: "suggest =
// wider" (the wider search's words after the classic suggestion list) or
// "suggest = classic"; sd_cfg_suggest gives the last one read. "checks =
// LIST" names the checks beyond the dictionary of the interactive check
// (doubled, alphabet, layout, tsya, all, with commas; context/cx.h reads
// the list); sd_cfg_checks gives the last list read, without its blanks,
// or "" when there is none.
// Only the first SD_CFG_MAX bytes are read; of a longer file, the line
// they cut is not used, and a note names the file on stderr (sd_begin).
void sd_colorsset();
inline constexpr long SD_CFG_MAX = 64 * 1024;
enum SdSuggest {
    SD_SUGGEST_UNSET,    // no setting read
    SD_SUGGEST_CLASSIC,  // "suggest = classic"
    SD_SUGGEST_WIDER,    // "suggest = wider"
};
SdSuggest sd_cfg_suggest();
const std::string& sd_cfg_checks();
// sd_begin, then sd_clear.
void sd_init();
// Starts the console, installs the screen form of the messages and sets
// sd_on; a note on a "sver.cfg" that was passed over goes to stderr.
void sd_begin();
// Blanks the screen: blanks in light grey on black.
void sd_clear();

// Writes count cells from (row, col) in the low byte of the current
// attribute; a run that passes column 79 goes on at column 0 of the next
// row, and stops at the end of the screen. Bytes are characters, none of them a control code.
void sd_show(int row, int col, int count, const unsigned char* text);
inline void sd_show(int row, int col, int count, const char* text) {
    sd_show(row, col, count, Cp866View::bytes_of(text));
}
// The same in the inverse of the current attribute: black on the colour of
// its low three bits, without blink.
void sd_show_inv(int iline, int icol, int l, const unsigned char* word);
inline void sd_show_inv(int iline, int icol, int l, const char* word) {
    sd_show_inv(iline, icol, l, Cp866View::bytes_of(word));
}
// Makes cpar the current attribute.
void sd_color(int cpar);
// Shows the screen now. What is written shows by itself at the next key
// wait, key test, tone or pause; call this before slow work that does none
// of those for a while (loading the dictionaries, a suggestion search,
// writing a file), so that the user sees what the program is doing.
void sd_flush();
void sd_poscur(unsigned line, unsigned col);
// Where sd_hidecur parks the cursor: the hyphen of the title line.
inline constexpr int SD_HIDE_ROW = 0;
inline constexpr int SD_HIDE_COL = 38;
// Parks the cursor at SD_HIDE_ROW, SD_HIDE_COL.
void sd_hidecur();
// No effect: the cursor shows wherever sd_poscur puts it.
void sd_showcur();

}  // namespace sver

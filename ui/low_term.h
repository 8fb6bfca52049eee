// SPDX-License-Identifier: MIT
// The terminal codec of the console layer: the bytes a terminal sends,
// decoded into BIOS key pairs, and the text video memory encoded as the
// ECMA-48 / xterm output that shows it. Pure functions, so that tests reach
// them; the terminal backend (ui/low_tty.cpp) does the reading and writing.
#pragma once

#include <array>
#include <cstddef>

#include "ui/low.h"

namespace sver {

// What the input starts with.
struct LowDecoded {
    int used;      // bytes taken; 0 when they begin a sequence that is not complete yet
    unsigned key;  // the BIOS pair, or 0 when the taken bytes give no key
};

// Decodes one key from the start of s[0..n). When `more` is true further
// bytes may still come, so a lone ESC or a cut sequence answers used 0; when
// false they are final: a lone ESC is the Esc key, a cut UTF-8 character is
// dropped. CSI and SS3 forms of the cursor, editing and function keys (xterm,
// the Linux console, rxvt, screen, tmux) with their modifiers; ASCII with
// the scan code of its US key; a Cyrillic letter of a Russian layout as the
// key that carries it in the JCUKEN arrangement (й as q, Й as Shift+q), with
// the letter itself in the bits from LOW_TYPED_SHIFT; another character with
// a CP866 form as that code with scan code 0. ESC followed by a printable
// character is Alt with that character's key, as a PC BIOS reports it: the
// key's scan code and character code 0 (the digit row: 78h-83h), one key
// taken whole; Alt+Space gives no key.
// Examples: "\x1b[A" gives 4800h, "\x1bOP" F1 3B00h, "\x1b[20~" F9 4300h,
// "\x1b[1;5D" Ctrl+Left 7300h, "й" A9001071h, "№" 00FCh, "\x1bx" Alt+x
// 2D00h, "\x1b" with more {0, 0} and without {1, 011Bh}.
LowDecoded low_decode(const unsigned char* s, std::size_t n, bool more);

// The marks a terminal puts around pasted text once it is asked to (ESC [ ?
// 2004 h): low_decode gives LOW_PASTE_BEGIN for "ESC [ 200 ~", and
// low_decode_paste LOW_PASTE_END for "ESC [ 201 ~". Neither is a BIOS pair.
inline constexpr unsigned LOW_PASTE_BEGIN = 0x20000;
inline constexpr unsigned LOW_PASTE_END = 0x20001;

// Decodes one character of pasted text, between the two marks. Pasted text
// is characters, not keys: ASCII gives the pair of its US key and any other
// character with a CP866 form that code with scan code 0 (a Cyrillic letter
// is the letter, not the key that carries it), each with LOW_PASTED added;
// a character without a CP866 form gives nothing, and so does an ESC that
// does not begin the closing mark. The closing mark ends the paste only at
// the end of the input: with bytes behind it, it came inside the pasted
// text, gives nothing and the paste goes on. `more` as for low_decode.
// Examples: "q" gives 11071h, "й" 100A9h, "\x1b[201~" {6, LOW_PASTE_END},
// "\x1b[201~q" {6, 0}, "\x1b[20" with more {0, 0}.
LowDecoded low_decode_paste(const unsigned char* s, std::size_t n, bool more);

// What the terminal shows, as far as the backend knows it.
struct LowShown {
    std::array<LowCell, LOW_CELLS> cells;
    int row, col;  // the cursor
    bool valid;    // false: unknown, clear the terminal and draw everything
};

// The most bytes low_render can produce for one screen.
inline constexpr std::size_t LOW_RENDER_MAX = 32 + LOW_CELLS * 30;

// Writes into out (LOW_RENDER_MAX bytes) what brings the terminal from
// `shown` to `cells` with the cursor at (row, col), and updates `shown`;
// returns the length (0 when nothing changed). Only changed cells are sent,
// each as its Unicode glyph (never a control byte), with one SGR per change
// of attribute; `colours16` false maps the bright colours 8-15 to 0-7 plus
// bold.
std::size_t low_render(LowShown& shown, const LowCell* cells, int row, int col, bool colours16,
                       char* out);

// The SGR sequence of a PC attribute, e.g. 1Eh gives "\x1b[0;93;44m"
// (yellow on blue) and, with 8 colours, "\x1b[0;33;44;1m". Returns its length;
// out holds at least 24 bytes.
std::size_t low_sgr(unsigned char attr, bool colours16, char* out);

}  // namespace sver

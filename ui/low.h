// SPDX-License-Identifier: MIT
// Console services: the one place that knows how the screen and the keyboard
// are reached. The 80x25 text video memory, the cursor and the paste switch
// live here (ui/low.cpp; the cursor and the switch in its state object,
// ui/low_internal.h); keys, tones, pauses and the end of the process come
// from one of the backends chosen at link time: ui/low_tty.cpp (a terminal,
// for the program), ui/low_mem.cpp (scripted keys and a clock that never
// sleeps, for tests) and ui/low_none.cpp (no console, for the tools).
#pragma once

#include <array>

namespace sver {

inline constexpr int LOW_ROWS = 25;
inline constexpr int LOW_COLS = 80;
inline constexpr int LOW_CELLS = LOW_ROWS * LOW_COLS;

// One cell of the text screen: a CP866 character and a PC attribute (bits
// 0-3 foreground, 4-6 background, 7 blink).
struct LowCell {
    unsigned char ch;
    unsigned char attr;
    friend bool operator==(const LowCell&, const LowCell&) = default;
};

// The text video memory, row-major, as the PC's text screen was: written by
// the screen layer (ui/sd: sd_clear, sd_show), read by the backends, which
// show it. A stored cell shows on the next key wait, key test, tone or
// pause, or at low_show.
extern std::array<LowCell, LOW_CELLS> low_vmem;

// Places the cursor (row, column from 0); positions outside the screen are
// clamped to it.
void low_cursor(int row, int col);

// --- Backend services ---

// Starts the console (the terminal backend: raw mode, the restore on every
// exit path, the size check). Further calls do nothing.
void low_open();
// Shows the screen now. Every key wait, key test, tone and pause does it by
// itself; a routine calls it (through sd_flush) before slow work that does
// none of those for a while, such as loading the dictionaries, a search or
// writing a file, so that the user sees what the program is doing.
void low_show();
// Waits for one key: scan code x 256 + character code, as a PC BIOS reports it,
// plus LOW_PASTED for a character that came in a paste, and the letter a
// Russian system layout produced (low_typed).
unsigned low_getkey();
// True when a key is waiting; never waits.
bool low_kbhit();
// Pasted text: while `accept` is false (at start) the characters of a paste
// are dropped by low_getkey and low_kbhit; while true they are delivered,
// each as the pair of its character with LOW_PASTED added. The keyboard layer
// sets it (k_paste).
void low_paste(bool accept);
// Discards the keys typed ahead.
void low_flush();
// Starts a tone of `hz`; low_notone stops it.
void low_tone(int hz);
void low_notone();
// Waits `ms` milliseconds.
void low_delay(int ms);
// Ends the process with `status` through the standard exit; the terminal
// and in-memory backends first remove the files still pending (base/pend.h),
// as every way out of the program does. The terminal keeps the last screen;
// the shell goes on at the program's cursor after status 0 (the closing
// screen places it), below the 25 rows after any other status, a signal or
// a suspension.
[[noreturn]] void low_exit(int status);

// Added to the pair of a key that came in a paste (the pair: the character's
// US key for ASCII, else its CP866 code with scan code 0).
inline constexpr unsigned LOW_PASTED = 0x10000;

// A Cyrillic letter typed with the system's Russian layout comes as the pair
// of the key that carries it, so that the program's own layouts act on keys;
// the letter the system produced rides along from this bit on, as its CP866
// code. Example: й gives A9001071h, the key q with A9h above it.
inline constexpr int LOW_TYPED_SHIFT = 24;
// The CP866 letter the system's layout produced for `key`, 0 for none.
constexpr unsigned char low_typed(unsigned key) {
    return static_cast<unsigned char>(key >> LOW_TYPED_SHIFT);
}

// BIOS pairs of the keys the program names.
inline constexpr unsigned LOW_KEY_ESC = 0x011B;
inline constexpr unsigned LOW_KEY_BS = 0x0E08;
inline constexpr unsigned LOW_KEY_TAB = 0x0F09;
inline constexpr unsigned LOW_KEY_ENTER = 0x1C0D;
inline constexpr unsigned LOW_KEY_F1 = 0x3B00;  // F2..F10 follow: 3Ch..44h
inline constexpr unsigned LOW_KEY_F9 = 0x4300;
inline constexpr unsigned LOW_KEY_F10 = 0x4400;
inline constexpr unsigned LOW_KEY_HOME = 0x4700;
inline constexpr unsigned LOW_KEY_UP = 0x4800;
inline constexpr unsigned LOW_KEY_PGUP = 0x4900;
inline constexpr unsigned LOW_KEY_LEFT = 0x4B00;
inline constexpr unsigned LOW_KEY_RIGHT = 0x4D00;
inline constexpr unsigned LOW_KEY_END = 0x4F00;
inline constexpr unsigned LOW_KEY_DOWN = 0x5000;
inline constexpr unsigned LOW_KEY_PGDN = 0x5100;
inline constexpr unsigned LOW_KEY_INS = 0x5200;
inline constexpr unsigned LOW_KEY_DEL = 0x5300;

// Scan code of each ASCII character's key on a US keyboard (0 for none).
inline constexpr std::array<unsigned char, 128> LOW_US_SCAN = [] {
    std::array<unsigned char, 128> t{};
    constexpr const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    constexpr const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                       "|ZXCVBNM<>?"};
    constexpr unsigned char first[] = {0x02, 0x10, 0x1E, 0x2B};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; rows[r][k]; ++k) {
            t[static_cast<unsigned char>(rows[r][k])] = static_cast<unsigned char>(first[r] + k);
            t[static_cast<unsigned char>(shifted[r][k])] = static_cast<unsigned char>(first[r] + k);
        }
    t[' '] = 0x39;
    t['\r'] = 0x1C;
    t['\n'] = 0x1C;
    t['\t'] = 0x0F;
    t['\b'] = 0x0E;
    t[0x1B] = 0x01;
    for (int c = 1; c <= 26; ++c)  // Ctrl+A .. Ctrl+Z, where no key above claims the code
        if (!t[c]) t[c] = t['a' + c - 1];
    t[0x00] = 0x03;  // Ctrl+@ is Ctrl+2
    t[0x1C] = 0x2B;  // Ctrl+backslash
    t[0x1D] = 0x1B;  // Ctrl+]
    t[0x1E] = 0x07;  // Ctrl+^ (Ctrl+6)
    t[0x1F] = 0x0C;  // Ctrl+_ (Ctrl+-)
    t[0x7F] = 0x0E;  // DEL as the terminal's Backspace
    return t;
}();

// The BIOS pair of an ASCII character typed on a US keyboard.
constexpr unsigned low_ascii_key(unsigned char c) {
    if (c == 0x7F) return LOW_KEY_BS;
    return c < 128 ? static_cast<unsigned>(LOW_US_SCAN[c]) << 8 | c : 0;
}

static_assert(low_ascii_key('q') == 0x1071);
static_assert(low_ascii_key('Q') == 0x1051);
static_assert(low_ascii_key('*') == 0x092A);
static_assert(low_ascii_key(1) == 0x1E01);
static_assert(low_ascii_key('\r') == LOW_KEY_ENTER);
static_assert(low_ascii_key(0x1B) == LOW_KEY_ESC);

}  // namespace sver

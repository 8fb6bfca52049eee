// SPDX-License-Identifier: MIT
// Keyboard layer: key events from BIOS key pairs, with a Latin and a
// Russian (ЙЦУКЕН) layout switched by F9 and F10 inside k_get. Owns the
// current layout (`lat`, 1 Latin, 0 Russian), the paste switch, the switch
// for letters as the system typed them and the one listener to layout
// switches, in its state object (ui/k_internal.h), changed only by k_lat,
// k_rus, F9 and F10 inside k_get, k_paste, k_typed and k_on_layout.
#pragma once

#include <array>

namespace sver {

// Key events above the 256 character codes.
inline constexpr int K_NONE = 256;  // no usable key
inline constexpr int K_RUS = 257;   // F9: the Russian layout (never delivered)
inline constexpr int K_LAT = 258;   // F10: the Latin layout (never delivered)
inline constexpr int K_CHAR = 259;  // a character key, in comtab (never delivered)
inline constexpr int K_RIGHT = 300;
inline constexpr int K_LEFT = 301;
inline constexpr int K_UP = 302;
inline constexpr int K_DOWN = 303;
inline constexpr int K_HOME = 312;
inline constexpr int K_END = 313;
inline constexpr int K_TAB = 314;
inline constexpr int K_INS = 315;
inline constexpr int K_DEL = 316;
inline constexpr int K_BS = 319;
inline constexpr int K_ENTER = 320;
inline constexpr int K_PGUP = 330;
inline constexpr int K_PGDN = 331;
inline constexpr int K_F8 = 332;
inline constexpr int K_F1 = 333;
inline constexpr int K_ESC = 334;

// What each scan code 00h-7Fh means.
extern const std::array<int, 128> comtab;
// The key event of each US character code 0-127 in the Russian layout.
extern const std::array<int, 128> rustab;

// k_lat, then k_flush.
void k_init();
void k_lat();
void k_rus();
// The current layout: 1 Latin, 0 Russian.
int k_layout();
// Calls `f` (nullptr: nobody) each time F9 or F10 switches the layout inside
// k_get, before it reads on, so that a sign of the layout can follow at once.
void k_on_layout(void (*f)());
// Letters as the system's layout typed them: while on, a key that came with
// a letter of the system's Russian layout (low_typed) gives that letter in
// the Latin layout, instead of the Latin letter of its key. Off at start and
// everywhere but where the text is a name, not a word of the program's
// layouts: the file-name prompt. Example: with k_typed(true) and the Latin
// layout, ё typed with the system's Russian layout gives ё (F1h), not /.
// The Russian layout is the same either way.
void k_typed(bool on);
// Discards the keys typed ahead.
void k_flush();
// Waits for the next key event: F9 and F10 switch the layout and read on;
// a character key gives its code (through rustab in the Russian layout,
// where a code of 128 or more gives K_NONE); other keys their comtab entry.
// Example: F9 then q gives й (A9h) from one call.
void k_get(int* c);
// The same for keys already waiting, after a key test has seen one; never
// waits itself: false (and K_NONE) when no key event is left. What a search polls with, so that F9
// or F10 typed during it switch the layout without holding the search until the next key.
bool k_get_waiting(int* c);
// Pasted text: whether the characters of a paste reach the caller of k_get.
// A prompt or the line editor accepts them while it waits; everywhere else
// they are dropped (and low_kbhit does not see them), so that a paste never
// works a menu or answers a question. Off at start. Accepted, each pasted
// character comes as its CP866 code whatever the layout, never as a command:
// line breaks and tabs become one blank between the words they separate
// (none before the first word or after the last), other control characters
// are dropped; so a paste cannot end a prompt. Example: with k_paste(true),
// the paste "дом\r\nкот\r\n" gives д о м, a blank, к о т.
void k_paste(bool accept);
// Waits for one key: scan code x 256 + character code, with LOW_PASTED added
// for a pasted character.
unsigned getkey();
// A short click of about 1165 Hz.
void beep();

}  // namespace sver

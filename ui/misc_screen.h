// SPDX-License-Identifier: MIT
// The screen form of the messages, confirmations, tones and fatal reports
// that base/misc dispatches: drawn in the prompt box and the help line,
// answered from the keyboard, sounded through the console layer.
// A message or question stands on row 14 from column 2; one longer than the
// 77 columns up to the border goes on, broken at a blank, on row 15, and
// one too long for both rows is cut there with the arrow 1Ah. The answer of
// yes_no follows the question's last row.
#pragma once

namespace sver {

// The help lines of the messages and of yes_no.
extern const unsigned char* const typeany;
extern const unsigned char* const yn;

// Makes base/misc use the screen form; the screen start-up calls it. While
// the screen is off (sd_on false) every entry falls back on stderr.
void misc_screen_install();

}  // namespace sver

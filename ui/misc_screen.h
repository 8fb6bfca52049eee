// The screen form of the messages, confirmations, tones and fatal reports
// that base/misc dispatches: drawn in the prompt box and the help line,
// answered from the keyboard, sounded through the console layer.
#pragma once

namespace sver {

// The help lines of the messages and of yes_no.
extern const unsigned char* const typeany;
extern const unsigned char* const yn;

// Makes base/misc use the screen form; the screen start-up calls it. While
// the screen is off (sd_on false) every entry falls back on stderr.
void misc_screen_install();

}  // namespace sver

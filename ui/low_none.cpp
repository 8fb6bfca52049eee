// SPDX-License-Identifier: MIT
// The console of a program without a screen, such as the dictionary tools:
// no keys, no tones, no waits. The tools link it in place of a terminal.
#include <cstdlib>

#include "ui/low.h"

namespace sver {

void low_open() {}
void low_show() {}
unsigned low_getkey() {
    return LOW_KEY_ESC;
}
bool low_kbhit() {
    return false;
}
void low_flush() {}
void low_tone(int) {}
void low_notone() {}
void low_delay(int) {}
void low_exit(int status) {
    std::exit(status);
}

}  // namespace sver

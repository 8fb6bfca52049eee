// The console of a program without a screen, such as the dictionary tools:
// no keys, no tones, no waits. It sits in the library, so a program that
// links a backend of its own (ui/low_tty.cpp, ui/low_mem.cpp) never pulls
// it in; it must define no name the backends do not.
#include <cstdlib>

#include "ui/low.h"

namespace sver {

void low_open() {}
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

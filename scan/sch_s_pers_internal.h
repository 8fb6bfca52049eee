// SPDX-License-Identifier: MIT
// What of the personal dictionary only its own code and its tests read:
// what the public routines leave behind besides their results, the place
// looked at when "pers.dic" does not open, and a reset.
#pragma once

#include <string>

#include "scan/sch_s_pers.h"

namespace sver {

// The part of the module's state the tests look at (and set: the fixed
// place). The module's one state object holds it.
struct SchSPersSeen {
    // The entry PERSON_FIND compared last; after a miss, the greatest entry
    // smaller than the word, so that the word belongs at middle + 1.
    int middle = 0;
    // The name under which the dictionary was last saved ("" at start).
    char new_person_name[SCH_S_NAME_SIZE] = "";
    // The current pool block.
    unsigned char* wabp = nullptr;
    // Where PERSON_IN looks when its file does not open; empty (no such
    // place) unless a test sets it. The installed "pers.dic" is found beside
    // the program, through RESDIR, before PERSON_IN is called.
    std::string sch_pdic_fixed;
    // How long a save waits for another program's lock before it gives up.
    int lock_wait_ms = 5000;
};
SchSPersSeen& sch_s_pers_seen();

// sch_s_release, no fixed place, and the lock waited for as long as in use.
void sch_s_pers_reset();

}  // namespace sver

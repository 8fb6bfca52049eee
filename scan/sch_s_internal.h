// State of the personal dictionary that only its own code and its tests
// read: what the public routines leave behind besides their results.
#pragma once

#include <string>

#include "scan/sch_s_pers.h"

namespace sver {

// The entry PERSON_FIND compared last; after a miss, the greatest entry
// smaller than the word, so that the word belongs at middle + 1.
extern int middle;
// The name under which the dictionary was last saved ("" at start).
extern char new_person_name[SCH_S_NAME_SIZE];
// The current pool block.
extern unsigned char* wabp;
// Where PERSON_IN looks when its file does not open; empty (no such place)
// unless a test sets it. The installed "pers.dic" is found beside the
// program, through RESDIR, before PERSON_IN is called.
extern std::string sch_pdic_fixed;

}  // namespace sver

// SPDX-License-Identifier: MIT
// State of the console layer that only its own files (ui/low.cpp and the
// backends) and the tests read: where the cursor shows and whether pastes
// are delivered.
#pragma once

#include "ui/low.h"

namespace sver {

struct LowState {
    int cur_row = 0;  // the cursor, as low_cursor placed it
    int cur_col = 0;
    bool paste_on = false;  // low_paste(true): pasted characters are delivered
};

LowState& low_state();

}  // namespace sver

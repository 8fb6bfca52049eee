// SPDX-License-Identifier: MIT
// State of the keyboard layer that only its own code and its tests touch:
// the layout, what a paste has left to give, whether letters come as the
// system typed them, and who is told of a layout switch.
#pragma once

#include "ui/k.h"

namespace sver {

struct KState {
    int lat = 1;                    // the current layout: 1 Latin, 0 Russian
    bool paste_on = false;          // k_paste(true): pasted characters reach k_get
    bool pasted_text = false;       // the last event given was a pasted character
    bool paste_gap = false;         // line breaks of a paste after it, not yet given
    int held = -1;                  // a pasted character that comes after the blank of a gap
    bool typed = false;             // k_typed(true): letters as the system's layout typed them
    void (*on_layout)() = nullptr;  // k_on_layout: told of every switch by F9 or F10
};

KState& k_state();

}  // namespace sver

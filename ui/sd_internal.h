// SPDX-License-Identifier: MIT
// State of the screen layer that only its own code and its tests touch: the
// current attribute and what the colour file left besides the colours.
#pragma once

#include <string>

#include "ui/sd.h"

namespace sver {

struct SdState {
    int color = 0;  // the current attribute; only sd_color sets it
    // Why a "sver.cfg" that stands in a place was not used, for one line on
    // stderr once the screen holds stderr (shown below the screen at the end).
    std::string cfg_note;
    SdSuggest cfg_suggest = SD_SUGGEST_UNSET;  // the last setting sd_colorsset read
    std::string cfg_checks;                    // the last "checks" list it read
};

SdState& sd_state();

// The layer as at the start: the default colours, attribute 0, no note and
// no setting, and sd_on false (the messages on stderr). The console's cells
// are left as they are.
void sd_reset();

}  // namespace sver

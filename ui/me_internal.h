// SPDX-License-Identifier: MIT
// State of the prompts and the line editor that only ui/me and its tests
// touch.
#pragma once

#include "ui/data.h"
#include "ui/me.h"

namespace sver {

// The three prompts (each made from its description in ui/data.h; me_inq0
// and me_inq0rus overwrite their texts on every call), the prompt that
// me_inqanswer answers (`q`: me_inq0 points it at inq0, me_inq0rus at
// inq0rus, me_ledit at linq) and the length limit of me_edit (`Le`, set by
// me_editmax): a text never grows past Le characters. q points into the
// object, which is therefore never copied.
struct MeState {
    inquire inq0 = DATA_INQ0;
    inquire inq0rus = DATA_INQ0RUS;
    inquire linq = DATA_LINQ;
    inquire* q = &inq0;
    int Le = 0;

    MeState() = default;
    MeState(const MeState&) = delete;
    MeState& operator=(const MeState&) = delete;
};

MeState& me_state();

}  // namespace sver

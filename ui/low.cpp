// SPDX-License-Identifier: MIT
// The text video memory, the cursor and the paste switch of the console
// layer, shared by the backends.
#include "ui/low.h"

#include "ui/low_internal.h"

namespace sver {

std::array<LowCell, LOW_CELLS> low_vmem = {};

namespace {

LowState S;

}  // namespace

LowState& low_state() {
    return S;
}

void low_cursor(int row, int col) {
    S.cur_row = row < 0 ? 0 : row >= LOW_ROWS ? LOW_ROWS - 1 : row;
    S.cur_col = col < 0 ? 0 : col >= LOW_COLS ? LOW_COLS - 1 : col;
}

void low_paste(bool accept) {
    S.paste_on = accept;
}

}  // namespace sver

// The text video memory, the cursor and the paste switch of the console
// layer, shared by the backends.
#include "ui/low.h"

namespace sver {

std::array<LowCell, LOW_CELLS> low_vmem = {};
int low_cur_row = 0;
int low_cur_col = 0;
bool low_paste_on = false;

void low_cursor(int row, int col) {
    low_cur_row = row < 0 ? 0 : row >= LOW_ROWS ? LOW_ROWS - 1 : row;
    low_cur_col = col < 0 ? 0 : col >= LOW_COLS ? LOW_COLS - 1 : col;
}

void low_paste(bool accept) {
    low_paste_on = accept;
}

}  // namespace sver

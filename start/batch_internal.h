// SPDX-License-Identifier: MIT
// What the tests of the modes without a screen set by hand: the choice of
// the suggestion list, which batch_main takes from the command line.
#pragma once

#include "start/batch.h"

namespace sver {

// The suggestions of -a and -w: the classic generator's list (true) or the
// ranked list of the wider search (false, the default).
void batch_set_classic(bool classic);

}  // namespace sver

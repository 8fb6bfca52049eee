// SPDX-License-Identifier: MIT
// The resource directory (see base/res.h for who writes and reads it).
#include "base/res.h"

namespace sver {

char RESDIR[MN_RESDIR_SIZE] = {};

}  // namespace sver

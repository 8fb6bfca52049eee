// SPDX-License-Identifier: MIT
// The resource directory: where the program's data files are read from.
// Written once by the program entry (mn_set_resdir, from the program's own
// path) before any data file is opened; the tools and the tests set it to
// their own fixture directories. Read by the dictionary loaders (dict/) and
// the colour file reader (ui/sd).
#pragma once

#include <cstddef>

namespace sver {

// The directory as a prefix ending in its separator ('/' or '\\'), or
// empty. Data files are named by appending the bare name. Sized for any
// Linux path.
inline constexpr std::size_t MN_RESDIR_SIZE = 4096;
extern char RESDIR[MN_RESDIR_SIZE];

}  // namespace sver

// SPDX-License-Identifier: MIT
// The message form the fuzz programs install: a fatal report returns to
// the harness instead of ending the process.
#pragma once

#include <csetjmp>

namespace sver {

// Where post_mortem jumps back to, and how many fatal reports were made.
extern std::jmp_buf fuzz_jump;
extern long fuzz_fatal_reports;

}  // namespace sver

// SPDX-License-Identifier: MIT
// State of the proofreading module that only its own code and its tests
// read: the shared state of a file check, which the error cursor fills and
// the error display and the corrections read and change.
#pragma once

#include <array>

#include "context/cx.h"
#include "proof/sc.h"

namespace sver {

// errword and sss: 83 characters and a NUL.
inline constexpr int SC_WORD_SIZE = 84;
// tbuf: the context rows of an error, 80 characters and a NUL each.
inline constexpr int SC_TBUF_ROWS = 31;
inline constexpr int SC_TBUF_COLS = 82;

struct ScState {
    // Number of the line being scanned, from 1.
    long nl = 1;
    // Line nl and line nl + 1 in the line window (emptyline when nl is the
    // last line); valid until those lines leave the window.
    unsigned char* l1 = nullptr;
    unsigned char* l2 = nullptr;
    // The current error: its line, the first and last index of the word in
    // that line, and the word as written there (cut to 83 characters).
    long nl_err = 0;
    int err_no0 = 0;
    int err_no1 = 0;
    std::array<unsigned char, SC_WORD_SIZE> errword{};
    // What the current error is: an unrecognised word (CX_UNKNOWN), or a
    // finding of the checks beyond the dictionary with its replacements.
    CxFinding cx;
    // Scratch text of the report "sc1".
    std::array<char, SC_WORD_SIZE> sss{};
    // The text around the error cut into screen rows, and the row where the
    // error line begins; filled and used by the error display.
    std::array<std::array<unsigned char, SC_TBUF_COLS>, SC_TBUF_ROWS> tbuf{};
    int t_errline = 0;
    // The empty line that stands for the line after the last.
    std::array<unsigned char, 1> emptyline{};
};

// The one state of the module.
ScState& sc_state();

}  // namespace sver

// SPDX-License-Identifier: MIT
// What of the text file module only its own code and its tests read: the
// names, the ring with its positions, the invariant check of the ring, a
// reset, and the seam that makes file operations fail.
#pragma once

#include "textfile/fl.h"

namespace sver {

// The names of the file under check: as given to fl_open, the file written
// back (below) with its extension replaced by ".bak", and the temporary file
// (".tmp", or a free name beside it when a file of that name exists already).
// fl_target is the file that the writing back replaces: sourcename, or the
// full path of the file it leads to when it is a symbolic link. bakname and
// tmpname lie beside it.
struct FlNames {
    char sourcename[FL_NAME_SIZE];
    char bakname[FL_NAME_SIZE];
    char tmpname[FL_NAME_SIZE];
    char fl_target[FL_NAME_SIZE];
};
const FlNames& fl_names();

// The line window. It holds the lines nomin..nomax in the slots rpos,
// rpos+1, ... (mod FL_SLOTS); it is empty when rpos == spos, and then
// nomin == nomax + 1. is_written: the whole file has been copied to the
// temporary file. The module's own, given to the tests to look at and, to
// show what fl_window_fault finds, to break.
struct FlWindow {
    unsigned char BUF[FL_SLOTS][FL_SLOT_SIZE];
    int rpos = 0;
    int spos = 0;
    long nomin = 1;
    long nomax = 0;
    int is_written = 0;
};
FlWindow& fl_window();

// Back to the state at start: an open file given up (nothing written, the
// temporary file removed), no forced encoding, WasModifyed 0, no fault set.
void fl_reset();

// "" when the window keeps its invariants (positions inside the ring, one
// slot always free, the numbers nomin..nomax exactly the slots held, every
// held line NUL-terminated, nothing held once the file is written); else
// what is broken.
const char* fl_window_fault();

// Test seam: make one kind of file operation fail, with the system's error
// code of such a failure. For reads and writes `after` is the number of
// bytes that still pass (a write is then short, and the next one fails);
// for the others the number of calls that still succeed. Several kinds may
// be set at once; FlFault::none clears them all. `kinds` counts the others.
enum class FlFault { none, read, create, write, fsync, close, link, rename, kinds };
void fl_inject_fault(FlFault fault, long after);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Program entry: the resource directory, the screen start-up, the main menu
// and the end of work.
#pragma once

#include <cstddef>
#include <string>

#include "base/res.h"
#include "start/opt.h"

namespace sver {

// The resource directory of a program path: everything up to and including
// the last separator. "C:\DIR\PROG.EXE" gives "C:\DIR\", "/usr/lib/sver/sver"
// gives "/usr/lib/sver/", a bare name gives itself, an empty path "".
// A DOS drive path without a directory ("C:PROG.EXE") is fatal ("mn1").
std::string mn_resdir(const std::string& program_path);

// The program's own path: /proc/self/exe with links resolved, else argv0.
std::string mn_program_path(const char* argv0);

// Sets RESDIR from the program's own path (fatal "mn1" as mn_resdir, or
// when the directory does not fit).
void mn_set_resdir(const char* argv0);

// A whole run: RESDIR from the program's own path, then mn_run; returns the
// exit status.
int mn_main(int argc, char** argv, opt_suggest suggest, int checks = -1);

// A run with RESDIR set: the screen start-up, the dictionaries, the file
// argv[1] (when given) checked (its name shown in the frame from the start),
// the main menu until the end is confirmed, the closing screen. The command
// line has been read (start/opt.h) and argv holds only the program and the
// file. `suggest` is what the command line asked for: with
// OPT_SUGGEST_DEFAULT, "sver.cfg" decides whether the wider search's words
// follow the classic list (sg_wider). `checks` are the checks beyond the
// dictionary of --check (CxKind bits), or -1 for those of "sver.cfg"
// (none without a "checks" line there). Returns 0; a fatal report ends the
// process with 1 instead.
int mn_run(int argc, char** argv, opt_suggest suggest, int checks = -1);

// Paints the three title captions in their fixed colours (rows 14, 18, 20);
// leaves colour 13 current.
void manifest();

}  // namespace sver

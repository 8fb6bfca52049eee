// Program entry: the resource directory, the screen start-up, the main menu
// and the end of work.
#pragma once

#include <cstddef>
#include <string>

namespace sver {

// The directory that holds the program file, as a prefix ending in its
// separator ('/' or '\\'), or empty. Data files are named by appending the
// bare name. Sized for any Linux path.
inline constexpr std::size_t MN_RESDIR_SIZE = 4096;
extern char RESDIR[MN_RESDIR_SIZE];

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
int mn_main(int argc, char** argv);

// The command line: options, then at most one file to check at once.
// Options begin with '-', and "--" ends them; the one option is
// "--encoding=NAME" (or "--encoding NAME"), NAME one of utf-8, cp866,
// cp1251, koi8-r in any case, which sets fl_enc_forced (else it is
// ENC_NONE). 0: understood, *file the file or null. 2: an unknown option,
// a missing or unknown encoding, or a second file; the reason and the usage
// have been written to the standard error stream.
int mn_args(int argc, char** argv, const char** file);

// A run with RESDIR set: the command line (mn_args), the screen start-up,
// the dictionaries, the file named on the command line checked (its name
// shown in the frame from the start), the main menu until the end is
// confirmed, the closing screen. Returns 0, or 2 for a command line that is
// refused before the screen starts; a fatal report ends the process with 1
// instead.
int mn_run(int argc, char** argv);

// Paints the three title captions in their fixed colours (rows 14, 18, 20);
// leaves colour 13 current.
void manifest();

}  // namespace sver

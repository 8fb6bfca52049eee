// Program entry: the resource directory and the skeleton of a run.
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

// The skeleton of a run; returns the exit status.
int mn_main(int argc, char** argv);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Many files at once: the work on each file of a list done by worker
// processes, and what each gives printed whole and in the order of the
// list. The checking core keeps process-wide state and is not thread-safe,
// so the parallel work is done by processes forked once the dictionaries
// are loaded: each inherits them, checks whole files and sends back what it
// would print through a pipe. Owns the workers and their pipes for the
// length of one rp_jobs call; none is left behind.
//
// The workers take the files themselves, one at a time, from a counter in
// memory they share with the parent, so that none waits for the parent
// between two files; each answers on its result pipe with one message a
// file (the index, the status, the text for standard output and the text
// for standard error). A worker that ends without answering for the file it
// took last (a crash, a signal, a fatal check) has that file reported as an
// error on standard error, and a new worker takes its place while files
// remain.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace sver {

// What the work on one file gives: the text for standard output, the text
// for standard error, and its status (0, 1 or 2, as the report's).
struct RpResult {
    std::string out;
    std::string err;
    int status = 0;
};
using RpWork = std::function<RpResult(std::size_t index)>;

// The number of cores the process may run on, at least 1.
int rp_jobs_cores();

// Runs work(i) for every file i of `names` in `jobs` processes (in this
// process itself when jobs is 1 or there is at most one file), writes each
// result's texts to out and err in the order of `names`, and returns the
// highest status. A worker that died is told as "sver: NAME: ..." on err
// with status 2. While it runs, when err is a terminal and the run has
// taken more than a second, a progress line ("sver: 120/1000") is kept on
// err and cleared at the end.
int rp_jobs(const std::vector<std::string>& names, int jobs, const RpWork& work, std::FILE* out,
            std::FILE* err);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Many files at once (see rp_jobs.h): a fork per worker, a result pipe
// each, the files taken from a counter the workers share, poll on the
// result pipes, the results kept until every earlier one is printed.
#include "report/rp_jobs.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>

#include "base/fio.h"

namespace sver {

namespace {

// The head of a result message: the index, the status, and the lengths of
// the two texts that follow it.
struct RpHead {
    std::uint64_t index;
    std::uint64_t status;
    std::uint64_t out_len;
    std::uint64_t err_len;
};

// What the workers share with the parent, mapped before the first fork:
// the next file no one has taken, and for each worker the file it took
// last (its index + 1; 0 before its first). A worker takes its files from
// the counter itself, so that none waits for the parent between two files;
// the parent learns from `taken` which file a worker that died was on.
using RpCell = std::atomic<std::uint64_t>;
static_assert(RpCell::is_always_lock_free);
struct RpBoard {
    RpCell* next = nullptr;
    RpCell* taken = nullptr;  // one a worker
};

struct RpWorker {
    pid_t pid = -1;
    int result_fd = -1;  // the parent's end of the result pipe
    std::string buf;     // result bytes read and not yet taken
};

// A worker's life: the next file from the board, the work on it, the
// result back, until no file is left.
[[noreturn]] void rp_worker_main(RpBoard& board, std::size_t slot, std::size_t total, int result_fd,
                                 const RpWork& work) {
    for (;;) {
        const std::uint64_t index = board.next->fetch_add(1, std::memory_order_relaxed);
        if (index >= total) break;
        board.taken[slot].store(index + 1, std::memory_order_relaxed);
        const RpResult r = work(static_cast<std::size_t>(index));
        const RpHead h{index, static_cast<std::uint64_t>(r.status), r.out.size(), r.err.size()};
        std::string msg(reinterpret_cast<const char*>(&h), sizeof h);
        msg += r.out;
        msg += r.err;
        if (!fio_write_all(result_fd, msg.data(), msg.size())) break;
    }
    ::_exit(0);
}

// The progress line: shown on a terminal once the run has taken a second,
// redrawn at most ten times a second, and taken away before anything else
// is written (standard output may be the same terminal).
struct RpProgress {
    using Clock = std::chrono::steady_clock;
    std::FILE* err;
    bool tty;
    bool out_tty;  // standard output is a terminal too: the line goes before it is written
    bool visible = false;
    Clock::time_point start = Clock::now();
    Clock::time_point last{};

    RpProgress(std::FILE* o, std::FILE* e)
        : err(e), tty(::isatty(fileno(e)) != 0), out_tty(::isatty(fileno(o)) != 0) {}
    void show(std::size_t done, std::size_t total) {
        if (!tty || done >= total) return;
        const Clock::time_point now = Clock::now();
        if (now - start < std::chrono::seconds(1)) return;
        if (visible && now - last < std::chrono::milliseconds(100)) return;
        last = now;
        visible = true;
        std::fprintf(err, "\rsver: %zu/%zu\033[K", done, total);
        std::fflush(err);
    }
    void clear() {
        if (!visible) return;
        visible = false;
        std::fputs("\r\033[K", err);
        std::fflush(err);
    }
};

// Prints the results from `next` on as long as each is there.
void rp_print(std::vector<std::optional<RpResult>>& results, std::size_t& next, std::FILE* out,
              std::FILE* err, RpProgress& progress, int& status) {
    bool any = false;
    while (next < results.size() && results[next]) {
        const RpResult& r = *results[next];
        if ((!r.out.empty() && progress.out_tty) || !r.err.empty()) progress.clear();
        any = true;
        std::fwrite(r.out.data(), 1, r.out.size(), out);
        if (!r.err.empty()) {
            std::fflush(out);
            std::fwrite(r.err.data(), 1, r.err.size(), err);
        }
        status = std::max(status, r.status);
        results[next].reset();
        ++next;
    }
    if (any) {
        std::fflush(out);
        progress.show(next, results.size());
    }
}

// Why a worker ended, for the message.
std::string rp_why(int ws) {
    if (WIFSIGNALED(ws)) return "signal " + std::to_string(WTERMSIG(ws));
    if (WIFEXITED(ws)) return "exit status " + std::to_string(WEXITSTATUS(ws));
    return "unknown cause";
}

void rp_close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Forks worker w, the board's `slot`; false when no pipe or process can
// be had.
bool rp_spawn(RpWorker& w, std::size_t slot, std::vector<RpWorker>& all, RpBoard& board,
              std::size_t total, const RpWork& work, std::FILE* out, std::FILE* err) {
    int rp[2];
    if (::pipe2(rp, O_CLOEXEC) != 0) return false;
    board.taken[slot].store(0, std::memory_order_relaxed);
    std::fflush(out);
    std::fflush(err);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(rp[0]);
        ::close(rp[1]);
        return false;
    }
    if (pid == 0) {
        // The other workers' pipes are the parent's alone.
        for (RpWorker& o : all) rp_close(o.result_fd);
        ::close(rp[0]);
        rp_worker_main(board, slot, total, rp[1], work);
    }
    ::close(rp[1]);
    w = RpWorker{};
    w.pid = pid;
    w.result_fd = rp[0];
    return true;
}

// Takes the complete messages out of w.buf into `results`.
void rp_take(RpWorker& w, std::vector<std::optional<RpResult>>& results) {
    std::size_t at = 0;
    for (;;) {
        if (w.buf.size() - at < sizeof(RpHead)) break;
        RpHead h;
        std::memcpy(&h, w.buf.data() + at, sizeof h);
        const std::size_t need = sizeof h + h.out_len + h.err_len;
        if (w.buf.size() - at < need) break;
        RpResult r;
        r.status = static_cast<int>(h.status);
        r.out.assign(w.buf, at + sizeof h, h.out_len);
        r.err.assign(w.buf, at + sizeof h + h.out_len, h.err_len);
        if (h.index < results.size()) results[h.index] = std::move(r);
        at += need;
    }
    w.buf.erase(0, at);
}

int rp_jobs_forked(const std::vector<std::string>& names, int jobs, const RpWork& work,
                   std::FILE* out, std::FILE* err) {
    const std::size_t total = names.size();
    const std::size_t cells = 1 + static_cast<std::size_t>(jobs);
    const std::size_t board_size = sizeof(RpCell) * cells;
    void* mapped =
        ::mmap(nullptr, board_size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return -1;
    RpCell* cell = static_cast<RpCell*>(mapped);
    for (std::size_t k = 0; k < cells; ++k) new (cell + k) RpCell(0);
    RpBoard board{cell, cell + 1};
    std::vector<std::optional<RpResult>> results(total);
    std::vector<RpWorker> workers(static_cast<std::size_t>(jobs));
    RpProgress progress(out, err);
    // A worker whose parent stopped reading must fail its write, not end
    // the run (the parent's own writes are to out and err).
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    int status = 0;
    std::size_t next_print = 0;
    for (std::size_t k = 0; k < workers.size(); ++k)
        if (!rp_spawn(workers[k], k, workers, board, total, work, out, err)) break;
    std::vector<pollfd> fds;
    std::vector<std::size_t> polled;
    std::vector<pid_t> ended;  // workers done, still to be reaped
    char chunk[1 << 16];
    for (;;) {
        fds.clear();
        polled.clear();
        for (std::size_t k = 0; k < workers.size(); ++k)
            if (workers[k].result_fd >= 0) {
                fds.push_back({workers[k].result_fd, POLLIN, 0});
                polled.push_back(k);
            }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) break;
        for (std::size_t n_fd = 0; n_fd < fds.size(); ++n_fd) {
            if (fds[n_fd].revents == 0) continue;
            const std::size_t k = polled[n_fd];
            RpWorker& w = workers[k];
            const ssize_t n = ::read(w.result_fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                w.buf.append(chunk, static_cast<std::size_t>(n));
                rp_take(w, results);
                continue;
            }
            // The worker is gone: done, or died on the file it took last
            // if that file has no result. One that is done is reaped at the
            // end, so that the workers' exits overlap.
            rp_close(w.result_fd);
            const std::uint64_t taken = board.taken[k].load(std::memory_order_relaxed);
            const bool died = taken > 0 && !results[taken - 1];
            if (died) {
                int ws = 0;
                while (::waitpid(w.pid, &ws, 0) < 0 && errno == EINTR) {
                }
                RpResult r;
                r.status = 2;
                r.err = "sver: " + names[taken - 1] + ": the check of this file ended (" +
                        rp_why(ws) + ")\n";
                results[taken - 1] = std::move(r);
            } else {
                ended.push_back(w.pid);
            }
            w.pid = -1;
            if (board.next->load(std::memory_order_relaxed) < total)
                rp_spawn(w, k, workers, board, total, work, out, err);
        }
        rp_print(results, next_print, out, err, progress, status);
        progress.show(next_print, total);
    }
    // A loop left early (poll failed) leaves workers running: no file is
    // left for them, and their pipes are closed, which ends them; they are
    // reaped with the others.
    board.next->store(total, std::memory_order_relaxed);
    for (RpWorker& w : workers) {
        rp_close(w.result_fd);
        if (w.pid >= 0) ended.push_back(w.pid);
        w.pid = -1;
    }
    for (pid_t pid : ended) {
        int ws = 0;
        while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
        }
    }
    ::munmap(mapped, board_size);
    // Whatever no worker did (none could be forked, or one ended between
    // taking a file and telling so) is done here.
    for (std::size_t i = next_print; i < total; ++i)
        if (!results[i]) results[i] = work(i);
    rp_print(results, next_print, out, err, progress, status);
    progress.clear();
    ::sigaction(SIGPIPE, &old, nullptr);
    return status;
}

}  // namespace

int rp_jobs_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

int rp_jobs(const std::vector<std::string>& names, int jobs, const RpWork& work, std::FILE* out,
            std::FILE* err) {
    jobs = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), names.size()));
    if (jobs > 1) {
        const int status = rp_jobs_forked(names, jobs, work, out, err);
        if (status >= 0) return status;  // else no shared memory: all done here
    }
    std::vector<std::optional<RpResult>> results(names.size());
    RpProgress progress(out, err);
    int status = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        results[i] = work(i);
        rp_print(results, next, out, err, progress, status);
    }
    progress.clear();
    return status;
}

}  // namespace sver

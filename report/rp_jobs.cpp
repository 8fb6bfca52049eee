// SPDX-License-Identifier: MIT
// Many files at once (see rp_jobs.h): a fork per worker, a pair of pipes
// each, poll on the result pipes, the results kept until every earlier one
// is printed.
#include "report/rp_jobs.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>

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

struct RpWorker {
    pid_t pid = -1;
    int task_fd = -1;    // the parent's end of the task pipe
    int result_fd = -1;  // the parent's end of the result pipe
    std::string buf;     // result bytes read and not yet taken
    bool busy = false;
    std::size_t task = 0;
};

bool rp_write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool rp_read_all(int fd, char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t k = ::read(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// A worker's life: a file index from the task pipe, the work on it, the
// result back, until the task pipe ends.
[[noreturn]] void rp_worker_main(int task_fd, int result_fd, const RpWork& work) {
    std::uint64_t index = 0;
    while (rp_read_all(task_fd, reinterpret_cast<char*>(&index), sizeof index)) {
        const RpResult r = work(static_cast<std::size_t>(index));
        const RpHead h{index, static_cast<std::uint64_t>(r.status), r.out.size(), r.err.size()};
        std::string msg(reinterpret_cast<const char*>(&h), sizeof h);
        msg += r.out;
        msg += r.err;
        if (!rp_write_all(result_fd, msg.data(), msg.size())) break;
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

// Forks worker w; false when no pipe or process can be had.
bool rp_spawn(RpWorker& w, std::vector<RpWorker>& all, const RpWork& work, std::FILE* out,
              std::FILE* err) {
    int tp[2], rp[2];
    if (::pipe2(tp, O_CLOEXEC) != 0) return false;
    if (::pipe2(rp, O_CLOEXEC) != 0) {
        ::close(tp[0]);
        ::close(tp[1]);
        return false;
    }
    std::fflush(out);
    std::fflush(err);
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {tp[0], tp[1], rp[0], rp[1]}) ::close(fd);
        return false;
    }
    if (pid == 0) {
        // The other workers' pipes are the parent's alone: a worker holding
        // one would keep that worker's task pipe open after the parent
        // closed it.
        for (RpWorker& o : all) {
            rp_close(o.task_fd);
            rp_close(o.result_fd);
        }
        ::close(tp[1]);
        ::close(rp[0]);
        rp_worker_main(tp[0], rp[1], work);
    }
    ::close(tp[0]);
    ::close(rp[1]);
    w = RpWorker{};
    w.pid = pid;
    w.task_fd = tp[1];
    w.result_fd = rp[0];
    return true;
}

// Takes the complete messages out of w.buf into `results`.
void rp_take(RpWorker& w, std::vector<std::optional<RpResult>>& results) {
    for (;;) {
        if (w.buf.size() < sizeof(RpHead)) return;
        RpHead h;
        std::memcpy(&h, w.buf.data(), sizeof h);
        const std::size_t need = sizeof h + h.out_len + h.err_len;
        if (w.buf.size() < need) return;
        RpResult r;
        r.status = static_cast<int>(h.status);
        r.out = w.buf.substr(sizeof h, h.out_len);
        r.err = w.buf.substr(sizeof h + h.out_len, h.err_len);
        if (h.index < results.size()) results[h.index] = std::move(r);
        w.buf.erase(0, need);
        w.busy = false;
    }
}

int rp_jobs_forked(const std::vector<std::string>& names, int jobs, const RpWork& work,
                   std::FILE* out, std::FILE* err) {
    const std::size_t total = names.size();
    std::vector<std::optional<RpResult>> results(total);
    std::vector<RpWorker> workers(static_cast<std::size_t>(jobs));
    RpProgress progress(out, err);
    // A worker that died leaves its task pipe without a reader; the write
    // that finds it so must fail, not end the run.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    int status = 0;
    std::size_t next_task = 0, next_print = 0;
    for (RpWorker& w : workers)
        if (!rp_spawn(w, workers, work, out, err)) break;
    std::vector<pollfd> fds;
    std::vector<RpWorker*> polled;
    std::vector<pid_t> ended;  // workers done, still to be reaped
    char chunk[1 << 16];
    for (;;) {
        // Every idle worker gets the next file.
        for (RpWorker& w : workers) {
            if (w.pid < 0 || w.busy || next_task >= total) continue;
            const std::uint64_t index = next_task;
            if (!rp_write_all(w.task_fd, reinterpret_cast<const char*>(&index), sizeof index))
                continue;  // it died; its end is read below
            w.busy = true;
            w.task = next_task++;
        }
        // When the tasks are all given, the idle workers are told so.
        if (next_task >= total)
            for (RpWorker& w : workers)
                if (!w.busy) rp_close(w.task_fd);
        fds.clear();
        polled.clear();
        for (RpWorker& w : workers)
            if (w.result_fd >= 0) {
                fds.push_back({w.result_fd, POLLIN, 0});
                polled.push_back(&w);
            }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) break;
        for (std::size_t k = 0; k < fds.size(); ++k) {
            if (fds[k].revents == 0) continue;
            RpWorker& w = *polled[k];
            const ssize_t n = ::read(w.result_fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                w.buf.append(chunk, static_cast<std::size_t>(n));
                rp_take(w, results);
                continue;
            }
            // The worker is gone: done, or died. One that is done is
            // reaped at the end, so that the workers' exits overlap.
            rp_close(w.result_fd);
            rp_close(w.task_fd);
            const bool died = w.busy;
            const std::size_t task = w.task;
            int ws = 0;
            if (died) {
                while (::waitpid(w.pid, &ws, 0) < 0 && errno == EINTR) {
                }
            } else {
                ended.push_back(w.pid);
            }
            w.pid = -1;
            if (died) {
                RpResult r;
                r.status = 2;
                r.err = "sver: " + names[task] + ": the check of this file ended (" + rp_why(ws) +
                        ")\n";
                results[task] = std::move(r);
            }
            if (next_task < total) rp_spawn(w, workers, work, out, err);
        }
        rp_print(results, next_print, out, err, progress, status);
        progress.show(next_print, total);
        if (std::none_of(workers.begin(), workers.end(),
                         [](const RpWorker& w) { return w.pid >= 0; }) &&
            next_print < total)
            break;  // no process could be had: the rest is done here
    }
    // A loop left early (poll failed) leaves workers running: their pipes
    // are closed, which ends them, and they are reaped with the others.
    for (RpWorker& w : workers) {
        rp_close(w.task_fd);
        rp_close(w.result_fd);
        if (w.pid >= 0) ended.push_back(w.pid);
        w.pid = -1;
    }
    for (pid_t pid : ended) {
        int ws = 0;
        while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
        }
    }
    // Whatever no worker did (none could be forked) is done here.
    for (std::size_t i = 0; i < total; ++i)
        if (!results[i] && i >= next_print) results[i] = work(i);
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
    if (jobs > 1) return rp_jobs_forked(names, jobs, work, out, err);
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

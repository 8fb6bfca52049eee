// SPDX-License-Identifier: MIT
// The terminal backend of the console layer: POSIX termios and ECMA-48 /
// xterm sequences, no library beyond the system's.
//
// State: the saved terminal modes, what the terminal shows (LowShown), the
// bytes read but not yet decoded, whether they are inside a paste, and the
// signal flags. Transitions:
// - low_open takes the terminal: raw mode (Ctrl+Z still suspends), no wrap,
//   the keypad in application mode (its keys arrive as SS3 sequences, so
//   the pad works as cursor keys), bracketed paste; it registers the
//   restore: atexit, and a handler for every signal whose default action
//   ends the process (a request such as SIGTERM or SIGUSR1, a broken pipe,
//   a timer, a crash such as SIGSEGV), which gives the terminal back,
//   removes the pending files (base/pend.h) and dies of the signal (a
//   crash: hands it to the handler a sanitizer had put in place, if any).
// - low_tty_sync sends the changed cells before every key wait, key test,
//   tone and pause and at low_show; after SIGWINCH or a resume it redraws
//   everything, or, while the terminal is smaller than 80x25, shows a
//   message and waits for it to grow.
// - SIGTSTP (Ctrl+Z or from outside) gives the terminal back as at the exit
//   and stops; SIGCONT in the foreground takes it again and redraws.
// - The exit gives the terminal back and leaves the last screen standing
//   (no alternate screen): the shell continues at the program's cursor after
//   low_exit(0), the closing screen, and below the 25 rows otherwise.
// While the screen is up, what the program writes on a terminal stderr (the
// dictionary loader's diagnostics) is held in a temporary file and shown
// below the screen at the exit, so that it neither garbles the screen nor
// gets lost.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "base/pend.h"
#include "ui/low.h"
#include "ui/low_internal.h"
#include "ui/low_term.h"
#include "ui/sd.h"

namespace sver {

namespace {

constexpr int LOW_ESC_WAIT_MS = 25;  // an ESC alone this long is the Esc key
// A paste that falls silent this long has ended, even if its closing mark
// was lost (say, to a flush of the typed-ahead keys).
constexpr int LOW_PASTE_IDLE_MS = 500;
constexpr int LOW_INPUT_SIZE = 256;
// Taking the terminal: no wrap at the last column, the keypad in
// application mode, and in that mode also while Num Lock is on (xterm's
// mode 1035, set by default, lets Num Lock win; terminals without it ignore
// it), bracketed paste.
constexpr char LOW_ENTER[] = "\x1b[?7l\x1b=\x1b[?1035l\x1b[?2004h";
// Giving it back: plain colours, wrap, a visible cursor, the keypad in
// numeric mode with xterm's default for Num Lock, no bracketed paste.
constexpr char LOW_LEAVE[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b>\x1b[?1035h\x1b[?2004l";
// The start of the line below the screen.
constexpr char LOW_BELOW[] = "\x1b[25;1H\r\n";
static_assert(LOW_ROWS == 25);

// The faults of a crash, always caught (low_catch_fatal_signals).
constexpr int LOW_FAULTS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// The stack the signal handler runs on, so that a stack overflow still
// gives the terminal back.
constexpr std::size_t LOW_SIGNAL_STACK_SIZE = 64 * 1024;

// The backend's state, one object. The volatile fields are also written by
// the signal handlers.
struct LowTty {
    volatile sig_atomic_t opened = 0;  // between low_open and the exit
    bool tty = false;                  // stdin is a terminal whose modes we set
    struct termios saved {};
    struct termios raw_modes {};
    volatile sig_atomic_t raw = 0;        // the terminal is in our modes
    volatile sig_atomic_t suspended = 0;  // given back for a stop, not yet taken again
    int end_status = -1;                  // what low_exit was given; -1: another way out
    bool colours16 = true;
    LowShown shown{};
    char out[LOW_RENDER_MAX]{};

    unsigned char in[LOW_INPUT_SIZE]{};
    std::size_t in_n = 0;
    std::size_t fresh = 0;  // where in `in` the bytes of the latest read begin
    bool pasting = false;   // the bytes in `in` are inside a paste

    int wake_pipe[2] = {-1, -1};       // the signal handlers wake the key wait through it
    volatile sig_atomic_t redraw = 0;  // after SIGWINCH or a resume

    int stderr_tty = -1;  // the terminal's stderr while fd 2 is held

    long long kbhit_last = 0;  // when low_kbhit last looked at the terminal, in ns

    struct sigaction fault_prev[std::size(LOW_FAULTS)]{};  // what each fault had before
    alignas(16) unsigned char signal_stack[LOW_SIGNAL_STACK_SIZE]{};
};

LowTty T;

void low_write(const char* s, std::size_t n) {
    while (n > 0) {
        ssize_t k = write(STDOUT_FILENO, s, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return;
        s += k;
        n -= static_cast<std::size_t>(k);
    }
}

// Puts the terminal back as stderr and copies what was held to it. Only
// async-signal-safe calls: it also runs from the signal handler.
void low_release_stderr() {
    if (T.stderr_tty < 0) return;
    int held = dup(STDERR_FILENO);
    dup2(T.stderr_tty, STDERR_FILENO);
    close(T.stderr_tty);
    T.stderr_tty = -1;
    if (held < 0) return;
    char buf[512];
    ssize_t n;
    lseek(held, 0, SEEK_SET);
    while ((n = read(held, buf, sizeof buf)) > 0) {
        ssize_t ignored = write(STDERR_FILENO, buf, static_cast<std::size_t>(n));
        (void)ignored;
    }
    close(held);
}

// Sends fd 2 to an unnamed temporary file while the screen is up.
void low_hold_stderr() {
    if (!isatty(STDERR_FILENO)) return;
    char name[] = "/tmp/sver-stderr-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return;
    unlink(name);
    T.stderr_tty = dup(STDERR_FILENO);
    if (T.stderr_tty < 0 || dup2(fd, STDERR_FILENO) < 0) {
        if (T.stderr_tty >= 0) close(T.stderr_tty);
        T.stderr_tty = -1;
    }
    close(fd);
}

// Sends a fixed sequence, without its terminating NUL.
template <std::size_t N>
void low_send(const char (&seq)[N]) {
    low_write(seq, N - 1);
}

bool low_foreground() {
    return !T.tty || tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Only async-signal-safe calls in the four below: they also run from the
// signal handlers.
void low_wake() {
    char b = 1;
    ssize_t ignored = write(T.wake_pipe[1], &b, 1);
    (void)ignored;
}

// Gives the terminal back as it was found, the cursor below the screen when
// `below`.
void low_leave(bool below) {
    if (below) low_send(LOW_BELOW);
    low_send(LOW_LEAVE);
    if (T.raw) tcsetattr(STDIN_FILENO, TCSAFLUSH, &T.saved);
    T.raw = 0;
}

// Takes the terminal (again) and has the next sync redraw everything; not
// while the program is in the background, where a fg will continue it.
void low_take_terminal() {
    if (!T.opened || !low_foreground()) return;
    if (T.tty) T.raw = tcsetattr(STDIN_FILENO, TCSAFLUSH, &T.raw_modes) == 0;
    low_send(LOW_ENTER);
    T.suspended = 0;
    T.redraw = 1;
    low_wake();
}

// The signals whose default action ends the process and that a handler can
// catch. The first five are taken whatever the program inherits, and so are
// the faults of a crash; a handler already in place for a fault (a
// sanitizer's report) is kept and handed the signal once the terminal is
// given back. The others are taken only while they have their default
// action, so that one the parent has the program ignore (a SIGPIPE, a
// SIGHUP under nohup) stays ignored.
constexpr int LOW_ALWAYS_CAUGHT[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr int LOW_FATAL_SIGNALS[] = {
    SIGTRAP,   SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU,
    SIGXFSZ,   SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// On a signal that ends the process: give the terminal back, leave the
// cursor below the screen, remove the pending files, and die of the signal
// as if it had not been caught (or as the fault's earlier handler has it).
// The signal is blocked while this runs, so the one raised here arrives
// when the handler returns; a fault would also come again from the
// instruction that raised it.
void low_on_signal(int sig) {
    if (T.opened && !T.suspended) low_leave(true);
    low_release_stderr();
    pend_unlink_all();
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    sigemptyset(&dfl.sa_mask);
    dfl.sa_handler = SIG_DFL;
    const struct sigaction* next = &dfl;
    for (std::size_t k = 0; k < std::size(LOW_FAULTS); ++k) {
        const struct sigaction& prev = T.fault_prev[k];
        if (LOW_FAULTS[k] == sig && ((prev.sa_flags & SA_SIGINFO) ||
                                     (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN)))
            next = &prev;
    }
    sigaction(sig, next, nullptr);
    raise(sig);
}

void low_catch_fatal_signals() {
    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = T.signal_stack;
    ss.ss_size = sizeof T.signal_stack;
    bool alt = sigaltstack(&ss, nullptr) == 0;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigfillset(&sa.sa_mask);
    sa.sa_flags = alt ? SA_ONSTACK : 0;
    sa.sa_handler = low_on_signal;
    for (int sig : LOW_ALWAYS_CAUGHT) sigaction(sig, &sa, nullptr);
    for (std::size_t k = 0; k < std::size(LOW_FAULTS); ++k)
        sigaction(LOW_FAULTS[k], &sa, &T.fault_prev[k]);
    auto catch_if_default = [&sa](int sig) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
            !(old.sa_flags & SA_SIGINFO))
            sigaction(sig, &sa, nullptr);
    };
    for (int sig : LOW_FATAL_SIGNALS) catch_if_default(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catch_if_default(sig);
}

// Ctrl+Z or an outside SIGTSTP: the terminal as at the exit, then stop as
// the default action would. A process group without a shell to resume it
// is not stopped; then the terminal is taken back at once.
void low_on_tstp(int) {
    int saved = errno;
    if (T.opened && !T.suspended && low_foreground()) low_leave(true);
    T.suspended = 1;
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = low_on_tstp;
    sigaction(SIGTSTP, &sa, nullptr);
    if (T.suspended) low_take_terminal();
    errno = saved;
}

void low_on_cont(int) {
    int saved = errno;
    low_take_terminal();
    errno = saved;
}

void low_on_winch(int) {
    int saved = errno;
    T.redraw = 1;
    low_wake();
    errno = saved;
}

void low_drain_pipe() {
    char b[16];
    while (read(T.wake_pipe[0], b, sizeof b) > 0) {
    }
}

bool low_big_enough(int& rows, int& cols) {
    struct winsize w;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) != 0 || w.ws_row == 0 || w.ws_col == 0) return true;
    rows = w.ws_row;
    cols = w.ws_col;
    return rows >= LOW_ROWS && cols >= LOW_COLS;
}

// While the terminal is too small: say so, drop the keys, wait for a resize.
void low_wait_for_size() {
    int rows = 0, cols = 0;
    while (!low_big_enough(rows, cols)) {
        char msg[200];
        int n = std::snprintf(msg, sizeof msg,
                              "\x1b[0m\x1b[2J\x1b[H"
                              "Окно терминала %d×%d меньше 80×25.\r\n"
                              "Увеличьте его: работа продолжится сама.",
                              cols, rows);
        low_write(msg, static_cast<std::size_t>(n));
        T.shown.valid = false;
        struct pollfd fds[2] = {{T.wake_pipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (poll(fds, 2, 1000) > 0) {
            low_drain_pipe();
            if (fds[1].revents & POLLIN) {
                unsigned char junk[64];
                if (read(STDIN_FILENO, junk, sizeof junk) == 0) return;
            }
        }
        T.redraw = 0;
    }
}

// Sends what changed since the terminal was last drawn; nothing while the
// terminal is given back for a stop.
void low_tty_sync() {
    if (T.suspended) return;
    if (T.redraw) {
        T.redraw = 0;
        low_drain_pipe();
        T.shown.valid = false;
        low_wait_for_size();
    }
    std::size_t n = low_render(T.shown, low_vmem.data(), low_state().cur_row, low_state().cur_col,
                               T.colours16, T.out);
    low_write(T.out, n);
}

void low_at_exit() {
    if (!T.opened) return;
    // The last screen, unless the terminal is too small for it: the end
    // does not wait for it to grow.
    int rows = 0, cols = 0;
    if (low_big_enough(rows, cols)) low_tty_sync();
    // Only the closing screen places the cursor where the shell is to go on;
    // after every other end, and from a cursor parked on the title line, the
    // shell goes on below the screen.
    bool parked = low_state().cur_row == SD_HIDE_ROW && low_state().cur_col == SD_HIDE_COL;
    if (!T.suspended) low_leave(T.end_status != 0 || parked);
    low_release_stderr();
    T.opened = 0;
}

// Reads what is there within timeout_ms (-1: wait); false at the end of input.
bool low_fill(int timeout_ms) {
    for (;;) {
        struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {T.wake_pipe[0], POLLIN, 0}};
        int r = poll(fds, 2, timeout_ms);
        if (r < 0 && errno == EINTR) {
            if (T.redraw) low_tty_sync();
            continue;
        }
        if (r <= 0) return true;
        if (fds[1].revents & POLLIN) {
            low_drain_pipe();
            low_tty_sync();  // the redraw a signal asked for
            if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
        }
        if (T.in_n == sizeof T.in) return true;
        ssize_t k = read(STDIN_FILENO, T.in + T.in_n, sizeof T.in - T.in_n);
        if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (k <= 0) return false;
        T.fresh = T.in_n;
        T.in_n += static_cast<std::size_t>(k);
        return true;
    }
}

void low_take(std::size_t n) {
    std::memmove(T.in, T.in + n, T.in_n - n);
    T.in_n -= n;
    T.fresh = T.fresh > n ? T.fresh - n : 0;
}

// Reads what has already arrived, without waiting.
void low_read_ready() {
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    if (T.in_n < sizeof T.in && poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
        ssize_t k = read(STDIN_FILENO, T.in + T.in_n, sizeof T.in - T.in_n);
        if (k > 0) {
            T.fresh = T.in_n;
            T.in_n += static_cast<std::size_t>(k);
        }
    }
}

constexpr std::size_t LOW_PASTE_END_SIZE = 6;  // ESC [ 2 0 1 ~

LowDecoded low_peek(bool more) {
    if (T.pasting) {
        // A closing mark at the end of the buffer ends the paste only if
        // nothing has arrived behind it (low_decode_paste).
        if (T.in_n == LOW_PASTE_END_SIZE && T.in[0] == 0x1B) low_read_ready();
        return low_decode_paste(T.in, T.in_n, more);
    }
    // An ESC left alone at the end of one read is the Esc key: what a later
    // read brings joins it only to finish a sequence (ESC [, ESC O), never
    // to make an Alt combination out of Esc and the next key typed.
    if (T.in_n > 1 && T.in[0] == 0x1B && T.fresh == 1 && T.in[1] != '[' && T.in[1] != 'O')
        return {1, LOW_KEY_ESC};
    return low_decode(T.in, T.in_n, more);
}

bool low_gives_key(unsigned key) {
    return key != 0 && key != LOW_PASTE_BEGIN && key != LOW_PASTE_END &&
           (low_state().paste_on || !(key & LOW_PASTED));
}

// Takes from the start of the buffer what gives the program no key: the
// paste marks (noting them), refused pasted characters, bytes of no key.
// The buffer is then empty or starts with a key or a cut sequence.
void low_drop(bool more) {
    while (T.in_n > 0) {
        LowDecoded d = low_peek(more);
        if (d.used == 0 || low_gives_key(d.key)) return;
        if (d.key == LOW_PASTE_BEGIN) T.pasting = true;
        if (d.key == LOW_PASTE_END) T.pasting = false;
        low_take(static_cast<std::size_t>(d.used));
    }
}

// The first key of the buffer; 0 when the buffer is empty or holds only the
// start of a sequence.
unsigned low_next(bool more) {
    low_drop(more);
    if (T.in_n == 0) return 0;
    LowDecoded d = low_peek(more);
    if (d.used == 0) return 0;
    low_take(static_cast<std::size_t>(d.used));
    return d.key;
}

bool low_few_colours() {
    const char* term = std::getenv("TERM");
    if (!term) return true;
    for (const char* t : {"linux", "vt100", "vt102", "vt220", "ansi", "dumb", "cons25"})
        if (std::strcmp(term, t) == 0) return true;
    return false;
}

}  // namespace

void low_open() {
    if (T.opened) return;
    T.opened = 1;
    T.colours16 = !low_few_colours();
    if (pipe(T.wake_pipe) == 0) {
        for (int fd : T.wake_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &T.saved) == 0) {
        T.tty = true;
        struct termios raw = T.saved;
        raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_cflag |= CS8;
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
        // Of the keyboard's signals only the suspend key stays; Ctrl+C and
        // the quit key are keys like any other.
        raw.c_lflag |= ISIG;
        raw.c_cc[VINTR] = _POSIX_VDISABLE;
        raw.c_cc[VQUIT] = _POSIX_VDISABLE;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        T.raw_modes = raw;
        T.raw = tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) == 0;
    }
    low_hold_stderr();
    std::atexit(low_at_exit);
    low_catch_fatal_signals();
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = low_on_tstp;
    sigaction(SIGTSTP, &sa, nullptr);
    sa.sa_handler = low_on_cont;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = low_on_winch;
    sigaction(SIGWINCH, &sa, nullptr);
    low_send(LOW_ENTER);
    T.shown.valid = false;
    low_wait_for_size();
}

void low_show() {
    low_tty_sync();
}

unsigned low_getkey() {
    low_tty_sync();
    for (;;) {
        if (unsigned key = low_next(true)) return key;
        // An incomplete sequence waits only briefly for the rest of it, a
        // paste a little longer.
        int wait = T.pasting ? LOW_PASTE_IDLE_MS : T.in_n > 0 ? LOW_ESC_WAIT_MS : -1;
        std::size_t before = T.in_n;
        if (!low_fill(wait)) {
            T.pasting = false;
            if (unsigned key = low_next(false)) return key;
            std::fputs("sver: the keyboard input has ended\n", stderr);
            low_exit(1);
        }
        if (wait >= 0 && T.in_n == before) {
            T.pasting = false;
            if (unsigned key = low_next(false)) return key;
        }
    }
}

// A key test between two candidates of a suggestion search must cost next
// to nothing: with no key buffered, the screen and the terminal are looked
// at only when a millisecond has passed since the last look, and otherwise
// the answer is no. A key is still seen within a millisecond.
namespace {

constexpr long long LOW_KBHIT_EVERY_NS = 1000000;

bool low_kbhit_due() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long t = now.tv_sec * 1000000000LL + now.tv_nsec;
    if (t - T.kbhit_last < LOW_KBHIT_EVERY_NS) return false;
    T.kbhit_last = t;
    return true;
}

}  // namespace

bool low_kbhit() {
    if (T.in_n == 0 && !low_kbhit_due()) return false;
    low_tty_sync();
    low_read_ready();
    low_drop(true);
    return T.in_n > 0;
}

void low_flush() {
    if (T.raw) tcflush(STDIN_FILENO, TCIFLUSH);
    T.in_n = 0;
    T.fresh = 0;
}

void low_tone(int) {
    low_tty_sync();
    low_send("\a");
}

void low_notone() {}

void low_delay(int ms) {
    low_tty_sync();
    if (ms <= 0) return;
    struct timespec t = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR)
        if (T.redraw) low_tty_sync();
}

void low_exit(int status) {
    T.end_status = status;
    pend_unlink_all();
    std::exit(status);
}

}  // namespace sver

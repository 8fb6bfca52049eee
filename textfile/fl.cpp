// SPDX-License-Identifier: MIT
// The text file under check, its 13-line window and the writing back.
//
// Owns: the file under check (`fin`), the temporary file (`fout`), their
// names, the ring BUF with its positions, and one input and one output
// buffer of fixed size, so memory is the same whatever the file's size (but
// for a pipe read for listing, held whole); all of it in one object, F.
// Never writes to the file under check: it is read front to back (and,
// where a change by another program is in doubt, once more before the
// writing back), and is only ever replaced as a whole, by a rename.
//
// Design.
// - The window holds lines nomin..nomax in slots rpos.. (mod FL_SLOTS); it is
//   empty when rpos == spos (then nomin == nomax + 1) and full when
//   spos + 1 == rpos, so at most 13 lines are held. A line below nomin has
//   been handed to the output, exactly once and in order; no line above
//   nomax has been read.
// - Transitions: fl_open (closed -> open, window empty); fl_line and
//   buf_store (a line enters at spos; when full, buf_retrieve first sends
//   the line at rpos to the temporary file); fl_write (every remaining line
//   sent, is_written = 1); fl_close (closed again).
// - A line longer than FL_LINE_MAX enters the window as several pieces; only
//   the last has the line end, so the file's lines come back whole. Each
//   piece ends where a word ends (fl_cut gives the rest back to the input,
//   fl_in_unread), so the scanner meets every word whole, and each slot
//   keeps the file's number of its line (fl_lineno), which the user sees.
// - The window holds CP866. The file may be in another encoding (enc.h):
//   each slot keeps the line's bytes as the file had them and its line end
//   (LF, CR LF or none); a line left as it was is written from those bytes,
//   a changed one is rebuilt from them around the change.
// - Writing back is all or nothing. The first failure of the temporary file
//   (and any failure to read the file under check) is remembered; at
//   fl_close the corrected file is put in place only when the temporary
//   file was written, flushed, synced and closed without one. The old file
//   then keeps its contents under bakname: it is linked there and the new
//   file renamed over its name, so the name never goes missing; where links
//   are not supported it is renamed to bakname instead, and renamed back if
//   the second rename fails. A symbolic link stays: the writing back works
//   on the file it leads to (fl_target), the backup and the temporary file
//   beside it. A file with several hard links is not replaced (that would
//   split its names, the others keeping the old text): the corrected text
//   is kept in the temporary file and the user is told its name. So it is
//   when another program has changed the file since it was read (its stamp,
//   fl_stamp, taken at fl_open and summed over every byte read, no longer
//   fits: base/fio fio_unchanged), and when the user has no right to write
//   the file, which a rename in a writable directory would not ask for.
// - The temporary file is recorded as pending (base/pend.h) from its
//   creation until it is renamed, removed or kept for the user
//   (fl_tmp_done), so that a way out of the process never leaves it.
// - Only a regular file is checked: a directory, FIFO or device is refused
//   at fl_open without waiting on it.
// - Reading only (fl_open_read, fl_open_read_fd; fl_reading): the same
//   opening pass, window and lines, but no temporary file: a line leaving
//   the window is dropped, the byte order mark skipped, and nothing is shown.
//   A pipe cannot be read twice, so its whole content is read at opening:
//   into fl_mem, and the lines are taken from there, or, past FL_MEM_MAX
//   bytes, into a temporary file without a name, which is then read as a
//   file is (so that a long stream takes no more memory than a file);
//   where no temporary file can be made or written, it stays in memory. A
//   document to be masked (fl_open_read_masked) is read into fl_mem
//   whatever its length; its lines are those of the masked bytes, the
//   encoding judged on the bytes it had.
#include "textfile/fl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/fio.h"
#include "base/misc.h"
#include "base/pend.h"
#include "textfile/fl_internal.h"

namespace sver {

namespace {

// Longest ending added to a base name or a whole name (".bak.bak", ".tmp99").
constexpr std::size_t FL_NAME_ROOM = 8;
// Further names tried beside ".tmp" when a file of that name exists.
constexpr int FL_TMP_TRIES = 99;
// Bytes of the input and the output buffer.
constexpr std::size_t FL_IO_SIZE = 64 * 1024;
// The most of a pipe listed from memory.
constexpr std::size_t FL_MEM_MAX = std::size_t{1} << 18;

// Failure of the writing back that the user is told about.
// FL_WHY_STAGED: the corrected file is in place, but the old one is left
// under its second name; FL_WHY_LOST_NAME: the old one is left as bakname;
// FL_WHY_LINKS: the file has several names, the corrected text is left in
// tmpname.
// FL_WHY_CHANGED: another program changed the file during the check;
// FL_WHY_READ_ONLY: the user has no right to write it (both: the corrected
// text is left in tmpname).
enum FlWhy {
    FL_WHY_NONE,
    FL_WHY_READ,
    FL_WHY_IO,
    FL_WHY_STAGED,
    FL_WHY_LOST_NAME,
    FL_WHY_LINKS,
    FL_WHY_CHANGED,
    FL_WHY_READ_ONLY
};

constexpr auto FL_LONG_LINE =
    cp866("Во входном файле слишком длинная строка - буду ее разрезать на более короткие");
constexpr auto FL_NOT_TEXT =
    cp866("В файле есть нулевые байты - это не текстовый файл, проверять его не буду");
constexpr auto FL_NOT_REGULAR =
    cp866("Это не обычный файл (каталог, канал или устройство) - проверять его не буду");
constexpr auto FL_HARD_LINKS =
    cp866("У файла несколько имен (жестких ссылок), он не изменен; исправленный текст в файле ");
constexpr auto FL_CHANGED =
    cp866("Файл изменен другой программой, не заменен; исправленный текст в ");
constexpr auto FL_READ_ONLY =
    cp866("Нет прав на запись в файл, он не заменен; исправленный текст в ");
constexpr auto FL_NOT_WRITTEN = cp866("Исправленный файл не записан (");
constexpr auto FL_UNCHANGED = cp866(") - файл оставлен без изменений");
constexpr auto FL_KEPT_AS_BAK = cp866(") - прежний текст файла остался в файле с расширением .bak");
constexpr auto FL_OLD_ELSEWHERE =
    cp866("Исправленный файл записан, но прежний текст файла остался в файле ");
constexpr auto FL_NO_SPACE = cp866("нет места на диске");
constexpr auto FL_NO_RIGHTS = cp866("нет прав на запись");
constexpr auto FL_READ_ERROR = cp866("ошибка чтения проверяемого файла");
constexpr auto FL_WRITE_ERROR = cp866("ошибка записи на диск");
constexpr auto FL_NO_TMP = cp866("Не могу создать временный файл рядом с проверяемым (");
constexpr auto FL_NO_TMP_END = cp866(")");

// The test seam's kinds of operation.
constexpr std::size_t FL_FAULT_KINDS = static_cast<std::size_t>(FlFault::kinds);
static_assert(FL_FAULT_KINDS == 8);

// Each held line as the file has it: its bytes and its line end.
enum FlEnd : unsigned char { FL_END_NONE, FL_END_LF, FL_END_CRLF };
constexpr std::size_t FL_RAW_SIZE = FL_LINE_MAX * ENC_CHAR_MAX;
static_assert(FL_SLOT_SIZE - 1 <= static_cast<int>(ENC_LINE_MAX));

// All the module's state: the window and the names (fl_internal.h shows
// them to the tests), the files, the buffers, and the test seam.
struct FlState : FlWindow, FlNames {
    // A line has been replaced during this check (fl_set_wasmodifyed).
    int WasModifyed = 0;
    // The encoding every file is read in; ENC_NONE: each file's own.
    EncKind fl_enc_forced = ENC_NONE;

    int fin = -1;
    int fout = -1;
    std::size_t fl_base = 0;          // length of the base name in fl_target
    char fl_stagename[FL_NAME_SIZE];  // second name of the old file while it is replaced

    // Room for FL_IO_SIZE bytes read and, in front of them, the bytes of
    // a long line's end given back (fl_in_unread).
    unsigned char fl_inbuf[FL_IO_SIZE + FL_RAW_SIZE];
    std::size_t fl_in_pos = 0;
    std::size_t fl_in_len = 0;
    bool fl_in_end = false;  // no more input: the end of the file, or a failed read
    bool fl_in_failed = false;
    int fl_in_errno = 0;  // why the last opening or reading failed

    bool fl_reading = false;            // opened for reading only: nothing written, nothing shown
    bool fl_fin_own = true;             // fin is ours to close (not a descriptor the caller gave)
    bool fl_from_mem = false;           // the input is fl_mem, not fin
    std::vector<unsigned char> fl_mem;  // the whole content of a pipe read for listing
    std::size_t fl_mem_pos = 0;

    unsigned char fl_outbuf[FL_IO_SIZE];
    std::size_t fl_out_len = 0;
    int fl_out_errno = 0;  // the first failure of the temporary file

    bool fl_warned = false;  // the long-line warning has been shown for this file

    // The file's own line number of each held line (a long line is held as
    // several), and of the next line read.
    long fl_lineno[FL_SLOTS];
    long fl_next_lineno = 1;

    // The file under check as it was read, to tell at the writing back
    // whether another program has changed it meanwhile; fl_in_fill sums
    // every byte read from it.
    FioStamp fl_stamp;

    // The encoding of the file, and each held line as the file has it.
    // buf_read_line leaves a line's bytes and end in fl_rd_*, and buf_store
    // moves them to the slot the line takes.
    EncKind fl_enc = ENC_CP866;
    unsigned char fl_raw[FL_SLOTS][FL_RAW_SIZE];
    std::size_t fl_raw_len[FL_SLOTS];
    FlEnd fl_end[FL_SLOTS];
    // Each held line as it was read, so that one nobody has changed since
    // is written back as its bytes without decoding them again.
    unsigned char fl_read_as[FL_SLOTS][FL_SLOT_SIZE];
    unsigned char fl_rd_raw[FL_RAW_SIZE];
    std::size_t fl_rd_len = 0;
    FlEnd fl_rd_end = FL_END_NONE;

    // The test seam: for each kind of operation, how many calls (or bytes)
    // still succeed; -1 when it does not fail. Filled for every kind, so
    // that a kind added later starts as "does not fail" too.
    std::array<long, FL_FAULT_KINDS> fl_fault_after = [] {
        std::array<long, FL_FAULT_KINDS> a{};
        a.fill(-1);
        return a;
    }();
};
FlState F;

// The system calls that can fail, behind the test seam.

// Is this call of `op` one the seam makes fail?
bool fl_faulty(FlFault op) {
    long& after = F.fl_fault_after[static_cast<std::size_t>(op)];
    if (after < 0) return false;
    if (after > 0) {
        --after;
        return false;
    }
    return true;
}

// How many of n bytes the seam lets `op` move; -1 when none.
long fl_fault_bytes(FlFault op, std::size_t n) {
    long after = F.fl_fault_after[static_cast<std::size_t>(op)];
    if (after < 0) return static_cast<long>(n);
    if (after == 0) return -1;
    return after < static_cast<long>(n) ? after : static_cast<long>(n);
}

// The seam counts the bytes that passed.
void fl_fault_moved(FlFault op, ssize_t r) {
    long& after = F.fl_fault_after[static_cast<std::size_t>(op)];
    if (after > 0 && r > 0) after -= r;
}

ssize_t fl_sys_read(int fd, unsigned char* b, std::size_t n) {
    long allow = fl_fault_bytes(FlFault::read, n);
    if (allow < 0) {
        errno = EIO;
        return -1;
    }
    ssize_t r = ::read(fd, b, static_cast<std::size_t>(allow));
    fl_fault_moved(FlFault::read, r);
    return r;
}

ssize_t fl_sys_write(int fd, const unsigned char* b, std::size_t n) {
    long allow = fl_fault_bytes(FlFault::write, n);
    if (allow < 0) {
        errno = ENOSPC;
        return -1;
    }
    ssize_t r = ::write(fd, b, static_cast<std::size_t>(allow));
    fl_fault_moved(FlFault::write, r);
    return r;
}

int fl_sys_create(const char* name, mode_t mode) {
    if (fl_faulty(FlFault::create)) {
        errno = EACCES;
        return -1;
    }
    return fio_create(name, mode);
}

int fl_sys_fsync(int fd) {
    if (fl_faulty(FlFault::fsync)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

int fl_sys_close(int fd) {
    int r = ::close(fd);
    if (fl_faulty(FlFault::close)) {
        errno = EIO;
        return -1;
    }
    return r;
}

int fl_sys_link(const char* from, const char* to) {
    if (fl_faulty(FlFault::link)) {
        errno = EPERM;
        return -1;
    }
    return ::link(from, to);
}

int fl_sys_rename(const char* from, const char* to) {
    if (fl_faulty(FlFault::rename)) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

// Input: the file under check through fl_inbuf.

// Up to n bytes of input into b: from fin, or from fl_mem for a pipe.
ssize_t fl_in_fill(unsigned char* b, std::size_t n) {
    if (!F.fl_from_mem) {
        ssize_t r = fl_sys_read(F.fin, b, n);
        // Only a check writes the file back, after making sure that it has
        // not changed since it was read (fio_unchanged); a listing never does.
        if (r > 0 && !F.fl_reading)
            F.fl_stamp.sum = fio_sum(F.fl_stamp.sum, b, static_cast<std::size_t>(r));
        return r;
    }
    std::size_t k = F.fl_mem.size() - F.fl_mem_pos < n ? F.fl_mem.size() - F.fl_mem_pos : n;
    if (k > 0) std::memcpy(b, F.fl_mem.data() + F.fl_mem_pos, k);
    F.fl_mem_pos += k;
    return static_cast<ssize_t>(k);
}

// The bytes of the file from the read position that fl_inbuf holds: at
// least ENC_CHAR_MAX (one whole character) unless the file ends sooner.
std::size_t fl_in_ahead() {
    if (F.fl_in_len - F.fl_in_pos >= ENC_CHAR_MAX || F.fl_in_end) return F.fl_in_len - F.fl_in_pos;
    std::memmove(F.fl_inbuf, F.fl_inbuf + F.fl_in_pos, F.fl_in_len - F.fl_in_pos);
    F.fl_in_len -= F.fl_in_pos;
    F.fl_in_pos = 0;
    while (F.fl_in_len < ENC_CHAR_MAX && !F.fl_in_end) {
        ssize_t r = fl_in_fill(F.fl_inbuf + F.fl_in_len, FL_IO_SIZE - F.fl_in_len);
        if (r > 0) {
            F.fl_in_len += static_cast<std::size_t>(r);
        } else if (r == 0 || errno != EINTR) {
            if (r < 0) {
                F.fl_in_failed = true;
                F.fl_in_errno = errno;
            }
            F.fl_in_end = true;
        }
    }
    return F.fl_in_len;
}

// Gives the n bytes at b back to the input, in front of what is still to
// be read (n at most FL_RAW_SIZE: the end of the line just read).
void fl_in_unread(const unsigned char* b, std::size_t n) {
    if (F.fl_in_pos < n) {
        std::memmove(F.fl_inbuf + n, F.fl_inbuf + F.fl_in_pos, F.fl_in_len - F.fl_in_pos);
        F.fl_in_len = n + F.fl_in_len - F.fl_in_pos;
        F.fl_in_pos = n;
    }
    F.fl_in_pos -= n;
    std::memcpy(F.fl_inbuf + F.fl_in_pos, b, n);
}

// Output: the temporary file through fl_outbuf. After the first failure
// nothing more is written; fl_close sees it and keeps the file as it was.

void fl_out_flush() {
    std::size_t done = 0;
    while (F.fl_out_errno == 0 && done < F.fl_out_len) {
        ssize_t r = fl_sys_write(F.fout, F.fl_outbuf + done, F.fl_out_len - done);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
        } else if (r < 0 && errno != EINTR) {
            F.fl_out_errno = errno;
        } else if (r == 0) {
            F.fl_out_errno = EIO;
        }
    }
    F.fl_out_len = 0;
}

void fl_out_put(const unsigned char* s, std::size_t n) {
    while (n > 0) {
        if (F.fl_out_len == FL_IO_SIZE) fl_out_flush();
        std::size_t k = FL_IO_SIZE - F.fl_out_len < n ? FL_IO_SIZE - F.fl_out_len : n;
        std::memcpy(F.fl_outbuf + F.fl_out_len, s, k);
        F.fl_out_len += k;
        s += k;
        n -= k;
    }
}

// Line ends, the one place that knows them. Reading: LF ends a line, and so
// does CR LF, whose CR is not part of the line; any other CR is an ordinary
// character. Writing: each line gets the end it was read with.

// The line end at s (n bytes), or FL_END_NONE; its length into *len.
FlEnd fl_in_line_end(const unsigned char* s, std::size_t n, std::size_t* len) {
    *len = s[0] == '\n' ? 1 : s[0] == '\r' && n > 1 && s[1] == '\n' ? 2 : 0;
    return *len == 1 ? FL_END_LF : *len == 2 ? FL_END_CRLF : FL_END_NONE;
}

void fl_out_line_end(FlEnd end) {
    static constexpr unsigned char crlf[2] = {'\r', '\n'};
    if (end == FL_END_CRLF) fl_out_put(crlf, 2);
    if (end == FL_END_LF) fl_out_put(crlf + 1, 1);
}

// Cutting a long line. The line scanner takes a word for a run of Russian
// letters and hyphens ('-' and the box line '─'), and joins a word that a
// hyphen ends at a line's end with the first word of the next line, blanks
// and table frames around the break passed over. A piece must therefore
// end where a word ends, and must not end in a hyphen either: it is cut in
// front of a character that is no part of a word, behind one that is no
// hyphen, blank or frame; in front of a blank where there is one, so that
// the pieces break as a text breaks into lines.
constexpr bool fl_in_word(unsigned char c) {
    return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1) || c == '-' || c == 0xC4 ||
           c == ENC_SOFT_HYPHEN || c == ENC_STRESS;
}
constexpr bool fl_blank(unsigned char c) {
    return c == ' ' || c == '\t';
}
constexpr bool fl_word_ends_before(unsigned char c) {
    return !fl_in_word(c);
}
constexpr bool fl_may_end_piece(unsigned char c) {
    // Not a hyphen, a blank, '|', '│' or '║'.
    return c != '-' && c != 0xC4 && !fl_blank(c) && c != '|' && c != 0xB3 && c != 0xBA;
}
static_assert(fl_in_word(0x80) && fl_in_word(0xF1) && !fl_in_word(0xB0) && !fl_in_word('a') &&
              fl_in_word(ENC_STRESS));

// The length of the piece to keep of the FL_LINE_MAX characters just read
// into p (their places among the line's bytes in at), more of the line
// following (`have` bytes of it at hand, 0 at the end of the file); the
// rest goes back to the input, to begin the next piece. A line that ends
// right here, or that has nowhere to be cut, is cut here. Example (with a
// limit of 10): "один два три" gives 8, "один два", and " три" follows.
int fl_cut(const unsigned char* p, const std::size_t* at, std::size_t have) {
    std::size_t k = 0;
    if (have == 0 || fl_in_line_end(F.fl_inbuf + F.fl_in_pos, have, &k) != FL_END_NONE)
        return FL_LINE_MAX;
    unsigned char next = 0;  // the first character not taken
    (void)enc_decode(F.fl_enc, F.fl_inbuf + F.fl_in_pos, have, &next);
    auto cut_at = [&](bool (*ok)(unsigned char)) {
        for (int c = FL_LINE_MAX; c > 0; --c) {
            const unsigned char behind = c == FL_LINE_MAX ? next : p[c];
            if (ok(behind) && fl_may_end_piece(p[c - 1])) return c;
        }
        return 0;
    };
    int c = cut_at(fl_blank);
    if (c == 0) c = cut_at(fl_word_ends_before);
    if (c == 0) return FL_LINE_MAX;
    if (c < FL_LINE_MAX) {
        fl_in_unread(F.fl_rd_raw + at[c], F.fl_rd_len - at[c]);
        F.fl_rd_len = at[c];
    }
    return c;
}

// Takes the encoding of the file just opened (unless one is forced) from the
// detection fed by the opening pass over all of its bytes, and passes a
// UTF-8 byte order mark straight to the temporary file.
void fl_enc_open(const EncScan& scan) {
    F.fl_enc = F.fl_enc_forced != ENC_NONE ? F.fl_enc_forced : enc_scan_result(scan);
    const std::size_t bom = enc_bom_len(F.fl_enc, F.fl_inbuf + F.fl_in_pos, fl_in_ahead());
    if (!F.fl_reading) fl_out_put(F.fl_inbuf + F.fl_in_pos, bom);
    F.fl_in_pos += bom;
}

// Opening.

// Reads fd to its end through fl_inbuf, feeding the detection of its
// encoding and, when `keep` is given, keeping the bytes there: 1 all read,
// no NUL byte; 0 a NUL byte (reading stops there); -1 a failed read
// (fl_in_errno says why).
int fl_read_all(int fd, EncScan& scan, std::vector<unsigned char>* keep) {
    enc_scan_start(scan);
    for (;;) {
        ssize_t r = fl_sys_read(fd, F.fl_inbuf, FL_IO_SIZE);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            F.fl_in_errno = errno;
            return -1;
        }
        if (r == 0) return 1;
        const std::size_t n = static_cast<std::size_t>(r);
        if (std::memchr(F.fl_inbuf, 0, n)) return 0;
        enc_scan_feed(scan, F.fl_inbuf, n);
        if (keep) keep->insert(keep->end(), F.fl_inbuf, F.fl_inbuf + n);
    }
}

// 1 when the whole file (from offset `start`) was read and holds no NUL
// byte; 0 when it holds one; -1 when it cannot be read (fl_in_errno says
// why). The same pass over the file feeds the detection of its encoding.
// Leaves the file at `start`.
int fl_text_check(int fd, EncScan& scan, off_t start = 0) {
    const int result = fl_read_all(fd, scan, nullptr);
    if (result < 0) return -1;
    if (::lseek(fd, start, SEEK_SET) != start) {
        F.fl_in_errno = errno;
        return -1;
    }
    return result;
}

// Reads all of a pipe into fl_mem, as fl_text_check reads a file.
int fl_mem_slurp(int fd, EncScan& scan) {
    return fl_read_all(fd, scan, &F.fl_mem);
}

// A temporary file without a name in $TMPDIR (else /tmp), open for reading
// and writing; -1 when none can be made.
int fl_spool_create() {
    const char* env = std::getenv("TMPDIR");
    const std::string dir = env && *env ? env : "/tmp";
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // File systems without unnamed files: a new name, removed at once.
    std::string name = dir + "/sver-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

bool fl_write_all(int fd, const unsigned char* b, std::size_t n) {
    while (n > 0) {
        const ssize_t w = fl_sys_write(fd, b, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        b += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The first n bytes of the temporary file into fl_mem.
bool fl_spool_back(int spool, std::size_t n) {
    F.fl_mem.resize(n);
    for (std::size_t got = 0; got < n;) {
        const ssize_t r = ::pread(spool, F.fl_mem.data() + got, n - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            F.fl_in_errno = r < 0 ? errno : EIO;
            return false;
        }
        got += static_cast<std::size_t>(r);
    }
    return true;
}

// Reads all of a pipe, as fl_text_check reads a file (1, 0 or -1 as
// fl_read_all): into fl_mem, and past FL_MEM_MAX bytes into a temporary
// file, `spool`, then left at its start (-1 while the bytes are in fl_mem).
// A write to it that fails (a full disk) takes what it holds back into
// fl_mem, and the rest is read there.
int fl_pipe_read(int fd, EncScan& scan, int& spool) {
    spool = -1;
    bool spool_given_up = false;
    std::size_t spooled = 0;  // bytes written whole to the temporary file
    auto give_up_spool = [&] {
        ::close(spool);
        spool = -1;
        spool_given_up = true;
    };
    enc_scan_start(scan);
    int result = 1;
    for (;;) {
        const ssize_t r = fl_sys_read(fd, F.fl_inbuf, FL_IO_SIZE);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            F.fl_in_errno = errno;
            result = -1;
            break;
        }
        if (r == 0) break;
        const std::size_t n = static_cast<std::size_t>(r);
        if (std::memchr(F.fl_inbuf, 0, n)) {
            result = 0;
            break;
        }
        enc_scan_feed(scan, F.fl_inbuf, n);
        if (spool < 0 && !spool_given_up && F.fl_mem.size() + n > FL_MEM_MAX) {
            spool = fl_spool_create();
            if (spool < 0) {
                spool_given_up = true;
            } else if (fl_write_all(spool, F.fl_mem.data(), F.fl_mem.size())) {
                spooled = F.fl_mem.size();
                std::vector<unsigned char>().swap(F.fl_mem);
            } else {
                give_up_spool();
            }
        }
        if (spool >= 0) {
            if (fl_write_all(spool, F.fl_inbuf, n)) {
                spooled += n;
                continue;
            }
            const bool back = fl_spool_back(spool, spooled);
            give_up_spool();
            if (!back) {
                result = -1;
                break;
            }
        }
        F.fl_mem.insert(F.fl_mem.end(), F.fl_inbuf, F.fl_inbuf + n);
    }
    if (result == 1 && spool >= 0 && ::lseek(spool, 0, SEEK_SET) != 0) {
        F.fl_in_errno = errno;
        result = -1;
    }
    if (result != 1 && spool >= 0) give_up_spool();
    return result;
}

// out = the first base_len bytes of fl_target + ext, and k unless it is 0.
void fl_name_with(char* out, std::size_t base_len, const char* ext, int k) {
    std::memcpy(out, F.fl_target, base_len);
    if (k == 0)
        std::snprintf(out + base_len, FL_NAME_SIZE - base_len, "%s", ext);
    else
        std::snprintf(out + base_len, FL_NAME_SIZE - base_len, "%s%d", ext, k);
}

// Does `name` name the file `st` describes?
bool fl_same_file(const char* name, const struct stat& st) {
    struct stat other;
    return ::stat(name, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino;
}

// The seam's calls, for the replacement that base/fio carries out.
constexpr FioOps FL_OPS = {fl_sys_create, fl_sys_link, fl_sys_rename};

// The names beside the file: base + ".tmp", base + ".tmp1" ... ".tmp99".
FioBeside fl_beside(std::size_t base_len) {
    return {std::string(F.fl_target, base_len), ".tmp", FL_TMP_TRIES};
}

// Creates the temporary file beside the file, never over an existing name
// (a link planted there included): the first free name of fl_beside. The
// new file gets the file's permissions, group and, where the system allows,
// owner. The descriptor, or -1.
int fl_create_tmp(std::size_t base_len, const struct stat& st) {
    std::string name;
    PendHold hold;
    int fd = fio_create_beside(fl_beside(base_len), st.st_mode & 0700, &st, name, FL_OPS);
    std::snprintf(F.tmpname, FL_NAME_SIZE, "%s", name.c_str());
    // Removed on any way out of the process until it is renamed or removed.
    if (fd >= 0) (void)pend_add(F.tmpname);
    return fd;
}

// The temporary file is no longer ours to remove on a way out: renamed into
// place, removed (when `remove`), or kept for the user under its name.
void fl_tmp_done(bool remove) {
    if (remove) ::unlink(F.tmpname);
    pend_drop(F.tmpname);
}

// Putting the corrected file in place: the new file takes the file's name,
// the old one is kept as bakname (for a while under a second name beside
// it, from fl_beside, kept in fl_stagename). FL_WHY_NONE when done, else
// why not, with the system's reason in err.
FlWhy fl_replace(int& err) {
    std::string stage;
    PendHold hold;  // the renames run to their end
    FioReplaceWhy r =
        fio_replace(F.tmpname, F.fl_target, F.bakname, fl_beside(F.fl_base), stage, err, FL_OPS);
    std::snprintf(F.fl_stagename, FL_NAME_SIZE, "%s", stage.c_str());
    switch (r) {
        case FIO_REPLACED: return FL_WHY_NONE;
        case FIO_REPLACE_STAGED: return FL_WHY_STAGED;
        case FIO_REPLACE_LOST_NAME: return FL_WHY_LOST_NAME;
        case FIO_REPLACE_LINKS: return FL_WHY_LINKS;
        case FIO_REPLACE_FAILED: break;
    }
    return FL_WHY_IO;
}

// Tells the user what became of the writing back, when it did not go as asked.
// The system's reason for a failed write or create, as the user reads it.
const char* fl_reason(int err) {
    if (err == ENOSPC || err == EDQUOT) return FL_NO_SPACE.c_str();
    if (err == EACCES || err == EPERM || err == EROFS) return FL_NO_RIGHTS.c_str();
    return FL_WRITE_ERROR.c_str();
}

// Closes the files of a check that is given up: the file under check is
// left as it is and the temporary file removed.
void fl_abandon() {
    if (F.fin >= 0 && F.fl_fin_own) ::close(F.fin);
    if (F.fout >= 0) {
        ::close(F.fout);
        fl_tmp_done(true);
    }
    F.fin = F.fout = -1;
    F.fl_out_len = 0;
    F.is_written = 0;
    F.fl_reading = F.fl_from_mem = false;
    F.fl_fin_own = true;
    std::vector<unsigned char>().swap(F.fl_mem);
    F.fl_mem_pos = 0;
}

// Starts reading the input fd (for listing, fl_mem when fd is -1) from its
// first byte: nothing read or written yet, the window empty, the encoding
// taken from the opening pass.
void fl_input_start(int fd, const EncScan& scan) {
    F.fin = fd;
    F.fl_in_pos = F.fl_in_len = 0;
    F.fl_in_end = F.fl_in_failed = false;
    F.fl_out_len = 0;
    F.fl_out_errno = 0;
    F.fl_warned = false;
    buf_open();
    fl_enc_open(scan);
}

// Starts reading the file just checked (fd, or fl_mem when fd is -1) for
// listing: the window empty, the encoding taken.
FlReadWhy fl_read_start(int fd, bool own, const EncScan& scan) {
    F.fl_fin_own = own;
    F.fl_from_mem = fd < 0;
    F.fl_reading = true;
    fl_input_start(fd, scan);
    return FL_READ_OK;
}

// The opening of a descriptor for listing: FL_READ_OK with st filled, or
// why it cannot be read.
FlReadWhy fl_read_stat(int fd, struct stat& st) {
    F.fl_in_errno = 0;
    if (::fstat(fd, &st) != 0) {
        F.fl_in_errno = errno;
        return FL_READ_CANNOT_OPEN;
    }
    return S_ISDIR(st.st_mode) ? FL_READ_NOT_REGULAR : FL_READ_OK;
}

// All of fd into fl_mem (see fl_mem_slurp); FL_READ_OK, or why not, with
// nothing kept.
FlReadWhy fl_read_slurp(int fd, EncScan& scan) {
    const int text = fl_mem_slurp(fd, scan);
    if (text == 1) return FL_READ_OK;
    std::vector<unsigned char>().swap(F.fl_mem);
    return text == 0 ? FL_READ_NOT_TEXT : FL_READ_FAILED;
}

void fl_tell_failure(FlWhy why, int err) {
    char text[FL_NAME_SIZE + 256];
    if (why == FL_WHY_STAGED || why == FL_WHY_LINKS || why == FL_WHY_CHANGED ||
        why == FL_WHY_READ_ONLY) {
        std::string where = cp866_from_utf8(why == FL_WHY_STAGED ? F.fl_stagename : F.tmpname);
        const char* said = why == FL_WHY_STAGED    ? FL_OLD_ELSEWHERE.c_str()
                           : why == FL_WHY_LINKS   ? FL_HARD_LINKS.c_str()
                           : why == FL_WHY_CHANGED ? FL_CHANGED.c_str()
                                                   : FL_READ_ONLY.c_str();
        std::snprintf(text, sizeof text, "%s%s", said, where.c_str());
        mess_err(text);
        return;
    }
    const char* reason = why == FL_WHY_READ ? FL_READ_ERROR.c_str() : fl_reason(err);
    const char* tail = why == FL_WHY_LOST_NAME ? FL_KEPT_AS_BAK.c_str() : FL_UNCHANGED.c_str();
    std::snprintf(text, sizeof text, "%s%s%s", FL_NOT_WRITTEN.c_str(), reason, tail);
    mess_err(text);
}

}  // namespace

std::size_t fl_base_len(const char* name) {
    std::size_t n = std::strlen(name);
    for (std::size_t i = n; i > 0; --i) {
        char c = name[i - 1];
        if (c == '.') return i - 1;
        if (c == '\\' || c == '/' || c == ':') break;
    }
    return n;
}

int fl_open(const char* name) {
    // A file still open from an earlier check is given up, not leaked.
    fl_abandon();
    std::size_t len = std::strlen(name);
    if (len + FL_NAME_ROOM >= FL_NAME_SIZE) return 0;
    FioRead in = fio_open_read(name);
    if (in.fd < 0) {
        if (in.special) mess_err(FL_NOT_REGULAR.c_str());
        return 0;
    }
    int fd = in.fd;
    const struct stat& st = in.st;
    // Written back through a link, the file it leads to is replaced.
    std::string target;
    struct stat tst;
    if (fio_target(name, target, tst) != 1 || target.size() + FL_NAME_ROOM >= FL_NAME_SIZE ||
        tst.st_dev != st.st_dev || tst.st_ino != st.st_ino) {
        ::close(fd);
        return 0;
    }
    EncScan scan;
    int text = fl_text_check(fd, scan);
    if (text != 1) {
        if (text == 0) mess_err(FL_NOT_TEXT.c_str());
        ::close(fd);
        return 0;
    }

    std::memcpy(F.sourcename, name, len + 1);
    std::memcpy(F.fl_target, target.c_str(), target.size() + 1);
    F.fl_base = fl_base_len(F.fl_target);
    fl_name_with(F.bakname, F.fl_base, ".bak", 0);
    // "X.bak" itself (or another name of it): its backup must not be itself.
    if (std::strcmp(F.bakname, F.fl_target) == 0 || fl_same_file(F.bakname, st))
        fl_name_with(F.bakname, target.size(), ".bak", 0);
    F.fout = fl_create_tmp(F.fl_base, st);
    if (F.fout < 0) {
        // Without a temporary file no correction could be kept: the file is
        // not checked, and nothing has been created.
        const std::string why =
            std::string(FL_NO_TMP.c_str()) + fl_reason(errno) + FL_NO_TMP_END.c_str();
        ::close(fd);
        mess_err(why.c_str());
        return 0;
    }

    F.fl_stamp = fio_stamp(st);
    fl_input_start(fd, scan);
    return 1;
}

void buf_open() {
    F.rpos = F.spos = 0;
    F.nomax = 0;
    F.nomin = 1;
    F.is_written = 0;
    F.fl_next_lineno = 1;
}

FlRead buf_read_line(unsigned char* p) {
    F.fl_rd_len = 0;
    F.fl_rd_end = FL_END_NONE;
    std::size_t have = fl_in_ahead();
    if (have == 0) return FL_RD_END;
    // Where each character read begins among the line's bytes.
    std::size_t at[FL_LINE_MAX];
    int n = 0;
    for (;;) {
        // Most characters come by table, a run at a time (enc_decode_run);
        // a line end, the last character of a piece and whatever the table
        // leaves come one by one below. The run stays ENC_CHAR_MAX bytes
        // short of what is at hand, so that no refill falls inside it.
        if (have > ENC_CHAR_MAX && n < FL_LINE_MAX - 1) {
            const unsigned char* r = F.fl_inbuf + F.fl_in_pos;
            std::size_t ends[FL_LINE_MAX];
            const std::size_t m =
                enc_decode_run(F.fl_enc, r, have - ENC_CHAR_MAX, p + n,
                               static_cast<std::size_t>(FL_LINE_MAX - 1 - n), ends);
            for (std::size_t j = 0; j < m; ++j)
                at[n + static_cast<int>(j)] = F.fl_rd_len + (j ? ends[j - 1] : 0);
            const std::size_t taken = m ? ends[m - 1] : 0;
            std::memcpy(F.fl_rd_raw + F.fl_rd_len, r, taken);
            F.fl_rd_len += taken;
            F.fl_in_pos += taken;
            have -= taken;
            n += static_cast<int>(m);
        }
        const unsigned char* s = F.fl_inbuf + F.fl_in_pos;
        std::size_t k = 0;
        F.fl_rd_end = fl_in_line_end(s, have, &k);
        if (F.fl_rd_end != FL_END_NONE) {
            F.fl_in_pos += k;
            p[n] = 0;
            return FL_RD_WHOLE;
        }
        at[n] = F.fl_rd_len;
        k = enc_decode(F.fl_enc, s, have, &p[n++]);
        for (std::size_t i = 0; i < k; ++i) F.fl_rd_raw[F.fl_rd_len++] = s[i];
        F.fl_in_pos += k;
        have -= k;
        if (have < ENC_CHAR_MAX) have = fl_in_ahead();
        if (n == FL_LINE_MAX) {
            n = fl_cut(p, at, have);
            p[n] = 0;
            if (!F.fl_warned && !F.fl_reading) {
                F.fl_warned = true;
                sound_err();
                mess_err(FL_LONG_LINE.c_str());
            }
            return FL_RD_PIECE;
        }
        if (have == 0) {
            p[n] = 0;
            return FL_RD_WHOLE;
        }
    }
}

FlRead buf_store() {
    if ((F.spos + 1) % FL_SLOTS == F.rpos && !buf_retrieve()) post_mortem("fl4");
    FlRead r = buf_read_line(F.BUF[F.spos]);
    if (r != FL_RD_END) {
        std::memcpy(F.fl_raw[F.spos], F.fl_rd_raw, F.fl_rd_len);
        if (!F.fl_reading) std::memcpy(F.fl_read_as[F.spos], F.BUF[F.spos], FL_SLOT_SIZE);
        F.fl_raw_len[F.spos] = F.fl_rd_len;
        F.fl_end[F.spos] = F.fl_rd_end;
        F.fl_lineno[F.spos] = F.fl_next_lineno;
        if (r == FL_RD_WHOLE) ++F.fl_next_lineno;
        F.spos = (F.spos + 1) % FL_SLOTS;
        ++F.nomax;
    }
    return r;
}

int buf_retrieve() {
    if (F.rpos == F.spos) return 0;
    if (F.fl_reading) {
        F.rpos = (F.rpos + 1) % FL_SLOTS;
        ++F.nomin;
        return 1;
    }
    const unsigned char* s = F.BUF[F.rpos];
    const void* end = std::memchr(s, 0, FL_SLOT_SIZE);
    std::size_t n = end ? static_cast<std::size_t>(static_cast<const unsigned char*>(end) - s)
                        : static_cast<std::size_t>(FL_SLOT_SIZE);
    if (std::memcmp(F.fl_read_as[F.rpos], s, n + (n < FL_SLOT_SIZE ? 1 : 0)) == 0) {
        // As read: its own bytes (what enc_line_rebuild gives for it too).
        fl_out_put(F.fl_raw[F.rpos], F.fl_raw_len[F.rpos]);
    } else {
        unsigned char out[enc_rebuild_room(FL_RAW_SIZE, FL_SLOT_SIZE)];
        fl_out_put(out,
                   enc_line_rebuild(F.fl_enc, F.fl_raw[F.rpos], F.fl_raw_len[F.rpos], s, n, out));
    }
    fl_out_line_end(F.fl_end[F.rpos]);
    F.rpos = (F.rpos + 1) % FL_SLOTS;
    ++F.nomin;
    return 1;
}

int buf_no(long no) {
    if (no < 1) post_mortem("fl5");
    if (no < F.nomin) return FL_NO_WRITTEN;
    if (no > F.nomax) return FL_NO_UNREAD;
    return static_cast<int>((F.rpos + no - F.nomin) % FL_SLOTS);
}

FlLineResult fl_line(long no, unsigned char** p) {
    int s = buf_no(no);
    if (s == FL_NO_WRITTEN) {
        *p = nullptr;
        return FL_LINE_LEFT;
    }
    if (s == FL_NO_UNREAD) {
        if (no > F.nomax + 1) post_mortem("fl2");
        if (buf_store() == FL_RD_END) {
            *p = nullptr;
            return FL_LINE_NONE;
        }
        s = buf_no(no);
        if (s < 0) post_mortem("fl3");
    }
    *p = F.BUF[s];
    return FL_LINE_HELD;
}

long fl_file_line(long no) {
    const int s = buf_no(no);
    return s < 0 ? 0 : F.fl_lineno[s];
}

void fl_write() {
    while (buf_store() != FL_RD_END) {
    }
    while (buf_retrieve()) {
    }
    F.is_written = 1;
}

int fl_close() {
    if (F.fl_reading) {
        fl_abandon();
        return 1;
    }
    if (F.fin >= 0) ::close(F.fin);
    F.fin = -1;
    int result = 1;
    if (F.is_written) {
        fl_out_flush();
        int err = F.fl_out_errno;
        if (err == 0 && fl_sys_fsync(F.fout) != 0) err = errno;
        if (fl_sys_close(F.fout) != 0 && err == 0) err = errno;
        FlWhy why = F.fl_in_failed ? FL_WHY_READ : err ? FL_WHY_IO : FL_WHY_NONE;
        // The file is replaced only when it is still the one read, and the
        // user may write it (a file may be renamed over without that right).
        if (why == FL_WHY_NONE && !fio_unchanged(F.fl_target, F.fl_stamp)) why = FL_WHY_CHANGED;
        if (why == FL_WHY_NONE && ::faccessat(AT_FDCWD, F.fl_target, W_OK, AT_EACCESS) != 0)
            why = FL_WHY_READ_ONLY;
        // fl_replace syncs the directory when it changed anything.
        if (why == FL_WHY_NONE) why = fl_replace(err);
        fl_tmp_done(why == FL_WHY_READ || why == FL_WHY_IO);
        if (why != FL_WHY_NONE) fl_tell_failure(why, err);
        if (why != FL_WHY_NONE && why != FL_WHY_STAGED) result = 0;
    } else if (F.fout >= 0) {
        F.fl_out_len = 0;
        ::close(F.fout);
        fl_tmp_done(true);
    }
    F.fout = -1;
    F.is_written = 0;
    return result;
}

FlReadWhy fl_open_read(const char* name) {
    fl_abandon();
    F.fl_in_errno = 0;
    FioRead in = fio_open_read(name);
    if (in.fd < 0) {
        F.fl_in_errno = in.err;
        return in.special ? FL_READ_NOT_REGULAR : FL_READ_CANNOT_OPEN;
    }
    EncScan scan;
    int text = fl_text_check(in.fd, scan);
    if (text != 1) {
        ::close(in.fd);
        return text == 0 ? FL_READ_NOT_TEXT : FL_READ_FAILED;
    }
    return fl_read_start(in.fd, true, scan);
}

FlReadWhy fl_open_read_fd(int fd) {
    fl_abandon();
    struct stat st;
    if (const FlReadWhy why = fl_read_stat(fd, st); why != FL_READ_OK) return why;
    EncScan scan;
    if (S_ISREG(st.st_mode)) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at < 0) {
            F.fl_in_errno = errno;
            return FL_READ_FAILED;
        }
        int text = fl_text_check(fd, scan, at);
        if (text != 1) return text == 0 ? FL_READ_NOT_TEXT : FL_READ_FAILED;
        return fl_read_start(fd, false, scan);
    }
    int spool = -1;
    const int text = fl_pipe_read(fd, scan, spool);
    if (text != 1) {
        std::vector<unsigned char>().swap(F.fl_mem);
        return text == 0 ? FL_READ_NOT_TEXT : FL_READ_FAILED;
    }
    return spool >= 0 ? fl_read_start(spool, true, scan) : fl_read_start(-1, false, scan);
}

FlReadWhy fl_open_read_masked(int fd, const FlMask& mask) {
    fl_abandon();
    struct stat st;
    if (const FlReadWhy why = fl_read_stat(fd, st); why != FL_READ_OK) return why;
    EncScan scan;
    if (const FlReadWhy why = fl_read_slurp(fd, scan); why != FL_READ_OK) return why;
    // Judged on the document as the file holds it; fl_enc_open takes the
    // same from the scan.
    std::string doc(F.fl_mem.begin(), F.fl_mem.end());
    mask(doc, F.fl_enc_forced != ENC_NONE ? F.fl_enc_forced : enc_scan_result(scan));
    F.fl_mem.assign(doc.begin(), doc.end());
    return fl_read_start(-1, false, scan);
}

int fl_read_errno() {
    return F.fl_in_errno;
}

bool fl_read_failed() {
    return F.fl_in_failed;
}

void fl_set_enc_forced(EncKind e) {
    F.fl_enc_forced = e;
}

EncKind fl_enc_forced() {
    return F.fl_enc_forced;
}

void fl_set_wasmodifyed(int v) {
    F.WasModifyed = v;
}

int fl_f_wasmodifyed() {
    return F.WasModifyed;
}

EncKind fl_encoding() {
    return F.fl_enc;
}

void fl_inject_fault(FlFault fault, long after) {
    if (fault == FlFault::none) {
        F.fl_fault_after.fill(-1);
    } else if (fault != FlFault::kinds) {
        F.fl_fault_after[static_cast<std::size_t>(fault)] = after;
    }
}

const FlNames& fl_names() {
    return F;
}

FlWindow& fl_window() {
    return F;
}

void fl_reset() {
    fl_abandon();
    F.fl_enc_forced = ENC_NONE;
    F.WasModifyed = 0;
    F.fl_fault_after.fill(-1);
}

const char* fl_window_fault() {
    if (F.rpos < 0 || F.rpos >= FL_SLOTS || F.spos < 0 || F.spos >= FL_SLOTS)
        return "a slot position outside the ring";
    if (F.nomin < 1) return "the first line held is below 1";
    const long held = (F.spos - F.rpos + FL_SLOTS) % FL_SLOTS;
    // Counting the slots modulo the ring also catches a store into the free
    // slot: the ring then looks empty while thirteen lines are numbered.
    if (F.nomax - F.nomin + 1 != held) return "the lines numbered are not the slots held";
    for (long k = 0; k < held; ++k)
        if (!std::memchr(F.BUF[(F.rpos + k) % FL_SLOTS], 0, FL_SLOT_SIZE))
            return "a line held without its NUL";
    if (F.is_written && held != 0) return "the file written with lines still held";
    return "";
}

}  // namespace sver

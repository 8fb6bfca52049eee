// SPDX-License-Identifier: MIT
// The text file under check and its line window: lines by number through a
// ring of 14 slots, the oldest written to a temporary file as it leaves, and
// the corrected file put in place, with the old one kept as ".bak", only
// when every byte of it has been written.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "textfile/enc.h"

namespace sver {

// Slots of the ring; one is always free, so the window holds 13 lines.
inline constexpr int FL_SLOTS = 14;
// Bytes of a slot: up to 254 characters and the NUL.
inline constexpr int FL_SLOT_SIZE = 255;
// Characters of a line as read: a longer input line is cut into pieces,
// each ending where a word ends (buf_read_line), so that every word of it
// is judged whole; the pieces keep the file's line number (fl_file_line).
inline constexpr int FL_LINE_MAX = 253;
// Bytes of a file name and its companions: file-system names (UTF-8) of
// any length Linux allows, with room for the companions' endings.
inline constexpr std::size_t FL_NAME_SIZE = 4096;

// The encoding files are read in (set by the command line): ENC_NONE (the
// default) lets fl_open decide it for each file from the file's bytes
// (enc_detect); any other value is taken for every file. Lines are CP866 in
// the window whatever it is, and are written back in it.
void fl_set_enc_forced(EncKind e);
EncKind fl_enc_forced();

// Opens `name` (the file system's bytes) for checking and creates the
// temporary file; a file still open from an earlier check is given up first.
// 1 on success; 0 when the file cannot be opened for reading, its name does
// not fit, it is not a regular file (a directory, FIFO or device: the user is
// told, and it is never waited on), it holds NUL bytes (not a text file; the
// user is told), or no temporary file can be made beside it (the user is
// told). Nothing is left behind then. A symbolic link is followed: the file
// it leads to is the one written back.
int fl_open(const char* name);

// Reading without checking (the list mode): the same lines, nothing written.
//
// Why a text could not be read for listing.
enum FlReadWhy {
    FL_READ_OK = 0,
    FL_READ_CANNOT_OPEN,
    FL_READ_NOT_REGULAR,
    FL_READ_NOT_TEXT,
    FL_READ_FAILED
};
// Opens `name` for reading only, as fl_open reads a file (fl_enc_forced or the
// encoding judged on the whole file; a file with a NUL byte refused before any
// line is given; the same cutting of long lines), but without a temporary file
// and without telling the user anything: the result says why, and fl_read_errno()
// gives errno for FL_READ_CANNOT_OPEN and FL_READ_FAILED. After it fl_line
// gives the lines as in a check (a line that leaves the window is dropped),
// fl_encoding the encoding taken, and fl_close closes without writing or
// creating anything. A file still open is given up first, as by fl_open.
FlReadWhy fl_open_read(const char* name);
// The same for an open descriptor that may be a pipe (standard input): its whole
// content is read first, so that the encoding is judged on all of it (held in
// memory; a regular file is read from where the descriptor stands, twice,
// instead). A directory is FL_READ_NOT_REGULAR. The descriptor stays the
// caller's: fl_close does not close it.
FlReadWhy fl_open_read_fd(int fd);
// The same for a document whose markup is not checked (list mode's
// --mode): its whole content is read into memory, the encoding judged on
// it as it is (or the one forced), then `mask` is called on it with that
// encoding and may change its bytes but not its length (it blanks what is
// no prose), and the lines are those of the masked text. A text with a NUL
// byte is refused before `mask` sees it.
using FlMask = std::function<void(std::string& text, EncKind e)>;
FlReadWhy fl_open_read_masked(int fd, const FlMask& mask);
// errno of the last failure to open or read a text (0 when none).
int fl_read_errno();
// Reading the text open for reading stopped on an error (fl_read_errno then
// says which); the lines before it were given, the rest is missing.
bool fl_read_failed();

// Line `no` (from 1). FL_LINE_HELD (1): *p points to its slot, which the
// caller may read and overwrite in place (within 254 characters).
// FL_LINE_NONE (0): the file has fewer lines, *p is null. FL_LINE_LEFT (-1):
// the line has left the window, *p is null. At most one line beyond the
// last one read (nomax + 1) may be asked for.
enum FlLineResult { FL_LINE_LEFT = -1, FL_LINE_NONE = 0, FL_LINE_HELD = 1 };
FlLineResult fl_line(long no, unsigned char** p);

// The number in the file of line `no` of the window, as the user counts
// lines: the pieces of a long line all have its number. 0 when line `no`
// is not held. Example: a file "a", a line of 300 characters, "b" gives the
// window lines 1, 2, 3, 4 the numbers 1, 2, 2, 3.
long fl_file_line(long no);

// Copies every remaining line to the temporary file and marks it written.
void fl_write();

// Closes both files. After fl_write the corrected file takes the file's name
// and the old one becomes bakname, but only when the temporary file was
// written, flushed and synced completely and the file read without error;
// otherwise, and when nothing was written, the temporary file is removed and
// the file stays exactly as it was. A file with several hard links, one
// that another program has changed since it was read (fio_unchanged), and
// one the user has no right to write (though the directory would let it be
// renamed over) are left as they are too, the corrected text kept in
// tmpname, whose name the user is told. 1: done as asked; 0: the corrected
// file could not be put in place (the user has been told why). While a file
// is open its temporary file is recorded as pending (base/pend.h), so that
// a way out of the process removes it; it is taken off when it is renamed,
// removed or kept.
int fl_close();

// WasModifyed: a line has been replaced during this check (set by the
// corrections, cleared when a check begins).
void fl_set_wasmodifyed(int v);
int fl_f_wasmodifyed();

// The encoding of the file open for checking (or checked last).
EncKind fl_encoding();

// Window primitives.
// Empties the window and resets its state for a new file.
void buf_open();
// What buf_read_line read: FL_RD_WHOLE (1) a whole line, FL_RD_PIECE (0) a
// piece of a cut line, FL_RD_END (-1) nothing, the end of the file.
enum FlRead { FL_RD_END = -1, FL_RD_PIECE = 0, FL_RD_WHOLE = 1 };
// Reads the next line into the window, writing out the oldest line when the
// window is full; what it read.
FlRead buf_store();
// Reads one line into slot p, converted to CP866 (buf_store keeps its
// bytes as the file has them, and its line end, with the slot): a whole
// line; or, of a line of 253 characters or more, a piece (the rest follows
// as the next line); or nothing at the end. A piece is cut in front of the
// last blank (else the last other character that is no part of a word)
// within the first 254 characters, where the character before it is no
// hyphen, blank or frame, so that neither piece ends in the middle of a
// word or in a hyphen the line scanner would join to the next piece; a line
// with no such place is cut after 253. A line of exactly 253 characters is
// one piece, and its line end an empty line of its own. Example: 300
// characters "слово слово ..." give a piece of 251 ("слово" 42 times with
// the blanks between) and one of 49 that begins with the blank.
FlRead buf_read_line(unsigned char* p);
// Writes the oldest line to the temporary file. 1 done, 0 the window is empty.
int buf_retrieve();
// The slot of line `no`; FL_NO_WRITTEN (-2) written out already;
// FL_NO_UNREAD (-1) not read yet.
inline constexpr int FL_NO_UNREAD = -1;
inline constexpr int FL_NO_WRITTEN = -2;
int buf_no(long no);

// Length of the base name of `name`: `name` without its extension. Looking
// from the end, the first '.' cuts; a '\\', '/' or ':' met first means there
// is none. "TEXT.DOC" -> 4 ("TEXT"); "README" -> 6; "A.B\FILE" -> 8.
std::size_t fl_base_len(const char* name);

}  // namespace sver

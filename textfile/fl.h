// The text file under check and its line window: lines by number through a
// ring of 14 slots, the oldest written to a temporary file as it leaves, and
// the corrected file put in place, with the old one kept as ".bak", only
// when every byte of it has been written.
#pragma once

#include <cstddef>

#include "textfile/enc.h"

namespace sver {

// Slots of the ring; one is always free, so the window holds 13 lines.
inline constexpr int FL_SLOTS = 14;
// Bytes of a slot: up to 254 characters and the NUL.
inline constexpr int FL_SLOT_SIZE = 255;
// Characters of a line as read: a longer input line is cut into pieces.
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

// Copies every remaining line to the temporary file and marks it written.
void fl_write();

// Closes both files. After fl_write the corrected file takes the file's name
// and the old one becomes bakname, but only when the temporary file was
// written, flushed and synced completely and the file read without error;
// otherwise, and when nothing was written, the temporary file is removed and
// the file stays exactly as it was. A file with several hard links is left
// as it is too, the corrected text kept in tmpname. 1: done as asked; 0:
// the corrected file could not be put in place (the user has been told why).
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
// line; or the first 253 characters of a line of 253 or more, a piece (the
// rest follows as the next line; for exactly 253 that is an empty line, its
// line end); or nothing at the end.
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

// SPDX-License-Identifier: MIT
// File services shared by every module that reads or writes a file of its
// own (the dictionaries, "pers.dic", "sver.cfg", the file under check):
// opening for reading only what is a regular file, without ever blocking on
// a FIFO or a device; creating new files exclusively, never through a link;
// finding the file that a name stands for; telling whether a file is still
// the one that was read; and replacing a file safely by a new one made
// beside it, durably. Owns no state and never shows anything.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sver {

// What fio_open_read found.
struct FioRead {
    int fd = -1;           // open for reading (blocking, close-on-exec), or -1
    struct stat st {};     // the file opened, when fd >= 0
    bool special = false;  // something other than a regular file stands there
    const char* why = "";  // why not opened: one short English text
    int err = 0;           // errno of a failed stat or open (0 when special)
};

// Opens `name` for reading. A symbolic link to a regular file is followed;
// a directory, FIFO, device or socket (or a link to one) is refused, and a
// FIFO or device is never waited for. Example: a FIFO gives fd -1, special
// true, why "a FIFO, not a regular file"; a missing file gives fd -1,
// special false, why "No such file or directory".
FioRead fio_open_read(const char* name);
// The same as a binary stdio stream; nullptr when refused (the reason in
// *res when given).
std::FILE* fio_fopen_read(const char* name, FioRead* res = nullptr);

// True when anything stands at `name`, a link that leads nowhere included.
bool fio_exists(const char* name);

// Creates the new file `name` for writing with `mode` (less the umask):
// O_CREAT | O_EXCL, so an existing name, a planted symbolic link among
// them, is never opened. The descriptor, or -1 with errno (EEXIST when the
// name is taken).
int fio_create(const char* name, mode_t mode);

// Gives a new file the owner (where the system allows), the group (where
// allowed; else the group's rights are dropped rather than handed to another
// group) and the permission bits of the file `st` describes.
void fio_take_owner_mode(int fd, const struct stat& st);

// The file that writing to `name` must replace: `name` itself, or, for a
// symbolic link, the full path of the file it leads to. 1: found, `st`
// describes it (it may still be something other than a regular file);
// 0: nothing stands at `name`; -1: a link that leads nowhere or cannot be
// followed (errno says why).
int fio_target(const char* name, std::string& target, struct stat& st);

// Syncs the directory that holds `name`, so that a rename into it survives
// a power cut. 0 done, -1 not.
int fio_sync_dir(const char* name);

// Whether a file is still the one that was read.
//
// A file may be changed by another program while it is being checked; a
// replacement made from what was read would then lose that change. The
// stamp is what the file was when it was opened (its device, inode, size,
// modification and status-change times) with a sum of the bytes read from
// it; fio_unchanged compares the file standing at the name with it.

// The sum of bytes: 64-bit FNV-1a, fed piece by piece from FIO_SUM_START.
inline constexpr std::uint64_t FIO_SUM_START = 14695981039346656037ull;
std::uint64_t fio_sum(std::uint64_t sum, const unsigned char* b, std::size_t n);

// A digest of bytes, to tell one version of a data file from another (not a
// guard against a file made to match): eight bytes at a time, some ten
// times as fast as fio_sum, for files read whole at start-up.
std::uint64_t fio_digest(const unsigned char* b, std::size_t n);
// The size and digest of the file at `name`, read whole; false when it
// cannot be read as a regular file.
bool fio_file_digest(const char* name, long& size, std::uint64_t& digest);

// A regular file mapped whole for reading, so that a file read once at
// start-up costs no copy and no memory of its own; empty (ok() false) when
// it cannot be opened or mapped. An empty file maps as ok with size 0.
// A mapping kept after start-up reads the file as it is on disk: data files
// are therefore replaced by a rename, never rewritten in place (a file cut
// short under a mapping ends the process with SIGBUS).
class FioMap {
  public:
    explicit FioMap(const char* name);
    ~FioMap();
    FioMap(const FioMap&) = delete;
    FioMap& operator=(const FioMap&) = delete;
    bool ok() const { return ok_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

// Writes all n bytes at data to fd, through interruptions and short
// writes; false (errno says why) when a write fails.
bool fio_write_all(int fd, const void* data, std::size_t n);

// Writes `parts` one after another as the whole new contents of `name`:
// into a new file beside it ("NAME.tmp", "NAME.tmp1" ...), then renamed
// over it, so that a process that has the old file mapped keeps reading
// the old file, and nothing stands half-written under the name. The new
// file has mode 0644 less the umask. False, with the temporary file
// removed and the old one as it was, when any step fails (errno says why).
bool fio_put_file(const char* name, std::initializer_list<std::string_view> parts);

// Seconds within which a change may leave the modification time as it was:
// file systems keep it to a clock tick, some to one or two seconds.
inline constexpr long FIO_TIME_GRAIN = 2;

struct FioStamp {
    struct stat st {};                  // the file as it was opened
    bool recent = false;                // modified within FIO_TIME_GRAIN of being opened
    std::uint64_t sum = FIO_SUM_START;  // of the bytes read, fed by the reader
};
// The stamp of a file just opened, `st` its status (fstat of the descriptor).
FioStamp fio_stamp(const struct stat& st);

// Is the file at `name` still the one `stamp` describes? Same device and
// inode, size and modification time; and, where that is in doubt (its status
// changed since, as a write that put the time back does, or it was modified
// shortly before it was read), the same bytes, read again and summed.
// True when unchanged; false when it changed, is gone, or cannot be read.
bool fio_unchanged(const char* name, const FioStamp& stamp);

// Safe replacement.
//
// A file is replaced by a complete new one made beside it under a free
// name, never by writing over it: fio_create_beside makes the new file,
// the caller writes, flushes and syncs it, and fio_replace puts it in place
// by a rename (keeping the old one as a backup when asked), then syncs the
// directory. A file with several hard links is never replaced: that would
// split its names, the others keeping the old text.

// The system calls a replacement makes, so that a caller's tests can make
// them fail; a null one is the system's own (fio_create for create).
struct FioOps {
    int (*create)(const char* name, mode_t mode) = nullptr;
    int (*link)(const char* from, const char* to) = nullptr;
    int (*rename)(const char* from, const char* to) = nullptr;
};

// The names beside a file: stem + ext, then stem + ext + "1" ... stem +
// ext + tries. Example: {"DIR/TEXT", ".tmp", 99} gives "DIR/TEXT.tmp",
// "DIR/TEXT.tmp1" ... "DIR/TEXT.tmp99".
struct FioBeside {
    std::string stem;
    const char* ext;
    int tries;
};

// Creates the new file under the first free name of `names` (fio_create:
// never opening what stands there) with `mode`, then gives it the owner and
// the permissions of the file `like` describes (fio_take_owner_mode) when
// given. The descriptor and its name in `name`; -1 when a name cannot be
// created for another reason than being taken, or all are taken (errno
// says why: EEXIST for the latter).
int fio_create_beside(const FioBeside& names, mode_t mode, const struct stat* like,
                      std::string& name, const FioOps& ops = {});

// What fio_replace did.
enum FioReplaceWhy {
    FIO_REPLACED = 0,       // the new file has the name, the old one is bak (when asked)
    FIO_REPLACE_FAILED,     // nothing changed, the new file removed
    FIO_REPLACE_STAGED,     // the new file has the name; the old one is left under `stage`
    FIO_REPLACE_LOST_NAME,  // the old file is left as bak, the name stands empty
    FIO_REPLACE_LINKS,      // target has several hard links: nothing changed, fresh kept
};

// Puts the complete new file `fresh` in place of `target` and syncs the
// directory (unless FIO_REPLACE_FAILED); the system's reason for a failure
// in `err`. With `bak` null the old file is simply replaced. Else it keeps
// its contents under bak: it takes a second name (the first free of
// `stage_names`, from the numbered ones: "TEXT.tmp1" ...; into `stage`),
// the new file is renamed over its name and the second name to bak, so
// that the name never goes missing; an older bak is replaced only when
// both renames have succeeded. Where links are not supported the old file
// is renamed to bak instead, and back when the new one cannot follow.
// A directory standing at bak fails with EISDIR.
FioReplaceWhy fio_replace(const char* fresh, const char* target, const char* bak,
                          const FioBeside& stage_names, std::string& stage, int& err,
                          const FioOps& ops = {});

}  // namespace sver

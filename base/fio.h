// File services shared by every module that reads or writes a file of its
// own (the dictionaries, "pers.dic", "sver.cfg", the file under check):
// opening for reading only what is a regular file, without ever blocking on
// a FIFO or a device; creating new files exclusively, never through a link;
// finding the file that a name stands for; and making a rename durable.
// Owns no state and never shows anything.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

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

}  // namespace sver

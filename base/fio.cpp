// File services: safe opening, exclusive creation, link targets, durable
// renames.
#include "base/fio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace sver {

namespace {

// What a file that is not regular is, for the reason text.
const char* fio_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory, not a regular file";
    if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

// The reason for a failed open or stat of `name` with errno `err`.
const char* fio_reason(const char* name, int err) {
    struct stat lst;
    if (err == ENOENT && ::lstat(name, &lst) == 0 && S_ISLNK(lst.st_mode))
        return "a symbolic link to a missing file";
    return std::strerror(err);
}

}  // namespace

FioRead fio_open_read(const char* name) {
    FioRead r;
    // The kind is looked at first, so that a device is not even opened; the
    // open itself never waits, and what it opened is looked at again, since
    // the name may have changed in between.
    struct stat st;
    if (::stat(name, &st) != 0) {
        r.err = errno;
        r.why = fio_reason(name, r.err);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.special = true;
        r.why = fio_kind(st.st_mode);
        return r;
    }
    int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        r.err = errno;
        r.why = fio_reason(name, r.err);
        return r;
    }
    if (::fstat(fd, &r.st) != 0 || !S_ISREG(r.st.st_mode)) {
        r.special = true;
        r.why = fio_kind(r.st.st_mode);
        ::close(fd);
        return r;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    r.fd = fd;
    return r;
}

std::FILE* fio_fopen_read(const char* name, FioRead* res) {
    FioRead r = fio_open_read(name);
    std::FILE* f = nullptr;
    if (r.fd >= 0) {
        f = ::fdopen(r.fd, "rb");
        if (!f) {
            r.err = errno;
            r.why = std::strerror(r.err);
            ::close(r.fd);
            r.fd = -1;
        }
    }
    if (res) *res = r;
    return f;
}

bool fio_exists(const char* name) {
    struct stat st;
    return ::lstat(name, &st) == 0;
}

int fio_create(const char* name, mode_t mode) {
    return ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
}

void fio_take_owner_mode(int fd, const struct stat& st) {
    mode_t mode = st.st_mode & 07777;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0)
        mode &= ~static_cast<mode_t>(070);
    (void)::fchmod(fd, mode);
}

int fio_target(const char* name, std::string& target, struct stat& st) {
    if (::lstat(name, &st) != 0) {
        if (errno == ENOENT) return 0;
        return -1;
    }
    target = name;
    if (!S_ISLNK(st.st_mode)) return 1;
    char* real = ::realpath(name, nullptr);
    if (!real) return -1;
    target = real;
    std::free(real);
    return ::stat(target.c_str(), &st) == 0 ? 1 : -1;
}

int fio_sync_dir(const char* name) {
    const char* slash = std::strrchr(name, '/');
    std::string dir = !slash ? "." : slash == name ? "/" : std::string(name, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int r = ::fsync(fd);
    ::close(fd);
    return r == 0 ? 0 : -1;
}

}  // namespace sver

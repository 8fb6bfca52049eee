// SPDX-License-Identifier: MIT
// File services: safe opening, exclusive creation, link targets, the stamp
// of a file read, safe and durable replacement.
#include "base/fio.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace sver {

namespace {

// Bytes read at a time to sum a file again.
constexpr std::size_t FIO_SUM_BLOCK = 16 * 1024;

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

// The calls of a replacement, through the caller's ops.
int fio_op_create(const FioOps& ops, const char* name, mode_t mode) {
    return ops.create ? ops.create(name, mode) : fio_create(name, mode);
}
int fio_op_link(const FioOps& ops, const char* from, const char* to) {
    return ops.link ? ops.link(from, to) : ::link(from, to);
}
int fio_op_rename(const FioOps& ops, const char* from, const char* to) {
    return ops.rename ? ops.rename(from, to) : std::rename(from, to);
}

// Name k of `names`: k = 0 the plain one.
std::string fio_beside_name(const FioBeside& names, int k) {
    return names.stem + names.ext + (k == 0 ? std::string() : std::to_string(k));
}

// Gives the old file a second name, the first free numbered one of
// `names`. False when the file system has no links (or none can be made).
bool fio_stage_old(const char* target, const FioBeside& names, std::string& stage,
                   const FioOps& ops) {
    for (int k = 1; k <= names.tries; ++k) {
        stage = fio_beside_name(names, k);
        if (fio_op_link(ops, target, stage.c_str()) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// fio_replace without the directory sync and the removal of fresh.
FioReplaceWhy fio_replace_names(const char* fresh, const char* target, const char* bak,
                                const FioBeside& stage_names, std::string& stage, int& err,
                                const FioOps& ops) {
    struct stat st;
    if (bak && ::lstat(bak, &st) == 0 && S_ISDIR(st.st_mode)) {
        err = EISDIR;
        return FIO_REPLACE_FAILED;
    }
    // Looked at now, not when the new file was made: a name may have been
    // added meanwhile.
    if (::lstat(target, &st) == 0 && st.st_nlink > 1) return FIO_REPLACE_LINKS;
    if (!bak) {
        if (fio_op_rename(ops, fresh, target) == 0) return FIO_REPLACED;
        err = errno;
        return FIO_REPLACE_FAILED;
    }
    if (fio_stage_old(target, stage_names, stage, ops)) {
        if (fio_op_rename(ops, fresh, target) != 0) {
            err = errno;
            ::unlink(stage.c_str());
            return FIO_REPLACE_FAILED;
        }
        if (fio_op_rename(ops, stage.c_str(), bak) != 0) {
            err = errno;
            return FIO_REPLACE_STAGED;
        }
        return FIO_REPLACED;
    }
    // No links here: the old file moves to bak, and back when the new one
    // cannot follow it (the older backup is then lost).
    if (fio_op_rename(ops, target, bak) != 0) {
        err = errno;
        return FIO_REPLACE_FAILED;
    }
    if (fio_op_rename(ops, fresh, target) == 0) return FIO_REPLACED;
    err = errno;
    return std::rename(bak, target) == 0 ? FIO_REPLACE_FAILED : FIO_REPLACE_LOST_NAME;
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

std::uint64_t fio_sum(std::uint64_t sum, const unsigned char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) sum = (sum ^ b[i]) * 1099511628211ull;
    return sum;
}

std::uint64_t fio_digest(const unsigned char* b, std::size_t n) {
    // Four lanes of eight bytes, each multiplied and folded on its own, so
    // that the multiplications of one step overlap.
    constexpr std::uint64_t mul = 0x9E3779B97F4A7C15ull;
    std::uint64_t h[4] = {FIO_SUM_START, FIO_SUM_START + 1, FIO_SUM_START + 2, FIO_SUM_START + 3};
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, b + i + 8 * k, 8);
            h[k] = (h[k] ^ w) * mul;
            h[k] ^= h[k] >> 29;
        }
    std::uint64_t r = n * mul;
    for (int k = 0; k < 4; ++k) r = (r ^ h[k]) * mul;
    for (; i < n; ++i) r = (r ^ b[i]) * 1099511628211ull;
    return r ^ (r >> 32);
}

FioMap::FioMap(const char* name) {
    FioRead r;
    std::FILE* f = fio_fopen_read(name, &r);
    if (!f) return;
    size_ = static_cast<std::size_t>(r.st.st_size);
    if (size_ == 0) {
        ok_ = true;
    } else {
        // Every user reads the file whole at once (a digest, a check of
        // every block): the pages are entered in one call rather than a
        // fault at a time, which costs as much as the reading.
        void* m = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, ::fileno(f), 0);
        if (m != MAP_FAILED) {
            data_ = static_cast<const unsigned char*>(m);
            ok_ = true;
        }
    }
    std::fclose(f);
}

FioMap::~FioMap() {
    if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
}

bool fio_file_digest(const char* name, long& size, std::uint64_t& digest) {
    FioMap m(name);
    if (!m.ok()) return false;
    size = static_cast<long>(m.size());
    digest = fio_digest(m.data(), m.size());
    return true;
}

bool fio_write_all(int fd, const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

bool fio_put_file(const char* name, std::initializer_list<std::string_view> parts) {
    std::string fresh;
    const int fd = fio_create_beside({name, ".tmp", 99}, 0644, nullptr, fresh);
    if (fd < 0) return false;
    bool ok = true;
    for (std::string_view part : parts) ok = ok && fio_write_all(fd, part.data(), part.size());
    // On disk before it takes the name, and the name with it.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = std::rename(fresh.c_str(), name) == 0;
    if (!ok) {
        const int err = errno;
        std::remove(fresh.c_str());
        errno = err;
        return false;
    }
    (void)fio_sync_dir(name);
    return true;
}

FioStamp fio_stamp(const struct stat& st) {
    FioStamp s;
    s.st = st;
    struct timespec now {};
    (void)::clock_gettime(CLOCK_REALTIME, &now);
    s.recent = now.tv_sec - st.st_mtim.tv_sec < FIO_TIME_GRAIN;
    return s;
}

bool fio_unchanged(const char* name, const FioStamp& stamp) {
    struct stat st;
    if (::stat(name, &st) != 0) return false;
    const struct stat& was = stamp.st;
    if (st.st_dev != was.st_dev || st.st_ino != was.st_ino || st.st_size != was.st_size ||
        st.st_mtim.tv_sec != was.st_mtim.tv_sec || st.st_mtim.tv_nsec != was.st_mtim.tv_nsec)
        return false;
    const bool doubt = stamp.recent || st.st_ctim.tv_sec != was.st_ctim.tv_sec ||
                       st.st_ctim.tv_nsec != was.st_ctim.tv_nsec;
    if (!doubt) return true;
    FioRead in = fio_open_read(name);
    if (in.fd < 0) return false;
    std::uint64_t sum = FIO_SUM_START;
    off_t total = 0;
    unsigned char buf[FIO_SUM_BLOCK];
    for (;;) {
        ssize_t r = ::read(in.fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            ::close(in.fd);
            return r == 0 && total == was.st_size && sum == stamp.sum;
        }
        sum = fio_sum(sum, buf, static_cast<std::size_t>(r));
        total += r;
    }
}

int fio_create_beside(const FioBeside& names, mode_t mode, const struct stat* like,
                      std::string& name, const FioOps& ops) {
    for (int k = 0; k <= names.tries; ++k) {
        name = fio_beside_name(names, k);
        int fd = fio_op_create(ops, name.c_str(), mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        if (like) fio_take_owner_mode(fd, *like);
        return fd;
    }
    errno = EEXIST;
    return -1;
}

FioReplaceWhy fio_replace(const char* fresh, const char* target, const char* bak,
                          const FioBeside& stage_names, std::string& stage, int& err,
                          const FioOps& ops) {
    FioReplaceWhy why = fio_replace_names(fresh, target, bak, stage_names, stage, err, ops);
    if (why == FIO_REPLACE_FAILED)
        ::unlink(fresh);
    else
        (void)fio_sync_dir(target);
    return why;
}

}  // namespace sver

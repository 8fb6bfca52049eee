// SPDX-License-Identifier: MIT
// Damaged and special files put in the place of a data file, for the tables
// of the loader tests: each kind, its name, and whether it can bite here.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_util.h"

namespace sver::test {

enum class Damage { missing, empty, truncated, directory, fifo, link_loop, unreadable };

inline constexpr Damage ALL_DAMAGE[] = {Damage::missing,   Damage::empty, Damage::truncated,
                                        Damage::directory, Damage::fifo,  Damage::link_loop,
                                        Damage::unreadable};

inline const char* damage_name(Damage d) {
    switch (d) {
        case Damage::missing: return "missing";
        case Damage::empty: return "empty";
        case Damage::truncated: return "truncated";
        case Damage::directory: return "a directory";
        case Damage::fifo: return "a FIFO";
        case Damage::link_loop: return "a link loop";
        case Damage::unreadable: return "unreadable";
    }
    return "";
}

// Permissions do not stop root: an unreadable file cannot be made then.
inline bool damage_bites(Damage d) {
    return d != Damage::unreadable || ::geteuid() != 0;
}

// Puts the damage at `path`, whose sound bytes are `good` (truncated keeps
// the first half of them).
inline void damage_file(const std::string& path, const std::string& good, Damage d) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (d) {
        case Damage::missing: break;
        case Damage::empty: write_file(path, ""); break;
        case Damage::truncated: write_file(path, good.substr(0, good.size() / 2)); break;
        case Damage::directory: std::filesystem::create_directory(path); break;
        case Damage::fifo: ::mkfifo(path.c_str(), 0600); break;
        case Damage::link_loop:
            std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
            break;
        case Damage::unreadable:
            write_file(path, good);
            ::chmod(path.c_str(), 0);
            break;
    }
}

// Puts the sound file back.
inline void repair_file(const std::string& path, const std::string& good) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    write_file(path, good);
}

}  // namespace sver::test

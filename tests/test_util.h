// SPDX-License-Identifier: MIT
// Helpers shared by the tests: temporary directories, CP866 words from UTF-8,
// and fixture dictionaries written by the dictionary writer.
#pragma once

#include <iconv.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "dict/sch_w.h"
#include "start/mn.h"
#include "tools/lib/sch_writer.h"

namespace sver::test {

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sver-test-XXXXXX").string();
        path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// CP866 bytes of a UTF-8 text.
inline std::string W(const std::string& utf8) {
    return cp866_from_utf8(utf8);
}
inline const unsigned char* U(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.c_str());
}

inline SchEntry E(const std::string& utf8, std::initializer_list<int> classes) {
    SchEntry e{W(utf8), {}};
    for (int c : classes) e.classes.push_back(static_cast<unsigned char>(c));
    return e;
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

inline std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Writes "sver5.dic", "sver5.eee" and an empty "pers.dic" into dir; returns
// the writer's complaint or "".
inline std::string write_dicts(const std::string& dir, const std::vector<SchEntry>& stems,
                               const std::vector<SchEntry>& ends) {
    if (auto f = sch_write_table(dir + "/sver5.dic", SchTable::stems, stems, {"test stems"});
        !f.empty())
        return f;
    if (auto f = sch_write_table(dir + "/sver5.eee", SchTable::endings, ends, {"test endings"});
        !f.empty())
        return f;
    write_file(dir + "/pers.dic", "");
    return "";
}

// Writes and loads a dictionary whose stems are whole words (class 0), with
// the stem не and one ending; returns what INIT_SCH returns (0 loaded), or
// -1 when the writer refused the words.
template <std::size_t N>
int load_words(const std::string& dir, const char* const (&words)[N]);

// Points RESDIR at dir (with its trailing '/').
inline void set_resdir(const std::string& dir) {
    std::string d = dir + "/";
    std::snprintf(RESDIR, sizeof RESDIR, "%s", d.c_str());
}

template <std::size_t N>
int load_words(const std::string& dir, const char* const (&words)[N]) {
    std::vector<SchEntry> stems;
    for (const char* w : words) stems.push_back(E(w, {0}));
    stems.push_back(E("не", {0}));
    if (!write_dicts(dir, stems, {E("а", {1})}).empty()) return -1;
    set_resdir(dir);
    return INIT_SCH();
}

// Runs the test from dir, so that no "pers.dic" of the caller's is found.
class ScopedChdir {
  public:
    explicit ScopedChdir(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedChdir() { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

// `bytes` converted from one encoding to another by the system's converter
// (iconv), as a reference independent of the program's own tables;
// "<none>" when it refuses them.
inline std::string iconv_conv(const std::string& bytes, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "<no converter>";
    std::string in = bytes, out(bytes.size() * 4 + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) return "<none>";
    out.resize(out.size() - ol);
    return out;
}

}  // namespace sver::test

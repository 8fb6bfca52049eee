// SPDX-License-Identifier: MIT
// Project word lists (see rp_words.h): each line converted from UTF-8 to
// CP866 one code point to one character and handed to ADD_SCH for the run.
#include "report/rp_words.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "dict/sch_data.h"
#include "scan/sch_s.h"
#include "scan/sch_s_pers.h"
#include "textfile/enc.h"

namespace sver {

namespace {

// Why a word of a list is not taken, or "" when it is; the word in CP866
// into `w`. A word without a Cyrillic letter (a Latin name) is never
// judged, so it needs no place in the table: null.
const char* rp_words_word(const std::string& given, std::string& w) {
    w = enc_cp866(given);
    const bool foreign = w.find(static_cast<char>(ENC_PLACEHOLDER)) != std::string::npos;
    bool letter = false;
    for (char c : w) letter = letter || sch_s_is_letter(static_cast<unsigned char>(c));
    if (!letter && !foreign) return nullptr;
    if (foreign) return "a character the dictionaries do not hold";
    if (w.size() > static_cast<std::size_t>(SCH_MAX_WORD)) return "a word too long";
    if (!sch_s_is_letter(static_cast<unsigned char>(w[0])))
        return "not a word (it must begin with a letter)";
    for (char c : w)
        if (!sch_s_is_word_char(static_cast<unsigned char>(c)))
            return "not one word of letters and hyphens";
    return "";
}

}  // namespace

bool rp_words_load(const std::string& path, std::FILE* err) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    if (!in || std::filesystem::is_directory(path, ec)) {
        std::fprintf(err, "sver: %s: %s\n", path.c_str(),
                     std::strerror(in      ? EISDIR
                                   : errno ? errno
                                           : ENOENT));
        return false;
    }
    std::string line, w;
    for (long no = 1; std::getline(in, line); ++no) {
        line = line.substr(0, line.find('#'));
        const std::size_t from = line.find_first_not_of(" \t\r\f\v");
        if (from == std::string::npos) continue;
        const std::string given = line.substr(from, line.find_last_not_of(" \t\r\f\v") + 1 - from);
        const char* why = rp_words_word(given, w);
        if (why == nullptr) continue;
        if (*why != 0) {
            std::fprintf(err, "sver: %s:%ld: %s: %s\n", path.c_str(), no, why, given.c_str());
            continue;
        }
        const SchAddResult r = ADD_SCH('i', reinterpret_cast<const unsigned char*>(w.c_str()));
        if (r == SCH_ADD_FULL)
            std::fprintf(err, "sver: %s:%ld: the personal dictionary is full\n", path.c_str(), no);
        if (r == SCH_ADD_NO_MEMORY)
            std::fprintf(err, "sver: %s:%ld: no memory for the word\n", path.c_str(), no);
    }
    if (in.bad()) {
        std::fprintf(err, "sver: %s: %s\n", path.c_str(), std::strerror(EIO));
        return false;
    }
    return true;
}

std::string rp_words_project(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path d = fs::absolute(dir, ec);
    if (ec) return "";
    if (fs::is_regular_file(d / RP_WORDS_FILE, ec)) return (d / RP_WORDS_FILE).string();
    for (;; d = d.parent_path()) {
        if (fs::exists(d / ".git", ec))
            return fs::is_regular_file(d / RP_WORDS_FILE, ec) ? (d / RP_WORDS_FILE).string() : "";
        if (d == d.parent_path()) return "";
    }
}

bool rp_words_run(const std::vector<std::string>& lists, std::FILE* err) {
    std::error_code ec;
    const std::string own = rp_words_project(std::filesystem::current_path(ec).string());
    if (!own.empty()) rp_words_load(own, err);
    bool good = true;
    for (const std::string& l : lists) good = rp_words_load(l, err) && good;
    return good;
}

}  // namespace sver

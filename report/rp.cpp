// SPDX-License-Identifier: MIT
// The report of documents (see rp.h). The findings come from ck_text on
// the masked text; their bytes and lines are those of the original, since a
// mask keeps every byte where it was. JSON is written with
// nlohmann-json.
#include "report/rp.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <set>

#include "context/cx.h"
#include "dict/sch_data.h"
#include "proof/ck.h"
#include "proof/ck_text.h"
#include "report/rp_walk.h"
#include "suggest/ws.h"

namespace sver {

namespace {

// The suggestions of the words already met in this process: a text that
// repeats a word asks the search once. Emptied at each rp_run.
std::map<std::string, std::vector<std::string>> rp_suggested;

// The suggestions found by any of the worker processes, in memory they
// share (mapped before the fork), so that a word that many files hold is
// searched once and not once per worker: the search is most of the work of
// a report. Open addressing over RP_SHARED_SLOTS slots; a slot goes from
// empty (0) to being written (1) to ready (2) once, by the one process
// that claimed it, and is read only when ready. A word whose slot is being
// written waits for it (the writer's search ends no later than one of its
// own would, and two searches of one word cost twice the time of the
// processor), unless the writer is gone or the wait grows too long; a word
// that finds no slot in RP_SHARED_PROBES, or whose suggestions do not fit,
// is searched by the process itself.
constexpr std::size_t RP_SHARED_SLOTS = 1 << 13;
constexpr std::size_t RP_SHARED_PROBES = 16;
constexpr std::size_t RP_SHARED_TEXT = 240;  // the suggestions in UTF-8, each ended by '\n'
struct RpSharedSlot {
    std::atomic<std::uint32_t> state{0};
    std::atomic<std::int32_t> writer{0};  // the process writing it; 0 before it says so
    std::uint32_t word_len = 0;
    std::uint32_t text_len = 0;
    char word[SCH_MAX_WORD] = {};
    char text[RP_SHARED_TEXT] = {};
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<std::int32_t>::is_always_lock_free);
RpSharedSlot* rp_shared = nullptr;  // null: one process, nothing shared

// Waits while `slot` is being written; its state when the wait ends (1
// when the writer ended without finishing it, or took longer than any
// search should).
std::uint32_t rp_shared_wait(RpSharedSlot& slot) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        const std::uint32_t state = slot.state.load(std::memory_order_acquire);
        if (state != 1) return state;
        const pid_t pid = slot.writer.load(std::memory_order_relaxed);
        if ((pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) || Clock::now() > until)
            return state;
        const timespec pause{0, 50 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

std::vector<std::string> rp_search(const std::string& w) {
    std::vector<std::string> list =
        ck_suggest(reinterpret_cast<const unsigned char*>(w.data()), w.size(), CK_RANKED);
    if (list.size() > RP_SUGGESTIONS) list.resize(RP_SUGGESTIONS);
    for (std::string& s : list) s = enc_utf8(s);
    return list;
}

// The suggestions of w through the shared table (see above).
std::vector<std::string> rp_search_shared(const std::string& w) {
    std::uint32_t h = 2166136261u;
    for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    for (std::size_t probe = 0; probe < RP_SHARED_PROBES; ++probe) {
        RpSharedSlot& slot = rp_shared[(h + probe) & (RP_SHARED_SLOTS - 1)];
        std::uint32_t state = slot.state.load(std::memory_order_acquire);
        if (state == 0 && slot.state.compare_exchange_strong(state, 1, std::memory_order_acquire)) {
            slot.writer.store(static_cast<std::int32_t>(::getpid()), std::memory_order_relaxed);
            std::vector<std::string> list = rp_search(w);
            std::string text;
            for (const std::string& x : list) text += x + '\n';
            slot.word_len = static_cast<std::uint32_t>(w.size());
            std::memcpy(slot.word, w.data(), w.size());
            // Suggestions that do not fit leave a slot no word matches.
            if (text.size() > RP_SHARED_TEXT) slot.word_len = 0;
            slot.text_len = static_cast<std::uint32_t>(std::min(text.size(), RP_SHARED_TEXT));
            std::memcpy(slot.text, text.data(), slot.text_len);
            slot.state.store(2, std::memory_order_release);
            return list;
        }
        if (state == 1) state = rp_shared_wait(slot);
        if (state == 1) break;
        if (state == 2 && slot.word_len == w.size() &&
            std::memcmp(slot.word, w.data(), w.size()) == 0) {
            std::vector<std::string> list;
            const std::string_view text(slot.text, slot.text_len);
            for (std::size_t from = 0, nl; (nl = text.find('\n', from)) != text.npos; from = nl + 1)
                list.emplace_back(text.substr(from, nl - from));
            return list;
        }
    }
    return rp_search(w);
}

const std::vector<std::string>& rp_suggest(const std::string& w) {
    auto it = rp_suggested.find(w);
    if (it != rp_suggested.end()) return it->second;
    std::vector<std::string> list;
    if (w.size() <= static_cast<std::size_t>(SCH_MAX_WORD))
        list = rp_shared ? rp_search_shared(w) : rp_search(w);
    return rp_suggested.emplace(w, std::move(list)).first->second;
}

}  // namespace

std::string rp_text(const std::string& name, std::string_view text, EncKind e, MkMode mode,
                    RpFormat format, std::size_t* found, unsigned checks) {
    if (mode == MK_AUTO) mode = mk_by_extension(name);
    std::string masked(text);
    mk_mask(mode, masked, e == ENC_UTF8);
    // The findings of the dictionaries and, when asked for, those of the
    // checks beyond them, in the order of the text.
    const std::vector<CxFinding> findings = cx_merge(
        ck_text(e, masked), checks ? cx_text(e, masked, checks) : std::vector<CxFinding>{});
    if (found) *found = findings.size();
    const std::size_t bom =
        enc_bom_len(e, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::string out;
    // The column in characters is counted in the original: a mask blanks a
    // character of several bytes as so many blanks, so ck_text's column
    // (of the masked text) may be larger. Findings come in the order of the
    // text, so the count goes on from the last one of the same line, and
    // the start of a finding's line is looked for forward from where the
    // last one's search stopped: a long line of many findings (minified
    // HTML) is read once, not once a finding.
    const auto* u = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t count_line = std::string_view::npos, count_at = 0, count = 0;
    // The start of the line that holds byte `searched` - 1 (bom on the
    // first line).
    std::size_t line_start = bom, searched = 0;
    std::vector<std::string> offered;
    for (const CxFinding& f : findings) {
        if (f.byte < searched) {
            line_start = bom;
            searched = 0;
        }
        while (const void* nl = std::memchr(u + searched, '\n', f.byte - searched)) {
            searched = static_cast<std::size_t>(static_cast<const unsigned char*>(nl) - u) + 1;
            line_start = searched;
        }
        searched = f.byte;
        if (count_line != line_start) {
            count_line = line_start;
            count_at = line_start;
            count = 0;
        }
        for (unsigned char c = 0; count_at < f.byte; ++count)
            count_at += enc_decode(e, u + count_at, f.byte - count_at, &c);
        const std::size_t column = count + 1;
        const std::string word = enc_utf8(f.word);
        // A check's finding offers its replacements (a doubled word: "",
        // delete it) and tells which check found it.
        const bool by_check = f.kind != CX_UNKNOWN;
        offered.clear();
        for (const std::string& r : f.repl) offered.push_back(enc_utf8(r));
        const std::vector<std::string>& list = by_check ? offered : rp_suggest(f.word);
        if (format == RP_JSON) {
            nlohmann::ordered_json j;
            j["file"] = name;
            j["line"] = f.line + 1;
            j["column"] = column;
            j["byte_column"] = f.byte - line_start + 1;
            j["word"] = word;
            j["suggestions"] = list;
            if (by_check) j["check"] = cx_name(f.kind);
            out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            out += '\n';
            continue;
        }
        out += name + ":" + std::to_string(f.line + 1) + ":" + std::to_string(column) + ": " + word;
        for (std::size_t k = 0; k < list.size(); ++k)
            out += (k ? ", " : " → ") + (list[k].empty() ? std::string("(удалить)") : list[k]);
        if (by_check) out += std::string(" [") + cx_name(f.kind) + "]";
        out += '\n';
    }
    return out;
}

RpResult rp_file(const std::string& name, const RpOptions& o, bool named) {
    RpResult r;
    const int fd = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    int why = 0;
    bool binary = false;  // a NUL byte was read
    struct stat st {};
    if (fd < 0) {
        why = errno;
    } else if (::fstat(fd, &st) != 0) {
        why = errno;
    } else if (S_ISDIR(st.st_mode)) {
        why = EISDIR;
    } else {
        // Each piece is looked at for a NUL byte as it comes, and the
        // reading stops at the first: a device or a stream without end
        // (/dev/zero) is refused at once instead of filling the memory.
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) why = errno;
            if (n <= 0) break;
            if (std::memchr(buf, '\0', static_cast<std::size_t>(n)) != nullptr) {
                binary = true;
                break;
            }
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    if (fd >= 0 && fd != STDIN_FILENO) ::close(fd);
    if (why != 0) {
        r.err = "sver: " + name + ": " + std::strerror(why) + "\n";
        r.status = RP_ERROR;
        return r;
    }
    if (binary) {
        if (named)
            r.err = "sver: " + name + ": нулевые байты, это не текст, пропущен\n" +
                    "sver: " + name + ": NUL bytes, not a text file, passed over\n";
        return r;
    }
    const EncKind e =
        o.forced != ENC_NONE
            ? o.forced
            : enc_detect(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    const MkMode mode = o.mode != MK_AUTO ? o.mode : name == "-" ? MK_PLAIN : mk_by_extension(name);
    std::size_t found = 0;
    r.out = rp_text(name, text, e, mode, o.format, &found, o.checks);
    r.status = found > 0 ? RP_FOUND : RP_CLEAN;
    return r;
}

RpStatus rp_run(const std::vector<std::string>& operands, const RpOptions& o, std::FILE* out,
                std::FILE* err) {
    // The dictionaries (and the words of the run) may have changed since an
    // earlier report.
    rp_suggested.clear();
    const std::vector<std::string> files = rp_walk(operands);
    const std::set<std::string> given(operands.begin(), operands.end());
    std::vector<bool> named(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) named[i] = given.count(files[i]) > 0;
    // The wider search builds its index at its first use; built here, before
    // the workers are forked, it is built once and shared by them all, as
    // is the table of the suggestions they find.
    const bool forked = o.jobs > 1 && files.size() > 1;
    void* shared = MAP_FAILED;
    const std::size_t shared_size = sizeof(RpSharedSlot) * RP_SHARED_SLOTS;
    if (forked) {
        ws_prepare();
        shared =
            ::mmap(nullptr, shared_size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared != MAP_FAILED) rp_shared = new (shared) RpSharedSlot[RP_SHARED_SLOTS];
    }
    const int status = rp_jobs(
        files, o.jobs, [&](std::size_t i) { return rp_file(files[i], o, named[i]); }, out, err);
    if (shared != MAP_FAILED) {
        rp_shared = nullptr;
        ::munmap(shared, shared_size);
    }
    return static_cast<RpStatus>(status);
}

}  // namespace sver

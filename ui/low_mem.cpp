// SPDX-License-Identifier: MIT
// The in-memory backend of the console layer, for tests. A key wait with an
// empty script fails the test with the screen in its message instead of
// waiting; the process end writes the screen to stderr, so that tests of a
// fatal report can read it from their child process.
#include "ui/low_mem.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <stdexcept>

#include "base/cp866.h"
#include "base/pend.h"
#include "ui/low_internal.h"
#include "ui/low_term.h"

namespace sver {

namespace {

// Negative, so it is below every clock value and low_getkey takes such a key without moving the
// clock.
constexpr long LOW_MEM_WHEN_ASKED = -1;  // a key typed only when the program waits

struct LowMemKey {
    long at;
    unsigned key;
    long poll = -1;  // typed once this many key tests have been made
};

// Everything the backend keeps between calls; low_mem_reset starts it anew.
struct LowMem {
    // Strictly first in, first out: low_kbhit and low_flush test the front key alone, so a key
    // that is already due stays hidden behind one that is not.
    std::deque<LowMemKey> script;
    long now = 0;    // the clock, in milliseconds
    long polls = 0;  // key tests made
    std::vector<LowMemTone> tones;
    int tone_hz = 0;  // the tone sounding, 0 for none
    long tone_start = 0;
    std::vector<std::string> waits;
    std::vector<std::string> shows;
    void (*wait_hook)() = nullptr;
};

LowMem M;

// A poll count, when set, decides alone; the clock time in `at` is then not looked at.
bool low_mem_typed(const LowMemKey& k) {
    if (k.poll >= 0) return M.polls >= k.poll;
    return k.at != LOW_MEM_WHEN_ASKED && k.at <= M.now;
}

std::string low_mem_dump_cursor() {
    return low_mem_dump() + "cursor " + std::to_string(low_state().cur_row) + " " +
           std::to_string(low_state().cur_col) + "\n";
}

}  // namespace

void low_mem_reset() {
    low_vmem.fill({0, 0});
    low_state() = LowState{};
    M = LowMem{};
}

void low_mem_keys(std::initializer_list<unsigned> keys) {
    for (unsigned k : keys) M.script.push_back({LOW_MEM_WHEN_ASKED, k});
}

void low_mem_keys_at(long ms, std::initializer_list<unsigned> keys) {
    for (unsigned k : keys) M.script.push_back({ms, k});
}

// The decoders get all the bytes left with `more` false, so each step uses at least one byte and
// the loop ends. A closing mark inside `utf8` still has the appended one behind it, so
// low_decode_paste drops it and the text after it stays pasted. Example: "a" is queued as 11E61h,
// its pair 1E61h plus LOW_PASTED.
void low_mem_paste(const std::string& utf8) {
    const std::string sent = "\x1b[200~" + utf8 + "\x1b[201~";
    const auto* s = reinterpret_cast<const unsigned char*>(sent.data());
    bool pasting = false;
    for (std::size_t at = 0; at < sent.size();) {
        const std::size_t n = sent.size() - at;
        LowDecoded d = pasting ? low_decode_paste(s + at, n, false) : low_decode(s + at, n, false);
        at += static_cast<std::size_t>(d.used);
        // The marks only switch the decoder and are not queued; neither is a key of 0, which
        // stands for input that gives no key.
        if (d.key == LOW_PASTE_BEGIN || d.key == LOW_PASTE_END)
            pasting = d.key == LOW_PASTE_BEGIN;
        else if (d.key)
            M.script.push_back({LOW_MEM_WHEN_ASKED, d.key});
    }
}

// The count is stored as an absolute one. Example: after 5 tests, `polls` = 2 stores 7, so the
// tests made at 5 and 6 answer false and the one at 7 true. A low_getkey takes the key at once,
// whatever the count.
void low_mem_keys_after_polls(long polls, std::initializer_list<unsigned> keys) {
    for (unsigned k : keys) M.script.push_back({LOW_MEM_WHEN_ASKED, k, M.polls + polls});
}

long low_mem_polls() {
    return M.polls;
}

int low_mem_keys_left() {
    return static_cast<int>(M.script.size());
}

void low_mem_on_next_wait(void (*f)()) {
    M.wait_hook = f;
}

long low_mem_clock() {
    return M.now;
}

const std::vector<LowMemTone>& low_mem_tones() {
    return M.tones;
}

std::string low_mem_row(int row) {
    std::string s;
    for (int c = 0; c < LOW_COLS; ++c) {
        char buf[4];
        s.append(buf, cp866_put_utf8(CP866_UNICODE[low_vmem[row * LOW_COLS + c].ch], buf));
    }
    return s;
}

std::string low_mem_attr_row(int row, bool whole) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s;
    for (int c = 0; c < LOW_COLS; ++c) {
        unsigned char a = low_vmem[row * LOW_COLS + c].attr;
        if (whole) s += hex[a >> 4];
        s += hex[a & 15];
    }
    return s;
}

std::string low_mem_dump() {
    std::string s;
    for (int r = 0; r < LOW_ROWS; ++r) {
        std::string row = low_mem_row(r);
        // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        row.erase(row.find_last_not_of(' ') + 1);
        s += row + "\n";
    }
    return s;
}

const std::vector<std::string>& low_mem_waits() {
    return M.waits;
}

const std::vector<std::string>& low_mem_shows() {
    return M.shows;
}

void low_open() {}

void low_show() {
    M.shows.push_back(low_mem_dump_cursor());
}

unsigned low_getkey() {
    if (void (*f)() = M.wait_hook) {
        // Cleared before the call, so that `f` can set a hook for the following wait.
        M.wait_hook = nullptr;
        f();
    }
    // Taken after the hook and before the script is checked, so the wait that fails is recorded
    // too.
    M.waits.push_back(low_mem_dump_cursor());
    // Refused pasted characters are dropped only once they reach the front; those behind a typed
    // key stay, and are delivered if pastes are accepted by then.
    while (!low_state().paste_on && !M.script.empty() && (M.script.front().key & LOW_PASTED))
        M.script.pop_front();
    if (M.script.empty()) {
        std::string msg =
            "low_mem: the key script ran out while the program waits for a key;"
            " the screen:\n" +
            low_mem_dump_cursor();
        std::fputs(msg.c_str(), stderr);
        throw std::runtime_error(msg);
    }
    LowMemKey k = M.script.front();
    M.script.pop_front();
    // Waiting for a timed key passes the time: a key at 500 read at clock 200 sets the clock to
    // 500.
    if (k.at > M.now) M.now = k.at;
    return k.key;
}

bool low_kbhit() {
    bool waiting = !M.script.empty() && low_mem_typed(M.script.front());
    // Counted after the test, so a key set for 0 more polls is seen by the very next one.
    ++M.polls;
    return waiting;
}

void low_flush() {
    while (!M.script.empty() && low_mem_typed(M.script.front())) M.script.pop_front();
}

void low_tone(int hz) {
    M.tone_hz = hz;
    M.tone_start = M.now;
}

void low_notone() {
    // A call with no tone sounding records nothing. Example: a tone started at 100 and stopped at
    // 150 is recorded with 50 ms.
    if (M.tone_hz) M.tones.push_back({M.tone_hz, M.now - M.tone_start});
    M.tone_hz = 0;
}

void low_delay(int ms) {
    if (ms > 0) M.now += ms;
}

void low_exit(int status) {
    std::string s = "low_mem: exit " + std::to_string(status) + "; the screen:\n" +
                    low_mem_dump_cursor() + "tones:";
    for (const LowMemTone& t : M.tones)
        s += " " + std::to_string(t.hz) + "/" + std::to_string(t.ms);
    s += "\nclock " + std::to_string(M.now) + "\n";
    std::fputs(s.c_str(), stderr);
    pend_unlink_all();
    std::exit(status);
}

}  // namespace sver

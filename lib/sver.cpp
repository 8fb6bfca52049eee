// SPDX-License-Identifier: MIT
// libsver: the C interface over the checking core. Owns the one lock around
// the core, the count of handles to the one loaded state, and the form the core's messages take
// inside the library: a message or a diagnostic line is recorded as the text sver_errmsg gives, and
// a fatal report unwinds (as an exception that never leaves this file) to the call that led to it,
// which answers with a result code. Nothing of it writes to a stream or ends the process.
//
// State, under L.lock:
//   closed  (handles == 0)                 -- sver_open loads -->  open
//   open    (handles > 0, broken false)    -- a fatal report  -->  broken
//   open or broken                         -- last sver_close -->  closed
// A broken state answers only SVER_EINTERNAL until it is closed: a fatal
// report may have cut the core short in the middle of a change.
#include "lib/sver.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "base/fio.h"
#include "base/misc.h"
#include "base/pend.h"
#include "base/res.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "proof/ck.h"
#include "proof/ck_text.h"
#include "scan/sch_s.h"
#include "scan/sch_s_pers.h"
#include "textfile/enc.h"

struct sver_checker {
    std::string err;  // sver_errmsg of this handle
};

namespace sver {

namespace {

// A fatal report of the core, carried to the call that led to it.
struct LibFatal {
    int code;
};

struct LibState {
    std::mutex lock;
    int handles = 0;
    bool broken = false;
    // The files of the loaded state: the data directory as RESDIR holds
    // it, the personal dictionary as given ("" for the user's own).
    std::string datadir, pers;
    // The last message or diagnostic line of the core, in UTF-8.
    std::string note;
    // sver_errmsg(NULL).
    std::string open_error;
};
LibState L;

// The CP866 text of a message, in UTF-8.
std::string lib_utf8(const unsigned char* s, std::size_t n) {
    return enc_utf8(std::string_view(reinterpret_cast<const char*>(s), n));
}
std::string lib_utf8(const char* s) {
    return lib_utf8(reinterpret_cast<const unsigned char*>(s), std::strlen(s));
}

void lib_mess(const char* prompt) {
    if (*prompt) L.note = lib_utf8(prompt);
}
int lib_no(const char* prompt) {
    lib_mess(prompt);
    return 0;
}
void lib_silent() {}
void lib_no_pause(int) {}
void lib_fatal(const char* tag) {
    pend_unlink_all();
    const std::string before = L.note;
    L.note = std::string("internal check failed: ") + (tag ? lib_utf8(tag) : "") +
             (before.empty() ? "" : " (" + before + ")");
    throw LibFatal{SVER_EINTERNAL};
}
void lib_fatal1() {
    pend_unlink_all();
    L.note = "out of memory";
    throw LibFatal{SVER_ENOMEM};
}
void lib_diag(const char* line) {
    L.note = line;
}

constexpr MiscScreen LIB_FORM = {lib_mess,   lib_mess,     lib_mess,  lib_no,    lib_silent,
                                 lib_silent, lib_no_pause, lib_fatal, lib_fatal1};

const unsigned char* lib_u(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

bool lib_has_letter(const std::string& w) {
    for (char c : w)
        if (sch_s_is_letter(static_cast<unsigned char>(c))) return true;
    return false;
}

// The directory of the installed data: LIBDIR/sver beside this library
// (found by its own path, so that an installed tree can be moved), else
// the one it was installed with.
std::string lib_default_dir() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&sver_open), &info) && info.dli_fname) {
        char* real = realpath(info.dli_fname, nullptr);
        std::string dir = real ? real : info.dli_fname;
        std::free(real);
        dir.erase(dir.find_last_of('/') + 1);
        dir += "sver/";
        if (fio_exists((dir + "sver5.dic").c_str())) return dir;
    }
    return SVER_DATADIR "/";
}

// Gives the loaded state back, so that another can be loaded.
void lib_release() {
    CLOSE_SCH();
    sch_w_release();
    DIC_MODE = CK_ALL;
    L.broken = false;
    L.handles = 0;
}

// One call on an open handle: under the lock, refused on a broken state, a
// fatal report of the core turned into its code. `f` gives the result.
template <class F>
int lib_call(sver_checker* c, F f) {
    if (!c) return SVER_EARG;
    std::lock_guard<std::mutex> hold(L.lock);
    if (L.broken) {
        c->err = "the checker failed earlier (" + L.note + "); close it";
        return SVER_EINTERNAL;
    }
    L.note.clear();
    try {
        const int r = f();
        if (r >= 0) c->err.clear();
        return r;
    } catch (const LibFatal& e) {
        L.broken = true;
        c->err = L.note;
        return e.code;
    } catch (const std::bad_alloc&) {
        L.broken = true;
        c->err = L.note = "out of memory";
        return SVER_ENOMEM;
    }
}

// The CP866 form of a word given to a call, or a code: SVER_EARG, SVER_EUTF8.
int lib_word(sver_checker* c, const char* word, std::size_t len, std::string& w) {
    if (!word) {
        c->err = "no word given";
        return SVER_EARG;
    }
    if (!cp866_utf8_valid({word, len})) {
        c->err = "the word is not valid UTF-8";
        return SVER_EUTF8;
    }
    w = enc_cp866(std::string_view(word, len));
    return SVER_OK;
}

}  // namespace

}  // namespace sver

using namespace sver;

extern "C" {

const char* sver_version(void) {
    return SVER_LIB_VERSION;
}

int sver_open(const char* datadir, const char* pers, sver_checker** out) {
    if (!out) return SVER_EARG;
    *out = nullptr;
    std::lock_guard<std::mutex> hold(L.lock);
    try {
        std::string dir = datadir ? datadir : lib_default_dir();
        if (!dir.empty() && dir.back() != '/') dir += '/';
        const std::string p = pers ? pers : "";
        if (L.handles > 0) {
            if (dir != L.datadir || p != L.pers) {
                L.open_error = "other dictionaries are open in this process (" + L.datadir + ")";
                return SVER_EBUSY;
            }
            *out = new sver_checker;
            ++L.handles;
            L.open_error.clear();
            return SVER_OK;
        }
        if (dir.size() >= MN_RESDIR_SIZE || p.size() >= static_cast<std::size_t>(SCH_S_NAME_SIZE)) {
            L.open_error = "the name of the data directory or the personal dictionary is too long";
            return SVER_EDATA;
        }
        misc_set_screen(&LIB_FORM);
        misc_set_diag(lib_diag);
        std::memcpy(RESDIR, dir.c_str(), dir.size() + 1);
        // As in the modes an editor runs: a "pers.dic" of the current
        // directory is never read unless named.
        sch_w_choose_pers(p, false);
        L.note.clear();
        int r;
        try {
            r = INIT_SCH();
        } catch (const LibFatal& e) {
            r = e.code == SVER_ENOMEM ? SCH_INIT_NO_MEMORY : SCH_INIT_NO_STEMS;
        }
        if (r != SCH_INIT_OK) {
            const std::string why = sch_w_failure().empty() ? L.note : sch_w_failure();
            L.open_error =
                "cannot load the dictionaries from " + dir + (why.empty() ? "" : ": ") + why;
            lib_release();
            return r >= SCH_INIT_NO_MEMORY ? SVER_ENOMEM : SVER_EDATA;
        }
        *out = new sver_checker;
        L.handles = 1;
        L.datadir = dir;
        L.pers = p;
        L.open_error.clear();
        return SVER_OK;
    } catch (const std::bad_alloc&) {
        L.open_error = "out of memory";
        return SVER_ENOMEM;
    }
}

void sver_close(sver_checker* c) {
    if (!c) return;
    std::lock_guard<std::mutex> hold(L.lock);
    delete c;
    if (--L.handles == 0) lib_release();
}

int sver_check(sver_checker* c, const char* word, size_t len) {
    // Repeated words are answered by the checking core's word cache, which
    // every change of a dictionary empties.
    return lib_call(c, [&] {
        std::string w;
        if (int r = lib_word(c, word, len, w); r != SVER_OK) return r;
        return !lib_has_letter(w) || ck_word(lib_u(w), w.size()).empty() ? 1 : 0;
    });
}

int sver_suggest(sver_checker* c, const char* word, size_t len, int list, char*** out) {
    if (out) *out = nullptr;
    return lib_call(c, [&] {
        if (!out || (list != SVER_RANKED && list != SVER_CLASSIC)) {
            c->err = "no place for the list, or no such list";
            return SVER_EARG;
        }
        std::string w;
        if (int r = lib_word(c, word, len, w); r != SVER_OK) return r;
        std::vector<std::string> found;
        if (lib_has_letter(w))
            found = ck_suggest(lib_u(w), w.size(), list == SVER_CLASSIC ? CK_CLASSIC : CK_RANKED);
        auto** a = static_cast<char**>(std::calloc(found.size() + 1, sizeof(char*)));
        if (!a) throw std::bad_alloc();
        for (std::size_t k = 0; k < found.size(); ++k) {
            const std::string u = lib_utf8(lib_u(found[k]), found[k].size());
            a[k] = static_cast<char*>(std::malloc(u.size() + 1));
            if (!a[k]) {
                sver_free_list(a);
                throw std::bad_alloc();
            }
            std::memcpy(a[k], u.c_str(), u.size() + 1);
        }
        *out = a;
        return static_cast<int>(found.size());
    });
}

void sver_free_list(char** list) {
    if (!list) return;
    for (char** p = list; *p; ++p) std::free(*p);
    std::free(list);
}

int sver_add(sver_checker* c, const char* word, size_t len, int where) {
    return lib_call(c, [&] {
        if (where != SVER_ADD_TEMPORARY && where != SVER_ADD_PERSONAL) {
            c->err = "no such place to add a word";
            return SVER_EARG;
        }
        std::string w;
        if (int r = lib_word(c, word, len, w); r != SVER_OK) return r;
        bool ok = !w.empty() && w.size() <= static_cast<std::size_t>(SCH_MAX_WORD) &&
                  sch_s_is_letter(static_cast<unsigned char>(w[0]));
        for (char ch : w) ok = ok && sch_s_is_word_char(static_cast<unsigned char>(ch));
        if (!ok) {
            c->err =
                "not a word that can be added: letters and hyphens, first a letter, "
                "at most 80 characters";
            return SVER_EWORD;
        }
        switch (ADD_SCH(where == SVER_ADD_PERSONAL ? 'a' : 'i', lib_u(w))) {
            case SCH_ADD_OK: return SVER_OK;
            case SCH_ADD_FULL: c->err = "the personal dictionary is full"; return SVER_EFULL;
            case SCH_ADD_NO_MEMORY: break;
        }
        c->err = "no memory for the word";
        return SVER_ENOMEM;
    });
}

int sver_save(sver_checker* c) {
    return lib_call(c, [&] {
        if (!sch_pdic_isnew()) return SVER_OK;
        const std::string& name = sch_w_pers_save_name();
        if (!name.empty() && SCH_PWRITE(name.c_str()) == 1) return SVER_OK;
        c->err = "the personal dictionary cannot be saved" +
                 (name.empty() ? std::string(": no home directory") : " to " + name) +
                 (L.note.empty() ? "" : " (" + L.note + ")");
        return SVER_ESAVE;
    });
}

int sver_text(sver_checker* c, const char* text, size_t len, sver_finding** out) {
    if (out) *out = nullptr;
    return lib_call(c, [&] {
        if (!text || !out) {
            c->err = "no text given, or no place for the findings";
            return SVER_EARG;
        }
        if (!cp866_utf8_valid({text, len})) {
            c->err = "the text is not valid UTF-8";
            return SVER_EUTF8;
        }
        const std::vector<CkFinding> f = ck_text(ENC_UTF8, std::string_view(text, len));
        if (f.empty()) return 0;
        // The core does not count a byte order mark as a character; here it
        // is one, so that offsets are code point indices into the text.
        const auto* t = reinterpret_cast<const unsigned char*>(text);
        const std::size_t bom = enc_bom_len(ENC_UTF8, t, len) ? 1 : 0;
        auto* a = static_cast<sver_finding*>(std::malloc(f.size() * sizeof(sver_finding)));
        if (!a) throw std::bad_alloc();
        for (std::size_t k = 0; k < f.size(); ++k)
            a[k] = {f[k].byte,  f[k].bytes, f[k].chr + bom,
                    f[k].chars, f[k].line,  f[k].col + (f[k].line == 0 ? bom : 0)};
        *out = a;
        return static_cast<int>(f.size());
    });
}

void sver_free_findings(sver_finding* f) {
    std::free(f);
}

const char* sver_errmsg(const sver_checker* c) {
    return c ? c->err.c_str() : L.open_error.c_str();
}

}  // extern "C"

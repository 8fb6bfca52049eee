// SPDX-License-Identifier: MIT
// Loading of the stem and ending dictionaries and the recognition of word
// forms in memory.
//
// Memory: the stem pointers and links, the ending links and the string pool
// are reserved once by INIT_SCH through misc_alloc and kept for the run. The
// loader checks every count and offset of a file before it writes or points
// anywhere, so a damaged file is refused and never read or written out of
// bounds; a table that was loaded satisfies: every pointer lies in the pool,
// every text is NUL-terminated at its length, every class list ends with 255
// inside the file's block, every prefix link is 32000 or a smaller index.
// Every file is opened through the file services: only a regular file is
// read, and a refused one is recorded, with why, for the fatal report.
//
// State: the module's own (the reservations, the pool and its first free
// byte, the stem links, Lword, the personal dictionary's names and where
// to look for it, the last failure) lies in S; the tables other modules read are those of
// dict/sch_data.h, filled here.
#include "dict/sch_w.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/cp866.h"
#include "base/fio.h"
#include "base/le.h"
#include "base/misc.h"
#include "base/res.h"
#include "dict/cen.h"
#include "dict/cen_schw.h"
#include "dict/sch_data.h"
#include "dict/sch_w_internal.h"
#include "scan/sch_s_pers.h"

namespace sver {

long sch_w_generation = 0;

namespace {

// Buffer of the reversed word: words are at most 80 characters.
constexpr int SCH_REV_SIZE = 84;
// BININ reads the text block in pieces of this size.
constexpr long SCH_READ_PIECE = 32000;

constexpr auto SCH_NO_LARGE_DICT = cp866("'Большой' словарь не найден");

// The fatal report of a file that vanished between INIT_SCH's look at it
// and BININ's open.
constexpr const char* SCH_TAG_VANISHED = "sch1";

struct SchReservation {
    void* p = nullptr;
    std::size_t size = 0;
};

struct SchState {
    // The blocks INIT_SCH reserved, for sch_w_release to give back.
    std::array<SchReservation, 4> res{};
    // The string pool (SCH_POOL_SIZE bytes) and its first free byte.
    unsigned char* alldata = nullptr;
    unsigned char* pfree = nullptr;
    // The prefix links of the stem table (SCH_MAX_STEMS entries).
    int16_t* prestm = nullptr;
    // Length of the word under test, set by WORD_SCH on entry.
    int Lword = 0;
    // The personal dictionary file that INIT_SCH read, and the one saves go to.
    std::string prs_in_name;
    std::string pers_save;
    // Where to look for it (sch_w_choose_pers).
    std::string pers_named;
    bool pers_here_first = true;
    // The last start-up failure, "NAME: reason", or "".
    std::string failure;
};
SchState S;

// Records why start-up cannot use the file `name`.
void sch_w_fail(const std::string& name, const char* why) {
    S.failure = name + ": " + why;
}

void* sch_reserve(std::size_t slot, std::size_t size) {
    S.res[slot] = {misc_alloc(size), size};
    return S.res[slot].p;
}

// One diagnostic line for a short read: the tag and the system's reason.
void sch_diag(const char* tag) {
    const char* why = errno ? std::strerror(errno) : "unexpected end of file";
    misc_diag("%s: %s", tag, why);
}

// Reads exactly n bytes; a short read gives the diagnostic line.
bool sch_read(std::FILE* f, void* to, std::size_t n, const char* tag) {
    errno = 0;
    if (std::fread(to, 1, n, f) == n) return true;
    sch_diag(tag);
    return false;
}

bool sch_read_i32(std::FILE* f, int32_t& v, const char* tag) {
    unsigned char four[4];
    if (!sch_read(f, four, 4, tag)) return false;
    v = le_i32(four);
    return true;
}

// True when `name` opens as a regular file; else the failure is recorded.
bool sch_usable(const std::string& name) {
    FioRead r;
    std::FILE* f = fio_fopen_read(name.c_str(), &r);
    if (!f) {
        sch_w_fail(name, r.why);
        return false;
    }
    std::fclose(f);
    return true;
}

// `name` as a full path: the file chooser changes the current directory,
// and the dictionary read must be the one saved. Unchanged when the current
// directory cannot be told.
std::string sch_w_absolute(const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    char here[4096];
    if (!::getcwd(here, sizeof here)) return name;
    return std::string(here) + (here[1] ? "/" : "") + name;
}

// True when the candidate's text is the first `len` characters of the word.
bool sch_begins(const unsigned char* word, const unsigned char* text, int len) {
    for (int k = 0; k < len; ++k)
        if (word[k] != text[k]) return false;
    return true;
}

}  // namespace

// Binary search for the last entry not after the word, then a walk down its
// prefix links to the longest entry that begins the word. Example: in the
// table {д, до, дом, дома, дон} the word домами ends the search at дома, the
// longest entry that begins it; домовой ends the search at дома too,
// and the walk leaves it for its link дом.
int SEARCH_SUBSTR(const unsigned char* word, unsigned char* const* pnt, const unsigned char* Lpnt,
                  const int16_t* prec, int N, int& Ok) {
    Ok = 0;
    // Probes outside the table read nothing: below 0 sorts first, N and
    // above sorts last.
    auto probe = [&](int i) {
        if (i < 0) return -1;
        if (i >= N) return 1;
        return MYSTRCMP(pnt[i], word);
    };
    int step = (N + 1) / 2;
    int i = step;
    do {
        int c = probe(i);
        if (c == 0) {
            Ok = 1;
            return i;
        }
        step = (step + 1) / 2;
        i += c < 0 ? step : -step;
    } while (step > 1);
    int c = probe(i);
    if (c > 0) {
        --i;
    } else if (c == 0) {
        Ok = 1;
        return i;
    }
    while (i >= 0 && i < N) {
        if (Lpnt[i] <= S.Lword && sch_begins(word, pnt[i], Lpnt[i])) {
            // The bisection can step past an entry equal to the word and
            // reach it only here (the word а in {а, аа, ааа}): it is still
            // the whole word.
            if (word[Lpnt[i]] == 0) Ok = 1;
            return i;
        }
        i = prec[i];
    }
    return -1;
}

namespace {

// The merge shared by STM_END and NE_STM_END: for each ending from `ie` down
// its links, the one stem on the link chain of `is` that makes up length L.
int sch_stm_end(int L, int is, int ie, bool ne_only) {
    for (int e = ie; e >= 0 && e < Nend; e = preend[e]) {
        int s = is;
        while (s >= 0 && s < Nstm && Lstm[s] + Lend[e] > L) s = S.prestm[s];
        if (s < 0 || s >= Nstm || Lstm[s] + Lend[e] < L) continue;
        if (sch_classes_agree(sch_classes(pstm[s], Lstm[s]), sch_classes(pend[e], Lend[e]),
                              ne_only))
            return 1;
    }
    return 0;
}

}  // namespace

int STM_END(int L, int is, int ie) {
    return sch_stm_end(L, is, ie, false);
}

int NE_STM_END(int L, int is, int ie) {
    if (sch_stm_end(L, is, ie, true)) return 1;
    return Lstm[is] == L &&
           sch_classes_agree(sch_classes(pstm[is], Lstm[is]), NeClassNoEnds.data(), false);
}

int WORD_SCH(const unsigned char* word) {
    S.Lword = static_cast<int>(std::strlen(reinterpret_cast<const char*>(word)));
    if (S.Lword < 2) return 0;
    if (S.Lword > SCH_MAX_WORD) return 1;
    int iend = 0;
    if ((DIC_MODE & 1) && PERSON_FIND(word)) return 0;

    unsigned char rev_word_store[SCH_REV_SIZE];
    for (int k = 0; k < S.Lword; ++k) rev_word_store[k] = word[S.Lword - 1 - k];
    rev_word_store[S.Lword] = 0;

    int Okey = 0;
    if (DIC_MODE & 1) {
        int istm = SEARCH_SUBSTR(word, pstm, Lstm.data(), S.prestm, Nstm, Okey);
        if (istm != -1) {
            if (Okey == 1 && sch_has_zero_class(sch_classes(pstm[istm], Lstm[istm]))) return 0;
            int ok;
            iend = SEARCH_SUBSTR(rev_word_store, pend.data(), Lend.data(), preend, Nend, ok);
            if (iend != -1 && STM_END(S.Lword, istm, iend)) return 0;
        }
        if (S.Lword > 2 && word[0] == cp866_ch("н") && word[1] == cp866_ch("е")) {
            int ok;
            int ne_istm = SEARCH_SUBSTR(word + 2, pstm, Lstm.data(), S.prestm, Nstm, ok);
            if (ne_istm != -1 && iend != -1 && NE_STM_END(S.Lword - 2, ne_istm, iend)) return 0;
        }
    }
    if (DIC_MODE & 4) {
        if (iend <= 0) {
            int ok;
            iend = SEARCH_SUBSTR(rev_word_store, pend.data(), Lend.data(), preend, Nend, ok);
        }
        if (CEN_ACTIVE == 1 && WORD_CEN(word, iend, S.Lword)) return 0;
    }
    return 1;
}

SchBinin BININ(const char* stmname, unsigned char** pnt, int& N, unsigned char* L, int16_t* pre,
               int capacity) {
    std::FILE* f = fio_fopen_read(stmname);
    if (!f) post_mortem(SCH_TAG_VANISHED);  // it was there a moment ago (INIT_SCH step 6)
    N = 0;
    bool whole = true;
    unsigned char header[80];
    for (int k = 0; k < 4; ++k) whole &= sch_read(f, header, sizeof header, "H1");
    std::fseek(f, SCH_HEADER_SIZE, SEEK_SET);
    int32_t Nlong = 0, Balldata = 0, Bpnt = 0, Blen = 0, Bpre = 0;
    whole &= sch_read_i32(f, Nlong, "Nlong");
    whole &= sch_read_i32(f, Balldata, "Balldata");
    whole &= sch_read_i32(f, Bpnt, "Bpnt");
    whole &= sch_read_i32(f, Blen, "Blen");
    whole &= sch_read_i32(f, Bpre, "Bpre");
    int n = static_cast<int>(static_cast<uint32_t>(Nlong) & 0xFFFF);
    long room = SCH_POOL_SIZE - (S.pfree - S.alldata);
    if (!whole || n > capacity || Balldata < 0 || Balldata > room || Blen != n || Bpre != 2 * n) {
        std::fclose(f);
        return SCH_BININ_REFUSED;
    }

    unsigned char* base = S.pfree;
    for (long left = Balldata; left > 0;) {
        long piece = left > SCH_READ_PIECE - 1 ? SCH_READ_PIECE : left;
        if (!sch_read(f, S.pfree, static_cast<std::size_t>(piece), "Alldata")) whole = false;
        S.pfree += piece;
        left -= piece;
    }
    // Loading goes on after a short read, so that every section that comes
    // up short says so; in the offset table the first short read stands for
    // the rest, which can only be short too.
    for (int i = 0; i < n; ++i) {
        int32_t off = 0;
        if (!sch_read_i32(f, off, "Bpnt")) {
            whole = false;
            break;
        }
        if (off < 0 || off >= Balldata || (i == 0 && off != 0))
            whole = false;
        else
            pnt[i] = base + off;
    }
    if (!sch_read(f, L, static_cast<std::size_t>(n), "Blen")) whole = false;
    unsigned char links[2 * SCH_MAX_STEMS];
    if (!sch_read(f, links, static_cast<std::size_t>(2 * n), "Bpre")) whole = false;
    std::fclose(f);

    // Every entry must lie in this file's block: its text NUL-terminated at
    // its length, its class list ended by 255, its link to an earlier entry.
    const unsigned char* end = base + Balldata;
    for (int i = 0; i < n && whole; ++i) {
        const unsigned char* p = pnt[i];
        if (p + L[i] >= end || p[L[i]] != 0 || std::memchr(p, 0, L[i]) != nullptr) whole = false;
        if (whole &&
            !std::memchr(p + L[i] + 1, SCH_CLASS_END, static_cast<std::size_t>(end - p - L[i] - 1)))
            whole = false;
        int16_t link = le_i16(links + 2 * i);
        if (link != SCH_NO_LINK && (link < 0 || link >= i)) whole = false;
        pre[i] = link;
    }
    if (!whole) {
        S.pfree = base;
        return SCH_BININ_REFUSED;
    }
    N = n;
    return SCH_BININ_LOADED;
}

SchInit INIT_SCH() {
    ++sch_w_generation;
    sch_dict_changed();
    DIC_MODE = 7;
    pstm = static_cast<unsigned char**>(sch_reserve(0, SCH_MAX_STEMS * sizeof(unsigned char*)));
    if (!pstm) return SCH_INIT_NO_MEMORY;
    S.alldata = static_cast<unsigned char*>(sch_reserve(1, SCH_POOL_SIZE));
    if (!S.alldata) return SCH_INIT_NO_MEMORY;
    S.pfree = S.alldata;
    S.prestm = static_cast<int16_t*>(sch_reserve(2, SCH_MAX_STEMS * sizeof(int16_t)));
    preend = static_cast<int16_t*>(sch_reserve(3, SCH_MAX_ENDS * sizeof(int16_t)));
    if (!S.prestm || !preend) return SCH_INIT_NO_MEMORY;

    S.failure.clear();
    std::string stmname = std::string(RESDIR) + "sver5.dic";
    std::string endname = std::string(RESDIR) + "sver5.eee";
    if (!sch_usable(stmname)) return SCH_INIT_NO_STEMS;
    if (!sch_usable(endname)) return SCH_INIT_NO_ENDS;

    // A chosen file that stands there but cannot be read is never passed
    // over for the one beside the program: a save would replace it.
    const std::string own = S.pers_named.empty() ? sch_s_user_dic() : S.pers_named;
    if (S.pers_named.empty() && S.pers_here_first && fio_exists("pers.dic")) {
        S.prs_in_name = "pers.dic";
        S.pers_save = sch_w_absolute(S.prs_in_name);
    } else if (!own.empty() && fio_exists(own.c_str())) {
        S.prs_in_name = own;
        S.pers_save = sch_w_absolute(own);
    } else {
        S.prs_in_name = std::string(RESDIR) + "pers.dic";
        S.pers_save = sch_w_absolute(own);
    }
    if (!sch_usable(S.prs_in_name)) return SCH_INIT_NO_PERS;

    constexpr const char* damaged = "damaged or cut short";
    if (BININ(stmname.c_str(), pstm, Nstm, Lstm.data(), S.prestm, SCH_MAX_STEMS) ==
        SCH_BININ_REFUSED) {
        sch_w_fail(stmname, damaged);
        return SCH_INIT_NO_STEMS;
    }
    if (BININ(endname.c_str(), pend.data(), Nend, Lend.data(), preend, SCH_MAX_ENDS) ==
        SCH_BININ_REFUSED) {
        sch_w_fail(endname, damaged);
        return SCH_INIT_NO_ENDS;
    }

    Nprs = PERSON_IN(S.prs_in_name.c_str(), pptr.data(), prsadd.data());
    sch_dict_changed();
    if (Nprs < 2) {
        Nprs = 2;
        if (!sch_s_pers_failure().empty())
            S.failure = sch_s_pers_failure();
        else if (S.failure.empty())
            sch_w_fail(S.prs_in_name, "no memory to hold it");
        return SCH_INIT_NO_PERS;
    }

    // The large dictionary is optional: without it the others do the work.
    sch_dict_changed();
    if (cen_init() == CEN_OPENED) {
        CEN_ACTIVE = 1;
    } else {
        mess_err(SCH_NO_LARGE_DICT.c_str());
        CEN_ACTIVE = 0;
    }
    return SCH_INIT_OK;
}

const std::string& sch_w_failure() {
    return S.failure;
}

void sch_w_tell_failure() {
    if (!S.failure.empty()) std::fprintf(stderr, "%s\n", S.failure.c_str());
}

int CLOSE_SCH() {
    cen_close();
    return 1;
}

void sch_w_release() {
    sch_dict_changed();
    sch_s_release();
    cen_release();
    CEN_ACTIVE = 0;
    for (auto& r : S.res) {
        misc_free(r.p, r.size);
        r = {};
    }
    pstm = nullptr;
    S.prestm = nullptr;
    preend = nullptr;
    S.alldata = S.pfree = nullptr;
    Nstm = Nend = 0;
    S.failure.clear();
}

int sch_w_lword() {
    return S.Lword;
}

void sch_w_set_lword(int len) {
    S.Lword = len;
}

const unsigned char* sch_w_alldata() {
    return S.alldata;
}

const unsigned char* sch_w_pfree() {
    return S.pfree;
}

const int16_t* sch_w_prestm() {
    return S.prestm;
}

void sch_w_choose_pers(const std::string& named, bool here_first) {
    S.pers_named = named;
    S.pers_here_first = here_first;
}

const std::string& sch_w_pers_save_name() {
    return S.pers_save;
}

const std::string& sch_w_prs_in_name() {
    return S.prs_in_name;
}

}  // namespace sver

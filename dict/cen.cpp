// The large dictionary on disk and its one-cluster cache.
//
// State and its transitions:
//   closed        fdcen null, no key table, b not reserved, oldclust -1.
//   cen_init      opens "main3.dic" (fdcen, Flength), reads the key table
//                 (cen_TblBinIn) and reserves b: open, cache empty.
//   get_cluster   cache empty or holding cluster j -> holding cluster k; the
//                 file is read only when k differs from oldclust.
//   cen_close     closes fdcen; the key table and b stay (nothing is given
//                 back during a run).
// Invariants once open: 0 <= Nclust <= 188; every ClustKey[k] points into
// ckstore at a key whose NUL lies inside the Nckstore bytes read; b holds
// CEN_BUF_SIZE bytes, the cluster oldclust in its first 2048.
//
// The file bytes are never trusted: a cluster walk stops at the cluster's
// end, and every count byte, rebuilt word and class list is checked against
// its buffer before it is written; a damaged file ends in the fatal report.
#include "dict/cen.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "dict/cen_internal.h"
#include "dict/le.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "start/mn.h"
#include "textfile/fio.h"
#include "ui/cp866.h"
#include "ui/misc.h"

namespace sver {

std::FILE* fdcen = nullptr;
long Flength = 0;
std::array<unsigned char*, CEN_MAX_CLUSTERS> ClustKey{};
int Nclust = 0;
unsigned char* b = nullptr;
int oldclust = -1;
long offset = 0;
long cen_cluster_reads = 0;

namespace {

// The key block that ClustKey points into, and its size in bytes.
std::array<unsigned char, CEN_KEY_STORE> ckstore{};
int Nckstore = 0;

constexpr auto CEN_TAG_NO_MEMORY = cp866("Нет памяти");
constexpr auto CEN_TAG_OFFSET_MISSING = cp866("смщ");
constexpr auto CEN_TAG_OFFSET_ORDER = cp866("увц");
constexpr auto CEN_TAG_REPEATS = cp866("cen: много повторов");

// The key table file is closed before the report, so that nothing stays
// open whoever handles the report.
[[noreturn]] void cen_tbl_damaged(std::FILE* f, const char* tag) {
    std::fclose(f);
    post_mortem(tag);
}

// A file that exists but cannot be used (not a regular file, unreadable)
// gets a line on stderr, since the message on the screen only says that the
// dictionary is not found; a missing file is the usual case and gets none.
void cen_refused(const char* name, const FioRead& r) {
    if (fio_exists(name)) std::fprintf(stderr, "%s: %s\n", name, r.why);
}

bool cen_read16(std::FILE* f, int& v) {
    unsigned char two[2];
    if (std::fread(two, 1, 2, f) != 2) return false;
    v = le_i16(two);
    return true;
}

}  // namespace

int cen_TblBinIn(const char* tblname) {
    FioRead r;
    std::FILE* f = fio_fopen_read(tblname, &r);
    if (!f) {
        cen_refused(tblname, r);
        return 0;
    }
    unsigned char header[CEN_TBL_HEADER];
    if (std::fread(header, 1, sizeof header, f) != sizeof header) cen_tbl_damaged(f, "H1");
    int k_count = 0;
    if (!cen_read16(f, k_count)) cen_tbl_damaged(f, "Nclust");
    // No keys is an empty dictionary: no word has a cluster.
    if (k_count < 0 || k_count > CEN_MAX_CLUSTERS) cen_tbl_damaged(f, "cen:tbl1");
    // Key k lies at the offset of key 0 plus its own; with the first offset
    // 0, as written, that is its offset in the block.
    int offs[CEN_MAX_CLUSTERS];
    for (int k = 0; k < k_count; ++k) {
        if (!cen_read16(f, offs[k])) cen_tbl_damaged(f, CEN_TAG_OFFSET_MISSING.c_str());
        if (offs[k] <= (k == 0 ? -1 : offs[k - 1]))
            cen_tbl_damaged(f, CEN_TAG_OFFSET_ORDER.c_str());
    }
    int size = 0;
    if (!cen_read16(f, size)) cen_tbl_damaged(f, "Ns");
    if (size < 0 || size > CEN_KEY_STORE) cen_tbl_damaged(f, "cen:tbl2");
    if (std::fread(ckstore.data(), 1, static_cast<std::size_t>(size), f) !=
        static_cast<std::size_t>(size))
        cen_tbl_damaged(f, "Ns");
    for (int k = 0; k < k_count; ++k) {
        int at = (k == 0 ? 0 : offs[0]) + offs[k];
        if (at >= size || !std::memchr(ckstore.data() + at, 0, static_cast<std::size_t>(size - at)))
            cen_tbl_damaged(f, "cen:tbl3");
        ClustKey[k] = ckstore.data() + at;
    }
    Nclust = k_count;
    Nckstore = size;
    std::fclose(f);
    return 1;
}

int cen_init() {
    std::string dicname = std::string(RESDIR) + "main3.dic";
    FioRead r;
    fdcen = fio_fopen_read(dicname.c_str(), &r);
    if (!fdcen) {
        cen_refused(dicname.c_str(), r);
        return 0;
    }
    Flength = 0;
    if (std::fseek(fdcen, 0, SEEK_END) == 0) Flength = std::ftell(fdcen);
    std::string tblname = std::string(RESDIR) + "main3.tbl";
    if (!cen_TblBinIn(tblname.c_str())) return 0;
    // A file cut short would pass until the first lookup past its end, in
    // the middle of a check: it is refused now, as if it were missing.
    if (Flength < static_cast<long>(Nclust) * CEN_CLUSTER_SIZE) {
        std::fprintf(stderr, "%s: shorter than its key table says (%ld of %ld bytes)\n",
                     dicname.c_str(), Flength, static_cast<long>(Nclust) * CEN_CLUSTER_SIZE);
        return 0;
    }
    oldclust = -1;
    if (!b) b = static_cast<unsigned char*>(misc_alloc(CEN_BUF_SIZE));
    if (!b) post_mortem(CEN_TAG_NO_MEMORY.c_str());
    return 1;
}

// The keys are scanned from the first: a word equal to a key belongs to
// that key's cluster, a word between two keys to the earlier one.
int get_cluster(const unsigned char* coword) {
    int k = 0;
    while (k < Nclust && MYSTRCMP(ClustKey[k], coword) < 0) ++k;
    if (k == Nclust || MYSTRCMP(ClustKey[k], coword) != 0) --k;
    if (k < 0) return -1;
    if (k == oldclust) return k;
    oldclust = k;
    offset = static_cast<long>(k) * CEN_CLUSTER_SIZE;
    if (std::fseek(fdcen, offset, SEEK_SET) != 0) post_mortem("cen:gc1");
    if (offset >= Flength) post_mortem("cen:gc2");
    ++cen_cluster_reads;
    if (std::fread(b, 1, CEN_CLUSTER_SIZE, fdcen) != static_cast<std::size_t>(CEN_CLUSTER_SIZE))
        post_mortem("cen_gc3");
    return k;
}

// Walk of a front-coded cluster. Example: the entries
//   "дом" 0 5 255 | 3 "а" 0 7 255 | 3 "ик" 0 1 2 255 | 246
// rebuild дом, дома, домик (characters in stored form); the word домик is
// found at the third, дон stops the walk at the 246.
int CEN_GIVE_WORD(const unsigned char* word, unsigned char* ustm) {
    unsigned char coword[CEN_WORD_BUF];
    int len = 0;
    for (; word[len] != 0; ++len) {
        // A longer word, or one with a byte that has no stored form, cannot
        // be in the dictionary.
        if (len == CEN_MAX_WORD || word[len] <= CEN_STORE_OFFSET) return 0;
        coword[len] = cen_to_stored(word[len]);
    }
    coword[len] = 0;
    if (get_cluster(coword) < 0) return 0;

    unsigned char lastword[CEN_WORD_BUF];
    int have = 0;  // characters in lastword
    const unsigned char* p = b;
    const unsigned char* const end = b + CEN_CLUSTER_SIZE;
    for (bool first = true;; first = false) {
        if (p >= end) post_mortem("cen:gc4");
        if (!first) {
            unsigned char c = *p++;
            if (c > CEN_MAX_SHARED) {
                if (c == CEN_END_OF_CLUSTER) return 0;
                post_mortem(CEN_TAG_REPEATS.c_str());
            }
            if (c > have) post_mortem("cen:gc5");
            have = c;
        }
        for (; p < end && *p != 0; ++p) {
            if (have == CEN_MAX_WORD) post_mortem("cen:gc5");
            lastword[have++] = *p;
        }
        if (p >= end) post_mortem("cen:gc4");
        ++p;
        lastword[have] = 0;
        int r = MYSTRCMP(coword, lastword);
        if (r < 0) return 0;
        if (r == 0) {
            for (int n = 0;; ++n) {
                if (n == CEN_CLASS_BUF) post_mortem("cen:gc6");
                if (p >= end) post_mortem("cen:gc4");
                ustm[n] = *p;
                if (*p++ == SCH_CLASS_END) return 1;
            }
        }
        while (p < end && *p != SCH_CLASS_END) ++p;
        if (p >= end) post_mortem("cen:gc4");
        ++p;
    }
}

void cen_close() {
    if (fdcen) std::fclose(fdcen);
    fdcen = nullptr;
}

void cen_release() {
    cen_close();
    misc_free(b, CEN_BUF_SIZE);
    b = nullptr;
    oldclust = -1;
    Nclust = 0;
    Nckstore = 0;
    Flength = 0;
    offset = 0;
}

}  // namespace sver

// The large dictionary on disk and its one-cluster cache.
//
// State (all of it in C) and its transitions:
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

#include "base/cp866.h"
#include "base/fio.h"
#include "base/le.h"
#include "base/misc.h"
#include "base/res.h"
#include "dict/cen_internal.h"
#include "dict/sch_data.h"

namespace sver {

namespace {

// The cluster in b, decoded as far as lookups have walked it: the rebuilt
// words of its first `decoded` entries (NUL-terminated, in stored form) and
// where each entry's class list begins. A lookup answers from these entries
// when the word's place lies among them and walks on from the last one
// otherwise, so every entry is checked once, in file order, exactly when the
// walk from the cluster's start would first reach it. The walk of the
// cluster read before is kept aside with the bytes it was made from: when
// that cluster is read again and its bytes are the same, its walk goes on
// where it stopped (lookups often go back and forth between two clusters,
// as for a word with не and the rest after не).
constexpr int CEN_MAX_ENTRIES = CEN_CLUSTER_SIZE / 3 + 1;  // an entry takes 3 bytes or more
struct CenEntry {
    int word;     // offset in words
    int len;      // its length
    int classes;  // offset of its class list in b
};
struct CenWalk {
    int cluster = -1;  // the cluster walked; -1 none
    std::array<unsigned char, CEN_CLUSTER_SIZE> bytes;
    std::array<CenEntry, CEN_MAX_ENTRIES> entry;
    std::array<unsigned char, CEN_MAX_ENTRIES * CEN_WORD_BUF> words;
    int decoded = 0;
    int words_used = 0;
    bool at_end = false;    // the end-of-cluster byte has been met
    bool ascending = true;  // the decoded words are in ascending order
};
struct CenState {
    // "main3.dic", open from cen_init to cen_close, and its length in bytes.
    std::FILE* fdcen = nullptr;
    long Flength = 0;
    // The key table: pointers to the Nclust keys inside the key block
    // ckstore, which holds Nckstore bytes as read.
    std::array<unsigned char*, CEN_MAX_CLUSTERS> ClustKey{};
    int Nclust = 0;
    std::array<unsigned char, CEN_KEY_STORE> ckstore{};
    int Nckstore = 0;
    // Keys in strictly ascending order (as the writer makes them) let the
    // cluster be found by bisection; a table out of order is scanned from
    // the first key, which is what the bisection's answer stands for.
    bool keys_ascending = false;
    // The cluster buffer (CEN_BUF_SIZE bytes, reserved by cen_init), the
    // number of the cluster in it (-1 while none) and the file offset last
    // read.
    unsigned char* b = nullptr;
    int oldclust = -1;
    long offset = 0;
    // The walks of the cluster in b (cw) and of the one read before it.
    std::array<CenWalk, 2> walks;
    CenWalk* cw = &walks[0];
    // The measures: clusters read and lookups since start-up.
    long cluster_reads = 0;
    long lookups = 0;
};
CenState C;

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

// The order of MYSTRCMP, by its sign only: below 0 when p1 sorts first.
inline int cen_cmp(const unsigned char* p1, const unsigned char* p2) {
    while (*p1 && *p1 == *p2) ++p1, ++p2;
    return static_cast<int>(*p1) - static_cast<int>(*p2);
}

// The same from position `at`, where the two are known to agree up to; `at`
// is left at their first difference.
inline int cen_cmp_from(const unsigned char* p1, const unsigned char* p2, int& at) {
    while (p1[at] && p1[at] == p2[at]) ++at;
    return static_cast<int>(p1[at]) - static_cast<int>(p2[at]);
}

bool cen_read16(std::FILE* f, int& v) {
    unsigned char two[2];
    if (std::fread(two, 1, 2, f) != 2) return false;
    v = le_i16(two);
    return true;
}

void cen_forget_walk() {
    for (CenWalk& w : C.walks) {
        w.cluster = -1;
        w.decoded = 0;
        w.words_used = 0;
        w.at_end = false;
        w.ascending = true;
    }
    C.cw = &C.walks[0];
}

// Cluster k has just been read into b.
void cen_take_walk(int k) {
    CenWalk* aside = C.cw == &C.walks[0] ? &C.walks[1] : &C.walks[0];
    C.cw = aside;
    if (aside->cluster == k && std::memcmp(aside->bytes.data(), C.b, CEN_CLUSTER_SIZE) == 0) return;
    aside->cluster = k;
    std::memcpy(aside->bytes.data(), C.b, CEN_CLUSTER_SIZE);
    aside->decoded = 0;
    aside->words_used = 0;
    aside->at_end = false;
    aside->ascending = true;
}

const unsigned char* cen_word_of(int k) {
    return C.cw->words.data() + C.cw->entry[static_cast<std::size_t>(k)].word;
}

// Decodes the entry after the last decoded one; false at the end of the
// cluster. The checks are those of a walk from the start, in its order.
bool cen_decode_next() {
    const unsigned char* const end = C.b + CEN_CLUSTER_SIZE;
    const unsigned char* p = C.b;
    int have = 0;
    const unsigned char* prev = nullptr;
    if (C.cw->decoded > 0) {
        const CenEntry& last = C.cw->entry[static_cast<std::size_t>(C.cw->decoded - 1)];
        prev = C.cw->words.data() + last.word;
        p = C.b + last.classes;
        p = static_cast<const unsigned char*>(
            std::memchr(p, SCH_CLASS_END, static_cast<std::size_t>(end - p)));
        if (!p || ++p >= end) post_mortem("cen:gc4");
        unsigned char c = *p++;
        if (c > CEN_MAX_SHARED) {
            if (c == CEN_END_OF_CLUSTER) {
                C.cw->at_end = true;
                return false;
            }
            post_mortem(CEN_TAG_REPEATS.c_str());
        }
        if (c > last.len) post_mortem("cen:gc5");
        have = c;
    }
    if (C.cw->decoded == CEN_MAX_ENTRIES) post_mortem("cen:gc4");
    unsigned char* w = C.cw->words.data() + C.cw->words_used;
    if (have) std::memcpy(w, prev, static_cast<std::size_t>(have));
    const int shared = have;
    const unsigned char* nul =
        static_cast<const unsigned char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    const long chars = (nul ? nul : end) - p;
    // A walk would stop at the 100th character, or at the cluster's end.
    if (have + chars > CEN_MAX_WORD) post_mortem("cen:gc5");
    if (!nul) post_mortem("cen:gc4");
    std::memcpy(w + have, p, static_cast<std::size_t>(chars));
    have += static_cast<int>(chars);
    p = nul + 1;
    w[have] = 0;
    // The two words agree up to `shared`; the order is decided after it.
    if (prev && cen_cmp(prev + shared, w + shared) >= 0) C.cw->ascending = false;
    C.cw->entry[static_cast<std::size_t>(C.cw->decoded)] = {C.cw->words_used, have,
                                                            static_cast<int>(p - C.b)};
    C.cw->words_used += have + 1;
    ++C.cw->decoded;
    return true;
}

// The first decoded entry that the word does not sort after, or -1.
int cen_first_not_before(const unsigned char* coword) {
    if (C.cw->decoded == 0) return -1;
    if (!C.cw->ascending) {
        for (int k = 0; k < C.cw->decoded; ++k)
            if (cen_cmp(coword, cen_word_of(k)) <= 0) return k;
        return -1;
    }
    int lo = 0, hi = C.cw->decoded - 1;  // the answer lies in [lo, hi]
    // Every word between two others shares with the sought word at least
    // what both of them share with it, so each comparison starts there.
    int share_lo = 0, share_hi = 0;
    if (cen_cmp_from(coword, cen_word_of(hi), share_hi) > 0) return -1;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        int at = share_lo < share_hi ? share_lo : share_hi;
        if (cen_cmp_from(coword, cen_word_of(mid), at) > 0) {
            lo = mid + 1;
            share_lo = at;
        } else {
            hi = mid;
            share_hi = at;
        }
    }
    return lo;
}

// Reads cluster k into b and makes its walk the current one.
void cen_read_cluster(int k) {
    C.oldclust = k;
    C.offset = static_cast<long>(k) * CEN_CLUSTER_SIZE;
    if (std::fseek(C.fdcen, C.offset, SEEK_SET) != 0) post_mortem("cen:gc1");
    if (C.offset >= C.Flength) post_mortem("cen:gc2");
    ++C.cluster_reads;
    if (std::fread(C.b, 1, CEN_CLUSTER_SIZE, C.fdcen) != static_cast<std::size_t>(CEN_CLUSTER_SIZE))
        post_mortem("cen_gc3");
    cen_take_walk(k);
}

}  // namespace

CenOpen cen_TblBinIn(const char* tblname) {
    FioRead r;
    std::FILE* f = fio_fopen_read(tblname, &r);
    if (!f) {
        cen_refused(tblname, r);
        return CEN_NOT_OPENED;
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
    if (std::fread(C.ckstore.data(), 1, static_cast<std::size_t>(size), f) !=
        static_cast<std::size_t>(size))
        cen_tbl_damaged(f, "Ns");
    for (int k = 0; k < k_count; ++k) {
        int at = (k == 0 ? 0 : offs[0]) + offs[k];
        if (at >= size ||
            !std::memchr(C.ckstore.data() + at, 0, static_cast<std::size_t>(size - at)))
            cen_tbl_damaged(f, "cen:tbl3");
        C.ClustKey[k] = C.ckstore.data() + at;
    }
    C.Nclust = k_count;
    C.Nckstore = size;
    C.keys_ascending = true;
    for (int k = 1; k < k_count; ++k)
        if (MYSTRCMP(C.ClustKey[k - 1], C.ClustKey[k]) >= 0) C.keys_ascending = false;
    std::fclose(f);
    return CEN_OPENED;
}

CenOpen cen_init() {
    std::string dicname = std::string(RESDIR) + "main3.dic";
    FioRead r;
    C.fdcen = fio_fopen_read(dicname.c_str(), &r);
    if (!C.fdcen) {
        cen_refused(dicname.c_str(), r);
        return CEN_NOT_OPENED;
    }
    C.Flength = 0;
    if (std::fseek(C.fdcen, 0, SEEK_END) == 0) C.Flength = std::ftell(C.fdcen);
    std::string tblname = std::string(RESDIR) + "main3.tbl";
    if (cen_TblBinIn(tblname.c_str()) == CEN_NOT_OPENED) return CEN_NOT_OPENED;
    // A file cut short would pass until the first lookup past its end, in
    // the middle of a check: it is refused now, as if it were missing.
    if (C.Flength < static_cast<long>(C.Nclust) * CEN_CLUSTER_SIZE) {
        std::fprintf(stderr, "%s: shorter than its key table says (%ld of %ld bytes)\n",
                     dicname.c_str(), C.Flength, static_cast<long>(C.Nclust) * CEN_CLUSTER_SIZE);
        return CEN_NOT_OPENED;
    }
    C.oldclust = -1;
    cen_forget_walk();
    if (!C.b) C.b = static_cast<unsigned char*>(misc_alloc(CEN_BUF_SIZE));
    if (!C.b) post_mortem(CEN_TAG_NO_MEMORY.c_str());
    return CEN_OPENED;
}

// The cluster of a word is the last whose key sorts at or before it: a word
// equal to a key belongs to that key's cluster, a word between two keys to
// the earlier one.
int get_cluster(const unsigned char* coword) {
    int k = 0;
    if (C.keys_ascending) {
        // Most lookups stay in the cluster in b: its two keys settle that.
        if (C.oldclust >= 0 && C.oldclust < C.Nclust &&
            cen_cmp(C.ClustKey[C.oldclust], coword) <= 0 &&
            (C.oldclust + 1 == C.Nclust || cen_cmp(C.ClustKey[C.oldclust + 1], coword) > 0))
            return C.oldclust;
        int hi = C.Nclust;  // the first key not before the word lies in [k, hi]
        while (k < hi) {
            int mid = (k + hi) / 2;
            if (cen_cmp(C.ClustKey[mid], coword) < 0)
                k = mid + 1;
            else
                hi = mid;
        }
    } else {
        while (k < C.Nclust && MYSTRCMP(C.ClustKey[k], coword) < 0) ++k;
    }
    if (k == C.Nclust || MYSTRCMP(C.ClustKey[k], coword) != 0) --k;
    if (k < 0) return -1;
    if (k == C.oldclust) return k;
    cen_read_cluster(k);
    return k;
}

// Walk of a front-coded cluster. Example: the entries
//   "дом" 0 5 255 | 3 "а" 0 7 255 | 3 "ик" 0 1 2 255 | 246
// rebuild дом, дома, домик (characters in stored form); the word домик is
// found at the third, дон stops the walk at the 246.
int CEN_GIVE_WORD(const unsigned char* word, unsigned char* ustm) {
    ++C.lookups;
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

    int k = cen_first_not_before(coword);
    while (k < 0) {
        if (C.cw->at_end || !cen_decode_next()) return 0;
        if (cen_cmp(coword, cen_word_of(C.cw->decoded - 1)) <= 0) k = C.cw->decoded - 1;
    }
    if (cen_cmp(coword, cen_word_of(k)) != 0) return 0;
    const unsigned char* const end = C.b + CEN_CLUSTER_SIZE;
    const unsigned char* p = C.b + C.cw->entry[static_cast<std::size_t>(k)].classes;
    for (int n = 0;; ++n) {
        if (n == CEN_CLASS_BUF) post_mortem("cen:gc6");
        if (p >= end) post_mortem("cen:gc4");
        ustm[n] = *p;
        if (*p++ == SCH_CLASS_END) return 1;
    }
}

long cen_each_stem(void (*visit)(const unsigned char*, int, const unsigned char*, void*),
                   void* ctx) {
    if (!C.fdcen) return 0;
    long stems = 0;
    const unsigned char* const end = C.b + CEN_CLUSTER_SIZE;
    for (int k = 0; k < C.Nclust; ++k) {
        if (k != C.oldclust) cen_read_cluster(k);
        while (!C.cw->at_end && cen_decode_next()) continue;
        for (int e = 0; e < C.cw->decoded; ++e) {
            const CenEntry& entry = C.cw->entry[static_cast<std::size_t>(e)];
            unsigned char word[CEN_WORD_BUF];
            const unsigned char* stored = C.cw->words.data() + entry.word;
            for (int i = 0; i <= entry.len; ++i)
                word[i] = i == entry.len ? 0 : cen_from_stored(stored[i]);
            const unsigned char* classes = C.b + entry.classes;
            const unsigned char* stop = static_cast<const unsigned char*>(
                std::memchr(classes, SCH_CLASS_END, static_cast<std::size_t>(end - classes)));
            if (!stop) post_mortem("cen:gc4");
            if (stop - classes >= CEN_CLASS_BUF) post_mortem("cen:gc6");
            visit(word, entry.len, classes, ctx);
            ++stems;
        }
    }
    return stems;
}

void cen_close() {
    if (C.fdcen) std::fclose(C.fdcen);
    C.fdcen = nullptr;
}

void cen_release() {
    cen_close();
    misc_free(C.b, CEN_BUF_SIZE);
    C.b = nullptr;
    C.oldclust = -1;
    cen_forget_walk();
    C.Nclust = 0;
    C.Nckstore = 0;
    C.Flength = 0;
    C.offset = 0;
}

long cen_cluster_reads() {
    return C.cluster_reads;
}

long cen_lookups() {
    return C.lookups;
}

std::FILE* cen_fdcen() {
    return C.fdcen;
}

long cen_flength() {
    return C.Flength;
}

void cen_replace_file(std::FILE* f) {
    if (C.fdcen) std::fclose(C.fdcen);
    C.fdcen = f;
}

void cen_set_flength(long length) {
    C.Flength = length;
}

int cen_nclust() {
    return C.Nclust;
}

const unsigned char* cen_clust_key(int k) {
    return C.ClustKey[static_cast<std::size_t>(k)];
}

int cen_oldclust() {
    return C.oldclust;
}

long cen_offset() {
    return C.offset;
}

}  // namespace sver

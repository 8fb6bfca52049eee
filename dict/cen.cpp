// SPDX-License-Identifier: MIT
// The large dictionary on disk and its one-cluster cache.
//
// State (all of it in C) and its transitions:
//   closed        fdcen null, no key table, b not reserved, oldclust -1, no
//                 image.
//   cen_init      opens "main3.dic" (fdcen, Flength), reads the key table
//                 (cen_TblBinIn), reserves b and walks every cluster once
//                 (cen_check), keeping the bytes it read as the image: open,
//                 cache empty; or refused, as if missing.
//   get_cluster   cache empty or holding cluster j -> holding cluster k; a
//                 cluster is copied from the image when k differs from
//                 oldclust, so that the file is read once in all (from the
//                 file itself only while no image is held: a test seam).
//   cen_close     closes fdcen; the key table, the image and b stay
//                 (nothing is given back during a run).
// Invariants once open: 0 <= Nclust <= 188; every ClustKey[k] points into
// ckstore at a key whose NUL lies inside the Nckstore bytes read; the keys
// ascend; Flength is Nclust clusters; b holds CEN_BUF_SIZE bytes, the
// cluster oldclust in its first 2048.
//
// The image lies on the ordinary heap, not in the program's heap budget:
// it is what the system's file cache held for every read before, 385 KB for
// the shipped file, and the interactive check keeps its budget for its own
// tables and the personal dictionary.
//
// The file bytes are never trusted. A damaged key table is the fatal report
// at start-up; a damaged "main3.dic", or one the key table does not agree
// with, is refused at start-up, so that the program goes on without it
// rather than end in the middle of a check. The lookups keep their own
// checks for a file changed under the running program: a cluster walk stops
// at the cluster's end, every count byte, rebuilt word and class list is
// checked against its buffer before it is written, and a fault is fatal.
#include "dict/cen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
// The entries of the image, laid out so that a lookup rebuilds at most
// CEN_MARK_EVERY words: for every entry where its own letters begin in its
// cluster (the byte before them, in all but a cluster's first entry, is how
// many characters it shares with the entry before), and for
// every CEN_MARK_EVERY-th entry of a cluster (its marks, the first entry
// included) the whole word. A lookup finds the last mark not after the word
// by halving, then rebuilds the words after it as the walk from the
// cluster's start would. About 3 bytes an entry: 130 KB for the shipped
// file, made once at start-up from the walk that checks the file.
constexpr int CEN_MARK_EVERY = 16;
struct CenIndex {
    std::vector<std::uint32_t> first;       // per cluster, its first entry; one more at the end
    std::vector<std::uint16_t> at;          // per entry
    std::vector<std::uint32_t> mark_first;  // per cluster, its first mark
    std::vector<std::uint32_t> mark;        // per mark, its word in marks
    std::vector<unsigned char> marks;       // the marks' words, stored form, NUL-terminated
    void clear() { *this = CenIndex{}; }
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
    // The cluster buffer (CEN_BUF_SIZE bytes, reserved by cen_init), the
    // number of the cluster in it (-1 while none) and the file offset last
    // read.
    unsigned char* b = nullptr;
    int oldclust = -1;
    long offset = 0;
    // The whole file as cen_check read it (empty while none is held), and
    // whether cen_init keeps it (cen_hold_image).
    std::vector<unsigned char> image;
    bool hold_image = true;
    // The index of the image's entries, made by cen_check with the image.
    CenIndex index;
    // The walks of the cluster in b (cw) and of the one read before it.
    std::array<CenWalk, 2> walks;
    CenWalk* cw = &walks[0];
    // The measures: clusters read and lookups since start-up.
    long cluster_reads = 0;
    long lookups = 0;
};
CenState C;

constexpr auto CEN_TAG_NO_MEMORY = cp866("Нет памяти");
constexpr auto CEN_TAG_REPEATS = cp866("cen: много повторов");
constexpr auto CEN_TAG_CANNOT_OPEN = cp866("НЕ МОГУ ОТКРЫТЬ СЛОВАРИ");

// A damaged key table is the fatal report that a damaged stem file gets:
// the line naming the file and the fault (with the number it concerns, if
// any) goes to stderr, which shows below the screen once the terminal is
// restored. The file is closed first, so that nothing stays open whoever
// handles the report.
[[noreturn]] void cen_tbl_damaged(std::FILE* f, const char* name, const char* why, const int* n) {
    std::fclose(f);
    if (n)
        misc_diag("%s: %s (%d)", name, why, *n);
    else
        misc_diag("%s: %s", name, why);
    post_mortem(CEN_TAG_CANNOT_OPEN.c_str());
}

// A file that exists but cannot be used (not a regular file, unreadable)
// gets a line on stderr, since the message on the screen only says that the
// dictionary is not found; a missing file is the usual case and gets none.
void cen_refused(const char* name, const FioRead& r) {
    if (fio_exists(name)) misc_diag("%s: %s", name, r.why);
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

// What one step of a walk met: an entry, the cluster's end, or a fault.
enum CenStep : int {
    CEN_STEP_ENTRY,
    CEN_STEP_END,
    CEN_STEP_REPEATS,  // a count byte above 30 other than 246
    CEN_STEP_PAST,     // an entry running past the cluster
    CEN_STEP_SHARED,   // a count byte beyond the previous word
    CEN_STEP_LONG,     // a rebuilt word over 99 characters
};

// A fault as a lookup reports it (the fatal tag) and as the check at
// start-up names it.
const char* cen_step_tag(CenStep s) {
    switch (s) {
        case CEN_STEP_REPEATS: return CEN_TAG_REPEATS.c_str();
        case CEN_STEP_PAST: return "cen:gc4";
        case CEN_STEP_SHARED:
        case CEN_STEP_LONG: return "cen:gc5";
        default: return "";
    }
}
const char* cen_step_why(CenStep s) {
    switch (s) {
        case CEN_STEP_REPEATS: return "a count byte above 30";
        case CEN_STEP_PAST: return "an entry runs past the cluster";
        case CEN_STEP_SHARED: return "a count byte beyond the previous word";
        case CEN_STEP_LONG: return "a word longer than 99 characters";
        default: return "";
    }
}

// Decodes the entry after the last decoded one. The checks are those of a
// walk from the start, in its order; a fault leaves the walk as it was.
CenStep cen_decode_step() {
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
        if (!p || ++p >= end) return CEN_STEP_PAST;
        unsigned char c = *p++;
        if (c > CEN_MAX_SHARED) {
            if (c == CEN_END_OF_CLUSTER) {
                C.cw->at_end = true;
                return CEN_STEP_END;
            }
            return CEN_STEP_REPEATS;
        }
        if (c > last.len) return CEN_STEP_SHARED;
        have = c;
    }
    if (C.cw->decoded == CEN_MAX_ENTRIES) return CEN_STEP_PAST;
    unsigned char* w = C.cw->words.data() + C.cw->words_used;
    const int shared = have;
    const unsigned char* nul =
        static_cast<const unsigned char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    const long chars = (nul ? nul : end) - p;
    // A walk would stop at the 100th character, or at the cluster's end.
    if (have + chars > CEN_MAX_WORD) return CEN_STEP_LONG;
    if (!nul) return CEN_STEP_PAST;
    if (have) std::memcpy(w, prev, static_cast<std::size_t>(have));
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
    return CEN_STEP_ENTRY;
}

// The same for lookups, where a fault is fatal; false at the end of the
// cluster.
bool cen_decode_next() {
    CenStep s = cen_decode_step();
    if (s != CEN_STEP_ENTRY && s != CEN_STEP_END) post_mortem(cen_step_tag(s));
    return s == CEN_STEP_ENTRY;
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
    if (!C.image.empty()) {
        if (C.offset >= static_cast<long>(C.image.size())) post_mortem("cen:gc2");
        ++C.cluster_reads;
        std::memcpy(C.b, C.image.data() + C.offset, CEN_CLUSTER_SIZE);
        cen_take_walk(k);
        return;
    }
    // pread, not a seek and a read: the report's worker processes, forked
    // after start-up, share this descriptor and so its file position. A
    // file that cannot be positioned in (ESPIPE) fails as a seek would.
    const ssize_t got = ::pread(fileno(C.fdcen), C.b, CEN_CLUSTER_SIZE, C.offset);
    if (got < 0 && errno == ESPIPE) post_mortem("cen:gc1");
    if (C.offset >= C.Flength) post_mortem("cen:gc2");
    ++C.cluster_reads;
    if (got != CEN_CLUSTER_SIZE) post_mortem("cen_gc3");
    cen_take_walk(k);
}

// Cluster k (its bytes at b) in one pass, when it is sound: every test of
// the walk below and of cen_check on its entries, without rebuilding the
// words in a walk of their own, and its entries appended to the index (when
// an image is held). False, with the index as it was, on any fault; the
// walk then names it. The pass and the walk agree on every sound cluster,
// so the walk runs only where there is something to report.
bool cen_check_fast(const unsigned char* b, int k, CenIndex& index) {
    const std::size_t at0 = index.at.size(), marks0 = index.marks.size(), mark0 = index.mark.size();
    auto fail = [&] {
        index.at.resize(at0);
        index.marks.resize(marks0);
        index.mark.resize(mark0);
        return false;
    };
    unsigned char w[CEN_WORD_BUF] = {};
    int len = 0;  // the word before's length
    int p = 0;
    for (int e = 0;; ++e) {
        int shared = 0;
        if (e > 0) {
            if (p >= CEN_CLUSTER_SIZE) return fail();
            const unsigned char c = b[p++];
            if (c == CEN_END_OF_CLUSTER) break;
            if (c > CEN_MAX_SHARED || c > len) return fail();
            shared = c;
        }
        if (e == CEN_MAX_ENTRIES) return fail();
        const int own = p;
        // The new word is w[0, shared) and the letters from own: it must
        // sort after the word before, which agrees with it up to shared.
        int order = 0;  // the sign of new - old, from position shared on
        int n = shared;
        for (;; ++p, ++n) {
            if (p >= CEN_CLUSTER_SIZE || n > CEN_MAX_WORD) return fail();
            const unsigned char x = b[p];
            if (order == 0 && e > 0)
                order = static_cast<int>(x) - static_cast<int>(n < len ? w[n] : 0);
            if (x == 0) break;
            if (!sch_is_normal_byte(cen_from_stored(x))) return fail();
            w[n] = x;
        }
        if (n == 0 || (e > 0 && order <= 0)) return fail();
        w[n] = 0;
        len = n;
        // The class list: ascending, at most 59 codes, ended inside.
        int q = ++p;
        for (; q < CEN_CLUSTER_SIZE && b[q] != SCH_CLASS_END; ++q)
            if (q > p && b[q] <= b[q - 1]) return fail();
        if (q >= CEN_CLUSTER_SIZE || q - p >= CEN_CLASS_BUF) return fail();
        p = q + 1;
        if (e == 0 && cen_cmp(C.ClustKey[static_cast<std::size_t>(k)], w) > 0) return fail();
        if (C.hold_image) {
            index.at.push_back(static_cast<std::uint16_t>(own));
            if (e % CEN_MARK_EVERY == 0) {
                index.mark.push_back(static_cast<std::uint32_t>(index.marks.size()));
                index.marks.insert(index.marks.end(), w, w + len + 1);
            }
        }
    }
    if (k + 1 < C.Nclust && cen_cmp(w, C.ClustKey[static_cast<std::size_t>(k) + 1]) >= 0)
        return fail();
    return true;
}

// The whole of "main3.dic" at start-up, so that no lookup can meet a
// fault later: every cluster is read in file order and walked to its 246 by
// the lookups' own decoder; its words must be in normal form, non-empty and
// ascending, their class lists ascending and within CEN_CLASS_BUF, and the
// key table must agree: key k at or before the first word of cluster k,
// the last word of cluster k before key k + 1 (so the keys ascend too). The
// first fault found gets a line on stderr and false. The cache is left
// empty; these reads are not counted as the cache's.
bool cen_check(const char* name) {
    auto fault = [&](int k, const char* why) {
        misc_diag("%s: cluster %d: %s", name, k, why);
        return false;
    };
    cen_forget_walk();
    C.image.clear();
    C.index.clear();
    if (std::fseek(C.fdcen, 0, SEEK_SET) != 0) return fault(0, "cannot be read");
    std::vector<unsigned char> image;
    CenIndex index;
    // A kept image is read in one call (a read a cluster cost as much as
    // checking them); otherwise a cluster at a time into the buffer, so that
    // the check needs no more memory than the lookups.
    if (C.hold_image) {
        image.resize(static_cast<std::size_t>(C.Nclust) * CEN_CLUSTER_SIZE);
        const std::size_t got = std::fread(image.data(), 1, image.size(), C.fdcen);
        if (got != image.size())
            return fault(static_cast<int>(got / CEN_CLUSTER_SIZE), "cannot be read");
    }
    for (int k = 0; k < C.Nclust; ++k) {
        if (C.hold_image)
            std::memcpy(C.b, image.data() + static_cast<std::size_t>(k) * CEN_CLUSTER_SIZE,
                        CEN_CLUSTER_SIZE);
        else if (std::fread(C.b, 1, CEN_CLUSTER_SIZE, C.fdcen) !=
                 static_cast<std::size_t>(CEN_CLUSTER_SIZE))
            return fault(k, "cannot be read");
        const std::size_t entries = index.at.size(), marks = index.mark.size();
        if (cen_check_fast(C.b, k, index)) {
            index.first.push_back(static_cast<std::uint32_t>(entries));
            index.mark_first.push_back(static_cast<std::uint32_t>(marks));
            continue;
        }
        cen_take_walk(k);
        CenStep s;
        while ((s = cen_decode_step()) == CEN_STEP_ENTRY) continue;
        if (s != CEN_STEP_END) return fault(k, cen_step_why(s));
        const CenWalk& w = *C.cw;
        if (!w.ascending) return fault(k, "words out of order");
        // The walk has found every entry's 0 and 255 inside the cluster: its
        // own letters (after the count byte) and its class list are read
        // here once each, in file order, the faults gathered without
        // branching on every byte.
        const unsigned char* const b = C.b;
        const unsigned char* p = b;
        bool letters = true, ascending = true;
        index.first.push_back(static_cast<std::uint32_t>(index.at.size()));
        index.mark_first.push_back(static_cast<std::uint32_t>(index.mark.size()));
        for (int e = 0; e < w.decoded; ++e) {
            const CenEntry& entry = w.entry[static_cast<std::size_t>(e)];
            if (entry.len == 0) return fault(k, "an empty word");
            if (e > 0) ++p;
            if (C.hold_image) {
                index.at.push_back(static_cast<std::uint16_t>(p - b));
                if (e % CEN_MARK_EVERY == 0) {
                    index.mark.push_back(static_cast<std::uint32_t>(index.marks.size()));
                    const unsigned char* word = cen_word_of(e);
                    index.marks.insert(index.marks.end(), word, word + entry.len + 1);
                }
            }
            const unsigned char* const classes = b + entry.classes;
            for (; p < classes - 1; ++p) letters &= sch_is_normal_byte(cen_from_stored(*p));
            const unsigned char* c = classes;
            for (; *c != SCH_CLASS_END; ++c) ascending &= c == classes || *c > c[-1];
            if (c - classes >= CEN_CLASS_BUF) return fault(k, "a class list over 59 codes");
            p = c + 1;
        }
        if (!letters) return fault(k, "a byte that is not a letter in a word");
        if (!ascending) return fault(k, "a class list not ascending");
        if (cen_cmp(C.ClustKey[k], cen_word_of(0)) > 0)
            return fault(k, "its first word sorts before its key in the key table");
        if (k + 1 < C.Nclust && cen_cmp(cen_word_of(w.decoded - 1), C.ClustKey[k + 1]) >= 0)
            return fault(k, "its last word does not sort before the next key in the key table");
    }
    index.first.push_back(static_cast<std::uint32_t>(index.at.size()));
    index.mark_first.push_back(static_cast<std::uint32_t>(index.mark.size()));
    C.image.swap(image);
    if (C.hold_image) C.index = std::move(index);
    return true;
}

}  // namespace

CenOpen cen_TblBinIn(const char* tblname) {
    FioRead r;
    std::FILE* f = fio_fopen_read(tblname, &r);
    if (!f) {
        cen_refused(tblname, r);
        return CEN_NOT_OPENED;
    }
    auto damaged = [&](const char* why, const int* n = nullptr) {
        cen_tbl_damaged(f, tblname, why, n);
    };
    unsigned char header[CEN_TBL_HEADER];
    if (std::fread(header, 1, sizeof header, f) != sizeof header)
        damaged("shorter than its header");
    int k_count = 0;
    if (!cen_read16(f, k_count)) damaged("no cluster count");
    // No keys is an empty dictionary: no word has a cluster.
    if (k_count < 0 || k_count > CEN_MAX_CLUSTERS)
        damaged("cluster count outside 0..188", &k_count);
    // Key k lies at the offset of key 0 plus its own; with the first offset
    // 0, as written, that is its offset in the block.
    int offs[CEN_MAX_CLUSTERS];
    for (int k = 0; k < k_count; ++k) {
        if (!cen_read16(f, offs[k])) damaged("key offsets cut short");
        if (offs[k] <= (k == 0 ? -1 : offs[k - 1]))
            damaged("key offset not above the one before", &k);
    }
    int size = 0;
    if (!cen_read16(f, size)) damaged("no key block size");
    if (size < 0 || size > CEN_KEY_STORE) damaged("key block size outside 0..1600", &size);
    if (std::fread(C.ckstore.data(), 1, static_cast<std::size_t>(size), f) !=
        static_cast<std::size_t>(size))
        damaged("key block cut short");
    for (int k = 0; k < k_count; ++k) {
        int at = (k == 0 ? 0 : offs[0]) + offs[k];
        if (at >= size ||
            !std::memchr(C.ckstore.data() + at, 0, static_cast<std::size_t>(size - at)))
            damaged("key not ended inside the key block", &k);
        C.ClustKey[k] = C.ckstore.data() + at;
    }
    C.Nclust = k_count;
    C.Nckstore = size;
    std::fclose(f);
    return CEN_OPENED;
}

CenOpen cen_init() {
    sch_dict_changed();
    std::string dicname = std::string(RESDIR) + "main3.dic";
    FioRead r;
    C.fdcen = fio_fopen_read(dicname.c_str(), &r);
    if (!C.fdcen) {
        cen_refused(dicname.c_str(), r);
        return CEN_NOT_OPENED;
    }
    // Clusters are read whole, one positioned read each: a stream buffer
    // would only add a copy, and would answer a later read from what the
    // check at start-up left in it rather than from the file.
    std::setvbuf(C.fdcen, nullptr, _IONBF, 0);
    C.Flength = 0;
    if (std::fseek(C.fdcen, 0, SEEK_END) == 0) C.Flength = std::ftell(C.fdcen);
    std::string tblname = std::string(RESDIR) + "main3.tbl";
    if (cen_TblBinIn(tblname.c_str()) == CEN_NOT_OPENED) return CEN_NOT_OPENED;
    // A file of another length than the key table says would pass until
    // the first lookup past its end, in the middle of a check: it is
    // refused now, as if it were missing.
    const long want = static_cast<long>(C.Nclust) * CEN_CLUSTER_SIZE;
    if (C.Flength != want) {
        misc_diag("%s: %s than its key table says (%ld of %ld bytes)", dicname.c_str(),
                  C.Flength < want ? "shorter" : "longer", C.Flength, want);
        return CEN_NOT_OPENED;
    }
    if (!C.b) C.b = static_cast<unsigned char*>(misc_alloc(CEN_BUF_SIZE));
    if (!C.b) post_mortem(CEN_TAG_NO_MEMORY.c_str());
    const bool sound = cen_check(dicname.c_str());
    C.oldclust = -1;
    cen_forget_walk();
    return sound ? CEN_OPENED : CEN_NOT_OPENED;
}

// The cluster of a word is the last whose key sorts at or before it: a word
// equal to a key belongs to that key's cluster, a word between two keys to
// the earlier one.
int get_cluster(const unsigned char* coword) {
    // Most lookups stay in the cluster in b: its two keys settle that.
    if (C.oldclust >= 0 && C.oldclust < C.Nclust && cen_cmp(C.ClustKey[C.oldclust], coword) <= 0 &&
        (C.oldclust + 1 == C.Nclust || cen_cmp(C.ClustKey[C.oldclust + 1], coword) > 0))
        return C.oldclust;
    // The keys ascend (cen_init makes sure): the first not before the word
    // lies in [k, hi].
    int k = 0, hi = C.Nclust;
    while (k < hi) {
        int mid = (k + hi) / 2;
        if (cen_cmp(C.ClustKey[mid], coword) < 0)
            k = mid + 1;
        else
            hi = mid;
    }
    if (k == C.Nclust || MYSTRCMP(C.ClustKey[k], coword) != 0) --k;
    if (k < 0) return -1;
    if (k == C.oldclust) return k;
    cen_read_cluster(k);
    return k;
}

namespace {

// CEN_GIVE_WORD's answer for the stored word `coword` of cluster k, from the
// image through its index. Example: with marks every 16 entries and the word
// at entry 37 of its cluster, the halving finds mark 2 (entry 32), and the
// words of entries 32 to 37 are rebuilt.
int cen_give_indexed(int k, const unsigned char* coword, unsigned char* ustm) {
    const CenIndex& x = C.index;
    const unsigned char* cl = C.image.data() + static_cast<std::size_t>(k) * CEN_CLUSTER_SIZE;
    const std::uint32_t e0 = x.first[static_cast<std::size_t>(k)];
    const std::uint32_t e1 = x.first[static_cast<std::size_t>(k) + 1];
    const std::uint32_t m0 = x.mark_first[static_cast<std::size_t>(k)];
    const std::uint32_t m1 = x.mark_first[static_cast<std::size_t>(k) + 1];
    auto mark_word = [&](std::uint32_t m) { return x.marks.data() + x.mark[m]; };
    if (m0 == m1 || cen_cmp(coword, mark_word(m0)) < 0) return 0;
    std::uint32_t lo = m0, hi = m1 - 1;  // the last mark not after the word lies in [lo, hi]
    while (lo < hi) {
        const std::uint32_t mid = (lo + hi + 1) / 2;
        if (cen_cmp(coword, mark_word(mid)) < 0)
            hi = mid - 1;
        else
            lo = mid;
    }
    unsigned char w[CEN_WORD_BUF];
    const std::uint32_t from = e0 + (lo - m0) * CEN_MARK_EVERY;
    const std::uint32_t to = std::min(e1, from + CEN_MARK_EVERY);
    for (std::uint32_t e = from; e < to; ++e) {
        const unsigned char* own = cl + x.at[e];
        const std::size_t own_len = std::strlen(reinterpret_cast<const char*>(own));
        if (e == from)
            std::strcpy(reinterpret_cast<char*>(w), reinterpret_cast<const char*>(mark_word(lo)));
        else
            std::memcpy(w + own[-1], own, own_len + 1);
        const int c = cen_cmp(coword, w);
        if (c < 0) return 0;
        if (c > 0) continue;
        const unsigned char* p = own + own_len + 1;
        for (int n = 0;; ++n) {
            ustm[n] = p[n];
            if (p[n] == SCH_CLASS_END) return 1;
        }
    }
    return 0;
}

}  // namespace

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
    const int cluster = get_cluster(coword);
    if (cluster < 0) return 0;
    if (!C.image.empty()) return cen_give_indexed(cluster, coword, ustm);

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
    if (!C.image.empty()) {
        // From the image through its index: each word rebuilt from the one
        // before, as the walk rebuilds it, every entry found sound at start-up.
        const CenIndex& x = C.index;
        for (int k = 0; k < C.Nclust; ++k) {
            const unsigned char* cl =
                C.image.data() + static_cast<std::size_t>(k) * CEN_CLUSTER_SIZE;
            unsigned char stored[CEN_WORD_BUF];
            unsigned char word[CEN_WORD_BUF];
            for (std::uint32_t e = x.first[static_cast<std::size_t>(k)];
                 e < x.first[static_cast<std::size_t>(k) + 1]; ++e) {
                const unsigned char* own = cl + x.at[e];
                const std::size_t own_len = std::strlen(reinterpret_cast<const char*>(own));
                const int shared = e == x.first[static_cast<std::size_t>(k)] ? 0 : own[-1];
                std::memcpy(stored + shared, own, own_len + 1);
                const int len = shared + static_cast<int>(own_len);
                for (int i = 0; i < len; ++i) word[i] = cen_from_stored(stored[i]);
                word[len] = 0;
                visit(word, len, own + own_len + 1, ctx);
                ++stems;
            }
        }
        if (C.Nclust > 0 && C.oldclust != C.Nclust - 1) cen_read_cluster(C.Nclust - 1);
        return stems;
    }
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
    sch_dict_changed();
    cen_close();
    std::vector<unsigned char>().swap(C.image);
    C.index.clear();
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
    sch_dict_changed();
    C.image.clear();
    C.index.clear();
    if (C.fdcen) std::fclose(C.fdcen);
    C.fdcen = f;
}

void cen_set_flength(long length) {
    sch_dict_changed();
    C.image.clear();
    C.index.clear();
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

void cen_hold_image(bool hold) {
    C.hold_image = hold;
    if (!hold) {
        C.image.clear();
        C.index.clear();
    }
}

bool cen_image_held() {
    return !C.image.empty();
}

}  // namespace sver

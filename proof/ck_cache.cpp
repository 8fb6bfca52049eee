// SPDX-License-Identifier: MIT
// The word cache (see ck_cache.h).
//
// State: an open-addressed table of slots, linearly probed, and the store
// of the entries, one per word, [length][stretches][first, last]...[letters].
// A slot is 32 bits: CK_TAG_BITS of the word's hash above where its entry
// lies in the store plus 1 (0 for an empty slot). The store is a row of
// fixed chunks, an entry never across two, so that it grows without moving
// what it holds. At its largest (CK_CACHE_MAX_WORDS words) the cache takes
// some 0.8 MB, and no more while the table doubles.
// Transitions:
//   empty      no table, no store (at start-up and after ck_cache_clear).
//   put        the first word takes CK_CACHE_FIRST_SLOTS slots; the table
//              doubles whenever it would be more than three quarters full
//              (a lookup that finds its word then probes about two slots,
//              mostly of one cache line), each entry hashed again from its
//              letters; past CK_CACHE_MAX_WORDS words it starts again empty.
//   find       a change of the dictionaries (the stamp differs from the one
//              the verdicts were made under) empties the cache first.
// Invariants: the slots are a power of two, at most three quarters of them
// used; every used slot points at an entry whose length is at most
// CK_CACHE_WORD and whose stretches are at most CK_CACHE_SPANS, each within
// the word; the store stays below 2^CK_AT_BITS bytes.
#include "proof/ck_cache.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "dict/sch_data.h"
#include "scan/sch_s_pers.h"

namespace sver {

namespace {

constexpr std::size_t CK_CACHE_FIRST_SLOTS = 4096;
static_assert((CK_CACHE_FIRST_SLOTS & (CK_CACHE_FIRST_SLOTS - 1)) == 0);
static_assert(CK_CACHE_WORD <= 255 && CK_CACHE_SPANS <= 255);

// The longest entry, and the chunks of the store.
constexpr std::size_t CK_ENTRY_MAX = 2 + 2 * CK_CACHE_SPANS + CK_CACHE_WORD;
constexpr std::size_t CK_CHUNK = std::size_t{1} << 16;
// A slot: the entry's place in the store plus 1 in the low CK_AT_BITS, the
// top CK_TAG_BITS of the word's hash above them (the slot's number comes
// from the hash's low bits, so the tag tells apart most words that meet in
// one run of slots).
constexpr int CK_AT_BITS = 22;
constexpr int CK_TAG_BITS = 32 - CK_AT_BITS;
constexpr std::uint32_t CK_AT_MASK = (std::uint32_t{1} << CK_AT_BITS) - 1;
// Every word kept fits: the chunks' unused ends included, the store of
// CK_CACHE_MAX_WORDS entries of the longest kind stays below 2^CK_AT_BITS.
static_assert((CK_CACHE_MAX_WORDS / (CK_CHUNK / CK_ENTRY_MAX) + 1) * CK_CHUNK <
              (std::size_t{1} << CK_AT_BITS));
// Slot numbers stay below the tag's bits of the hash.
static_assert(4 * CK_CACHE_MAX_WORDS / 3 * 2 <= (std::size_t{1} << CK_AT_BITS));

// What the verdicts depend on besides the word: the dictionaries' changes
// and the switches that choose among them.
struct CkStamp {
    long generation = -1;
    int dic_mode = 0;
    int cen_active = 0;
    int nprs = 0;
    bool operator==(const CkStamp&) const = default;
};

CkStamp ck_cache_stamp_now() {
    return {sch_dict_generation(), DIC_MODE, CEN_ACTIVE, Nprs};
}

struct CkCacheState {
    std::vector<std::uint32_t> slots;
    std::vector<std::unique_ptr<unsigned char[]>> chunks;
    std::size_t used = 0;  // bytes of the last chunk in use
    std::size_t words = 0;
    CkStamp stamp;
    long hits = 0;
    long misses = 0;
};
CkCacheState K;

std::uint32_t ck_cache_hash(const unsigned char* w, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t k = 0; k < n; ++k) h = (h ^ w[k]) * 16777619u;
    // FNV's low bits see only the low bits of the letters; the slot is
    // taken from the low bits, so the high ones are folded in.
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h;
}

std::uint32_t ck_tag(std::uint32_t h) {
    return h >> CK_AT_BITS << CK_AT_BITS;
}

const unsigned char* ck_entry(std::uint32_t slot) {
    const std::uint32_t at = (slot & CK_AT_MASK) - 1;
    return K.chunks[at / CK_CHUNK].get() + at % CK_CHUNK;
}

const unsigned char* ck_entry_word(const unsigned char* e) {
    return e + 2 + 2 * e[1];
}

// The slot that holds w, or the empty one where it would go.
std::uint32_t& ck_cache_slot(const unsigned char* w, std::size_t n, std::uint32_t h) {
    const std::size_t mask = K.slots.size() - 1;
    const std::uint32_t tag = ck_tag(h);
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        std::uint32_t& s = K.slots[i];
        if (s == 0) return s;
        if (ck_tag(s) != tag) continue;
        const unsigned char* e = ck_entry(s);
        if (e[0] == n && std::memcmp(ck_entry_word(e), w, n) == 0) return s;
    }
}

void ck_cache_grow(std::size_t size) {
    std::vector<std::uint32_t> old;
    old.swap(K.slots);
    K.slots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (const std::uint32_t s : old) {
        if (s == 0) continue;
        const unsigned char* e = ck_entry(s);
        std::size_t i = ck_cache_hash(ck_entry_word(e), e[0]) & mask;
        while (K.slots[i] != 0) i = (i + 1) & mask;
        K.slots[i] = s;
    }
}

// Room for an entry of n bytes; its place in the store.
std::uint32_t ck_cache_room(std::size_t n) {
    if (K.chunks.empty() || K.used + n > CK_CHUNK) {
        K.chunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(CK_CHUNK));
        K.used = 0;
    }
    const std::size_t at = (K.chunks.size() - 1) * CK_CHUNK + K.used;
    K.used += n;
    return static_cast<std::uint32_t>(at);
}

}  // namespace

bool ck_cache_find(const unsigned char* w, std::size_t n, std::vector<CkSpan>& spans) {
    const CkStamp now = ck_cache_stamp_now();
    if (!(now == K.stamp)) {
        ck_cache_clear();
        K.stamp = now;
    }
    if (K.words == 0 || n > CK_CACHE_WORD || n == 0) {
        ++K.misses;
        return false;
    }
    const std::uint32_t s = ck_cache_slot(w, n, ck_cache_hash(w, n));
    if (s == 0) {
        ++K.misses;
        return false;
    }
    const unsigned char* e = ck_entry(s);
    spans.clear();
    for (int k = 0; k < e[1]; ++k) spans.push_back({e[2 + 2 * k], e[3 + 2 * k]});
    ++K.hits;
    return true;
}

void ck_cache_put(const unsigned char* w, std::size_t n, const std::vector<CkSpan>& spans) {
    if (n == 0 || n > CK_CACHE_WORD || spans.size() > CK_CACHE_SPANS) return;
    const CkStamp now = ck_cache_stamp_now();
    if (!(now == K.stamp) || K.words >= CK_CACHE_MAX_WORDS) {
        ck_cache_clear();
        K.stamp = now;
    }
    if (K.slots.empty()) ck_cache_grow(CK_CACHE_FIRST_SLOTS);
    if (4 * (K.words + 1) > 3 * K.slots.size()) ck_cache_grow(2 * K.slots.size());
    const std::uint32_t h = ck_cache_hash(w, n);
    std::uint32_t& s = ck_cache_slot(w, n, h);
    if (s != 0) return;
    const std::size_t size = 2 + 2 * spans.size() + n;
    const std::uint32_t at = ck_cache_room(size);
    unsigned char* e = K.chunks.back().get() + at % CK_CHUNK;
    e[0] = static_cast<unsigned char>(n);
    e[1] = static_cast<unsigned char>(spans.size());
    for (std::size_t k = 0; k < spans.size(); ++k) {
        e[2 + 2 * k] = static_cast<unsigned char>(spans[k].first);
        e[3 + 2 * k] = static_cast<unsigned char>(spans[k].last);
    }
    std::memcpy(e + 2 + 2 * spans.size(), w, n);
    s = ck_tag(h) | (at + 1);
    ++K.words;
}

void ck_cache_clear() {
    std::vector<std::uint32_t>().swap(K.slots);
    std::vector<std::unique_ptr<unsigned char[]>>().swap(K.chunks);
    K.used = 0;
    K.words = 0;
    K.stamp = CkStamp{};
}

std::size_t ck_cache_words() {
    return K.words;
}

long ck_cache_hits() {
    return K.hits;
}

long ck_cache_misses() {
    return K.misses;
}

}  // namespace sver

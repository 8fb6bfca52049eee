// SPDX-License-Identifier: MIT
// The word cache (see ck_cache.h).
//
// State: an open-addressed table of slots (the word's hash and where its
// entry lies in the store, 0 for an empty slot), linearly probed, and the
// store: one entry per word, [length][stretches][first, last]...[letters].
// Transitions:
//   empty      no table, no store (at start-up and after ck_cache_clear).
//   put        the first word takes CK_CACHE_FIRST_SLOTS slots; the table
//              doubles whenever it would be more than half full, and starts
//              again empty past CK_CACHE_MAX_WORDS words.
//   find       a change of the dictionaries (the stamp differs from the one
//              the verdicts were made under) empties the cache first.
// Invariants: the slots are a power of two and at most half of them used;
// every used slot points at an entry whose length is at most
// CK_CACHE_WORD and whose stretches are at most CK_CACHE_SPANS, each within
// the word.
#include "proof/ck_cache.h"

#include <cstdint>
#include <cstring>

#include "dict/sch_data.h"
#include "scan/sch_s_pers.h"

namespace sver {

namespace {

constexpr std::size_t CK_CACHE_FIRST_SLOTS = 4096;
static_assert((CK_CACHE_FIRST_SLOTS & (CK_CACHE_FIRST_SLOTS - 1)) == 0);
static_assert(CK_CACHE_WORD <= 255 && CK_CACHE_SPANS <= 255);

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

struct CkSlot {
    std::uint32_t hash = 0;
    std::uint32_t at = 0;  // the entry's offset in the store plus 1; 0 empty
};

struct CkCacheState {
    std::vector<CkSlot> slots;
    std::vector<unsigned char> store;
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

// The slot that holds w, or the empty one where it would go.
CkSlot& ck_cache_slot(const unsigned char* w, std::size_t n, std::uint32_t h) {
    const std::size_t mask = K.slots.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        CkSlot& s = K.slots[i];
        if (s.at == 0) return s;
        if (s.hash != h) continue;
        const unsigned char* e = K.store.data() + (s.at - 1);
        if (e[0] == n && std::memcmp(e + 2 + 2 * e[1], w, n) == 0) return s;
    }
}

void ck_cache_grow(std::size_t size) {
    std::vector<CkSlot> old;
    old.swap(K.slots);
    K.slots.assign(size, CkSlot{});
    const std::size_t mask = size - 1;
    for (const CkSlot& s : old) {
        if (s.at == 0) continue;
        std::size_t i = s.hash & mask;
        while (K.slots[i].at != 0) i = (i + 1) & mask;
        K.slots[i] = s;
    }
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
    const CkSlot& s = ck_cache_slot(w, n, ck_cache_hash(w, n));
    if (s.at == 0) {
        ++K.misses;
        return false;
    }
    const unsigned char* e = K.store.data() + (s.at - 1);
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
    if (2 * (K.words + 1) > K.slots.size()) ck_cache_grow(2 * K.slots.size());
    const std::uint32_t h = ck_cache_hash(w, n);
    CkSlot& s = ck_cache_slot(w, n, h);
    if (s.at != 0) return;
    s.hash = h;
    s.at = static_cast<std::uint32_t>(K.store.size() + 1);
    K.store.push_back(static_cast<unsigned char>(n));
    K.store.push_back(static_cast<unsigned char>(spans.size()));
    for (const CkSpan& sp : spans) {
        K.store.push_back(static_cast<unsigned char>(sp.first));
        K.store.push_back(static_cast<unsigned char>(sp.last));
    }
    K.store.insert(K.store.end(), w, w + n);
    ++K.words;
}

void ck_cache_clear() {
    std::vector<CkSlot>().swap(K.slots);
    std::vector<unsigned char>().swap(K.store);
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

// SPDX-License-Identifier: MIT
// The word-frequency table: loading with a full check of the image, and
// lookups by binary search over the blocks' first forms, then a walk of
// one block.
//
// State (all of it in F): unloaded (no image, keys empty, counts 0) or loaded (frq_load:
// image the whole file, mapped, every block decoded once and found sound,
// one key per block); frq_release goes back to unloaded. A lookup on a loaded image
// still keeps every read inside the image, so that nothing but the loader
// decides what is sound.
#include "dict/frq.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/fio.h"
#include "base/le.h"
#include "base/misc.h"
#include "base/res.h"
#include "dict/sch_data.h"

namespace sver {

namespace {

// No table comes near this; a larger file is refused before it is read.
constexpr long FRQ_MAX_FILE = 64L << 20;

struct FrqState {
    // The whole file, read in place: a start that ranks one word's
    // suggestions would otherwise spend more on copying it than on the rest
    // of the ranking.
    std::unique_ptr<FioMap> file;
    const unsigned char* image = nullptr;
    long size = 0;
    const unsigned char* index = nullptr;  // the block index inside image
    long forms = 0;
    long blocks = 0;
    // The first FRQ_KEY_BYTES characters of each block's first form as one
    // number (the first character highest, a shorter form padded with 0,
    // which no form holds), in the order of the forms: the binary search
    // runs over these, close together in memory, and looks at the forms
    // only among blocks of the same key.
    std::vector<std::uint64_t> keys;
    FrqSeal seal;
};
FrqState F;

std::uint64_t frq_key(const unsigned char* s, std::size_t len) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < FRQ_KEY_BYTES; ++i) k = k << 8 | (i < len ? s[i] : 0);
    return k;
}

std::uint32_t frq_offset(long k) {
    return le_u32(F.index + 4 * k);
}

// The order of the bytes, as unsigned characters; a prefix sorts first.
int frq_cmp(const unsigned char* a, std::size_t alen, const unsigned char* b, std::size_t blen) {
    std::size_t n = alen < blen ? alen : blen;
    int c = n ? std::memcmp(a, b, n) : 0;
    if (c) return c;
    return alen < blen ? -1 : alen > blen ? 1 : 0;
}

// Whether b sorts after a (a's own bytes after what the two share): as
// frq_cmp(a, b) < 0, without a call for the two cases nearly every form of
// a sound table meets, a form that goes on from the one before and one that
// differs from it at the first byte it does not share.
bool frq_after(const unsigned char* a, std::size_t alen, const unsigned char* b, std::size_t blen) {
    if (alen == 0) return blen > 0;
    if (blen > 0 && a[0] != b[0]) return a[0] < b[0];
    return frq_cmp(a, alen, b, blen) < 0;
}

// Checks every block of the image; "" when sound, else why not.
std::string frq_check(const unsigned char* p, long size) {
    if (size < FRQ_HEADER) return "shorter than its header";
    if (std::memcmp(p, FRQ_MAGIC, sizeof FRQ_MAGIC) != 0) return "not a frequency table";
    if (le_u16(p + 4) != FRQ_VERSION)
        return "version " + std::to_string(le_u16(p + 4)) + ", only " +
               std::to_string(FRQ_VERSION) + " is read";
    const int per = le_u16(p + 6);
    if (per < 1 || per > FRQ_MAX_BLOCK)
        return "forms per block outside 1.." + std::to_string(FRQ_MAX_BLOCK);
    const long forms = static_cast<long>(le_u32(p + 8));
    const long blocks = static_cast<long>(le_u32(p + 12));
    if (static_cast<long>(le_u32(p + 16)) != size)
        return "its size is " + std::to_string(size) + " bytes, its header says " +
               std::to_string(le_u32(p + 16));
    if (blocks != (forms + per - 1) / per) return "the block count does not match the forms";
    // Every form takes 4 bytes or more, every block 4 in the index.
    if (blocks > (size - FRQ_HEADER) / 4 || forms > (size - FRQ_HEADER) / 4)
        return "counts larger than the file";
    const long data = FRQ_HEADER + 4 * blocks;
    for (long k = 0; k < blocks; ++k) {
        const long at = static_cast<long>(le_u32(p + FRQ_HEADER + 4 * k));
        if (at < data || at >= size) return "block " + std::to_string(k) + " outside the file";
        if (k > 0 && at <= static_cast<long>(le_u32(p + FRQ_HEADER + 4 * (k - 1))))
            return "the block index is not ascending at block " + std::to_string(k);
    }
    std::array<unsigned char, FRQ_MAX_FORM> prev{};
    std::size_t prev_len = 0;
    long seen = 0;
    for (long k = 0; k < blocks; ++k) {
        const long at = static_cast<long>(le_u32(p + FRQ_HEADER + 4 * k));
        const long end =
            k + 1 < blocks ? static_cast<long>(le_u32(p + FRQ_HEADER + 4 * (k + 1))) : size;
        if (k == 0 && at != data) return "the first block is not after the index";
        const long n = k + 1 < blocks ? per : forms - per * k;
        long q = at;
        for (long j = 0; j < n; ++j) {
            if (end - q < 2) return "block " + std::to_string(k) + " ends inside a form";
            const std::size_t shared = p[q], len = p[q + 1];
            q += 2;
            if (j == 0 ? shared != 0 : shared > prev_len)
                return "block " + std::to_string(k) + ": a form shares more than there is";
            if (len == 0 || shared + len > FRQ_MAX_FORM)
                return "block " + std::to_string(k) + ": a form of a bad length";
            if (end - q < static_cast<long>(len) + 1)
                return "block " + std::to_string(k) + " ends inside a form";
            // The form is prev[0, shared) and its own `len` bytes; it is
            // compared with the form before from `shared` on, where the two
            // may first differ, and then takes its place in prev.
            const unsigned char* own = p + q;
            for (std::size_t i = 0; i < len; ++i)
                if (!sch_is_normal_byte(own[i]))
                    return "block " + std::to_string(k) + ": a form with a byte of no word";
            q += static_cast<long>(len);
            const int z = p[q++];
            if (z < FRQ_MIN_ZIPF || z > FRQ_MAX_ZIPF)
                return "block " + std::to_string(k) + ": a value outside 1..90";
            if (seen > 0 && !frq_after(prev.data() + shared, prev_len - shared, own, len))
                return "block " + std::to_string(k) + ": forms out of order";
            // The lookup's walk relies on each form sharing all it can.
            if (j > 0 && shared < prev_len && own[0] == prev[shared])
                return "block " + std::to_string(k) + ": a form shares less than it could";
            // A form's own bytes are a few: a loop, where a copy of unknown
            // length took most of the check's time.
            for (std::size_t i = 0; i < len; ++i) prev[shared + i] = own[i];
            prev_len = shared + len;
            ++seen;
        }
        if (q != end) return "block " + std::to_string(k) + " has bytes after its forms";
    }
    if (seen != forms) return "the form count does not match the blocks";
    return "";
}

}  // namespace

FrqLoad frq_load(const FrqSeal* sound) {
    frq_release();
    std::string name = std::string(RESDIR) + "sver5.frq";
    FioRead r;
    std::FILE* f = fio_fopen_read(name.c_str(), &r);
    if (!f) {
        if (fio_exists(name.c_str())) misc_diag("%s: %s", name.c_str(), r.why);
        return FRQ_NOT_LOADED;
    }
    const long size = static_cast<long>(r.st.st_size);
    std::fclose(f);
    std::string why;
    std::unique_ptr<FioMap> file;
    if (size > FRQ_MAX_FILE) {
        why = "larger than any frequency table";
    } else {
        file = std::make_unique<FioMap>(name.c_str());
        if (!file->ok())
            why = "cannot be read";
        else if (static_cast<long>(file->size()) != size)
            why = "changed while it was read";
        else {
            const std::uint64_t digest = fio_digest(file->data(), file->size());
            if (!sound || sound->size != size || sound->digest != digest)
                why = frq_check(file->data(), size);
            F.seal = FrqSeal{size, digest};
        }
    }
    if (!why.empty()) {
        F.seal = FrqSeal{};
        misc_diag("%s: %s", name.c_str(), why.c_str());
        return FRQ_NOT_LOADED;
    }
    F.file = std::move(file);
    F.image = F.file->data();
    F.size = size;
    F.index = F.image + FRQ_HEADER;
    F.forms = static_cast<long>(le_u32(F.image + 8));
    F.blocks = static_cast<long>(le_u32(F.image + 12));
    F.keys.resize(static_cast<std::size_t>(F.blocks));
    for (long k = 0; k < F.blocks; ++k) {
        const unsigned char* first = F.image + frq_offset(k);
        F.keys[static_cast<std::size_t>(k)] = frq_key(first + 2, first[1]);
    }
    return FRQ_LOADED;
}

int frq_zipf(const unsigned char* word) {
    if (F.blocks == 0) return 0;
    std::size_t wlen = 0;
    while (word[wlen]) {
        if (++wlen > FRQ_MAX_FORM) return 0;
    }
    if (wlen == 0) return 0;
    const unsigned char* img = F.image;
    const long size = F.size;
    // The last block whose first form sorts at or before the word: after
    // every block of a smaller key, and before every block of a larger one.
    const std::uint64_t key = frq_key(word, wlen);
    // The first block whose key is not below the word's, by halving with
    // no branch on the comparison (which a processor cannot guess).
    const std::uint64_t* keys = F.keys.data();
    const std::uint64_t* base = keys;
    for (long n = F.blocks; n > 1;) {
        const long half = n / 2;
        base = base[half] < key ? base + half : base;
        n -= half;
    }
    long lo = (base - keys) + (*base < key ? 1 : 0);
    long hi = lo;
    while (hi < F.blocks && keys[hi] == key) ++hi;
    // Now the block lies in [lo - 1, hi - 1].
    while (lo < hi) {
        const long mid = (lo + hi) / 2;
        const unsigned char* first = img + frq_offset(mid);
        if (frq_cmp(first + 2, first[1], word, wlen) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0) return 0;
    const long k = lo - 1;
    long q = frq_offset(k);
    const long end = k + 1 < F.blocks ? static_cast<long>(frq_offset(k + 1)) : size;
    // The forms are never rebuilt: m is what the form before has in common
    // with the word (that form sorting before it). A form sharing more
    // with the one before sorts before the word too; one sharing less (all
    // it can, as the loader made sure) differs from the word where it rises
    // above the form before, so it and all after it sort after the word;
    // one sharing exactly m is compared from there.
    std::size_t m = 0;
    while (end - q >= 2) {
        const std::size_t shared = img[q], rest = img[q + 1];
        const unsigned char* chars = img + q + 2;
        if (end - (q + 2) < static_cast<long>(rest) + 1) return 0;
        q += 2 + static_cast<long>(rest) + 1;
        if (shared > m) continue;
        if (shared < m) return 0;
        std::size_t i = 0;
        while (i < rest && m + i < wlen && chars[i] == word[m + i]) ++i;
        if (i == rest && m + i == wlen) return img[q - 1];
        if (i == rest || (m + i < wlen && chars[i] < word[m + i])) {
            m += i;
            continue;
        }
        return 0;
    }
    return 0;
}

FrqSeal frq_seal() {
    return F.seal;
}

long frq_count() {
    return F.forms;
}

void frq_release() {
    F.file.reset();
    F.image = nullptr;
    F.size = 0;
    std::vector<std::uint64_t>().swap(F.keys);
    F.index = nullptr;
    F.forms = 0;
    F.blocks = 0;
    F.seal = FrqSeal{};
}

}  // namespace sver

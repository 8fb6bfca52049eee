// SPDX-License-Identifier: MIT
// Reader of wordfreq's gzip-compressed msgpack word lists.
#include "tools/lib/bld_wordfreq.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>

#include "base/cp866.h"

namespace sver {

// Every 100 buckets divide the value by ten, so bucket 201 gives 10^10. The scale runs out at the
// low end: bucket 1231 has exponent -0.30, about 0.501, and rounds to 1, while bucket 1232 gives
// about 0.490 and rounds to 0.
long long bld_wf_value(int bucket) {
    // Rounded once to an integer, so that nothing after it depends on
    // floating point.
    return std::llround(std::pow(10.0L, 12.0L - static_cast<long double>(bucket - 1) / 100.0L));
}

namespace {

// A cursor over msgpack bytes; every read checks that the bytes are there.
struct BldMsgpack {
    // Held by reference: the decoded text must outlive the cursor.
    const std::string& s;
    // Moves only over bytes that need() has confirmed, so it never passes s.size().
    std::size_t at = 0;
    std::string fault;

    // Compares n with the bytes left instead of adding it to at, so a huge length read from the
    // data cannot wrap around. The first shortage sets the fault and later ones leave it alone.
    bool need(std::size_t n) {
        if (s.size() - at >= n) return true;
        if (fault.empty()) fault = "msgpack ends early at byte " + std::to_string(at);
        return false;
    }
    // Big-endian, as msgpack stores numbers: the bytes 01 2C give 300. The caller must have
    // checked n bytes with need().
    uint32_t big(int n) {
        uint32_t v = 0;
        for (int k = 0; k < n; ++k) v = v << 8 | static_cast<unsigned char>(s[at++]);
        return v;
    }
    // Array or map header: the element count, or -1 when the next value is
    // not one. Maps count their keys and values together.
    long container(bool map) {
        if (!need(1)) return -1;
        // Only peeked at: on a wrong type the cursor stays put, so the caller can try another
        // reader on the same value.
        auto b = static_cast<unsigned char>(s[at]);
        int len = 0;
        long n = 0;
        if (!map && b >= 0x90 && b <= 0x9F) {
            n = b & 0x0F;
        } else if (map && b >= 0x80 && b <= 0x8F) {
            n = b & 0x0F;
        } else if (b == (map ? 0xDE : 0xDC)) {
            len = 2;
        } else if (b == (map ? 0xDF : 0xDD)) {
            len = 4;
        } else {
            return -1;
        }
        ++at;
        if (len) {
            if (!need(static_cast<std::size_t>(len))) return -1;
            n = static_cast<long>(big(len));
        }
        return map ? 2 * n : n;
    }
    // A string into out; false when the next value is not one.
    bool str(std::string& out) {
        if (!need(1)) return false;
        auto b = static_cast<unsigned char>(s[at]);
        int len = 0;
        std::size_t n = 0;
        if (b >= 0xA0 && b <= 0xBF) {
            n = b & 0x1F;
        } else if (b >= 0xD9 && b <= 0xDB) {
            // The marker bytes D9, DA and DB announce a length of 1, 2 and 4 bytes.
            len = 1 << (b - 0xD9);
        } else {
            return false;
        }
        ++at;
        if (len) {
            if (!need(static_cast<std::size_t>(len))) return false;
            n = big(len);
        }
        if (!need(n)) return false;
        out.assign(s, at, n);
        at += n;
        return true;
    }
    // A small integer (positive fixint, uint8, uint16); -1 when not one.
    long integer() {
        if (!need(1)) return -1;
        auto b = static_cast<unsigned char>(s[at]);
        if (b <= 0x7F) {
            ++at;
            return b;
        }
        int len = b == 0xCC ? 1 : b == 0xCD ? 2 : 0;
        if (!len) return -1;
        ++at;
        if (!need(static_cast<std::size_t>(len))) return -1;
        return static_cast<long>(big(len));
    }
    std::string fail(const std::string& what) const {
        return fault.empty() ? what + " at byte " + std::to_string(at) : fault;
    }
};

}  // namespace

std::string bld_wf_decode(const std::string& msgpack,
                          std::vector<std::vector<std::string>>& buckets) {
    BldMsgpack m{msgpack, 0, ""};
    buckets.clear();
    long n = m.container(false);
    // Also refuses an empty array, since element 0 must be the header.
    if (n < 1) return m.fail("not a msgpack array with a header");
    long h = m.container(true);
    if (h < 0) return m.fail("the header is not a map");
    bool cb = false;
    for (long k = 0; k < h; k += 2) {
        std::string key, text;
        if (!m.str(key)) return m.fail("a header key is not a string");
        if (key == "format") {
            if (!m.str(text)) return m.fail("the format is not a string");
            if (text != "cB") return "format \"" + text + "\", only \"cB\" is read";
            // integer() leaves the cursor alone on another type, so str() can then read the same
            // value. What either one reads is dropped; the point is to step over it.
            cb = true;
        } else if (m.integer() < 0 && !m.str(text)) {
            return m.fail("a header value is neither a number nor a string");
        }
    }
    if (!cb) return "the header names no format";
    // One slot per array element, the header's included, so that an index is the bucket number.
    buckets.resize(static_cast<std::size_t>(n));
    for (long i = 1; i < n; ++i) {
        long w = m.container(false);
        if (w < 0) return m.fail("bucket " + std::to_string(i) + " is not an array");
        auto& b = buckets[static_cast<std::size_t>(i)];
        b.resize(static_cast<std::size_t>(w));
        for (auto& word : b) {
            if (!m.str(word))
                return m.fail("a word of bucket " + std::to_string(i) + " is not a string");
            // A malformed word stops the whole decoding here, before bld_fold() sees it.
            if (!cp866_utf8_valid(word))
                return m.fail("a word of bucket " + std::to_string(i) + " is malformed UTF-8");
        }
    }
    if (m.at != msgpack.size()) return m.fail("bytes after the list");
    return "";
}

// Adds to what freq already holds, so two lists read into one map are summed.
std::string bld_read_wordfreq(const std::string& path,
                              std::unordered_map<std::string, long long>& freq) {
    gzFile gz = gzopen(path.c_str(), "rb");
    if (!gz) return path + ": cannot open";
    std::string bytes;
    char buf[1 << 16];
    int got;
    while ((got = gzread(gz, buf, sizeof buf)) > 0)
        bytes.append(buf, static_cast<std::size_t>(got));
    int err = 0;
    // The message belongs to the open handle, so it is copied into a string before gzclose().
    std::string zfault = got < 0 ? gzerror(gz, &err) : "";
    gzclose(gz);
    if (got < 0) return path + ": " + zfault;
    std::vector<std::vector<std::string>> buckets;
    if (auto f = bld_wf_decode(bytes, buckets); !f.empty()) return path + ": " + f;
    for (std::size_t i = 1; i < buckets.size(); ++i) {
        long long v = bld_wf_value(static_cast<int>(i));
        for (const auto& w : buckets[i]) {
            std::string cp = bld_fold(w);
            if (!cp.empty()) freq[cp] += v;
        }
    }
    return "";
}

}  // namespace sver

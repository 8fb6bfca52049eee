// SPDX-License-Identifier: MIT
// Writer of the word-frequency table.
#include "tools/lib/frq_writer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/fio.h"
#include "base/le.h"
#include "dict/frq.h"
#include "dict/sch_data.h"

namespace sver {

namespace {

// thresholds[z] is the least frequency whose Zipf x 10 rounds to z or more:
// 10^((z - 0.5 + 30) / 10) parts per 10^12.
const std::array<long long, FRQ_MAX_ZIPF + 1>& frq_thresholds() {
    // Built once, on the first call, and shared by reference afterwards. For z = 10 the exponent
    // is 3.95, so the entry is 8913; element 0 stays 0.
    static const auto t = [] {
        std::array<long long, FRQ_MAX_ZIPF + 1> a{};
        for (int z = 1; z <= FRQ_MAX_ZIPF; ++z)
            a[static_cast<std::size_t>(z)] =
                std::llround(std::pow(10.0L, (static_cast<long double>(z) - 0.5L + 30.0L) / 10.0L));
        return a;
    }();
    return t;
}

// Length in bytes of the common prefix of two forms. Forms are CP866, one byte to a letter, so a
// prefix cannot split a letter.
std::size_t frq_shared(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

// Bytes of the image of sorted forms, without making it, and with
// `with_keys` the memory of the loaded table, the loader's keys added.
long frq_size(const std::vector<FrqForm>& forms, bool with_keys) {
    // Division rounded up: a last, partly filled block still takes an index entry and a loader
    // key.
    long blocks = (static_cast<long>(forms.size()) + FRQ_BLOCK - 1) / FRQ_BLOCK;
    long bytes = FRQ_HEADER + 4 * blocks + (with_keys ? FRQ_KEY_BYTES * blocks : 0);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        // The first form of a block shares nothing, so a block can be decoded without the one
        // before it. frq_encode must make the same choice or the two sizes differ.
        std::size_t shared = i % FRQ_BLOCK ? frq_shared(forms[i - 1].form, forms[i].form) : 0;
        // Three bytes are the shared length, the rest length and the value; "дома" after "дом"
        // costs 3 + 1 = 4.
        bytes += 3 + static_cast<long>(forms[i].form.size() - shared);
    }
    return bytes;
}

// std::string compares characters as unsigned, so bytes from 128 up sort after ASCII whatever the
// sign of char.
bool frq_by_form(const FrqForm& a, const FrqForm& b) {
    return a.form < b.form;
}

}  // namespace

int frq_zipf_of(long long freq) {
    if (freq <= 0) return 0;
    const auto& t = frq_thresholds();
    // Walks down from the top, so anything past the highest threshold ends at 90 and a tiny
    // positive frequency at the minimum. 10000 stops at 10: it is below the entry for 11 (11220)
    // but not below 8913.
    int z = FRQ_MAX_ZIPF;
    while (z > FRQ_MIN_ZIPF && freq < t[static_cast<std::size_t>(z)]) --z;
    return z;
}

std::vector<FrqForm> frq_select(const std::unordered_map<std::string, long long>& freq,
                                long max_bytes, FrqStats* stats) {
    std::vector<FrqForm> all;
    for (const auto& [w, f] : freq) {
        int z = frq_zipf_of(f);
        // Forms frq_encode would refuse for their length are left out here, since one of them
        // would make it refuse the whole list.
        if (z >= 10 && !w.empty() && w.size() <= static_cast<std::size_t>(FRQ_MAX_FORM))
            all.push_back({w, z});
    }
    // The map's iteration order is unspecified; sorting its unique keys makes the result
    // repeatable, and frq_size needs sorted neighbours.
    std::sort(all.begin(), all.end(), frq_by_form);
    FrqStats st;
    st.candidates = static_cast<long>(all.size());
    st.cut = 10;
    long bytes = frq_size(all, true);
    // Whole values go, so no choice among equally frequent forms is needed. The loop ends at the
    // top value even if the limit is still exceeded.
    while (bytes > max_bytes && st.cut < FRQ_MAX_ZIPF) {
        const int cut = st.cut;
        // remove_if keeps the order of what stays, so no second sort is needed.
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [cut](const FrqForm& f) { return f.zipf <= cut; }),
                  all.end());
        ++st.cut;
        // Counted afresh, because removing a form changes both the block boundaries and the
        // prefixes its neighbours share.
        bytes = frq_size(all, true);
    }
    st.forms = static_cast<long>(all.size());
    st.bytes = frq_size(all, false);
    st.memory = bytes;
    st.blocks = (st.forms + FRQ_BLOCK - 1) / FRQ_BLOCK;
    if (stats) *stats = st;
    return all;
}

std::string frq_encode(std::vector<FrqForm> forms, std::string& image, FrqStats* stats) {
    std::sort(forms.begin(), forms.end(), frq_by_form);
    // All checks come before the image is touched, so a refusal leaves the caller's image as it
    // was.
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const FrqForm& f = forms[i];
        if (f.form.empty() || f.form.size() > static_cast<std::size_t>(FRQ_MAX_FORM))
            return "a form of " + std::to_string(f.form.size()) + " characters";
        for (char c : f.form)
            if (!sch_is_normal_byte(static_cast<unsigned char>(c)))
                return "a form with a byte outside the normal form";
        if (f.zipf < FRQ_MIN_ZIPF || f.zipf > FRQ_MAX_ZIPF)
            return "a value " + std::to_string(f.zipf) + " outside 1..90";
        // Equal forms are adjacent after the sort, so comparing neighbours finds each repeat.
        if (i > 0 && forms[i - 1].form == f.form) return "a form given twice";
    }
    const long n = static_cast<long>(forms.size());
    const long blocks = (n + FRQ_BLOCK - 1) / FRQ_BLOCK;
    std::string data;
    std::vector<long> offsets;
    // Index offsets count from the start of the image, so the header and the index itself are
    // included.
    const long data_at = FRQ_HEADER + 4 * blocks;
    for (long i = 0; i < n; ++i) {
        const auto& f = forms[static_cast<std::size_t>(i)];
        std::size_t shared = 0;
        if (i % FRQ_BLOCK == 0)
            offsets.push_back(data_at + static_cast<long>(data.size()));
        else
            shared = frq_shared(forms[static_cast<std::size_t>(i - 1)].form, f.form);
        // Both lengths are stored in one byte, so FRQ_MAX_FORM must stay below 256.
        data += static_cast<char>(shared);
        data += static_cast<char>(f.form.size() - shared);
        data.append(f.form, shared);
        data += static_cast<char>(f.zipf);
    }
    const long size = data_at + static_cast<long>(data.size());
    image.assign(FRQ_MAGIC, sizeof FRQ_MAGIC);
    // frq_decode reads these fields by position: block length at 6, form count at 8, block count
    // at 12. Moving one means changing both.
    le_append16(image, FRQ_VERSION);
    le_append16(image, FRQ_BLOCK);
    le_append32(image, static_cast<int32_t>(n));
    le_append32(image, static_cast<int32_t>(blocks));
    le_append32(image, static_cast<int32_t>(size));
    for (long at : offsets) le_append32(image, static_cast<int32_t>(at));
    image += data;
    // candidates and cut are not set here, so those left by frq_select survive in the same struct.
    if (stats) {
        stats->forms = n;
        stats->blocks = blocks;
        stats->bytes = size;
        stats->memory = size + FRQ_KEY_BYTES * blocks;
    }
    return "";
}

std::string frq_write(const std::string& path, std::vector<FrqForm> forms, FrqStats* stats) {
    std::string image;
    if (auto f = frq_encode(std::move(forms), image, stats); !f.empty()) return f;
    // Replaced by a rename: a running program reads the old table in place.
    if (!fio_put_file(path.c_str(), {image})) return path + ": cannot write";
    return "";
}

std::string frq_decode(const std::string& image, std::vector<FrqForm>& out) {
    out.clear();
    if (image.size() < static_cast<std::size_t>(FRQ_HEADER)) return "shorter than its header";
    const auto* p = reinterpret_cast<const unsigned char*>(image.data());
    const long n = static_cast<long>(le_u32(p + 8)), blocks = static_cast<long>(le_u32(p + 12));
    const long per = le_u16(p + 6), size = static_cast<long>(image.size());
    if (FRQ_HEADER + 4 * blocks > size) return "the block index runs past the end";
    std::string form;
    for (long k = 0; k < blocks; ++k) {
        // Each block is entered through its index offset, so a wrong index shows up as wrong forms
        // or an error.
        long q = static_cast<long>(le_u32(p + FRQ_HEADER + 4 * k));
        // The second test ends a short last block: with 5 forms in blocks of 4, block 1 yields
        // one.
        for (long j = 0; j < per && k * per + j < n; ++j) {
            // The order matters: the two length bytes are read only once they are known to lie
            // inside the image. The 3 covers them and the value byte; a shared length beyond the
            // previous form is refused too.
            if (q + 2 > size || p[q] > form.size() || q + 3 + p[q + 1] > size)
                return "block " + std::to_string(k) + " runs past the end";
            // Keeps the shared prefix of the previous form; the 0 at the start of a block clears
            // it.
            form.resize(p[q]);
            form.append(image, static_cast<std::size_t>(q + 2), p[q + 1]);
            q += 2 + p[q + 1];
            out.push_back({form, p[q++]});
        }
    }
    return "";
}

}  // namespace sver

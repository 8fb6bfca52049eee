// SPDX-License-Identifier: MIT
// Writer and checker of the large dictionary.
//
// Layout: the stems in MYSTRCMP order fill clusters greedily; inside a
// cluster every entry after the first is front-coded against its
// predecessor (at most 30 shared characters), and the cluster is closed by
// the byte 246 before its 2048 bytes are exceeded. The key of the first
// cluster is the first letter of its first word; the key of every later
// cluster is the shortest prefix of its first word that sorts after the last
// word of the cluster before, which is always one character longer than the
// prefix the two words share.
#include "tools/lib/cen_writer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "base/cp866.h"
#include "base/le.h"
#include "dict/cen.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"

namespace sver {

namespace {

std::string cen_show(const std::string& cp) {
    return "\"" + cp866_to_utf8(cp) + "\"";
}

int cen_common(const std::string& x, const std::string& y) {
    std::size_t n = std::min(x.size(), y.size()), k = 0;
    while (k < n && x[k] == y[k]) ++k;
    return static_cast<int>(k);
}

// Bytes of an entry: count byte (not in a cluster's first entry), the
// unshared characters, the 0, the classes and their 255.
int cen_entry_bytes(const SchEntry& e, int shared, bool first) {
    // For example, a stem of 5 characters sharing 3 with its predecessor and having 2 classes
    // takes 1 + 5 - 3 + 1 + 2 + 1 = 7 bytes; as a cluster's first entry it is written whole, in 9.
    return (first ? 0 : 1) + static_cast<int>(e.text.size()) - shared + 1 +
           static_cast<int>(e.classes.size()) + 1;
}

// The placement of every stem: where clusters begin, the count byte of each
// entry, the keys.
struct CenLayout {
    // Index into the sorted stems of each cluster's first entry; keys runs parallel to it.
    std::vector<int> starts;
    // One value per stem, 0 for a cluster's first entry, which is written without a count byte.
    std::vector<int> shared;
    std::vector<std::string> keys;
};

std::string cen_entry_fault(const SchEntry& e) {
    if (e.text.empty()) return "empty stem";
    if (e.text.size() > CEN_MAX_WORD) return "stem longer than 99 characters: " + cen_show(e.text);
    for (unsigned char c : e.text)
        if (!sch_is_normal_byte(c)) return "not in word normal form: " + cen_show(e.text);
    if (e.classes.size() > CEN_CLASS_BUF - 1)
        return "more than 59 class codes: " + cen_show(e.text);
    for (std::size_t k = 0; k < e.classes.size(); ++k) {
        // 255 ends the list in the file, so as a code it would cut the list short.
        if (e.classes[k] == SCH_CLASS_END) return "class code 255: " + cen_show(e.text);
        // Strictly ascending, so a repeated code is refused too.
        if (k > 0 && e.classes[k] <= e.classes[k - 1])
            return "class list not ascending: " + cen_show(e.text);
    }
    return "";
}

// Checks and sorts the stems, then lays them out; the stats are filled for
// any input that could be laid out.
std::string cen_layout(std::vector<SchEntry>& stems, CenLayout& lay, CenStats* stats) {
    // Filled locally and copied out only after placement, so a refused stem or a duplicate leaves
    // the caller's stats as they were.
    CenStats st;
    for (const auto& e : stems) {
        if (auto f = cen_entry_fault(e); !f.empty()) return f;
        st.longest_word = std::max(st.longest_word, static_cast<int>(e.text.size()));
        st.longest_classes = std::max(st.longest_classes, static_cast<int>(e.classes.size()));
    }
    if (stems.empty()) return "no stems";
    auto before = [](const SchEntry& x, const SchEntry& y) {
        return sch_text_cmp(x.text, y.text) < 0;
    };
    // Front coding and the keys both rest on this order; stems that arrive sorted skip the sort.
    if (!std::is_sorted(stems.begin(), stems.end(), before))
        std::sort(stems.begin(), stems.end(), before);
    // After sorting, equal texts are neighbours. They must be refused: no key could separate two
    // equal words on either side of a cluster boundary.
    for (std::size_t i = 1; i < stems.size(); ++i)
        if (stems[i].text == stems[i - 1].text) return "duplicate stem: " + cen_show(stems[i].text);

    lay.shared.assign(stems.size(), 0);
    int used = 0;
    for (std::size_t i = 0; i < stems.size(); ++i) {
        const std::string& w = stems[i].text;
        // The cap of 30 only reduces the saving: a stem sharing 34 characters stores the count 30
        // and spells out the last 4 of them again.
        int c = i == 0 ? 0 : std::min(cen_common(stems[i - 1].text, w), CEN_MAX_SHARED);
        int coded = cen_entry_bytes(stems[i], c, false);
        // The extra byte is room for the closing 246. With 2040 bytes used, an entry of 7 still
        // fits, since 2040 + 7 + 1 = 2048, and an entry of 8 opens a new cluster.
        if (!lay.starts.empty() && used + coded + 1 <= CEN_CLUSTER_SIZE) {
            lay.shared[i] = c;
            used += coded;
            continue;
        }
        // A new cluster; the longest possible entry is far below its size.
        used = cen_entry_bytes(stems[i], 0, true);
        if (lay.starts.empty()) {
            lay.keys.push_back(w.substr(0, 1));
        } else {
            const std::string& last = stems[i - 1].text;
            // Uses the full common length, not the capped c, because a key cut at 30 characters
            // might not sort after the last word. For "abcd" followed by "abef", 2 characters are
            // shared and the key is "abe".
            lay.keys.push_back(w.substr(0, static_cast<std::size_t>(cen_common(last, w)) + 1));
        }
        lay.starts.push_back(static_cast<int>(i));
        st.key_bytes += static_cast<int>(lay.keys.back().size()) + 1;
    }
    st.words = static_cast<int>(stems.size());
    st.clusters = static_cast<int>(lay.starts.size());
    st.dic_bytes = static_cast<long>(st.clusters) * CEN_CLUSTER_SIZE;
    // Set before the two limits are tested, so the caller of a refused plan can still see how far
    // it overshoots.
    if (stats) *stats = st;
    if (st.clusters > CEN_MAX_CLUSTERS)
        return std::to_string(st.clusters) + " clusters needed, at most " +
               std::to_string(CEN_MAX_CLUSTERS) + " fit";
    if (st.key_bytes > CEN_KEY_STORE)
        return "key block of " + std::to_string(st.key_bytes) + " bytes, at most " +
               std::to_string(CEN_KEY_STORE) + " fit";
    return "";
}

// Translates normal-form bytes to their stored form, leaving out the characters before position
// from. The ending zero is left to the caller.
void cen_put_stored(std::string& out, const std::string& text, std::size_t from) {
    for (std::size_t k = from; k < text.size(); ++k)
        out.push_back(static_cast<char>(cen_to_stored(static_cast<unsigned char>(text[k]))));
}

bool cen_read_whole(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

bool cen_save(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write error may show only now; that is why the stream is
    // tested afterwards. A failed open also ends up as false.
    f.close();
    return static_cast<bool>(f);
}

}  // namespace

// Takes the stems by value because the layout sorts them.
std::string cen_plan(std::vector<SchEntry> stems, CenStats* stats) {
    CenLayout lay;
    return cen_layout(stems, lay, stats);
}

std::string cen_write(const std::string& dic_path, const std::string& tbl_path,
                      std::vector<SchEntry> stems, const std::string& header, CenStats* stats) {
    // Leaves at least one zero byte at the end of the 80-byte header.
    if (header.size() > CEN_TBL_HEADER - 1) return "header longer than 79 bytes";
    CenLayout lay;
    // From here on stems is sorted and the layout's indices refer to that order. Both files are
    // then built in memory before either is written.
    if (auto f = cen_layout(stems, lay, stats); !f.empty()) return f;

    std::string dic;
    std::size_t n = stems.size();
    for (std::size_t k = 0; k < lay.starts.size(); ++k) {
        std::size_t base = dic.size();
        std::size_t end =
            k + 1 < lay.starts.size() ? static_cast<std::size_t>(lay.starts[k + 1]) : n;
        for (std::size_t i = static_cast<std::size_t>(lay.starts[k]); i < end; ++i) {
            const SchEntry& e = stems[i];
            std::size_t from = 0;
            if (i != static_cast<std::size_t>(lay.starts[k])) {
                dic.push_back(static_cast<char>(lay.shared[i]));
                from = static_cast<std::size_t>(lay.shared[i]);
            }
            cen_put_stored(dic, e.text, from);
            dic.push_back('\0');
            dic.append(e.classes.begin(), e.classes.end());
            dic.push_back(static_cast<char>(SCH_CLASS_END));
        }
        // Stands where the next count byte would be; counts stop at 30, so a reader can tell 246
        // from them.
        dic.push_back(static_cast<char>(CEN_END_OF_CLUSTER));
        // Only ever pads, as the layout kept the entries and the 246 within 2048 bytes. Equal
        // sizes let cluster k start at k * 2048.
        dic.resize(base + CEN_CLUSTER_SIZE, '\0');
    }

    std::string tbl = header;
    tbl.resize(CEN_TBL_HEADER, '\0');
    le_append16(tbl, static_cast<int>(lay.keys.size()));
    std::string block;
    for (const auto& key : lay.keys) {
        // Offsets count from the start of the key block. Two keys of 1 and 2 characters give the
        // offsets 0 and 2, and a block size of 5 with their ending zeros.
        le_append16(tbl, static_cast<int>(block.size()));
        cen_put_stored(block, key, 0);
        block.push_back('\0');
    }
    le_append16(tbl, static_cast<int>(block.size()));
    tbl += block;

    if (!cen_save(dic_path, dic)) return "cannot write " + dic_path;
    if (!cen_save(tbl_path, tbl)) return "cannot write " + tbl_path;
    return "";
}

// Examines the table first, since its key count fixes the expected size of the dictionary, then
// walks the clusters. The two output arguments are set only when everything holds; a fault leaves
// them untouched.
std::string cen_check(const std::string& dic_path, const std::string& tbl_path, CenStats* stats,
                      std::vector<SchEntry>* stems_out) {
    std::string tbl, dic;
    if (!cen_read_whole(tbl_path, tbl)) return tbl_path + ": cannot open";
    if (!cen_read_whole(dic_path, dic)) return dic_path + ": cannot open";
    auto tfault = [&](const std::string& what) { return tbl_path + ": " + what; };
    auto dfault = [&](const std::string& what) { return dic_path + ": " + what; };
    CenStats st;

    if (tbl.size() < CEN_TBL_HEADER + 2) return tfault("shorter than its header and count");
    int nk = le_i16(tbl, CEN_TBL_HEADER);
    if (nk < 1 || nk > CEN_MAX_CLUSTERS)
        return tfault("key count " + std::to_string(nk) + " outside 1.." +
                      std::to_string(CEN_MAX_CLUSTERS));
    // Position of the block size, behind the count and the nk offsets: with 3 keys, 80 + 2 + 6 =
    // 88.
    std::size_t size_at = CEN_TBL_HEADER + 2 + 2 * static_cast<std::size_t>(nk);
    if (tbl.size() < size_at + 2) return tfault("shorter than its key offsets");
    int s = le_i16(tbl, size_at);
    if (s < 0 || s > CEN_KEY_STORE)
        return tfault("key block size " + std::to_string(s) + " outside 0.." +
                      std::to_string(CEN_KEY_STORE));
    if (tbl.size() != size_at + 2 + static_cast<std::size_t>(s))
        return tfault("size " + std::to_string(tbl.size()) + " where the counts give " +
                      std::to_string(size_at + 2 + static_cast<std::size_t>(s)));
    std::string block = tbl.substr(size_at + 2);
    std::vector<std::string> keys;
    for (int k = 0; k < nk; ++k) {
        std::string where = "key " + std::to_string(k) + ": ";
        int off = le_i16(tbl, CEN_TBL_HEADER + 2 + 2 * static_cast<std::size_t>(k));
        // Offset k - 1 lies two bytes before offset k, hence no + 2 here.
        int prev = k == 0 ? -1 : le_i16(tbl, CEN_TBL_HEADER + 2 * static_cast<std::size_t>(k));
        if (k == 0 && off != 0) return tfault("the first key offset is not 0");
        if (off <= prev) return tfault(where + "offset not above the one before");
        if (off >= s) return tfault(where + "offset outside the key block");
        std::size_t nul = block.find('\0', static_cast<std::size_t>(off));
        if (nul == std::string::npos) return tfault(where + "not ended inside the key block");
        std::string key;
        for (std::size_t j = static_cast<std::size_t>(off); j < nul; ++j) {
            auto c = cen_from_stored(static_cast<unsigned char>(block[j]));
            if (!sch_is_normal_byte(c))
                return tfault(where + "byte not in stored word normal form");
            key.push_back(static_cast<char>(c));
        }
        keys.push_back(key);
    }
    st.key_bytes = s;

    if (dic.size() != static_cast<std::size_t>(nk) * CEN_CLUSTER_SIZE)
        return dfault("size " + std::to_string(dic.size()) + " where " + std::to_string(nk) +
                      " clusters of " + std::to_string(CEN_CLUSTER_SIZE) + " bytes belong");
    std::vector<SchEntry> stems;
    for (int k = 0; k < nk; ++k) {
        const std::size_t base = static_cast<std::size_t>(k) * CEN_CLUSTER_SIZE,
                          stop = base + CEN_CLUSTER_SIZE;
        std::size_t at = base;
        // Carries the previous word from entry to entry, because each one stores only what
        // differs. It starts empty in every cluster, so a cluster can be read without the ones
        // before it.
        std::string word;
        bool first = true;
        for (;;) {
            std::string where =
                "cluster " + std::to_string(k) + " at byte " + std::to_string(at - base) + ": ";
            if (at >= stop) return dfault(where + "no end-of-cluster byte 246");
            // The first entry has no count byte, so the end mark is looked for only from the
            // second round on, and a cluster must hold at least one word.
            if (!first) {
                auto c = static_cast<unsigned char>(dic[at++]);
                if (c == CEN_END_OF_CLUSTER) break;
                if (c > CEN_MAX_SHARED)
                    return dfault(where + "count byte " + std::to_string(c) + " above 30");
                if (c > word.size())
                    return dfault(where + "count byte longer than the previous word");
                // Keeps the shared prefix; the loop below appends the rest. After "abcd", a count
                // of 2 and the bytes for "ef" give "abef".
                word.resize(c);
            }
            for (; at < stop && dic[at] != '\0'; ++at) {
                auto c = cen_from_stored(static_cast<unsigned char>(dic[at]));
                if (!sch_is_normal_byte(c))
                    return dfault(where + "byte not in stored word normal form");
                word.push_back(static_cast<char>(c));
            }
            if (at >= stop) return dfault(where + "word runs past the cluster");
            ++at;
            if (word.empty()) return dfault(where + "empty word");
            if (word.size() > CEN_MAX_WORD) return dfault(where + "word longer than 99 characters");
            SchEntry e{word, {}};
            for (; at < stop && static_cast<unsigned char>(dic[at]) != SCH_CLASS_END; ++at)
                e.classes.push_back(static_cast<unsigned char>(dic[at]));
            if (at >= stop) return dfault(where + "class list runs past the cluster");
            ++at;
            if (e.classes.size() > CEN_CLASS_BUF - 1)
                return dfault(where + "more than 59 class codes");
            for (std::size_t j = 1; j < e.classes.size(); ++j)
                if (e.classes[j] <= e.classes[j - 1])
                    return dfault(where + "class list not ascending");
            // A key may equal the first word of its cluster but must sort after the last word of
            // the cluster before. stems still ends with that last word here, as the new one is
            // added further down.
            if (first) {
                if (sch_text_cmp(keys[static_cast<std::size_t>(k)], word) > 0)
                    return tfault("key " + std::to_string(k) +
                                  " sorts after the first word of its cluster " + cen_show(word));
                if (k > 0 &&
                    sch_text_cmp(keys[static_cast<std::size_t>(k)], stems.back().text) <= 0)
                    return tfault("key " + std::to_string(k) +
                                  " does not sort after the last word of cluster " +
                                  std::to_string(k - 1));
            }
            // Holds across cluster borders too, so the whole file is one strictly ascending list.
            if (!stems.empty() && sch_text_cmp(stems.back().text, word) >= 0)
                return dfault(where + "out of order or duplicate " + cen_show(word));
            st.longest_word = std::max(st.longest_word, static_cast<int>(word.size()));
            st.longest_classes = std::max(st.longest_classes, static_cast<int>(e.classes.size()));
            stems.push_back(std::move(e));
            first = false;
        }
    }
    st.words = static_cast<int>(stems.size());
    st.clusters = nk;
    st.dic_bytes = static_cast<long>(dic.size());
    if (stats) *stats = st;
    if (stems_out) *stems_out = std::move(stems);
    return "";
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// Writer and checker of the stem and ending files.
#include "tools/lib/sch_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "base/cp866.h"
#include "base/le.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"

namespace sver {

namespace {

// Turns lists of CP866 words with class codes into the binary stem or ending table, and checks
// such a table against the same rules. A text list becomes entries; the writer tests, sorts and
// serialises them, and the checker walks the file from its counts through text block, offsets and
// lengths to the prefix links. Both sides share the class-list test, the comparison and the link
// computation, so a change to one of these moves the written and the accepted form together.
// Faults come back as text, with "" for success.
std::string sch_classes_fault(const std::vector<unsigned char>& c) {
    for (std::size_t k = 0; k < c.size(); ++k) {
        if (c[k] == SCH_CLASS_END) return "class code 255";
        if (k > 0 && c[k] <= c[k - 1]) return "class list not ascending";
    }
    return "";
}

std::string sch_show(const std::string& cp) {
    return "\"" + cp866_to_utf8(cp) + "\"";
}

// Prefix links of sorted texts: the longest earlier text that is a proper
// prefix. The texts that are prefixes of the current one form a stack.
std::vector<int16_t> sch_links(const std::vector<std::string>& texts) {
    // For а, аб, абв, ав the links are SCH_NO_LINK, 0, 1, 0: at ав the stack holds 0 1 2, абв and
    // аб are popped, and а stays as the longest prefix. A popped text is not tried again, so the
    // input must be sorted with a text directly before its extensions.
    std::vector<int16_t> links;
    std::vector<int> stack;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        while (!stack.empty()) {
            const std::string& p = texts[stack.back()];
            if (p.size() < texts[i].size() && texts[i].compare(0, p.size(), p) == 0) break;
            stack.pop_back();
        }
        links.push_back(stack.empty() ? SCH_NO_LINK : static_cast<int16_t>(stack.back()));
        stack.push_back(static_cast<int>(i));
    }
    return links;
}

}  // namespace

int sch_text_cmp(const std::string& a, const std::string& b) {
    return MYSTRCMP(reinterpret_cast<const unsigned char*>(a.c_str()),
                    reinterpret_cast<const unsigned char*>(b.c_str()));
}

// The tests of the input run before the file is opened, so a refused list leaves an existing file
// as it was; a failed write comes after truncation. The entries are taken by value because they
// are reversed, completed and sorted here.
std::string sch_write_table(const std::string& path, SchTable kind, std::vector<SchEntry> entries,
                            const std::vector<std::string>& header) {
    bool endings = kind == SchTable::endings;
    if (header.size() > 4) return "more than four header lines";
    for (const auto& h : header)
        if (h.size() > 79) return "header line longer than 79 bytes";
    for (auto& e : entries) {
        if (e.text.empty() && !endings) return "empty stem";
        if (e.text.size() > 255) return "text longer than 255 bytes: " + sch_show(e.text);
        for (unsigned char c : e.text)
            if (!sch_is_normal_byte(c)) return "not in word normal form: " + sch_show(e.text);
        if (auto f = sch_classes_fault(e.classes); !f.empty()) return f + ": " + sch_show(e.text);
        // Reversed, an ending that closes a longer one becomes its prefix: м and ам turn into м
        // and ма, and sch_links can link the second to the first.
        if (endings) std::reverse(e.text.begin(), e.text.end());
    }
    if (endings) {
        // This finds the first empty ending; a second one is caught below as a duplicate. A
        // missing one is added before the sort and counts towards the capacity.
        auto empty =
            std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.text.empty(); });
        if (empty != entries.end() && !empty->classes.empty())
            return "the empty ending carries classes (a bare stem needs a zero-ending class)";
        if (empty == entries.end()) entries.insert(entries.begin(), SchEntry{"", {}});
    }
    std::sort(entries.begin(), entries.end(), [](const SchEntry& a, const SchEntry& b) {
        return sch_text_cmp(a.text, b.text) < 0;
    });
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].text == entries[i - 1].text)
            return "duplicate entry: " + sch_show(entries[i].text);
    int capacity = endings ? SCH_MAX_ENDS : SCH_MAX_STEMS;
    if (static_cast<long>(entries.size()) > capacity)
        return "too many entries: " + std::to_string(entries.size()) + " > " +
               std::to_string(capacity);

    std::string block;
    std::vector<int32_t> offsets;
    std::vector<std::string> texts;
    for (const auto& e : entries) {
        // An entry is text, NUL, class codes, 255. After the empty ending (2 bytes), м with
        // classes 1 and 5 starts at offset 2 and takes 5 bytes, so the next offset is 7. Code 0
        // may stand in a list, since 255 ends it, not NUL.
        offsets.push_back(static_cast<int32_t>(block.size()));
        block += e.text;
        block.push_back('\0');
        block.append(e.classes.begin(), e.classes.end());
        block.push_back(static_cast<char>(SCH_CLASS_END));
        texts.push_back(e.text);
    }
    if (block.size() > SCH_POOL_SIZE) return "text block larger than the pool";
    auto links = sch_links(texts);

    auto n = static_cast<int32_t>(entries.size());
    std::string out(SCH_HEADER_SIZE, ' ');
    for (std::size_t k = 0; k < 4; ++k) {
        if (k < header.size()) out.replace(80 * k, header[k].size(), header[k]);
        out[80 * k + 78] = '\r';
        out[80 * k + 79] = '\n';
    }
    // Entry count, text block size, then the byte sizes of the offset, length and link sections,
    // which follow the block in that order: 12, 3 and 6 for three entries.
    le_append32(out, n);
    le_append32(out, static_cast<int32_t>(block.size()));
    le_append32(out, 4 * n);
    le_append32(out, n);
    le_append32(out, 2 * n);
    out += block;
    for (int32_t off : offsets) le_append32(out, off);
    for (const auto& t : texts) out.push_back(static_cast<char>(t.size()));
    for (int16_t l : links) le_append16(out, l);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes the buffer, so the test after it also sees a write that fails only then. A
    // failed open leaves the stream failed as well.
    f.close();
    if (!f) return "cannot write " + path;
    return "";
}

// text_bytes is set once the sizes agree, so it can be filled even when a later fault is returned;
// texts_out is filled on success only.
std::string sch_check_table(const std::string& path, SchTable kind, long& text_bytes,
                            std::vector<std::string>* texts_out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return path + ": cannot open";
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto fault = [&](const std::string& what) { return path + ": " + what; };
    if (s.size() < SCH_HEADER_SIZE + 20) return fault("shorter than its header and counts");
    int32_t n = le_i32(s, 320), d = le_i32(s, 324), bpnt = le_i32(s, 328), blen = le_i32(s, 332),
            bpre = le_i32(s, 336);
    int capacity = kind == SchTable::endings ? SCH_MAX_ENDS : SCH_MAX_STEMS;
    // Both counts are bounded before they enter the products and positions below.
    if (n < 0 || n > capacity)
        return fault("entry count " + std::to_string(n) + " outside 0.." +
                     std::to_string(capacity));
    if (d < 0 || d > SCH_POOL_SIZE)
        return fault("text block size " + std::to_string(d) + " outside the pool");
    if (bpnt != 4 * n || blen != n || bpre != 2 * n)
        return fault("section sizes do not match the entry count");
    // Header and counts take 340 bytes, and an entry adds 4 + 1 + 2 bytes outside the block: 3
    // entries with a block of 20 give 381. The exact match keeps the section reads below inside
    // the file.
    std::size_t want = 340 + static_cast<std::size_t>(d) + 7 * static_cast<std::size_t>(n);
    if (s.size() != want)
        return fault("size " + std::to_string(s.size()) + " where the counts give " +
                     std::to_string(want));
    text_bytes = d;
    const std::size_t block = 340, offs = block + d, lens = offs + 4 * n, pres = lens + n;
    std::vector<std::string> texts;
    int32_t expect = 0;
    for (int32_t i = 0; i < n; ++i) {
        std::string where = "entry " + std::to_string(i) + ": ";
        int32_t off = le_i32(s, offs + 4 * i);
        if (off != expect)
            return fault(where + "offset " + std::to_string(off) + " where " +
                         std::to_string(expect) + " follows");
        auto len = static_cast<unsigned char>(s[lens + i]);
        std::size_t at = block + off;
        // When earlier entries have used up the block, this search starts at its end, and the
        // bound on the next line refuses whatever it finds.
        std::size_t nul = s.find('\0', at);
        if (nul == std::string::npos || nul >= offs)
            return fault(where + "text runs past the block");
        if (nul - at != len)
            return fault(where + "length byte " + std::to_string(len) + " but text of " +
                         std::to_string(nul - at));
        std::string text = s.substr(at, len);
        for (unsigned char c : text)
            if (!sch_is_normal_byte(c)) return fault(where + "byte not in word normal form");
        std::size_t end = s.find(static_cast<char>(SCH_CLASS_END), nul + 1);
        if (end == std::string::npos || end >= offs)
            return fault(where + "class list not ended by 255");
        std::vector<unsigned char> classes(s.begin() + static_cast<long>(nul) + 1,
                                           s.begin() + static_cast<long>(end));
        if (auto c = sch_classes_fault(classes); !c.empty()) return fault(where + c);
        if (i == 0 && kind == SchTable::endings && (!text.empty() || !classes.empty()))
            return fault("ending entry 0 is not the empty ending with no classes");
        if (i > 0 && sch_text_cmp(texts.back(), text) >= 0)
            return fault(where + "out of order or duplicate " + sch_show(text));
        if (text.empty() && kind == SchTable::stems) return fault(where + "empty stem");
        texts.push_back(text);
        // The next entry must start right after this one's 255, which leaves no gaps or overlaps
        // between entries.
        expect = static_cast<int32_t>(end - block + 1);
    }
    if (expect != d) return fault("text block has bytes after its last entry");
    // The links are computed afresh from the texts, whose order the loop has just proven, and
    // compared with the stored ones.
    auto links = sch_links(texts);
    for (int32_t i = 0; i < n; ++i) {
        int16_t l = le_i16(s, pres + 2 * static_cast<std::size_t>(i));
        if (l != links[i])
            return fault("entry " + std::to_string(i) + ": prefix link " + std::to_string(l) +
                         " where " + std::to_string(links[i]) + " is right");
    }
    if (kind == SchTable::endings && n == 0) return fault("no ending entry 0");
    if (texts_out) *texts_out = std::move(texts);
    return "";
}

std::string sch_check_pair(const std::string& stem_path, const std::string& end_path) {
    long ds = 0, de = 0;
    std::vector<std::string> stems;
    if (auto f = sch_check_table(stem_path, SchTable::stems, ds, &stems); !f.empty()) return f;
    if (auto f = sch_check_table(end_path, SchTable::endings, de); !f.empty()) return f;
    if (ds + de > SCH_POOL_SIZE)
        return "text blocks together " + std::to_string(ds + de) + " bytes, over the pool of " +
               std::to_string(SCH_POOL_SIZE);
    static constexpr auto ne = cp866("не");
    // The search relies on the order that sch_check_table has proven for the stems, so it must use
    // the same comparison.
    if (!std::binary_search(
            stems.begin(), stems.end(), std::string(ne.c_str()),
            [](const std::string& a, const std::string& b) { return sch_text_cmp(a, b) < 0; }))
        return stem_path + ": the stem \"не\" is missing";
    return "";
}

// Entries are appended as lines are read, so after a fault `out` holds those of the lines before
// it. The order of the class codes is left to sch_write_table.
std::string sch_read_list(const std::string& path, std::vector<SchEntry>& out) {
    std::ifstream f(path);
    if (!f) return path + ": cannot open";
    std::string line;
    for (int no = 1; std::getline(f, line); ++no) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!cp866_utf8_valid(line)) return path + ":" + std::to_string(no) + ": malformed UTF-8";
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "\"\"") word.clear();  // the empty ending
        SchEntry e{cp866_from_utf8(word, '\x01'), {}};
        int c;
        // Codes are read as int, so 300 is refused by range and not cut to a byte. The loop ends
        // at the first thing that is not a number; in "5 x" that is before the end of the line,
        // and the eof test reports it.
        while (in >> c) {
            if (c < 0 || c > 254)
                return path + ":" + std::to_string(no) + ": class code outside 0..254";
            e.classes.push_back(static_cast<unsigned char>(c));
        }
        if (!in.eof()) return path + ":" + std::to_string(no) + ": not a class code";
        out.push_back(std::move(e));
    }
    return "";
}

}  // namespace sver

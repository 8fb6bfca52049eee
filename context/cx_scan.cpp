// SPDX-License-Identifier: MIT
// The text of the checks beyond the dictionary (see cx_scan.h).
#include "context/cx_scan.h"

#include <algorithm>
#include <cstring>

#include "base/cp866.h"
#include "proof/ck.h"
#include "scan/sch_s.h"

namespace sver {

bool cx_is_cyrillic(unsigned char c) {
    return sch_s_is_letter(c);
}

namespace {

bool cx_is_letter(unsigned char c) {
    return cx_is_latin(c) || sch_s_is_letter(c);
}

// A hyphen or a mark continues a word but cannot begin one, since cx_scan opens a word only on
// cx_is_letter.
bool cx_is_inner(unsigned char c) {
    return cx_is_letter(c) || sch_s_is_hyphen(c) || sch_s_is_mark(c);
}

unsigned char cx_lower_char(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 'a');
    if (c == cp866_ch("Ё")) return cp866_ch("ё");
    return cp866_lower(c);
}

}  // namespace

void cx_scan(EncKind e, std::string_view text, CxScan& s) {
    s = CxScan{};
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    s.lines.push_back(0);
    if (e == ENC_CP866) {
        // Byte for byte, as the program holds text inside: its marks stay
        // marks, and a character's offset is its index (`at` left empty).
        s.c.assign(b, b + n);
        // Each pass searches from the last line start found, so "a\nb" gives the starts 0 and 2,
        // and a text ending in '\n' gets a last, empty line that starts at n.
        for (const void* p = nullptr;
             (p = std::memchr(s.c.data() + s.lines.back(), '\n', n - s.lines.back())) != nullptr;)
            s.lines.push_back(
                static_cast<std::size_t>(static_cast<const unsigned char*>(p) - s.c.data()) + 1);
    } else {
        s.c.reserve(n);
        s.at.reserve(n + 1);
        // Starting past the byte order mark keeps it out of `c`, while the offsets in `at` still
        // count from the first byte of the text.
        for (std::size_t i = enc_bom_len(e, b, n); i < n;) {
            unsigned char c = 0;
            const std::size_t k = enc_decode(e, b + i, n - i, &c);
            s.c.push_back(c);
            s.at.push_back(i);
            if (c == '\n') s.lines.push_back(s.c.size());
            i += k;
        }
        // One entry more than there are characters: cx_finding reads at[to], and `to` equals
        // c.size() for a stretch that ends the text.
        s.at.push_back(n);
    }
    for (std::size_t i = 0; i < s.c.size();) {
        if (!cx_is_letter(s.c[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.c.size() && cx_is_inner(s.c[j])) ++j;
        // Hyphens at the end are cut off, but a mark after the last letter stays in the word. The
        // loop stops at s.c[i] at the latest, which is a letter.
        std::size_t end = j;
        while (!cx_is_letter(s.c[end - 1]) && !sch_s_is_mark(s.c[end - 1])) --end;
        CxWord w{i, end};
        for (std::size_t k = i; k < end; ++k) {
            w.cyr = w.cyr || sch_s_is_letter(s.c[k]);
            w.lat = w.lat || cx_is_latin(s.c[k]);
        }
        s.words.push_back(w);
        i = j;
    }
}

std::string cx_lower(const CxScan& s, const CxWord& w) {
    std::string out;
    // With the marks dropped, a word with a stress mark equals the same word without one; the
    // result may be shorter than w.to - w.from.
    for (std::size_t k = w.from; k < w.to; ++k)
        if (!sch_s_is_mark(s.c[k])) out += static_cast<char>(cx_lower_char(s.c[k]));
    return out;
}

std::string cx_chars(const CxScan& s, std::size_t from, std::size_t to) {
    return std::string(s.c.begin() + static_cast<std::ptrdiff_t>(from),
                       s.c.begin() + static_cast<std::ptrdiff_t>(to));
}

CxFinding cx_finding(const CxScan& s, std::size_t from, std::size_t to, CxKind kind) {
    CxFinding f;
    f.byte = s.at.empty() ? from : s.at[from];
    // In UTF-8 "Мoсква" with a Latin o is 6 characters but 11 bytes, five letters of two bytes and
    // one of one.
    f.bytes = s.at.empty() ? to - from : s.at[to] - s.at[from];
    f.chr = from;
    f.chars = to - from;
    f.line = static_cast<std::size_t>(std::upper_bound(s.lines.begin(), s.lines.end(), from) -
                                      s.lines.begin() - 1);
    f.col = from - s.lines[f.line];
    f.word = cx_chars(s, from, to);
    f.kind = kind;
    return f;
}

bool cx_known(const std::string& w) {
    if (w.empty() || w.size() >= static_cast<std::size_t>(CK_LINE_SIZE)) return false;
    if (!sch_s_is_letter(static_cast<unsigned char>(w[0]))) return false;
    for (char ch : w) {
        const auto c = static_cast<unsigned char>(ch);
        if (!sch_s_is_letter(c) && !sch_s_is_hyphen(c)) return false;
    }
    // An empty result from ck_word counts as recognised.
    return ck_word(reinterpret_cast<const unsigned char*>(w.data()), w.size()).empty();
}

}  // namespace sver

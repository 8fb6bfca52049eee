// SPDX-License-Identifier: MIT
// Checks beyond the dictionary: the driver (see cx.h).
#include "context/cx.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "base/cp866.h"
#include "context/cx_alpha.h"
#include "context/cx_double.h"
#include "context/cx_layout.h"
#include "context/cx_tsya.h"

namespace sver {

unsigned cx_interactive = 0;

namespace {

struct CxState {
    // The accepted findings: kind and word in lower case.
    std::set<std::pair<unsigned, std::string>> accepted;
};
CxState X;

// Read both ways: cx_parse searches it by name and cx_name by kind, so a check added here is known
// to both. The names are matched exactly, in lower case.
constexpr std::pair<CxKind, const char*> CX_NAMES[] = {
    {CX_DOUBLED, "doubled"},
    {CX_ALPHABET, "alphabet"},
    {CX_LAYOUT, "layout"},
    {CX_TSYA, "tsya"},
};

// The reason texts are constants of the whole program, so the pointers cx_reason hands out stay
// valid and are not freed by the caller.
constexpr auto CX_REASON_DOUBLED = cp866("ПОВТОР СЛОВА:");
constexpr auto CX_REASON_ALPHABET = cp866("СМЕСЬ АЛФАВИТОВ:");
constexpr auto CX_REASON_LAYOUT = cp866("НЕ ТА РАСКЛАДКА:");
constexpr auto CX_REASON_TSYA = cp866("-ТСЯ ИЛИ -ТЬСЯ:");
constexpr auto CX_REASON_UNKNOWN = cp866("НЕ ОПОЗНАНО:");

// Builds the key under which a word is accepted and later looked up; cx_accept and cx_accepted
// must both go through it, or an accepted word would be reported again. ASCII capitals are lowered
// by arithmetic, every other byte by cp866_lower.
std::string cx_key_word(const std::string& w) {
    std::string out;
    for (char ch : w) {
        const auto c = static_cast<unsigned char>(ch);
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : cp866_lower(c));
    }
    return out;
}

// The kind is part of the key, so a word accepted under one check is still reported by the others.
// The test for an empty set spares building a key per finding while nothing has been accepted.
bool cx_accepted(const CxFinding& f) {
    return !X.accepted.empty() && X.accepted.count({f.kind, cx_key_word(f.word)}) != 0;
}

}  // namespace

// The text is scanned once and every check reads that one scan, appending its findings to the same
// list.
std::vector<CxFinding> cx_text(EncKind e, std::string_view text, unsigned checks) {
    std::vector<CxFinding> found;
    if ((checks & CX_ALL) == 0) return found;
    CxScan s;
    cx_scan(e, text, s);
    if (checks & CX_DOUBLED) cx_double(s, found);
    if (checks & CX_ALPHABET) cx_alpha(s, found);
    if (checks & CX_LAYOUT) cx_layout(s, found);
    if (checks & CX_TSYA) cx_tsya(s, found);
    found.erase(std::remove_if(found.begin(), found.end(), cx_accepted), found.end());
    // The list holds one check's findings after another's, so it has to be brought into text
    // order. Being stable, the sort leaves findings that start on the same character in the order
    // the checks ran.
    std::stable_sort(found.begin(), found.end(),
                     [](const CxFinding& a, const CxFinding& b) { return a.chr < b.chr; });
    return found;
}

std::vector<CxFinding> cx_merge(const std::vector<CkFinding>& ck, std::vector<CxFinding> cx) {
    // Both lists by their first character, and for each check's finding the
    // mixed-alphabet one that reaches furthest among it and those before:
    // each finding is then weighed against one of the other list, found by
    // halving, not against all of them (a long line holds thousands).
    std::stable_sort(cx.begin(), cx.end(),
                     [](const CxFinding& a, const CxFinding& b) { return a.chr < b.chr; });
    std::vector<const CkFinding*> by_chr;
    for (const CkFinding& k : ck) by_chr.push_back(&k);
    std::stable_sort(by_chr.begin(), by_chr.end(),
                     [](const CkFinding* a, const CkFinding* b) { return a->chr < b->chr; });
    // An entry before the one looked up starts no later than the word, so only its end decides
    // whether it holds the word. With mixed-alphabet findings at [0, 9) and [3, 5), both entries
    // point to the first, and a word at [6, 8) is still seen to lie inside it. The pointers lead
    // into cx, which must not be reordered or resized while they are in use.
    std::vector<const CxFinding*> reach(cx.size(), nullptr);
    for (std::size_t j = 0; j < cx.size(); ++j) {
        const CxFinding* best = j > 0 ? reach[j - 1] : nullptr;
        if (cx[j].kind == CX_ALPHABET &&
            (!best || cx[j].chr + cx[j].chars > best->chr + best->chars))
            best = &cx[j];
        reach[j] = best;
    }
    std::vector<CxFinding> all;
    for (const CkFinding& k : ck) {
        // The first finding that starts after k; the entry before it therefore covers findings
        // that start on k's own first character too.
        const auto after =
            std::upper_bound(cx.begin(), cx.end(), k.chr,
                             [](std::size_t c, const CxFinding& f) { return c < f.chr; });
        const CxFinding* f =
            after == cx.begin() ? nullptr : reach[static_cast<std::size_t>(after - cx.begin()) - 1];
        if (f && cx_unknown_gives_way(k.chr, k.chr + k.chars, f->kind, f->chr, f->chr + f->chars))
            continue;
        CxFinding o;
        o.byte = k.byte;
        o.bytes = k.bytes;
        o.chr = k.chr;
        o.chars = k.chars;
        o.line = k.line;
        o.col = k.col;
        o.word = k.word;
        all.push_back(std::move(o));
    }
    // Must follow the loop above: the findings are moved out of cx here, and reach points at them.
    for (CxFinding& f : cx) {
        const auto at =
            std::lower_bound(by_chr.begin(), by_chr.end(), f.chr,
                             [](const CkFinding* k, std::size_t c) { return k->chr < c; });
        bool same = false;
        for (auto it = at; it != by_chr.end() && (*it)->chr == f.chr && !same; ++it)
            same =
                cx_check_gives_way(f.chr, f.chr + f.chars, (*it)->chr, (*it)->chr + (*it)->chars);
        if (!same) all.push_back(std::move(f));
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const CxFinding& a, const CxFinding& b) { return a.chr < b.chr; });
    return all;
}

// Joins the neighbouring lines to `line` with line feeds and runs cx_text over the whole, then
// keeps only what lies on `line` itself. `from` must not be negative, since the cast would make it
// a huge column. When nothing is found, f is left as it was.
bool cx_line(const unsigned char* before, const unsigned char* line, const unsigned char* after,
             int from, unsigned checks, CxFinding& f) {
    if ((checks & CX_ALL) == 0) return false;
    std::string text;
    std::size_t line_no = 0;
    if (before) {
        text = reinterpret_cast<const char*>(before);
        text += '\n';
        line_no = 1;
    }
    text += reinterpret_cast<const char*>(line);
    if (after) {
        text += '\n';
        text += reinterpret_cast<const char*>(after);
    }
    for (CxFinding& g : cx_text(ENC_CP866, text, checks))
        if (g.line == line_no && g.col >= static_cast<std::size_t>(from)) {
            // Offsets counted from the start of the joined text become offsets in `line`. After a
            // previous line of 5 characters, a finding at column 3 has chr 5 + 1 + 3 = 9 and
            // leaves with 3. CP866 has one byte per character, so the column serves as the byte
            // offset as well.
            f = std::move(g);
            f.chr = f.col;
            f.byte = f.col;
            f.line = 0;
            return true;
        }
    return false;
}

// Works from left to right, so "all,none,tsya" leaves CX_TSYA alone. Blanks are not trimmed, and
// an empty name, as in "" or "doubled,", gives -1.
int cx_parse(std::string_view names) {
    unsigned checks = 0;
    while (true) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        if (name == "all") {
            checks = CX_ALL;
        } else if (name == "none") {
            checks = 0;
        } else {
            const auto* it = std::find_if(std::begin(CX_NAMES), std::end(CX_NAMES),
                                          [&](const auto& n) { return name == n.second; });
            if (it == std::end(CX_NAMES)) return -1;
            checks |= it->first;
        }
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return static_cast<int>(checks);
}

const char* cx_name(CxKind kind) {
    for (const auto& [k, name] : CX_NAMES)
        if (k == kind) return name;
    return "unknown";
}

const char* cx_reason(CxKind kind) {
    switch (kind) {
        case CX_DOUBLED: return CX_REASON_DOUBLED.c_str();
        case CX_ALPHABET: return CX_REASON_ALPHABET.c_str();
        case CX_LAYOUT: return CX_REASON_LAYOUT.c_str();
        case CX_TSYA: return CX_REASON_TSYA.c_str();
        default: return CX_REASON_UNKNOWN.c_str();
    }
}

// Takes effect at the next cx_text or cx_line; lists already returned keep the finding.
void cx_accept(const CxFinding& f) {
    X.accepted.insert({f.kind, cx_key_word(f.word)});
}

void cx_forget() {
    X.accepted.clear();
}

void cx_deletion(const unsigned char* line, int first, int last, int* from, int* to) {
    *from = first;
    *to = last;
    while (*from > 0 && (line[*from - 1] == ' ' || line[*from - 1] == '\t')) --*from;
    // Something stands before the blanks, so taking them is enough. Otherwise the word is the
    // first of the line: its indentation is kept and the blanks after it go instead. "  на столе"
    // with 2..3 gives 2..4, which leaves "  столе". The closing NUL ends the forward loop.
    if (*from > 0) return;
    *from = first;
    while (line[*to + 1] == ' ' || line[*to + 1] == '\t') ++*to;
}

}  // namespace sver

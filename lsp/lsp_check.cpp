// SPDX-License-Identifier: MIT
// The findings of open documents (see lsp_check.h). A line's findings
// depend on its own text, and on a neighbour only across a hyphen at a
// line's end, so a line's cache key is its text with the line before it
// when that one ends in a hyphen and the line after it when it does. The
// key is judged by ck_text as a text of its own, and the findings of the
// line in the middle are kept. Most lines are those of the last check at
// the same place, counted from the start or from the end, so each line is
// first compared with those two; only the others are looked up by key.
#include "lsp/lsp_check.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "context/cx.h"
#include "proof/ck_text.h"
#include "scan/sch_s.h"
#include "textfile/enc.h"

namespace sver {

namespace {

struct LspKindName {
    const char* name;
    MkMode mode;
};
constexpr std::array<LspKindName, 11> LSP_LANGUAGES = {{{"plaintext", MK_PLAIN},
                                                        {"text", MK_PLAIN},
                                                        {"markdown", MK_MARKDOWN},
                                                        {"html", MK_HTML},
                                                        {"xml", MK_XML},
                                                        {"latex", MK_TEX},
                                                        {"tex", MK_TEX},
                                                        {"plaintex", MK_TEX},
                                                        {"groff", MK_NROFF},
                                                        {"nroff", MK_NROFF},
                                                        {"man", MK_NROFF}}};

// True when the last word character of line s[0, n) is a hyphen: the
// scanner may join its last word with the next line. Walks back from the
// line's end over whole UTF-8 characters.
bool lsp_ends_hyphen(const unsigned char* s, std::size_t n) {
    for (std::size_t end = n; end > 0;) {
        std::size_t start = end - 1;
        while (start > 0 && end - start < ENC_CHAR_MAX && (s[start] & 0xC0) == 0x80) --start;
        unsigned char c = 0;
        if (enc_decode(ENC_UTF8, s + start, end - start, &c) != end - start) {
            // Not one character: the last byte alone, which is none.
            --end;
            continue;
        }
        if (sch_s_is_word_char(c)) return sch_s_is_hyphen(c);
        end = start;
    }
    return false;
}

}  // namespace

LspKind lsp_kind(std::string_view setting, std::string_view language, std::string_view uri) {
    LspKind k;
    if (setting != "auto" && mk_by_name(setting, k.mode)) return k;
    if (mk_code_by_name(setting, k.code)) return k;
    for (const LspKindName& n : LSP_LANGUAGES)
        if (language == n.name) {
            k.mode = n.mode;
            return k;
        }
    if (mk_code_by_name(language, k.code)) return k;
    // The path of a file URI is enough for its extension.
    const std::size_t query = uri.find_first_of("?#");
    if (query != std::string_view::npos) uri = uri.substr(0, query);
    k.code = mk_code_by_extension(uri);
    if (k.code == MK_CODE_NONE) k.mode = mk_by_extension(uri);
    return k;
}

std::string lsp_masked(const std::string& text, const LspKind& kind) {
    std::string masked = text;
    if (kind.code != MK_CODE_NONE)
        mk_mask_code(kind.code, masked);
    else
        mk_mask(kind.mode, masked, true);
    return masked;
}

void lsp_check_beyond(const std::string& masked, unsigned checks, std::vector<LspFound>& found) {
    if (checks == 0) return;
    std::vector<LspFound> beyond;
    // The findings come in the order of the text, so the start of each
    // one's line is found by walking on from the finding before.
    std::size_t line_start = 0, seen = 0;
    for (CxFinding& f : cx_text(ENC_UTF8, masked, checks)) {
        for (const void* nl; seen < f.byte && (nl = std::memchr(masked.data() + seen, '\n',
                                                                f.byte - seen)) != nullptr;)
            line_start = seen =
                static_cast<std::size_t>(static_cast<const char*>(nl) - masked.data()) + 1;
        seen = std::max(seen, f.byte);
        LspFound l;
        l.line = f.line;
        l.from = f.byte - line_start;
        l.to = l.from + f.bytes;
        l.word = std::move(f.word);
        l.kind = f.kind;
        l.repl = std::move(f.repl);
        beyond.push_back(std::move(l));
    }
    if (beyond.empty()) return;
    auto before = [](const LspFound& a, const LspFound& b) {
        return a.line != b.line ? a.line < b.line : a.from < b.from;
    };
    // The rules of cx_merge. Both lists are in the order of the text, so
    // each is walked once beside the other. An unrecognised stretch gives
    // way to a word of mixed alphabets that holds it: of those that begin
    // in its line before it or where it does, the one reaching furthest.
    std::vector<LspFound> unknown;
    unknown.reserve(found.size());
    const LspFound* widest = nullptr;
    std::size_t j = 0;
    for (const LspFound& k : found) {
        for (; j < beyond.size() && !before(k, beyond[j]); ++j)
            if (beyond[j].kind == CX_ALPHABET &&
                (!widest || widest->line != beyond[j].line || widest->to < beyond[j].to))
                widest = &beyond[j];
        if (widest && widest->line == k.line &&
            cx_unknown_gives_way(k.from, k.to, widest->kind, widest->from, widest->to))
            continue;
        unknown.push_back(k);
    }
    // A check's finding gives way to an unrecognised stretch on exactly
    // its place.
    std::vector<LspFound> checked;
    checked.reserve(beyond.size());
    std::size_t i = 0;
    for (LspFound& c : beyond) {
        while (i < found.size() && before(found[i], c)) ++i;
        bool same = false;
        for (std::size_t k = i; k < found.size() && !before(c, found[k]) && !same; ++k)
            same = cx_check_gives_way(c.from, c.to, found[k].from, found[k].to);
        if (!same) checked.push_back(std::move(c));
    }
    found.clear();
    found.reserve(unknown.size() + checked.size());
    std::merge(std::make_move_iterator(unknown.begin()), std::make_move_iterator(unknown.end()),
               std::make_move_iterator(checked.begin()), std::make_move_iterator(checked.end()),
               std::back_inserter(found), before);
}

std::vector<LspFound> lsp_check(const std::string& masked, LspCache& cache) {
    // The lines: [start[k], start[k + 1] - 1) without their '\n'.
    std::vector<std::size_t> start{0};
    for (const char* p = masked.data();
         const void* nl =
             std::memchr(p, '\n', masked.size() - static_cast<std::size_t>(p - masked.data()));) {
        p = static_cast<const char*>(nl) + 1;
        start.push_back(static_cast<std::size_t>(p - masked.data()));
    }
    start.push_back(masked.size() + 1);
    const std::size_t lines = start.size() - 1;
    const auto* u = reinterpret_cast<const unsigned char*>(masked.data());
    std::vector<bool> hyphen(lines);
    for (std::size_t l = 0; l < lines; ++l)
        hyphen[l] = l + 1 < lines && lsp_ends_hyphen(u + start[l], start[l + 1] - 1 - start[l]);

    std::vector<LspFound> found;
    const unsigned check = ++cache.check;
    cache.judged = 0;
    std::vector<LspCacheLine> now(lines);
    const std::size_t before_lines = cache.line.size();
    std::string key;
    for (std::size_t l = 0; l < lines; ++l) {
        const bool before = l > 0 && hyphen[l - 1];
        LspCacheLine& c = now[l];
        // The key: which neighbours, then the text judged.
        const char flag = static_cast<char>('0' + (before ? 1 : 0) + (hyphen[l] ? 2 : 0));
        const std::size_t from = before ? start[l - 1] : start[l];
        const std::size_t to = hyphen[l] ? start[l + 2] - 1 : start[l + 1] - 1;
        const std::string_view judged(masked.data() + from, to - from);
        // The same line of the last check, counted from the start or from
        // the end: the lines before a change and after it.
        for (const std::size_t m : {l, l + before_lines - lines}) {
            if (m >= before_lines) continue;
            const std::string& was = *cache.line[m].key;
            if (was.size() == judged.size() + 1 && was[0] == flag &&
                std::memcmp(was.data() + 1, judged.data(), judged.size()) == 0) {
                c = cache.line[m];
                break;
            }
        }
        if (!c.entry) {
            key.assign(1, flag);
            key += judged;
            auto hit = cache.lines.find(key);
            if (hit == cache.lines.end()) {
                // The findings of the line itself, after the line before it.
                const std::size_t at = start[l] - from;
                LspCacheEntry e;
                for (CkFinding& f : ck_text(ENC_UTF8, judged))
                    if (f.line == (before ? 1u : 0u))
                        e.found.push_back({f.byte - at, f.byte - at + f.bytes, std::move(f.word)});
                ++cache.judged;
                hit = cache.lines.emplace(key, std::move(e)).first;
            }
            c.key = &hit->first;
            c.entry = &hit->second;
        }
        c.entry->used = check;
        for (const LspLineFound& f : c.entry->found)
            found.push_back({l, f.from, f.to, f.word, 0, {}});
    }
    if (cache.lines.size() > 2 * lines + 64)
        std::erase_if(cache.lines, [check](const auto& e) { return e.second.used != check; });
    cache.line.swap(now);
    return found;
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// The unrecognised words of an open document, kept up with its typing: the
// document is masked for its kind (markup/mk.h, markup/mk_code.h), and each
// line is judged through the checking core (ck_text) only when its text is
// one not judged at the last check. Owns the per-document cache of lines
// judged; the dictionaries are the checking core's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "markup/mk.h"
#include "markup/mk_code.h"

namespace sver {

// What of a document is prose: a document mode, or the comments and
// literals of a language (code not MK_CODE_NONE).
struct LspKind {
    MkMode mode = MK_PLAIN;
    MkCode code = MK_CODE_NONE;
};

// The kind of a document: `setting` when it names one ("plain",
// "markdown", "html", "xml", "tex", "nroff" as mk_by_name takes them, or a
// language as mk_code_by_name takes it); else (as for "auto" or "") the
// editor's language identifier ("plaintext", "markdown", "html", "xml",
// "latex", "tex", "plaintex", "groff", "nroff", or a language of
// mk_code_by_name); else the extension of the file in `uri`; else plain.
LspKind lsp_kind(std::string_view setting, std::string_view language, std::string_view uri);

// An unrecognised stretch: its line (from 0) and its bytes [from, to) in
// that line of the document, and the stretch in CP866 (marks kept).
struct LspFound {
    std::size_t line = 0;
    std::size_t from = 0, to = 0;
    std::string word;
    // 0 for a word the dictionaries do not recognise; else the check
    // beyond the dictionary that found it (a CxKind of context/cx.h) and its
    // replacements in CP866, the best first ("" deletes the word).
    unsigned kind = 0;
    std::vector<std::string> repl;
};

// A stretch within its line, as the cache keeps it.
struct LspLineFound {
    std::size_t from = 0, to = 0;
    std::string word;
};

// The lines judged at the last check of a document, by what they were
// judged on: the line's masked text, with its neighbours when a word
// broken by a hyphen joins them.
// An entry is kept while a check uses it; the entries no check has used
// since are dropped once they are as many as the lines.
struct LspCacheEntry {
    std::vector<LspLineFound> found;
    unsigned used = 0;  // the check that used it last
};
// A line of the last check: its key and its entry in `lines`.
struct LspCacheLine {
    const std::string* key = nullptr;
    LspCacheEntry* entry = nullptr;
};
struct LspCache {
    std::unordered_map<std::string, LspCacheEntry> lines;
    std::vector<LspCacheLine> line;  // the lines of the last check
    unsigned check = 0;              // the checks made with this cache
    std::size_t judged = 0;          // lines judged afresh by the last lsp_check
};

// The prose of `text` (UTF-8) of kind `kind`: the text masked by
// mk_mask_code or mk_mask, which both lsp_check and lsp_check_beyond read,
// so that a check masks the document once.
std::string lsp_masked(const std::string& text, const LspKind& kind);

// The findings of `masked` (UTF-8, as lsp_masked gives it), in the order
// of the text, as ck_text gives them: a word broken by a hyphen at
// a line's end is judged with the first word of the next line, and its
// finding lies in the first line. Only lines whose text (or whose joined
// neighbour's) is new since the last call with `cache` are judged. Example: after a check
// of 10,000 lines, a change of one letter in a line judges that line
// alone (cache.judged == 1).
std::vector<LspFound> lsp_check(const std::string& masked, LspCache& cache);

// The findings of the checks beyond the dictionary in `checks` (CxKind
// bits) over the whole of `masked` (as lsp_masked gives it), laid into
// `found` (lsp_check's) in the order of the text by the rules of cx_merge:
// an unrecognised stretch inside a word that mixes alphabets gives way to
// the finding of the whole word, and a check's finding on exactly the
// stretch of an unrecognised one gives way to it. Nothing when `checks` is
// 0. Example: all checks, "Мoсква" gives one finding of CX_ALPHABET, bytes
// 0..11, replacement "Москва", in place of lsp_check's "сква"; "првет
// првет" gives lsp_check's two and no CX_DOUBLED.
void lsp_check_beyond(const std::string& masked, unsigned checks, std::vector<LspFound>& found);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Positions and edits of the documents (see lsp_doc.h).
#include "lsp/lsp_doc.h"

#include <cstring>

namespace sver {

namespace {

// The length of the UTF-8 sequence a lead byte begins, 1 for a byte that
// begins none.
std::size_t lsp_seq_len(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    return 1;
}

// The character's length at s[i] within n bytes: a whole sequence, or 1.
std::size_t lsp_char_len(const unsigned char* s, std::size_t i, std::size_t n) {
    const std::size_t k = lsp_seq_len(s[i]);
    if (i + k > n) return 1;
    for (std::size_t j = 1; j < k; ++j)
        if ((s[i + j] & 0xC0) != 0x80) return 1;
    return k;
}

}  // namespace

std::size_t lsp_units(std::string_view s, LspPosEnc e) {
    if (e == LSP_UTF8) return s.size();
    const auto* u = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        // ASCII in a run, the common case.
        if (u[i] < 0x80) {
            ++units;
            ++i;
            continue;
        }
        const std::size_t k = lsp_char_len(u, i, s.size());
        units += k == 4 ? 2 : 1;
        i += k;
    }
    return units;
}

std::size_t lsp_offset(std::string_view text, std::size_t line, std::size_t col, LspPosEnc e) {
    std::size_t at = 0;
    for (std::size_t l = 0; l < line; ++l) {
        const void* nl = std::memchr(text.data() + at, '\n', text.size() - at);
        if (!nl) return text.size();
        at = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
    }
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at && text[end - 1] == '\r') --end;
    const auto* u = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t units = 0;
    while (at < end) {
        const std::size_t k = lsp_char_len(u, at, end);
        const std::size_t w = e == LSP_UTF8 ? k : k == 4 ? 2 : 1;
        if (units + w > col) break;
        units += w;
        at += k;
    }
    return at;
}

void lsp_replace(std::string& text, std::size_t from, std::size_t to, std::string_view with) {
    text.replace(from, to - from, with);
}

}  // namespace sver

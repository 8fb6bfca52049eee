// SPDX-License-Identifier: MIT
// Markdown mode (CommonMark with GitHub's tables, strikethrough, task lists
// and bare links). Prose is what md4c calls normal text, which it reports
// as pointers into the buffer it parses: the text of paragraphs, headings,
// list items, table cells, emphasis, and of links and images (their
// targets are not text). Everything else is blanked: the marks of the
// syntax, fenced and indented code, inline code, URLs, e-mail addresses and
// autolinks (mk_md_blank_addresses finds those md4c does not), raw
// HTML tags and comments (the prose of an HTML block is what the HTML mask
// keeps of it), link reference definitions, and YAML front matter ("---"
// on the first line to a line "---" or "..."), which md4c does not know and
// which is blanked before it parses. A character reference is replaced as
// in HTML (mk_reference). Owns nothing beyond one parse at a time.
#include <md4c.h>

#include <string_view>
#include <utility>
#include <vector>

#include "markup/mk.h"

namespace sver {

namespace {

// What one parse works on: the copy parsed and the mask being made.
struct MkMd {
    const std::string& src;
    std::string& out;
    bool utf8;
    // The link being read: its target and the prose kept inside it, which
    // is blanked again when it is the target itself (an autolink).
    bool in_link = false;
    std::string href;
    std::string link_text;
    std::vector<std::pair<std::size_t, std::size_t>> link_kept;
    // The HTML block being read: from its first byte to its last.
    bool in_html_block = false;
    std::size_t html_from = 0, html_to = 0;
};

// The offset of p in the parsed copy, or -1 when p points elsewhere (md4c
// gives some pieces from its own strings).
long mk_md_offset(const MkMd& m, const char* p, std::size_t len) {
    const char* base = m.src.data();
    if (p == nullptr || p < base || p + len > base + m.src.size()) return -1;
    return static_cast<long>(p - base);
}

void mk_md_keep(MkMd& m, std::size_t from, std::size_t len) {
    m.out.replace(from, len, m.src, from, len);
    if (m.in_link) {
        m.link_kept.emplace_back(from, len);
        m.link_text.append(m.src, from, len);
    }
}

// A title of a link or an image, when md4c gives it from the source as it
// stands.
void mk_md_keep_title(MkMd& m, const MD_ATTRIBUTE& a) {
    if (a.size == 0) return;
    for (std::size_t k = 0; a.substr_offsets[k] < a.size; ++k)
        if (a.substr_types[k] != MD_TEXT_NORMAL) return;
    const long at = mk_md_offset(m, a.text, a.size);
    if (at >= 0)
        m.out.replace(static_cast<std::size_t>(at), a.size, m.src, static_cast<std::size_t>(at),
                      a.size);
}

int mk_md_text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* user) {
    MkMd& m = *static_cast<MkMd*>(user);
    const long at = mk_md_offset(m, text, size);
    if (at < 0) return 0;
    const auto from = static_cast<std::size_t>(at);
    switch (type) {
        case MD_TEXT_NORMAL: mk_md_keep(m, from, size); break;
        case MD_TEXT_ENTITY:
            if (mk_reference(m.src, from, m.utf8, m.out) != size) mk_md_keep(m, from, size);
            break;
        case MD_TEXT_HTML:
            if (m.in_html_block) {
                if (m.html_to == 0) m.html_from = from;
                m.html_to = from + size;
            }
            break;
        default: break;
    }
    return 0;
}

int mk_md_enter_block(MD_BLOCKTYPE type, void*, void* user) {
    MkMd& m = *static_cast<MkMd*>(user);
    if (type == MD_BLOCK_HTML) {
        m.in_html_block = true;
        m.html_from = m.html_to = 0;
    }
    return 0;
}

// The prose of an HTML block is what the HTML mask keeps of its bytes.
int mk_md_leave_block(MD_BLOCKTYPE type, void*, void* user) {
    MkMd& m = *static_cast<MkMd*>(user);
    if (type != MD_BLOCK_HTML) return 0;
    m.in_html_block = false;
    if (m.html_to > m.html_from) {
        std::string block = m.src.substr(m.html_from, m.html_to - m.html_from);
        mk_mask_html(block, false, m.utf8);
        m.out.replace(m.html_from, block.size(), block);
    }
    return 0;
}

int mk_md_enter_span(MD_SPANTYPE type, void* detail, void* user) {
    MkMd& m = *static_cast<MkMd*>(user);
    if (type == MD_SPAN_A) {
        const auto* a = static_cast<const MD_SPAN_A_DETAIL*>(detail);
        m.in_link = true;
        m.href.assign(a->href.text, a->href.size);
        m.link_text.clear();
        m.link_kept.clear();
        mk_md_keep_title(m, a->title);
    }
    if (type == MD_SPAN_IMG)
        mk_md_keep_title(m, static_cast<const MD_SPAN_IMG_DETAIL*>(detail)->title);
    return 0;
}

// A link whose text is its own target, less a scheme md4c put in front
// ("<https://...>", "www.example.com", "user@example.com"), is an address,
// not prose.
int mk_md_leave_span(MD_SPANTYPE type, void*, void* user) {
    MkMd& m = *static_cast<MkMd*>(user);
    if (type != MD_SPAN_A) return 0;
    m.in_link = false;
    const std::string& t = m.link_text;
    constexpr std::size_t SCHEME_MAX = 7;  // "mailto:", "http://"
    const bool address = !t.empty() && m.href.size() >= t.size() &&
                         m.href.size() - t.size() <= SCHEME_MAX &&
                         m.href.compare(m.href.size() - t.size(), t.size(), t) == 0;
    if (address)
        for (const auto& [from, len] : m.link_kept)
            for (std::size_t k = from; k < from + len; ++k)
                if (m.out[k] != '\n' && m.out[k] != '\r') m.out[k] = ' ';
    return 0;
}

// The end of the line that begins at `at` (its '\n' or the end), and
// whether the line, less trailing blanks and '\r', is `mark`.
bool mk_md_line_is(const std::string& s, std::size_t at, std::string_view mark, std::size_t& end) {
    end = s.find('\n', at);
    if (end == std::string::npos) end = s.size();
    std::size_t last = end;
    while (last > at && (s[last - 1] == ' ' || s[last - 1] == '\t' || s[last - 1] == '\r')) --last;
    return std::string_view(s).substr(at, last - at) == mark;
}

// The length of the YAML front matter at the start of s, 0 when none.
std::size_t mk_md_front_matter(const std::string& s) {
    std::size_t end = 0;
    if (!mk_md_line_is(s, 0, "---", end) || end == s.size()) return 0;
    for (std::size_t at = end + 1; at < s.size(); at = end + 1) {
        const bool close = mk_md_line_is(s, at, "---", end) || mk_md_line_is(s, at, "...", end);
        if (close) return end;
        if (end == s.size()) break;
    }
    return 0;
}

void mk_md_blank(std::string& s, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k)
        if (s[k] != '\n' && s[k] != '\r') s[k] = ' ';
}

bool mk_md_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Addresses md4c leaves in the prose: it takes a link or an e-mail address
// only in ASCII ("https://пример.рф/путь", "<почта@пример.рф>" are text to
// it). A run of the prose without blanks is an address when it holds "://",
// begins with "www." (after an opening bracket or quote), or holds an '@'
// with something before it and a '.' after it; such runs are blanked.
void mk_md_blank_addresses(std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        if (mk_md_space(s[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && !mk_md_space(s[j])) ++j;
        const std::string_view run = std::string_view(s).substr(i, j - i);
        const std::size_t lead = run.find_first_not_of("<([\"'");
        const std::size_t at = run.find('@');
        const bool address =
            run.find("://") != std::string_view::npos ||
            (lead != std::string_view::npos && run.substr(lead, 4) == "www.") ||
            (at != std::string_view::npos && at > 0 &&
             run.find('.', at) != std::string_view::npos && run.find('.', at) > at + 1);
        if (address) mk_md_blank(s, i, j);
        i = j;
    }
}

}  // namespace

void mk_mask_markdown(std::string& text, bool utf8) {
    std::string copy = text;
    mk_md_blank(copy, 0, mk_md_front_matter(copy));
    std::string out = copy;
    mk_md_blank(out, 0, out.size());
    MkMd m{copy, out, utf8, false, {}, {}, {}, false, 0, 0};
    MD_PARSER parser{};
    parser.flags = MD_DIALECT_GITHUB;
    parser.enter_block = mk_md_enter_block;
    parser.leave_block = mk_md_leave_block;
    parser.enter_span = mk_md_enter_span;
    parser.leave_span = mk_md_leave_span;
    parser.text = mk_md_text;
    md_parse(copy.data(), static_cast<MD_SIZE>(copy.size()), &parser, &m);
    mk_md_blank_addresses(out);
    text = std::move(out);
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// HTML and XML mode. Prose is the text of text nodes and the values of the
// alt and title attributes; tags, comments, the doctype, processing
// instructions, CDATA sections and the whole content of script, style,
// code, pre and xmp are not. Character references in prose become the
// character (mk_reference).
//
// The document is parsed by gumbo, an HTML5 parser, whose nodes point into
// the buffer it parsed, so a node's bytes are found where they stand in the
// file. gumbo parses a copy of the document in which a few constructs that
// HTML5 reads otherwise than their author meant are put out of its way
// first (mk_html_prepare), each with the same length:
// - a self-closing tag of an element whose content is raw text or skipped
//   ("<script/>", "<title/>", "<code/>" in XML or XHTML): HTML5 ignores the
//   slash and would take the rest of the document for that element's
//   content; the tag is blanked in the copy, so the element is not there;
// - the elements HTML5 reads as raw text while their content is markup:
//   iframe, noembed and noframes always, and in XML title, textarea and
//   plaintext too (an XML title may hold elements, as DocBook's do): their
//   name is changed in the copy ("zitle"), so their content is parsed as
//   markup;
// - CDATA sections, which HTML5 takes for comments ending at the first
//   ">": blanked in the copy.
// Owns nothing beyond one parse at a time.
#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "markup/mk.h"

namespace sver {

namespace {

// Elements whose whole content is blanked.
constexpr std::array<GumboTag, 5> MK_HTML_SKIPPED = {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE,
                                                     GUMBO_TAG_CODE, GUMBO_TAG_PRE, GUMBO_TAG_XMP};
// Elements whose content HTML5 reads as raw text (or as text to the end of
// the document); the first are renamed in every document, the rest in XML.
constexpr std::array<const char*, 3> MK_HTML_RAW_ALWAYS = {"iframe", "noembed", "noframes"};
constexpr std::array<const char*, 3> MK_HTML_RAW_XML = {"title", "textarea", "plaintext"};
// Elements that have no end tag in HTML.
constexpr std::array<const char*, 14> MK_HTML_VOID = {"area",  "base",   "br",    "col",  "embed",
                                                      "hr",    "img",    "input", "link", "meta",
                                                      "param", "source", "track", "wbr"};
// Deeper than this, a document is masked without gumbo (mk_html_flat):
// gumbo's time grows with the square of the depth, and it walks its tree
// by recursion, which a deep enough document takes beyond the stack. No
// document written by hand nests a thousandth of it.
constexpr long MK_HTML_DEPTH_MAX = 20000;
// Self-closing tags of these are blanked in the copy.
constexpr std::array<const char*, 12> MK_HTML_EMPTY = {"script", "style",   "code",     "pre",
                                                       "xmp",    "title",   "textarea", "plaintext",
                                                       "iframe", "noembed", "noframes", "noscript"};

bool mk_html_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool mk_html_name_char(char c) {
    return mk_html_alpha(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

template <std::size_t N>
bool mk_html_among(const std::array<const char*, N>& names, const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Blanks s[from, to) but its line ends.
void mk_html_blank(std::string& s, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < s.size(); ++k)
        if (s[k] != '\n' && s[k] != '\r') s[k] = ' ';
}

// What stands at s[i], a '<': a comment, a CDATA section, a start or end
// tag (a letter after "<" or "</"), or a doctype or processing instruction
// ("<!", "<?", taken for a tag without a name), and where it ends (after its last
// byte); for a tag, its name in lower case, whether it is an end tag and
// whether it closes itself ("<br/>"). MK_HTML_NONE for a '<' that is text.
enum MkHtmlKind { MK_HTML_NONE, MK_HTML_COMMENT, MK_HTML_CDATA, MK_HTML_TAG };
struct MkHtmlAt {
    MkHtmlKind kind = MK_HTML_NONE;
    std::size_t end = 0;
    std::size_t name_at = 0;
    std::string name;
    bool self_closing = false;
};
MkHtmlAt mk_html_at(const std::string& s, std::size_t i) {
    const std::size_t n = s.size();
    MkHtmlAt a;
    if (s.compare(i, 4, "<!--") == 0 || s.compare(i, 9, "<![CDATA[") == 0) {
        a.kind = s[i + 2] == '-' ? MK_HTML_COMMENT : MK_HTML_CDATA;
        const std::size_t e = s.find(a.kind == MK_HTML_COMMENT ? "-->" : "]]>", i + 4);
        a.end = e == std::string::npos ? n : e + 3;
        return a;
    }
    if (i + 1 < n && (s[i + 1] == '!' || s[i + 1] == '?')) {  // a doctype, a declaration
        const std::size_t e = s.find('>', i + 2);
        a.kind = MK_HTML_TAG;
        a.end = e == std::string::npos ? n : e + 1;
        return a;
    }
    const bool end_tag = i + 1 < n && s[i + 1] == '/';
    a.name_at = i + (end_tag ? 2 : 1);
    if (a.name_at >= n || !mk_html_alpha(s[a.name_at])) return a;
    std::size_t k = a.name_at;
    while (k < n && mk_html_name_char(s[k]))
        a.name += static_cast<char>(std::tolower(static_cast<unsigned char>(s[k++])));
    // The tag's end: the first '>' outside a quoted attribute value.
    char quote = 0;
    while (k < n && (quote || s[k] != '>')) {
        if (quote && s[k] == quote)
            quote = 0;
        else if (!quote && (s[k] == '"' || s[k] == '\''))
            quote = s[k];
        ++k;
    }
    if (k >= n) return a;
    a.kind = MK_HTML_TAG;
    a.self_closing = !end_tag && s[k - 1] == '/';
    a.end = k + 1;
    return a;
}

// The copy gumbo parses: the document with the constructs of the header
// put out of the way. Gives the depth of the deepest element, as the tags
// count it (an element HTML closes without its end tag counted as open).
long mk_html_prepare(std::string& s, bool xml) {
    long depth = 0, deepest = 0;
    std::size_t i = 0;
    while ((i = s.find('<', i)) != std::string::npos) {
        const MkHtmlAt a = mk_html_at(s, i);
        if (a.kind == MK_HTML_NONE) {
            ++i;
            continue;
        }
        if (a.kind == MK_HTML_TAG && !a.name.empty() && !a.self_closing) {
            if (s[i + 1] == '/')
                depth = depth > 0 ? depth - 1 : 0;
            else if (!mk_html_among(MK_HTML_VOID, a.name))
                deepest = std::max(deepest, ++depth);
        }
        if (a.kind == MK_HTML_CDATA || (a.self_closing && mk_html_among(MK_HTML_EMPTY, a.name)))
            mk_html_blank(s, i, a.end);
        else if (a.kind == MK_HTML_TAG && (mk_html_among(MK_HTML_RAW_ALWAYS, a.name) ||
                                           (xml && mk_html_among(MK_HTML_RAW_XML, a.name))))
            s[a.name_at] = 'z';
        i = a.end;
    }
    return deepest;
}

// The length of what looks like a reference at s[at]: "&name;", "&#digits"
// or "&#xhex" with an optional ";"; 0 for anything else.
std::size_t mk_reference_len(std::string_view s, std::size_t at) {
    std::size_t k = at + 1;
    if (k < s.size() && s[k] == '#') {
        ++k;
        const bool hex = k < s.size() && (s[k] == 'x' || s[k] == 'X');
        if (hex) ++k;
        const std::size_t digits = k;
        while (k < s.size() && (hex ? std::isxdigit(static_cast<unsigned char>(s[k]))
                                    : std::isdigit(static_cast<unsigned char>(s[k]))))
            ++k;
        if (k == digits) return 0;
        if (k < s.size() && s[k] == ';') ++k;
        return k - at;
    }
    if (k >= s.size() || !mk_html_alpha(s[k])) return 0;
    while (k < s.size() && (mk_html_alpha(s[k]) || std::isdigit(static_cast<unsigned char>(s[k]))))
        ++k;
    return k < s.size() && s[k] == ';' ? k + 1 - at : 0;
}

// What one parse works on: the copy parsed and the mask being made.
struct MkHtml {
    const std::string& src;
    std::string& out;
    bool utf8;
};

// Keeps src[from, to) as prose: its bytes, its references replaced.
void mk_html_keep(MkHtml& h, const char* p, std::size_t len) {
    const char* base = h.src.data();
    if (p == nullptr || p < base || p + len > base + h.src.size()) return;
    const auto from = static_cast<std::size_t>(p - base);
    for (std::size_t k = from; k < from + len;) {
        // gumbo gives the characters of the text before and after a tag it
        // passes over ("</body>" and a line end after it, a second
        // "<body>") as one text node, whose bytes hold that tag.
        if (h.src[k] == '<') {
            const MkHtmlAt a = mk_html_at(h.src, k);
            if (a.kind != MK_HTML_NONE) {
                k = a.end;
                continue;
            }
        }
        if (h.src[k] == '&') {
            const std::size_t r = mk_reference_len(h.src, k);
            if (r > 0 && k + r <= from + len && mk_reference(h.src, k, h.utf8, h.out) == r) {
                k += r;
                continue;
            }
        }
        h.out[k] = h.src[k];
        ++k;
    }
}

bool mk_html_skipped(const GumboElement& e) {
    for (GumboTag t : MK_HTML_SKIPPED)
        if (e.tag == t) return true;
    return false;
}

// Keeps the prose of the tree under `root`. Each node writes only its own
// bytes, so the order does not matter; a stack of its own, not recursion,
// walks it, since a document may nest elements as deep as it likes.
void mk_html_tree(MkHtml& h, const GumboNode* root) {
    std::vector<std::pair<const GumboNode*, bool>> todo = {{root, false}};
    auto push = [&todo](const GumboVector& children, bool skip) {
        for (unsigned k = 0; k < children.length; ++k)
            todo.emplace_back(static_cast<const GumboNode*>(children.data[k]), skip);
    };
    while (!todo.empty()) {
        auto [node, skip] = todo.back();
        todo.pop_back();
        switch (node->type) {
            case GUMBO_NODE_DOCUMENT: push(node->v.document.children, skip); break;
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                const GumboElement& e = node->v.element;
                skip = skip || mk_html_skipped(e);
                for (unsigned k = 0; k < e.attributes.length && !skip; ++k) {
                    const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[k]);
                    const std::string_view name = a->name;
                    if (name != "alt" && name != "title") continue;
                    GumboStringPiece v = a->original_value;
                    // The value without its quotes.
                    if (v.length >= 2 && (v.data[0] == '"' || v.data[0] == '\'')) {
                        ++v.data;
                        v.length -= 2;
                    }
                    mk_html_keep(h, v.data, v.length);
                }
                push(e.children, skip);
                break;
            }
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_WHITESPACE:
                if (!skip)
                    mk_html_keep(h, node->v.text.original_text.data,
                                 node->v.text.original_text.length);
                break;
            case GUMBO_NODE_CDATA:
            case GUMBO_NODE_COMMENT: break;
        }
    }
}

// The first text node (or one of blanks alone) under `node`, or null.
const GumboNode* mk_html_first_text(const GumboNode* node) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) return node;
    const GumboVector* children = nullptr;
    if (node->type == GUMBO_NODE_DOCUMENT) children = &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT) children = &node->v.element.children;
    if (children == nullptr) return nullptr;
    for (unsigned k = 0; k < children->length; ++k)
        if (const GumboNode* t =
                mk_html_first_text(static_cast<const GumboNode*>(children->data[k])))
            return t;
    return nullptr;
}

// The mask of a document too deep for gumbo: everything but the content of
// the skipped elements (to their end tag) is kept as prose, which leaves
// out every tag, comment, doctype and CDATA section (mk_html_keep); the
// values of alt and title are not kept.
void mk_html_flat(MkHtml& h) {
    const std::string& s = h.src;
    std::size_t from = 0;
    for (std::size_t i = s.find('<'); i != std::string::npos; i = s.find('<', i + 1)) {
        const MkHtmlAt a = mk_html_at(s, i);
        const bool skipped = a.name == "script" || a.name == "style" || a.name == "code" ||
                             a.name == "pre" || a.name == "xmp";
        if (a.kind != MK_HTML_TAG || !skipped || s[i + 1] == '/' || a.self_closing) continue;
        mk_html_keep(h, s.data() + from, i - from);
        // To the end tag: "</" and the same name, in any letter case.
        from = s.size();
        for (std::size_t k = s.find("</", a.end); k != std::string::npos; k = s.find("</", k + 2)) {
            const MkHtmlAt b = mk_html_at(s, k);
            if (b.kind == MK_HTML_TAG && b.name == a.name) {
                from = b.end;
                break;
            }
        }
        if (from == s.size()) return;
        i = from - 1;
    }
    mk_html_keep(h, s.data() + from, s.size() - from);
}

// gumbo's options: no record of parse errors, which copies the stack of
// open elements for each one and would make a document of deeply nested or
// unclosed tags take time and memory in the square of their number.
GumboOptions mk_html_options() {
    GumboOptions o = kGumboDefaultOptions;
    o.max_errors = 0;
    return o;
}

}  // namespace

std::size_t mk_reference(std::string_view src, std::size_t at, bool utf8, std::string& out) {
    if (at >= src.size() || src[at] != '&') return 0;
    const std::size_t len = mk_reference_len(src, at);
    if (len == 0) return 0;
    // HTML5's own reading of the reference: its 2,231 names, and the
    // numbers it reads otherwise (0, surrogates, 80h-9Fh as in CP1252).
    // Inside a paragraph, where a blank is text too.
    const std::string_view ref = src.substr(at, len);
    const std::string doc = "<p>" + std::string(ref);
    const GumboOptions options = mk_html_options();
    GumboOutput* parsed = gumbo_parse_with_options(&options, doc.data(), doc.size());
    const GumboNode* t = mk_html_first_text(parsed->document);
    const std::string decoded = t != nullptr ? t->v.text.text : std::string(ref);
    gumbo_destroy_output(&options, parsed);
    if (decoded == ref) return 0;
    // A line end or other control character would change the lines.
    bool fits = utf8 && !decoded.empty() && decoded.size() <= len;
    for (char c : decoded)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fits = false;
    for (std::size_t k = 0; k < len; ++k)
        out[at + k] = fits && k < decoded.size() ? decoded[k] : ' ';
    return len;
}

void mk_mask_html(std::string& text, bool xml, bool utf8) {
    std::string copy = text;
    std::string out = text;
    mk_html_blank(out, 0, out.size());
    MkHtml h{copy, out, utf8};
    if (mk_html_prepare(copy, xml) > MK_HTML_DEPTH_MAX) {
        mk_html_flat(h);
    } else {
        const GumboOptions options = mk_html_options();
        GumboOutput* parsed = gumbo_parse_with_options(&options, copy.data(), copy.size());
        mk_html_tree(h, parsed->document);
        gumbo_destroy_output(&options, parsed);
    }
    text = std::move(out);
}

}  // namespace sver

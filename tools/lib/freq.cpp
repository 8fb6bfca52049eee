// SPDX-License-Identifier: MIT
// Word counting over Russian text: cutting, folding, markup stripping.
#include "tools/lib/freq.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "base/cp866.h"

namespace sver {

namespace {

// Turns into a blank whatever is no character: 0, surrogates such as D800 and values above 10FFFF.
// A bad reference thus parts words instead of putting invalid UTF-8 into the text.
void freq_put_utf8(std::string& out, uint32_t c) {
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        out.push_back(' ');
    } else {
        cp866_append_utf8(out, c);
    }
}

char freq_lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool freq_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

struct FreqEntity {
    std::string_view name;
    uint32_t code;
};

// The named entities the help pages use, and a few more of the same kind.
constexpr std::array<FreqEntity, 22> FREQ_ENTITIES = {{
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", ' '},     {"shy", 0xAD},      {"mdash", 0x2014}, {"ndash", 0x2013}, {"laquo", 0xAB},
    {"raquo", 0xBB},   {"hellip", 0x2026}, {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122},
    {"bull", 0x2022},  {"rarr", 0x2192},   {"larr", 0x2190},  {"ldquo", 0x201C}, {"rdquo", 0x201D},
    {"bdquo", 0x201E}, {"times", 0xD7},
}};

// Decodes the entity at html[i] == '&'; appends it and returns its length,
// or returns 0 when no entity begins there (the '&' is then plain text).
size_t freq_entity(std::string_view html, size_t i, std::string& out) {
    size_t semi = html.find(';', i);
    // The semicolon must come within 10 bytes, so a name has 1 to 9 characters. This keeps a plain
    // & from reaching for a semicolon far down the page.
    if (semi == std::string_view::npos || semi - i > 10 || semi == i + 1) return 0;
    std::string_view name = html.substr(i + 1, semi - i - 1);
    if (name[0] == '#') {
        uint32_t c = 0;
        bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return 0;
        for (char d : digits) {
            int v = d >= '0' && d <= '9'          ? d - '0'
                    : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                    : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                  : -1;
            if (v < 0) return 0;
            c = c * (hex ? 16u : 10u) + static_cast<uint32_t>(v);
            // Tested at every digit: c is at most 10FFFF before the next multiplication by 16,
            // which therefore fits 32 bits.
            if (c > 0x10FFFF) return 0;
        }
        // The non-breaking space becomes a plain one, like the entity "nbsp". For "&#x2014;" the
        // dash is appended and 8 returned, the length from the & through the semicolon.
        freq_put_utf8(out, c == 0xA0 ? ' ' : c);
        return semi - i + 1;
    }
    for (const auto& e : FREQ_ENTITIES) {
        if (e.name == name) {
            freq_put_utf8(out, e.code);
            return semi - i + 1;
        }
    }
    // An unknown name leaves a blank, so the words around it stay apart, and its own text is
    // swallowed.
    out.push_back(' ');
    return semi - i + 1;
}

// Elements that flow inside a line of text: their tags leave nothing behind.
constexpr std::array<std::string_view, 32> FREQ_INLINE = {
    "a",     "abbr", "acronym", "b",      "bdi", "bdo",   "big",  "cite", "code", "del", "dfn",
    "em",    "font", "i",       "ins",    "kbd", "label", "mark", "nobr", "q",    "s",   "samp",
    "small", "span", "strike",  "strong", "sub", "sup",   "tt",   "u",    "var",  "wbr",
};
// Breaks the build when the first entries shift, as they would if a lost comma joined "a" and
// "abbr" into one literal.
static_assert(FREQ_INLINE[2] == "acronym");

bool freq_inline(std::string_view name) {
    for (auto n : FREQ_INLINE) {
        if (n == name) return true;
    }
    return false;
}

// True when a tag carries the attribute "hidden".
bool freq_hidden(std::string_view tag) {
    for (size_t at = tag.find("hidden"); at != std::string_view::npos;
         at = tag.find("hidden", at + 1)) {
        // Only a whole word counts: in "aria-hidden" a hyphen stands before it, so the search goes
        // on from the next byte.
        bool before = at > 0 && freq_blank(tag[at - 1]);
        size_t end = at + 6;
        bool after =
            end == tag.size() || freq_blank(tag[end]) || tag[end] == '=' || tag[end] == '/';
        if (before && after) return true;
    }
    return false;
}

// Elements whose content is no text of the page: the head, scripts, and the
// navigation, header and footer that frame every page of a help system.
bool freq_skipped(std::string_view name, std::string_view tag) {
    // "label" is on the inline list as well; freq_strip_html() asks here first, so the content of
    // a label is dropped.
    static constexpr std::array<std::string_view, 10> names = {
        "head", "script", "style",    "header", "footer",
        "nav",  "aside",  "noscript", "button", "label",
    };
    for (auto n : names) {
        if (n == name) return true;
    }
    static constexpr std::array<std::string_view, 4> marks = {
        "class=\"navheader\"",
        "class=\"navfooter\"",
        "role=\"navigation\"",
        "role=\"contentinfo\"",
    };
    for (auto m : marks) {
        if (tag.find(m) != std::string_view::npos) return true;
    }
    return false;
}

// Plain UTF-8 of a roff escape's name, for the few that print a character
// that matters in running text; other special characters become a blank.
std::string_view freq_roff_char(std::string_view name) {
    struct Char {
        std::string_view name, text;
    };
    static constexpr std::array<Char, 14> chars = {{
        {"em", "—"},
        {"en", "–"},
        {"hy", "-"},
        {"bu", "•"},
        {"aq", "'"},
        {"dq", "\""},
        {"lq", "“"},
        {"rq", "”"},
        {"Fo", "«"},
        {"Fc", "»"},
        {"co", "©"},
        {"ra", "→"},
        {"mi", "-"},
        {"ti", "~"},
    }};
    for (const auto& c : chars) {
        if (c.name == name) return c.text;
    }
    return " ";
}

// Appends the text of a roff line (or macro argument), escapes resolved; a
// comment escape ends it.
void freq_roff_text(std::string_view s, std::string& out) {
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i >= s.size()) break;
        char e = s[i];
        // A name after an escape: one character, "(xx", or "[name]".
        auto name = [&](size_t at) -> std::pair<std::string_view, size_t> {
            if (at >= s.size()) return {{}, at};
            if (s[at] == '(') return {s.substr(at + 1, 2), std::min(at + 3, s.size())};
            if (s[at] == '[') {
                size_t close = s.find(']', at);
                if (close == std::string_view::npos) return {s.substr(at + 1), s.size()};
                return {s.substr(at + 1, close - at - 1), close + 1};
            }
            return {s.substr(at, 1), at + 1};
        };
        switch (e) {
            case '"':
            case '#': return;
            case '-': out.push_back('-'); break;
            case 'e':
            case '\\': out.push_back('\\'); break;
            case ' ':
            case '~':
            case '0':
            case 't': out.push_back(' '); break;
            // From here to ')' the escapes print nothing, so a word with one inside, such as
            // "ab\&cd", comes out whole.
            case '&':
            case '%':
            case ':':
            case '/':
            case ',':
            case '|':
            case '^':
            case 'c':
            case '!':
            case ')': break;
            case '(':
            case '[': {
                auto [n, next] = name(i);
                out += freq_roff_char(n);
                // One short of the next character, because the for loop steps on by itself; the
                // cases below do the same. In "\(emx" the backslash is at 0, next is 4, i becomes
                // 3 and the loop goes on at the x.
                i = next - 1;
                break;
            }
            case 'f':
            case '*':
            case 'n':
            case 'F':
            case 'g':
            case 'k':
            case 'm':
            case 'M':
            case 'Y':
            case 'V': {
                size_t at = i + 1;
                // The sign of an increment stands before the register name, so "\n+x" is skipped
                // whole.
                if (e == 'n' && at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
                i = name(at).second - 1;
                break;
            }
            case 's': {
                size_t at = i + 1;
                // A size takes several shapes: digits with or without a sign, as in "\s-1", or a
                // name opened by "(" or "[".
                if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
                if (at < s.size() && (s[at] == '(' || s[at] == '[')) {
                    i = name(at).second - 1;
                } else {
                    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
                    i = at - 1;
                }
                break;
            }
            case 'h':
            case 'v':
            case 'w':
            case 'o':
            case 'b':
            case 'l':
            case 'L':
            case 'x':
            case 'D':
            case 'X':
            case 'N':
            case 'Z':
            case 'A':
            case 'B':
            case 'C':
            case 'R': {
                // A quoted argument: '...' (or any delimiter) to its match.
                size_t at = i + 1;
                // These leave a blank so that the words on both sides do not run together; the
                // others of the group vanish without a trace.
                if (e == 'C' || e == 'N' || e == 'A' || e == 'B' || e == 'Z' || e == 'w') {
                    out.push_back(' ');
                }
                if (at < s.size()) {
                    // The character after the letter is the delimiter, so "\h'2n'" ends at the
                    // second quote. Without a match the rest of the line is dropped.
                    size_t close = s.find(s[at], at + 1);
                    i = close == std::string_view::npos ? s.size() : close;
                }
                break;
            }
            default: out.push_back(e); break;
        }
    }
}

// Splits a macro's arguments as roff does: blanks separate, double quotes
// group ("" inside quotes is one quote).
std::vector<std::string> freq_roff_args(std::string_view s) {
    std::vector<std::string> args;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        std::string arg;
        // A quote groups only at the start of an argument; further in, it is an ordinary
        // character. An unclosed one takes the rest of the line, blanks included.
        if (s[i] == '"') {
            ++i;
            while (i < s.size()) {
                if (s[i] == '"') {
                    // Must be tested before the closing quote is accepted: "a ""b""" is one
                    // argument and comes out as a "b".
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        arg.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                arg.push_back(s[i++]);
            }
        } else {
            while (i < s.size() && s[i] != ' ' && s[i] != '\t') arg.push_back(s[i++]);
        }
        // Pushed even when empty, so "" counts as an argument.
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace

// freq_detail::letter() looks at two bytes and, on success, fills in the two folded ones; any
// other byte is copied. The result is therefore as long as the word.
std::string freq_fold(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    auto* p = reinterpret_cast<const unsigned char*>(word.data());
    auto* end = p + word.size();
    char folded[2];
    while (p < end) {
        if (freq_detail::letter(p, end, folded)) {
            out.append(folded, 2);
            p += 2;
        } else {
            out.push_back(static_cast<char>(*p++));
        }
    }
    return out;
}

std::vector<std::string> freq_words(std::string_view text) {
    std::vector<std::string> words;
    freq_cut(text, [&](std::string_view w) { words.emplace_back(w); });
    return words;
}

bool freq_has_letter(std::string_view text) {
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    char folded[2];
    for (; p < end; ++p) {
        if (freq_detail::letter(p, end, folded)) return true;
    }
    return false;
}

// One pass with three states: skipping an element, inside pre, and plain flow. Tags are read even
// while skipping, as only they can end it. The line ends added at tags mark the borders of block
// elements, so phrases on both sides are not joined.
std::string freq_strip_html(std::string_view html) {
    std::string out;
    out.reserve(html.size() / 2);
    std::string skip_name;  // the element being skipped, and its nesting depth
    int skip_depth = 0;
    int pre = 0;  // depth of <pre>, where line ends are kept
    size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            // Comments go first, because they may contain '>' and would otherwise end too early.
            // An unclosed one swallows the rest of the page.
            if (html.compare(i, 4, "<!--") == 0) {
                size_t close = html.find("-->", i + 4);
                i = close == std::string_view::npos ? html.size() : close + 3;
                continue;
            }
            size_t close = html.find('>', i + 1);
            if (close == std::string_view::npos) break;
            std::string_view tag = html.substr(i + 1, close - i - 1);
            i = close + 1;
            bool closing = !tag.empty() && tag[0] == '/';
            size_t from = closing ? 1 : 0, to = from;
            while (to < tag.size() && !freq_blank(tag[to]) && tag[to] != '/' && tag[to] != '>') {
                ++to;
            }
            std::string name;
            for (char t : tag.substr(from, to - from)) name.push_back(freq_lower_ascii(t));
            bool empty = !tag.empty() && tag.back() == '/';
            if (skip_depth > 0) {
                // Only tags of the skipped element's own name move the depth. With nav inside nav
                // it goes 1, 2, 1, 0, and a "br" without an end tag between them does not disturb
                // it.
                if (name == skip_name && !empty) skip_depth += closing ? -1 : 1;
                if (skip_depth == 0) out.push_back('\n');
                continue;
            }
            if (name == "pre") pre = std::max(0, pre + (closing ? -1 : 1));
            // A self-closed element has no end tag, and starting to skip there would swallow what
            // follows.
            if (!closing && !empty && freq_skipped(name, tag)) {
                skip_name = name;
                skip_depth = 1;
                continue;
            }
            // An inline element that the page hides is one of several
            // alternatives shown in its place ("Сервис - Параметры" or, on
            // another system, "LibreOffice - Параметры"): keep them apart.
            if (!freq_inline(name) || freq_hidden(tag)) out.push_back('\n');
            continue;
        }
        if (skip_depth > 0) {
            ++i;
            continue;
        }
        if (c == '&') {
            if (size_t n = freq_entity(html, i, out)) {
                i += n;
                continue;
            }
        }
        // Outside pre a line end in the source is mere wrapping, so a sentence broken over several
        // lines stays on one.
        if (c == '\r' || c == '\n') c = pre > 0 ? '\n' : ' ';
        out.push_back(c);
        ++i;
    }
    return out;
}

std::string freq_strip_roff(std::string_view roff) {
    std::string out;
    out.reserve(roff.size());
    size_t pos = 0;
    while (pos < roff.size()) {
        size_t nl = roff.find('\n', pos);
        if (nl == std::string_view::npos) nl = roff.size();
        std::string_view line = roff.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines that open with neither a dot nor an apostrophe are running text; the rest are
        // requests and macros, of which only the ones listed below leave text.
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) {
            freq_roff_text(line, out);
            out.push_back('\n');
            continue;
        }
        size_t at = 1;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        size_t name_end = at;
        while (name_end < line.size() && line[name_end] != ' ' && line[name_end] != '\t') {
            ++name_end;
        }
        std::string_view macro = line.substr(at, name_end - at);
        // These macros switch fonts between arguments and print them without blanks: ".BR ls (1)"
        // gives "ls(1)".
        bool alternating = macro == "BR" || macro == "RB" || macro == "IR" || macro == "RI" ||
                           macro == "BI" || macro == "IB";
        bool text = alternating || macro == "B" || macro == "I" || macro == "SH" || macro == "SS" ||
                    macro == "SM" || macro == "SB" || macro == "IP" || macro == "TP" ||
                    macro == "TQ" || macro == "UE" || macro == "ME" || macro == "OP";
        if (!text) continue;
        auto args = freq_roff_args(line.substr(name_end));
        // .IP and .TP take an indent after the tag; .IP's tag is text.
        if (macro == "IP" && args.size() > 1) args.resize(1);
        // The tag of .TP is the next line, which the loop takes up as ordinary text or as a macro
        // of its own.
        if (macro == "TP" || args.empty()) continue;
        std::string joined;
        for (size_t k = 0; k < args.size(); ++k) {
            if (k > 0 && !alternating) joined.push_back(' ');
            joined += args[k];
        }
        // Escapes are resolved only after the arguments are split, so a quote printed by "\(dq"
        // cannot group anything.
        freq_roff_text(joined, out);
        out.push_back('\n');
    }
    return out;
}

// Puts each field on a line of its own: "(x)|a|b" loses the bracketed part and gives an empty
// line, then a, then b. A line whose opening bracket never closes leaves only its line end.
std::string freq_strip_mythes(std::string_view dat) {
    std::string out;
    out.reserve(dat.size());
    size_t pos = dat.find('\n');  // the first line names the encoding
    pos = pos == std::string_view::npos ? dat.size() : pos + 1;
    while (pos < dat.size()) {
        size_t nl = dat.find('\n', pos);
        if (nl == std::string_view::npos) nl = dat.size();
        std::string_view line = dat.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line[0] == '(') {
            size_t close = line.find(')');
            line.remove_prefix(close == std::string_view::npos ? line.size() : close + 1);
        }
        for (char c : line) out.push_back(c == '|' ? '\n' : c);
        out.push_back('\n');
    }
    return out;
}

// Replaces each underscore and the characters glued to it by one blank: "_n. abc" becomes " .
// abc".
std::string freq_strip_dictd(std::string_view dict) {
    std::string out;
    out.reserve(dict.size());
    for (size_t i = 0; i < dict.size(); ++i) {
        if (dict[i] != '_') {
            out.push_back(dict[i]);
            continue;
        }
        // Looks one byte ahead so that the blank or punctuation mark that ends the run is left for
        // the next round and kept.
        while (i + 1 < dict.size() && !freq_blank(dict[i + 1]) &&
               std::string_view(".,;:)[").find(dict[i + 1]) == std::string_view::npos) {
            ++i;
        }
        out.push_back(' ');
    }
    return out;
}

// The width counts characters, not bytes. Input lines are wrapped one by one and never joined, and
// lines in which freq_has_letter() finds nothing are left out.
std::string freq_running_text(std::string_view text, size_t width) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!freq_has_letter(line)) continue;
        size_t column = 0;  // characters on the output line so far
        size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && freq_blank(line[at])) ++at;
            size_t end = at;
            while (end < line.size() && !freq_blank(line[end])) ++end;
            if (end == at) break;
            std::string_view word = line.substr(at, end - at);
            at = end;
            size_t chars = 0;
            // Counts the bytes that are not UTF-8 continuations: "ёлка" has 8 bytes and counts 4.
            for (char c : word) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            // The 1 is the blank before the word. At width 10 with column 6, a word of 3 still
            // fits and one of 4 wraps. A word wider than the line is not cut, and column > 0 keeps
            // an empty line from appearing before it.
            if (column > 0 && column + 1 + chars > width) {
                out.push_back('\n');
                column = 0;
            }
            if (column > 0) {
                out.push_back(' ');
                ++column;
            }
            out += word;
            column += chars;
        }
        out.push_back('\n');
    }
    return out;
}

}  // namespace sver

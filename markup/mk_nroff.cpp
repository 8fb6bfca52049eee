// SPDX-License-Identifier: MIT
// nroff mode: the mask of a manual page or another troff document (man
// macros, a few of mdoc's, tbl tables). Prose is the text lines and the
// arguments of the macros that print them (.SH, .SS, .B, .I, .BR and the
// other font macros, the tag of .IP), their quotes dropped. Not prose:
// every other request or macro line with its arguments, macro definitions
// and ignored blocks (.de and .ig to ..), examples (.EX to .EE), eqn, pic
// and the format lines of tbl, comments (\" and \#), and the escapes of
// fonts, sizes, strings, registers, motions and special characters.
//
// Two changes are not blanks: inside a word the hyphen escape \- becomes
// "-" and the zero-width escapes \% (a hyphenation point), \&, \:, \/, \,
// go; the rest of the word moves left over the bytes taken out, with
// blanks behind the word ("из\-за" -> "из-за ", "пере\%нос" -> "перенос  "),
// so the word is checked whole and starts at the column it has in the file.
// Keeps no state between calls.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "markup/mk.h"

namespace sver {

namespace {

// Macros whose arguments are printed text: the headings, the font macros
// of man, and mdoc's headings, description and emphasis.
constexpr std::array<std::string_view, 21> NROFF_PROSE_MACROS = {
    "SH", "SS", "B",  "I",  "BR", "BI", "IB", "IR", "RB", "RI", "SB",
    "SM", "Sh", "Ss", "Nd", "Em", "Sy", "Dq", "Sq", "Qq", "Pq"};

// Blocks that are not prose, from the request that opens them to the
// request that closes them.
struct NroffBlock {
    std::string_view open, close;
};
constexpr std::array<NroffBlock, 3> NROFF_BLOCKS = {{{"EX", "EE"}, {"EQ", "EN"}, {"PS", "PE"}}};

// Escapes whose argument is a name: one character, "(xx" or "[name]".
constexpr std::string_view NROFF_NAMED = "fFmM*ngkYVO";
// Escapes whose argument runs between two delimiters: \w'...', \h'...'.
constexpr std::string_view NROFF_DELIMITED = "whvlLDobXZABRxNSHC";
// Escapes that print nothing and so join the word around them.
constexpr std::string_view NROFF_ZERO_WIDTH = "%&:/,";

bool nroff_word_byte(char c) {
    return static_cast<unsigned char>(c) >= 0x80 || (c >= '0' && c <= '9') ||
           (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool nroff_blank_char(char c) {
    return c == ' ' || c == '\t';
}

// Blanks t[from, to) but its line ends.
void nroff_blank(std::string& t, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < t.size(); ++k)
        if (t[k] != '\n' && t[k] != '\r') t[k] = ' ';
}

// Where the line that begins at t[b] ends (its '\n', or the end).
std::size_t nroff_line_end(const std::string& t, std::size_t b) {
    const std::size_t e = t.find('\n', b);
    return e == std::string::npos ? t.size() : e;
}

bool nroff_control_line(const std::string& t, std::size_t b) {
    return b < t.size() && (t[b] == '.' || t[b] == '\'');
}

// The name of the request on the control line t[b, e): its bytes behind
// the control character and any blanks, up to a blank, an escape or the
// line's end. An escape right there is the name: \" on a comment line.
std::string_view nroff_request(const std::string& t, std::size_t b, std::size_t e,
                               std::size_t* name_end = nullptr) {
    std::size_t k = b + 1;
    while (k < e && nroff_blank_char(t[k])) ++k;
    const std::size_t from = k;
    if (k < e && t[k] == '\\')
        k = k + 2 < e ? k + 2 : e;
    else
        while (k < e && !nroff_blank_char(t[k]) && t[k] != '\r' && t[k] != '\\') ++k;
    if (name_end) *name_end = k;
    return std::string_view(t).substr(from, k - from);
}

// The n-th argument (from 0) of a control line from t[from] (behind its
// name) to e; empty when it has fewer.
std::string_view nroff_argument(const std::string& t, std::size_t from, std::size_t e, int n) {
    std::size_t k = from;
    for (int i = 0;; ++i) {
        while (k < e && nroff_blank_char(t[k])) ++k;
        const std::size_t start = k;
        while (k < e && !nroff_blank_char(t[k]) && t[k] != '\r') ++k;
        if (i == n) return std::string_view(t).substr(start, k - start);
        if (k >= e) return {};
    }
}

// Behind the argument of a named escape at t[j] ("B", "(CW", "[bold]").
std::size_t nroff_name_end(const std::string& t, std::size_t j, std::size_t e) {
    if (j >= e) return e;
    if (t[j] == '(') return j + 3 < e ? j + 3 : e;
    if (t[j] == '[') {
        const std::size_t close = t.find(']', j);
        return close == std::string::npos || close >= e ? e : close + 1;
    }
    return j + 1;
}

// Behind the argument of \s at t[j]: "+2", "-1", "0", "12", "(12", "[+12]",
// "'12'".
std::size_t nroff_size_end(const std::string& t, std::size_t j, std::size_t e) {
    if (j < e && (t[j] == '+' || t[j] == '-')) ++j;
    if (j >= e) return e;
    if (t[j] == '(' || t[j] == '[') return nroff_name_end(t, j, e);
    if (t[j] == '\'') {
        const std::size_t close = t.find('\'', j + 1);
        return close == std::string::npos || close >= e ? e : close + 1;
    }
    if (t[j] < '0' || t[j] > '9') return j;
    const bool two = t[j] >= '1' && t[j] <= '3' && j + 1 < e && t[j + 1] >= '0' && t[j + 1] <= '9';
    return j + (two ? 2 : 1);
}

// Whether t[j] == '\\' begins an escape that joins the word it stands in.
bool nroff_joiner(const std::string& t, std::size_t j, std::size_t e) {
    return j + 2 < e && t[j] == '\\' &&
           (t[j + 1] == '-' || NROFF_ZERO_WIDTH.find(t[j + 1]) != std::string_view::npos) &&
           nroff_word_byte(t[j + 2]);
}

// The word that goes on at t[j] == '\\' loses the backslash of its hyphens
// and its zero-width escapes; its bytes move left over them and blanks go
// behind it. Example: "из\-за\&," gives "из-за   ,". Returns where the word
// ended in the file.
std::size_t nroff_join(std::string& t, std::size_t j, std::size_t e) {
    std::size_t out = j, in = j;
    while (in < e) {
        if (nroff_joiner(t, in, e)) {
            if (t[in + 1] == '-') t[out++] = '-';
            in += 2;
        } else if (nroff_word_byte(t[in])) {
            t[out++] = t[in++];
        } else {
            break;
        }
    }
    nroff_blank(t, out, in);
    return in;
}

// The escape at t[j] == '\\' on a line ending at e; returns where the scan
// goes on.
std::size_t nroff_escape(std::string& t, std::size_t j, std::size_t e) {
    if (j + 1 >= e) {
        t[j] = ' ';
        return j + 1;
    }
    const char c = t[j + 1];
    std::size_t end = j + 2;
    if (c == '"' || c == '#') {
        end = e;
    } else if (c == '(') {
        end = j + 4 < e ? j + 4 : e;
    } else if (c == '[') {
        end = nroff_name_end(t, j + 1, e);
    } else if (c == 's') {
        end = nroff_size_end(t, j + 2, e);
    } else if (NROFF_NAMED.find(c) != std::string_view::npos) {
        std::size_t k = j + 2;
        if (c == 'n' && k < e && (t[k] == '+' || t[k] == '-')) ++k;
        end = nroff_name_end(t, k, e);
    } else if (NROFF_DELIMITED.find(c) != std::string_view::npos) {
        if (j + 2 < e) {
            const std::size_t close = t.find(t[j + 2], j + 3);
            end = close == std::string::npos || close >= e ? e : close + 1;
        }
    } else if (j > 0 && nroff_word_byte(t[j - 1]) && nroff_joiner(t, j, e)) {
        return nroff_join(t, j, e);
    } else if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') {
        end = j + 1;  // the character behind the backslash stays
    }
    nroff_blank(t, j, end);
    return end;
}

// Masks the escapes of t[from, e); with `args`, a macro's arguments, the
// quotes around them go too.
void nroff_text(std::string& t, std::size_t from, std::size_t e, bool args) {
    std::size_t k = from;
    while (k < e) {
        if (t[k] == '\\')
            k = nroff_escape(t, k, e);
        else if (args && t[k] == '"')
            t[k++] = ' ';
        else
            ++k;
    }
}

// Blanks the lines from t[b] on up to and including the control line whose
// request is `close`; returns where the next line begins.
std::size_t nroff_blank_block(std::string& t, std::size_t b, std::string_view close) {
    while (b < t.size()) {
        const std::size_t e = nroff_line_end(t, b);
        const bool last = nroff_control_line(t, b) && nroff_request(t, b, e) == close;
        nroff_blank(t, b, e);
        b = e + 1;
        if (last) break;
    }
    return b;
}

std::size_t nroff_line(std::string& t, std::size_t b);

// A tbl table, its .TS line blanked already, from t[b]: the options and
// format lines (up to the one that ends in '.') are blanked, the data lines
// are text with their T{ and T} gone, up to .TE.
std::size_t nroff_table(std::string& t, std::size_t b) {
    while (b < t.size()) {
        const std::size_t e = nroff_line_end(t, b);
        if (nroff_control_line(t, b) && nroff_request(t, b, e) == "TE") break;
        std::size_t last = e;
        while (last > b && (nroff_blank_char(t[last - 1]) || t[last - 1] == '\r')) --last;
        const bool format_end = last > b && t[last - 1] == '.';
        nroff_blank(t, b, e);
        b = e + 1;
        if (format_end) break;
    }
    while (b < t.size()) {
        const std::size_t e = nroff_line_end(t, b);
        if (nroff_control_line(t, b)) {
            const bool end = nroff_request(t, b, e) == "TE";
            b = nroff_line(t, b);
            if (end) break;
            continue;
        }
        if (t.compare(b, 2, "T}") == 0) nroff_blank(t, b, b + 2);
        std::size_t last = e;
        while (last > b && (nroff_blank_char(t[last - 1]) || t[last - 1] == '\r')) --last;
        if (last >= b + 2 && t.compare(last - 2, 2, "T{") == 0) nroff_blank(t, last - 2, last);
        nroff_text(t, b, e, false);
        b = e + 1;
    }
    return b;
}

// The control line at t[b] (and the block it opens); returns where the
// next line begins.
std::size_t nroff_control(std::string& t, std::size_t b, std::size_t e) {
    std::size_t name_end = b;
    const std::string_view name = nroff_request(t, b, e, &name_end);
    if (name == "de" || name == "de1" || name == "dei" || name == "am" || name == "am1" ||
        name == "ami" || name == "ig") {
        // The block ends at "..", or at the request its line names.
        const std::string_view close = nroff_argument(t, name_end, e, name == "ig" ? 0 : 1);
        const std::string end = close.empty() ? "." : std::string(close);
        nroff_blank(t, b, e);
        return nroff_blank_block(t, e + 1, end);
    }
    for (const NroffBlock& block : NROFF_BLOCKS)
        if (name == block.open) {
            nroff_blank(t, b, e);
            return nroff_blank_block(t, e + 1, block.close);
        }
    if (name == "TS") {
        nroff_blank(t, b, e);
        return nroff_table(t, e + 1);
    }
    bool prose = false;
    for (std::string_view m : NROFF_PROSE_MACROS) prose = prose || name == m;
    if (name == "IP") {
        // The tag is prose, the indent behind it is not.
        std::size_t k = name_end;
        while (k < e && nroff_blank_char(t[k])) ++k;
        if (k < e && t[k] == '"') {
            const std::size_t close = t.find('"', k + 1);
            k = close == std::string::npos || close >= e ? e : close + 1;
        } else {
            while (k < e && !nroff_blank_char(t[k]) && t[k] != '\r') ++k;
        }
        nroff_blank(t, b, name_end);
        nroff_text(t, name_end, k, true);
        nroff_blank(t, k, e);
    } else if (prose) {
        nroff_blank(t, b, name_end);
        nroff_text(t, name_end, e, true);
    } else {
        nroff_blank(t, b, e);
    }
    return e + 1;
}

// The line that begins at t[b]; returns where the next one begins.
std::size_t nroff_line(std::string& t, std::size_t b) {
    const std::size_t e = nroff_line_end(t, b);
    if (nroff_control_line(t, b)) return nroff_control(t, b, e);
    nroff_text(t, b, e, false);
    return e + 1;
}

}  // namespace

void mk_mask_nroff(std::string& text) {
    std::size_t b = 0;
    while (b < text.size()) b = nroff_line(text, b);
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// TeX mode: the mask of a LaTeX (or plain TeX) document. Prose is the text
// of the paragraphs and the text arguments of commands (\emph{...},
// \section{...}, \footnote{...}, the second argument of \href). Not prose:
// commands and their optional arguments, the arguments that name things
// (\label, \ref, \cite..., packages, files, URLs, lengths, colours),
// definitions, math, verbatim text, comments, braces, ties and the
// ligatures that stand for dashes and quotes.
//
// One change is not a blank: a discretionary hyphen \- inside a word is
// taken out and the rest of the word moved left over its two bytes, with
// blanks behind the word ("при\-мер" -> "пример  "), so the word is checked
// whole and starts at the column it has in the file.
//
// An argument, an inline formula or an optional argument that is never
// closed ends at the end of its paragraph, where TeX itself gives up on it;
// a verbatim or math environment never closed runs to the end of the text.
// Keeps no state between calls.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "markup/mk.h"

namespace sver {

namespace {

// Commands whose first argument holds no prose: names, keys, files, URLs,
// lengths, colours. An argument behind it is prose again (\href{url}{text},
// \textcolor{red}{text}). Any command whose name begins or ends with "cite"
// is one of them too (\citep, \parencite).
// clang-format off
constexpr std::array<std::string_view, 37> TEX_NAME_ARG = {
    "ref", "eqref", "pageref", "autoref", "cref", "Cref",
    "nameref", "label", "usepackage", "RequirePackage", "documentclass", "url",
    "nolinkurl", "href", "includegraphics", "input", "include", "includeonly",
    "bibliography", "bibliographystyle", "addbibresource", "bibitem", "newtheorem", "ensuremath",
    "newcounter", "hspace", "vspace", "pagestyle", "thispagestyle", "pagenumbering",
    "cline", "color", "textcolor", "selectlanguage", "foreignlanguage", "hypersetup",
    "graphicspath"};
// clang-format on

// Commands whose first `args` arguments hold no prose: definitions (the
// name, then the body), lengths and counters, table cells (the width and
// the alignment, then the text).
struct TexCommand {
    std::string_view name;
    int args;
};
// clang-format off
constexpr std::array<TexCommand, 14> TEX_NAME_ARGS = {{
    {"newcommand", 2}, {"renewcommand", 2}, {"providecommand", 2}, {"newenvironment", 3},
    {"renewenvironment", 3}, {"DeclareMathOperator", 2}, {"mintinline", 2}, {"setlength", 2},
    {"addtolength", 2}, {"setcounter", 2}, {"addtocounter", 2}, {"multicolumn", 2},
    {"multirow", 2}, {"definecolor", 3}}};
// clang-format on

// Commands whose optional argument is prose: a short title for the
// contents, the label of a list item.
constexpr std::array<std::string_view, 9> TEX_PROSE_OPTIONAL = {
    "item",          "part",      "chapter",      "section", "subsection",
    "subsubsection", "paragraph", "subparagraph", "caption"};

// Environments whose body is not prose, to their \end: verbatim text and
// math (each also in its starred form).
constexpr std::array<std::string_view, 6> TEX_VERBATIM_ENVS = {
    "verbatim", "Verbatim", "BVerbatim", "lstlisting", "minted", "comment"};
constexpr std::array<std::string_view, 9> TEX_MATH_ENVS = {"equation", "align",       "gather",
                                                           "multline", "eqnarray",    "flalign",
                                                           "alignat",  "displaymath", "math"};

// Environments whose \begin takes mandatory arguments that hold no prose
// (column formats, widths).
// clang-format off
constexpr std::array<TexCommand, 10> TEX_ENV_ARGS = {{
    {"tabular", 1}, {"tabular*", 2}, {"tabularx", 2}, {"array", 1}, {"longtable", 1},
    {"minipage", 1}, {"multicols", 1}, {"thebibliography", 1}, {"wrapfigure", 2}, {"subfigure", 1}}};
// clang-format on

bool tex_line_end(char c) {
    return c == '\n' || c == '\r';
}
bool tex_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@';
}
// A byte that may be part of a word: an ASCII letter or digit, or any byte
// of a non-ASCII character (Cyrillic in every encoding read).
bool tex_word_byte(char c) {
    return static_cast<unsigned char>(c) >= 0x80 || (c >= '0' && c <= '9') ||
           (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Blanks t[from, to) but its line ends.
void tex_blank(std::string& t, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to && k < t.size(); ++k)
        if (!tex_line_end(t[k])) t[k] = ' ';
}

// Whether t[j] is the line end that closes a paragraph: the next line is
// empty or holds only blanks.
bool tex_par_end(const std::string& t, std::size_t j) {
    if (t[j] != '\n') return false;
    for (std::size_t k = j + 1; k < t.size(); ++k) {
        if (t[k] == '\n') return true;
        if (t[k] != ' ' && t[k] != '\t' && t[k] != '\r') return false;
    }
    return true;
}

std::size_t tex_line_end_at(const std::string& t, std::size_t j) {
    while (j < t.size() && !tex_line_end(t[j])) ++j;
    return j;
}

// Where the control sequence at t[j] == '\\' ends: behind its letters, or
// behind the one character of a control symbol.
std::size_t tex_control_end(const std::string& t, std::size_t j) {
    std::size_t k = j + 1;
    if (k < t.size() && tex_letter(t[k])) {
        while (k < t.size() && tex_letter(t[k])) ++k;
        return k;
    }
    return k < t.size() ? k + 1 : k;
}

// Behind the group that opens at t[j] == '{', its braces nested, escaped
// braces skipped; the paragraph's end if it is never closed. A '%' is not
// taken for a comment here: in a URL it is a character ("%20").
std::size_t tex_group_end(const std::string& t, std::size_t j) {
    int depth = 0;
    for (std::size_t k = j; k < t.size(); ++k) {
        const char c = t[k];
        if (c == '\\') {
            ++k;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) return k + 1;
        } else if (tex_par_end(t, k)) {
            return k;
        }
    }
    return t.size();
}

// Behind the optional argument that opens at t[j] == '[': the first ']'
// outside braces. npos when the paragraph ends first: then the bracket is
// text.
std::size_t tex_bracket_end(const std::string& t, std::size_t j) {
    int depth = 0;
    for (std::size_t k = j + 1; k < t.size(); ++k) {
        const char c = t[k];
        if (c == '\\') {
            ++k;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (c == ']' && depth <= 0) {
            return k + 1;
        } else if (tex_par_end(t, k)) {
            return std::string::npos;
        }
    }
    return std::string::npos;
}

// Behind the first `closer` from t[j] on outside control sequences; the
// paragraph's end if there is none. "$a\$b$" closes at its last '$'.
std::size_t tex_math_end(const std::string& t, std::size_t j, std::string_view closer) {
    for (std::size_t k = j; k < t.size(); ++k) {
        if (t.compare(k, closer.size(), closer) == 0) return k + closer.size();
        if (t[k] == '\\')
            ++k;
        else if (tex_par_end(t, k))
            return k;
    }
    return t.size();
}

// Behind "\end{name}" from t[j] on; the end of the text if there is none.
std::size_t tex_env_end(const std::string& t, std::size_t j, std::string_view name) {
    const std::string end = "\\end{" + std::string(name) + "}";
    const std::size_t at = t.find(end, j);
    return at == std::string::npos ? t.size() : at + end.size();
}

// Blanks the optional arguments right behind t[j] ("[h]", "[2pt][t]");
// returns where they end.
std::size_t tex_optionals(std::string& t, std::size_t j) {
    while (j < t.size() && t[j] == '[') {
        const std::size_t e = tex_bracket_end(t, j);
        if (e == std::string::npos) break;
        tex_blank(t, j, e);
        j = e;
    }
    return j;
}

// Blanks one mandatory argument behind t[j] (a group or a control
// sequence, after blanks and at most one line end); returns where it
// ends, or j when there is none.
std::size_t tex_argument(std::string& t, std::size_t j) {
    std::size_t k = j;
    bool line_end = false;
    while (k < t.size() && (t[k] == ' ' || t[k] == '\t' || tex_line_end(t[k]))) {
        if (t[k] == '\n') {
            if (line_end || tex_par_end(t, k)) return j;
            line_end = true;
        }
        ++k;
    }
    if (k >= t.size()) return j;
    std::size_t e;
    if (t[k] == '{')
        e = tex_group_end(t, k);
    else if (t[k] == '\\')
        e = tex_control_end(t, k);
    else
        return j;
    tex_blank(t, k, e);
    return e;
}

// The discretionary hyphens of the word that goes on at t[j] == '\\' are
// taken out, its bytes moved left over them and blanks put behind it.
// Example: "при\-ме\-ры," gives "примеры    ,". Returns where the word ended
// in the file.
std::size_t tex_join(std::string& t, std::size_t j) {
    std::size_t out = j, in = j;
    while (in < t.size()) {
        if (t[in] == '\\' && in + 2 < t.size() && t[in + 1] == '-' && tex_word_byte(t[in + 2]))
            in += 2;
        else if (tex_word_byte(t[in]))
            t[out++] = t[in++];
        else
            break;
    }
    tex_blank(t, out, in);
    return in;
}

// \verb|...| and \lstinline|...| (or {...}) at t[j], the command's name
// blanked already: blanks the text to its closing delimiter, on the same
// line.
std::size_t tex_verb(std::string& t, std::size_t j) {
    if (j >= t.size() || tex_line_end(t[j])) return j;
    const char close = t[j] == '{' ? '}' : t[j];
    std::size_t e = j + 1;
    while (e < t.size() && !tex_line_end(t[e]) && t[e] != close) ++e;
    if (e < t.size() && t[e] == close) ++e;
    tex_blank(t, j, e);
    return e;
}

// \def\name#1#2{...} at t[j], "\def" blanked already: the name, the
// parameters and the body.
std::size_t tex_def(std::string& t, std::size_t j) {
    std::size_t k = tex_argument(t, j);
    std::size_t e = k;
    while (e < t.size() && !tex_line_end(t[e]) && t[e] != '{') ++e;
    if (e >= t.size() || t[e] != '{') return k;
    tex_blank(t, k, e);
    return tex_argument(t, e);
}

bool tex_in(std::string_view name, const auto& table) {
    for (std::string_view n : table)
        if (n == name) return true;
    return false;
}

// \begin at t[j], blanked already: the environment's name, then either its
// whole body (verbatim, math) or its optional arguments and the arguments
// that hold no prose.
std::size_t tex_begin(std::string& t, std::size_t j) {
    std::size_t k = j;
    while (k < t.size() && (t[k] == ' ' || t[k] == '\t')) ++k;
    if (k >= t.size() || t[k] != '{') return j;
    const std::size_t e = tex_group_end(t, k);
    const std::string name =
        e > k + 1 && t[e - 1] == '}' ? t.substr(k + 1, e - k - 2) : std::string();
    tex_blank(t, k, e);
    std::string_view base = name;
    if (!base.empty() && base.back() == '*') base.remove_suffix(1);
    if (tex_in(base, TEX_VERBATIM_ENVS) || tex_in(base, TEX_MATH_ENVS)) {
        const std::size_t end = tex_env_end(t, e, name);
        tex_blank(t, e, end);
        return end;
    }
    std::size_t at = tex_optionals(t, e);
    for (const TexCommand& env : TEX_ENV_ARGS)
        if (env.name == name)
            for (int n = 0; n < env.args; ++n) at = tex_argument(t, tex_optionals(t, at));
    return at;
}

int tex_no_prose_args(std::string_view name) {
    if (name.starts_with("cite") || name.ends_with("cite") || tex_in(name, TEX_NAME_ARG)) return 1;
    for (const TexCommand& c : TEX_NAME_ARGS)
        if (c.name == name) return c.args;
    return 0;
}

// The control word at t[j] == '\\' (its letters end at `e`) and what it
// takes behind it; returns where the scan goes on.
std::size_t tex_control_word(std::string& t, std::size_t j, std::size_t e) {
    const std::string name = t.substr(j + 1, e - j - 1);
    if (e < t.size() && t[e] == '*') ++e;
    tex_blank(t, j, e);
    if (name == "begin") return tex_begin(t, e);
    if (name == "end") return tex_argument(t, e);
    if (name == "verb") return tex_verb(t, e);
    if (name == "lstinline") return tex_verb(t, tex_optionals(t, e));
    if (name == "def" || name == "gdef" || name == "edef" || name == "xdef") return tex_def(t, e);
    if (const int args = tex_no_prose_args(name); args > 0) {
        for (int n = 0; n < args; ++n) e = tex_argument(t, tex_optionals(t, e));
        return e;
    }
    if (tex_in(name, TEX_PROSE_OPTIONAL) && e < t.size() && t[e] == '[') {
        // The brackets go; what is between them is scanned as text.
        const std::size_t close = tex_bracket_end(t, e);
        if (close != std::string::npos) {
            t[e] = ' ';
            t[close - 1] = ' ';
            return e + 1;
        }
    }
    return tex_optionals(t, e);
}

// The control sequence at t[j] == '\\'; returns where the scan goes on.
std::size_t tex_command(std::string& t, std::size_t j) {
    if (j + 1 >= t.size()) {
        t[j] = ' ';
        return j + 1;
    }
    const char c = t[j + 1];
    if (tex_letter(c)) return tex_control_word(t, j, tex_control_end(t, j));
    std::size_t e = j + 2;
    switch (c) {
        case '-':
            if (j > 0 && tex_word_byte(t[j - 1]) && j + 2 < t.size() && tex_word_byte(t[j + 2]))
                return tex_join(t, j);
            break;
        case '(': e = tex_math_end(t, j + 2, "\\)"); break;
        case '[': e = tex_math_end(t, j + 2, "\\]"); break;
        case '\\':
            if (e < t.size() && t[e] == '*') ++e;
            tex_blank(t, j, e);
            return tex_optionals(t, e);
        default:
            // A backslash before a line end or a non-ASCII character: the
            // character stays what it is.
            if (tex_line_end(c) || static_cast<unsigned char>(c) >= 0x80) e = j + 1;
    }
    tex_blank(t, j, e);
    return e;
}

// One step of the scan at t[j]; returns where it goes on.
std::size_t tex_step(std::string& t, std::size_t j) {
    const char c = t[j];
    const char next = j + 1 < t.size() ? t[j + 1] : '\0';
    std::size_t e = j + 1;
    switch (c) {
        case '\\': return tex_command(t, j);
        case '%': e = tex_line_end_at(t, j); break;
        case '$':
            e = next == '$' ? tex_math_end(t, j + 2, "$$") : tex_math_end(t, j + 1, "$");
            break;
        case '{':
        case '}':
        case '~':
        case '&':
        case '#': break;
        case '-':
            // "--" and "---" are dashes; one hyphen belongs to its word.
            if (next != '-') return e;
            while (e < t.size() && t[e] == '-') ++e;
            break;
        case '`':
        case '\'':
        case '<':
        case '>':
            // `` and '' are quotes, << and >> the guillemets.
            if (next != c) return e;
            e = j + 2;
            break;
        default: return e;
    }
    tex_blank(t, j, e);
    return e;
}

}  // namespace

void mk_mask_tex(std::string& text) {
    std::size_t j = 0;
    while (j < text.size()) j = tex_step(text, j);
}

}  // namespace sver

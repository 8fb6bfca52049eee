// SPDX-License-Identifier: MIT
// The mask of source code (see mk_code.h): one pass over the text, in code
// until a comment or a literal opens, which is then read to its end with
// its text kept. The languages differ only in which openings they know,
// so one walker serves all of them, asking the language at each opening.
#include "markup/mk_code.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "markup/mk.h"

namespace sver {

namespace {

struct MkCodeName {
    const char* name;
    MkCode code;
};
constexpr std::array<MkCodeName, 14> MK_CODE_NAMES = {{{"c", MK_CODE_C},
                                                       {"cpp", MK_CODE_CPP},
                                                       {"javascript", MK_CODE_JS},
                                                       {"javascriptreact", MK_CODE_JS},
                                                       {"typescript", MK_CODE_JS},
                                                       {"typescriptreact", MK_CODE_JS},
                                                       {"go", MK_CODE_GO},
                                                       {"rust", MK_CODE_RUST},
                                                       {"python", MK_CODE_PYTHON},
                                                       {"shellscript", MK_CODE_SHELL},
                                                       {"sh", MK_CODE_SHELL},
                                                       {"bash", MK_CODE_SHELL},
                                                       {"zsh", MK_CODE_SHELL},
                                                       {"lua", MK_CODE_LUA}}};

constexpr std::array<MkCodeName, 21> MK_CODE_EXTENSIONS = {
    {{"c", MK_CODE_C},       {"h", MK_CODE_C},      {"cpp", MK_CODE_CPP},    {"cc", MK_CODE_CPP},
     {"cxx", MK_CODE_CPP},   {"hpp", MK_CODE_CPP},  {"hh", MK_CODE_CPP},     {"hxx", MK_CODE_CPP},
     {"js", MK_CODE_JS},     {"mjs", MK_CODE_JS},   {"cjs", MK_CODE_JS},     {"jsx", MK_CODE_JS},
     {"ts", MK_CODE_JS},     {"tsx", MK_CODE_JS},   {"go", MK_CODE_GO},      {"rs", MK_CODE_RUST},
     {"py", MK_CODE_PYTHON}, {"sh", MK_CODE_SHELL}, {"bash", MK_CODE_SHELL}, {"lua", MK_CODE_LUA},
     {"pyw", MK_CODE_PYTHON}}};

bool mk_code_c_family(MkCode c) {
    return c == MK_CODE_C || c == MK_CODE_CPP || c == MK_CODE_JS || c == MK_CODE_GO ||
           c == MK_CODE_RUST;
}

// The walk: `in` the text, `out` its mask (blanks and line ends to start
// with), `i` the place reached.
struct MkCodeWalk {
    const std::string& in;
    std::string& out;
    std::size_t i = 0;

    bool at(std::string_view s) const { return in.compare(i, s.size(), s) == 0; }
    char peek(std::size_t k) const { return i + k < in.size() ? in[i + k] : '\0'; }
    void keep() {
        out[i] = in[i];
        ++i;
    }

    // Prose up to the end of the line (a line comment).
    void to_line_end() {
        while (i < in.size() && in[i] != '\n') keep();
    }
    // Prose up to `close` (kept blank); `nest` counts `open` inside, as
    // Rust's block comments do.
    void to_close(std::string_view close, std::string_view open = {}) {
        int depth = 1;
        while (i < in.size()) {
            if (!open.empty() && at(open)) {
                ++depth;
                i += open.size();
            } else if (at(close)) {
                i += close.size();
                if (--depth == 0) return;
            } else {
                keep();
            }
        }
    }
    // A quoted literal's text up to the closing `q`; a backslash and the
    // character after it are blank when `escapes`. A line end ends it
    // when `one_line` (a quote left open in C stops at the line's end),
    // but not one after a backslash when `escapes`: C, JavaScript and
    // Python continue the literal on the next line.
    void quoted(char q, bool escapes, bool one_line) {
        while (i < in.size()) {
            const char c = in[i];
            if (c == q) {
                ++i;
                return;
            }
            if (c == '\n' && one_line) return;
            if (c == '\\' && escapes) {
                // A CR before the line end is part of it.
                const bool crlf = in.compare(i + 1, 2, "\r\n") == 0;
                i = std::min(in.size(), i + (crlf ? 3 : 2));
                continue;
            }
            keep();
        }
    }
    // A character literal of the C family: '\n', 'a', 'я' (up to four
    // bytes); anything else (a lifetime, a digit separator) is code.
    void char_literal() {
        std::size_t k = i + 1;
        if (k < in.size() && in[k] == '\\') {
            k += 2;
            while (k < in.size() && k < i + 12 && in[k] != '\'' && in[k] != '\n') ++k;
        } else {
            ++k;
            while (k < in.size() && k < i + 5 && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80)
                ++k;
        }
        i = k < in.size() && in[k] == '\'' ? k + 1 : i + 1;
    }
    // A Lua long bracket at i: "[" then n "=" then "["; its closing
    // "]" n "=" "]", or "" when there is none.
    std::string long_bracket() const {
        if (peek(0) != '[') return "";
        std::size_t k = 1;
        while (peek(k) == '=') ++k;
        if (peek(k) != '[') return "";
        return "]" + std::string(k - 1, '=') + "]";
    }

    void run(MkCode code) {
        const bool c_family = mk_code_c_family(code);
        while (i < in.size()) {
            const char c = in[i];
            const char prev = i > 0 ? in[i - 1] : '\n';
            if (c_family && at("//")) {
                i += 2;
                to_line_end();
            } else if (c_family && at("/*")) {
                i += 2;
                to_close("*/", code == MK_CODE_RUST ? "/*" : "");
            } else if (code == MK_CODE_CPP && at("R\"") &&
                       !std::isalnum(static_cast<unsigned char>(prev))) {
                const std::size_t open = in.find('(', i + 2);
                if (open == std::string::npos || open - i > 18) {
                    ++i;
                    continue;
                }
                const std::string close = ")" + in.substr(i + 2, open - i - 2) + "\"";
                i = open + 1;
                to_close(close);
            } else if (code == MK_CODE_RUST && c == 'r' && (peek(1) == '"' || peek(1) == '#') &&
                       !std::isalnum(static_cast<unsigned char>(prev)) && prev != '_') {
                std::size_t k = 1;
                while (peek(k) == '#') ++k;
                if (peek(k) != '"') {
                    ++i;
                    continue;
                }
                i += k + 1;
                to_close("\"" + std::string(k - 1, '#'));
            } else if (c == '"' && code != MK_CODE_PYTHON) {
                ++i;
                quoted('"', true, c_family && code != MK_CODE_RUST);
            } else if (c == '\'' && c_family && code != MK_CODE_JS) {
                char_literal();
            } else if (c == '\'' && code == MK_CODE_JS) {
                ++i;
                quoted('\'', true, true);
            } else if (c == '`' && (code == MK_CODE_JS || code == MK_CODE_GO)) {
                ++i;
                quoted('`', code == MK_CODE_JS, false);
            } else if (code == MK_CODE_PYTHON && c == '#') {
                ++i;
                to_line_end();
            } else if (code == MK_CODE_PYTHON && (c == '"' || c == '\'')) {
                if (peek(1) == c && peek(2) == c) {
                    i += 3;
                    // Escapes inside a triple-quoted string: blanked as in
                    // one-quoted ones, the closing quotes found after them.
                    const std::string close(3, c);
                    while (i < in.size() && !at(close)) {
                        if (in[i] == '\\') {
                            i = std::min(in.size(), i + 2);
                            continue;
                        }
                        keep();
                    }
                    i = std::min(in.size(), i + 3);
                } else {
                    ++i;
                    quoted(c, true, true);
                }
            } else if (code == MK_CODE_SHELL && c == '#' &&
                       (std::isspace(static_cast<unsigned char>(prev)) || prev == ';' ||
                        prev == '|' || prev == '&' || prev == '(')) {
                ++i;
                to_line_end();
            } else if (code == MK_CODE_SHELL && c == '\'') {
                ++i;
                quoted('\'', prev == '$', false);
            } else if (code == MK_CODE_SHELL && c == '\\') {
                i += 2;
            } else if (code == MK_CODE_LUA && at("--")) {
                i += 2;
                const std::string close = long_bracket();
                if (close.empty()) {
                    to_line_end();
                } else {
                    i += close.size();
                    to_close(close);
                }
            } else if (code == MK_CODE_LUA && c == '[' && !long_bracket().empty()) {
                const std::string close = long_bracket();
                i += close.size();
                to_close(close);
            } else if (code == MK_CODE_LUA && c == '\'') {
                ++i;
                quoted('\'', true, true);
            } else {
                ++i;
            }
        }
    }
};

}  // namespace

bool mk_code_by_name(std::string_view name, MkCode& code) {
    for (const MkCodeName& n : MK_CODE_NAMES)
        if (name == n.name) {
            code = n.code;
            return true;
        }
    return false;
}

MkCode mk_code_by_extension(std::string_view file_name) {
    const std::string ext = mk_extension(file_name);
    for (const MkCodeName& n : MK_CODE_EXTENSIONS)
        if (ext == n.name) return n.code;
    return MK_CODE_NONE;
}

void mk_mask_code(MkCode code, std::string& text) {
    if (code == MK_CODE_NONE) return;
    std::string out(text.size(), ' ');
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == '\n') out[k] = '\n';
    MkCodeWalk w{text, out};
    w.run(code);
    text.swap(out);
}

}  // namespace sver

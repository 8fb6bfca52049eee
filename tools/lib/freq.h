// SPDX-License-Identifier: MIT
// Word counting over Russian text: cutting UTF-8 text into words, folding
// them to the word normal form, and getting plain text out of the markup the
// counted documents come in (HTML, roff, thesaurus lines). Owns no state and
// touches no file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sver {

// Folds a UTF-8 word to the word normal form: А–Я to а–я, Ё and ё to е;
// every other character is copied unchanged.
//   freq_fold("Ёлка-Палка") == "елка-палка"
std::string freq_fold(std::string_view word);

// Cuts UTF-8 text into words and calls `add(word)` for each, the word folded
// to the normal form. A word is a longest run of Russian letters (а–я, ё, in
// either case); everything else separates words, the hyphen included, so
// "по-русски" gives "по" and "русски". Stress marks (U+0300, U+0301) and soft
// hyphens (U+00AD) inside a word are dropped without breaking it. Bytes that
// are not valid UTF-8 separate words.
//   "Ёж и ЯБЛОКО, co2-газ" -> "еж", "и", "яблоко", "газ"
template <class Add>
void freq_cut(std::string_view text, Add&& add);

// The words of `text` as freq_cut gives them.
std::vector<std::string> freq_words(std::string_view text);

// True when `text` holds at least one Russian letter.
bool freq_has_letter(std::string_view text);

// Plain text of an HTML or XHTML page: tags and comments dropped, and so
// are the head, scripts, styles and the navigation, header and footer around
// the page's own text; entities decoded; inline elements (a, b, span,
// ...) vanish without a trace unless hidden, every other tag ends a line.
// Line ends of the source are blanks, except inside <pre>.
//   "<p>Файл&nbsp;<b>сох</b>ранён</p>" -> "\nФайл сохранён\n"
std::string freq_strip_html(std::string_view html);

// Plain text of a roff (man page) source: comments and requests dropped, the
// text arguments of the font and heading macros kept (.B, .BR, .SH, .IP, ...;
// the alternating ones joined as printed), escapes removed or replaced by
// the character they print.
//   ".BR ls (1)\n\\fBфайл\\fR\\-имя\n" -> "ls(1)\nфайл-имя\n"
std::string freq_strip_roff(std::string_view roff);

// Plain text of a MyThes thesaurus (.dat): the encoding line dropped, the
// "(синоним)" labels in front of each meaning dropped, '|' ends a word.
//   "UTF-8\nабзац|1\n(синоним)|отступ\n" -> "абзац\n1\n\nотступ\n"
std::string freq_strip_mythes(std::string_view dat);

// Plain text of a dictd dictionary (decompressed .dict.dz): the usage labels
// that begin with '_' ("_разг.", "_n.", "_воен.") dropped, the rest as it is.
//   "_n. _воен. зенитные орудия" -> " .  . зенитные орудия"
std::string freq_strip_dictd(std::string_view dict);

// Running text for reading: lines without a Russian letter dropped, runs of
// blanks collapsed to one blank, lines trimmed and broken at blanks so that
// none is longer than `width` characters (unless one word is).
std::string freq_running_text(std::string_view text, size_t width);

// -- implementation of the template --

namespace freq_detail {
// Length in bytes of the Russian letter at `p` (2), or 0 when there is none;
// `out` gets its folded UTF-8 bytes.
inline int letter(const unsigned char* p, const unsigned char* end, char out[2]) {
    if (end - p < 2) return 0;
    unsigned char a = p[0], b = p[1];
    if (a == 0xD0) {
        if (b >= 0x90 && b <= 0x9F) {  // А–П
            out[0] = '\xD0';
            out[1] = static_cast<char>(b + 0x20);
            return 2;
        }
        if (b >= 0xA0 && b <= 0xAF) {  // Р–Я
            out[0] = '\xD1';
            out[1] = static_cast<char>(b - 0x20);
            return 2;
        }
        if (b >= 0xB0 && b <= 0xBF) {  // а–п
            out[0] = '\xD0';
            out[1] = static_cast<char>(b);
            return 2;
        }
        if (b == 0x81) {  // Ё
            out[0] = '\xD0';
            out[1] = '\xB5';
            return 2;
        }
        return 0;
    }
    if (a == 0xD1) {
        if (b >= 0x80 && b <= 0x8F) {  // р–я
            out[0] = '\xD1';
            out[1] = static_cast<char>(b);
            return 2;
        }
        if (b == 0x91) {  // ё
            out[0] = '\xD0';
            out[1] = '\xB5';
            return 2;
        }
    }
    return 0;
}

// Length of a mark that may sit inside a word without breaking it, or 0.
inline int ignorable(const unsigned char* p, const unsigned char* end) {
    if (end - p < 2) return 0;
    if (p[0] == 0xCC && (p[1] == 0x80 || p[1] == 0x81)) return 2;  // grave, acute
    if (p[0] == 0xC2 && p[1] == 0xAD) return 2;                    // soft hyphen
    return 0;
}
}  // namespace freq_detail

template <class Add>
void freq_cut(std::string_view text, Add&& add) {
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    std::string word;
    char folded[2];
    while (p < end) {
        if (int n = freq_detail::letter(p, end, folded)) {
            word.append(folded, 2);
            p += n;
            continue;
        }
        if (int n = freq_detail::ignorable(p, end); n && !word.empty()) {
            p += n;
            continue;
        }
        if (!word.empty()) {
            add(std::string_view(word));
            word.clear();
        }
        ++p;
    }
    if (!word.empty()) add(std::string_view(word));
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// The text the checks beyond the dictionary read: a whole text in memory
// decoded once into CP866 characters, with the byte offset of each
// character and the start of each line kept beside it, and cut into words
// of either alphabet. Unlike the line scanner, a word here may hold Latin
// letters, because two of the checks look for exactly those. Owns nothing
// beyond the vectors of a CxScan; judges nothing.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "textfile/enc.h"

namespace sver {

// A word of the text: characters [from, to) of CxScan::c, a run of letters
// (Cyrillic or Latin), hyphens and marks that begins and ends with a letter.
struct CxWord {
    std::size_t from = 0, to = 0;
    bool cyr = false;  // holds a Cyrillic letter
    bool lat = false;  // holds a Latin letter
};

struct CxScan {
    std::vector<unsigned char> c;  // the characters in CP866; '\n' ends a line
    // The offset in the text of each character, and of its end; empty for
    // CP866, where a character's offset is its index.
    std::vector<std::size_t> at;
    std::vector<std::size_t> lines;  // index in c of the first character of each line
    std::vector<CxWord> words;       // in the order of the text
};

// Decodes `text` of encoding e and cuts it into words. A UTF-8 byte order
// mark at the start is no character (its bytes still count in `at`), as in
// ck_text. CP866 is taken byte for byte, as the program's own form of
// text, in which the bytes of the soft hyphen and the stress mark are marks
// (scan/sch_s_pers.h). Example: "Мoсква, ghbdtn" (UTF-8, a Latin o) gives the words
// [0, 6) cyr and lat, and [8, 14) lat.
void cx_scan(EncKind e, std::string_view text, CxScan& s);

// Latin letters, and the CP866 letters of the line scanner.
constexpr bool cx_is_latin(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool cx_is_cyrillic(unsigned char c);

// Blanks between words: space, tab, CR and the line end.
constexpr bool cx_is_blank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The word's characters without its marks, in lower case (both alphabets).
std::string cx_lower(const CxScan& s, const CxWord& w);
// Characters [from, to) of the text as they stand, marks kept.
std::string cx_chars(const CxScan& s, std::size_t from, std::size_t to);

// The checks, one bit each.
enum CxKind : unsigned {
    CX_DOUBLED = 1,   // the same word twice in a row
    CX_ALPHABET = 2,  // Latin and Cyrillic letters that look alike mixed in a word
    CX_LAYOUT = 4,    // a Russian word typed in the Latin keyboard layout
    CX_TSYA = 8,      // -тся where its neighbours want -ться, or the reverse
    CX_ALL = 15,
    CX_UNKNOWN = 16,  // not a check: a word the dictionaries do not recognise (cx_merge)
};

// One finding: where it lies, as a CkFinding of ck_text lies (the same
// fields, the same counting), what it is, and what is offered in its place.
struct CxFinding {
    std::size_t byte = 0;   // offset of its first byte in the text
    std::size_t bytes = 0;  // its length in bytes
    std::size_t chr = 0;    // offset of its first character
    std::size_t chars = 0;  // its length in characters
    std::size_t line = 0;   // its line, from 0
    std::size_t col = 0;    // offset of its first character in that line
    std::string word;       // the stretch in CP866, marks kept
    CxKind kind = CX_UNKNOWN;
    // The replacements in CP866, the best first; "" deletes the stretch
    // (a doubled word). Empty for CX_UNKNOWN, whose corrections are
    // ck_suggest's.
    std::vector<std::string> repl;
};

// The finding of characters [from, to) of the text.
CxFinding cx_finding(const CxScan& s, std::size_t from, std::size_t to, CxKind kind);

// The CP866 forms of a list of words written in UTF-8.
template <std::size_t N>
std::set<std::string> cx_word_set(const std::string_view (&utf8)[N]) {
    std::set<std::string> out;
    for (std::string_view w : utf8) out.insert(cp866_from_utf8(w));
    return out;
}

// True when the dictionaries recognise `w` (CP866, Cyrillic letters and
// hyphens only; anything else is never recognised).
bool cx_known(const std::string& w);

}  // namespace sver

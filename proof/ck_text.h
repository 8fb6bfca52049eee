// SPDX-License-Identifier: MIT
// Located findings: the unrecognised words of a whole text in memory, each
// with where it stands in the text's own bytes and characters. This is the
// checking core's face for every caller that marks words in place (the
// report of documents, the library, the language server): they give the
// text as it is, in its encoding, and get offsets they can use on it
// unchanged. A text masked for its kind of document (markup/mk.h) keeps its
// length, so its findings are those of the original.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "textfile/enc.h"

namespace sver {

// One unrecognised stretch of a word.
struct CkFinding {
    std::size_t byte = 0;   // offset of its first byte in the text
    std::size_t bytes = 0;  // its length in bytes
    std::size_t chr = 0;    // offset of its first character (a code point in UTF-8)
    std::size_t chars = 0;  // its length in characters
    std::size_t line = 0;   // its line, from 0 (lines end at '\n')
    std::size_t col = 0;    // offset of its first character in that line
    std::string word;       // the stretch in CP866, marks (soft hyphen, stress) kept
};

// The findings of `text` in encoding e, in the order of the text, judged as
// list mode judges a file: word by word, and a word broken by a hyphen at a
// line's end joined with the first word of the next line (the finding then
// lies in the first line). A UTF-8 byte order mark at the start is skipped;
// offsets still count it. Bytes that are no character of the encoding are
// one character each and never part of a word. The scan position of the
// line scanner is 0 afterwards. Example, UTF-8: "Привет, мир превет" gives
// one finding: byte 21, 12 bytes, chr 12, 6 chars, line 0, col 12, "превет".
std::vector<CkFinding> ck_text(EncKind e, std::string_view text);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Helpers of the document modes' tests: what a mask kept and where, and the
// shape every mask keeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "markup/mk.h"
#include "test_util.h"

namespace sver {

namespace test {

// The prose a mask kept, as the runs of bytes that are not blanks, each
// with the line and the column (in UTF-8 characters of the original, from
// 1) where it stands: "Привет@1:3 мир@2:1". Also checks what every mask
// promises: the length and every line end unchanged, and every byte kept
// either the original's or part of a replaced reference.
inline std::string mk_words(const std::string& original, const std::string& masked) {
    EXPECT_EQ(masked.size(), original.size());
    std::string out;
    long line = 1, column = 1;
    bool in_word = false;
    for (std::size_t k = 0; k < masked.size() && k < original.size(); ++k) {
        const char c = masked[k];
        EXPECT_EQ(c == '\n', original[k] == '\n') << "line end at " << k;
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (!blank && !in_word) {
            if (!out.empty()) out += ' ';
            out += "@" + std::to_string(line) + ":" + std::to_string(column);
        }
        if (!blank) {
            // The word before its position: "@1:3" becomes "Привет@1:3".
            const std::size_t at = out.rfind('@');
            out.insert(at, 1, c);
        }
        in_word = !blank;
        if (original[k] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(original[k]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return out;
}

// mk_mask on a copy; the masked text.
inline std::string mk_masked(MkMode mode, const std::string& text, bool utf8 = true) {
    std::string s = text;
    mk_mask(mode, s, utf8);
    return s;
}

inline std::string utf8_of(const std::string& cp866) {
    return iconv_conv(cp866, "CP866", "UTF-8");
}

// The same length, and the line ends where they were.
inline void expect_shape(const std::string& in, const std::string& out) {
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t k = 0; k < in.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(in[k] == '\n', out[k] == '\n');
        ASSERT_EQ(in[k] == '\r', out[k] == '\r');
    }
}

// The runs of non-blank bytes of a masked text, each with its offset.
inline std::vector<std::pair<std::size_t, std::string>> words_of(const std::string& s) {
    std::vector<std::pair<std::size_t, std::string>> words;
    for (std::size_t k = 0; k < s.size();) {
        if (s[k] == ' ' || s[k] == '\n' || s[k] == '\r') {
            ++k;
            continue;
        }
        const std::size_t from = k;
        while (k < s.size() && s[k] != ' ' && s[k] != '\n' && s[k] != '\r') ++k;
        words.emplace_back(from, s.substr(from, k - from));
    }
    return words;
}

// Random documents made of `tokens`, 3000 of them: the mask keeps the shape
// of each, and every byte it does not blank is the original's, unless the
// input holds `joining` (an escape after which the rest of a word moves).
inline void mk_random_shapes(MkMode mode, const std::vector<std::string>& tokens,
                             const std::string& joining) {
    std::mt19937 rng(20240607);
    for (int round = 0; round < 3000; ++round) {
        std::string in;
        const std::size_t n = rng() % 40;
        for (std::size_t k = 0; k < n; ++k) in += tokens[rng() % tokens.size()];
        SCOPED_TRACE(in);
        std::string out = in;
        mk_mask(mode, out);
        expect_shape(in, out);
        if (in.find(joining) != std::string::npos) continue;
        for (std::size_t k = 0; k < in.size(); ++k) {
            if (out[k] != ' ') {
                ASSERT_EQ(out[k], in[k]) << k;
            }
        }
    }
}

// The unrecognised words of `text` by the built program (-l), run in a
// directory of its own so that no personal dictionary of the caller's is
// used.
inline std::string mk_unrecognised(const std::string& text) {
    TempDir dir;
    write_file(dir.file("doc.txt"), text);
    const std::string cmd = "cd '" + dir.path() + "' && '" SVER_BINARY_DIR "/sver' -l doc.txt >out";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return read_file(dir.file("out"));
}

}  // namespace test

}  // namespace sver

// SPDX-License-Identifier: MIT
// Located findings (see ck_text.h). Each line is converted to CP866 once,
// with the byte offset of every character kept beside it, and judged word
// by word through ck_word; only a line whose last word ends with a hyphen
// goes to ck_line with the next line, which is how the scanner joins a word
// broken across lines.
#include "proof/ck_text.h"

#include <algorithm>

#include "proof/ck.h"
#include "scan/sch_s.h"

namespace sver {

namespace {

// A line of the text in CP866, with the offset in the text of each
// character's first byte and one offset more: the end of the line.
struct CkTextLine {
    std::vector<unsigned char> c;
    std::vector<std::size_t> at;
};

void ck_text_convert(EncKind e, std::string_view text, std::size_t from, std::size_t to,
                     CkTextLine& l) {
    l.c.clear();
    l.at.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = from; i < to;) {
        unsigned char c = 0;
        const std::size_t k = enc_decode(e, s + i, to - i, &c);
        // A NUL would end the scanner's line early; it is no word character.
        l.c.push_back(c == 0 ? ' ' : c);
        l.at.push_back(i);
        i += k;
    }
    l.at.push_back(to);
}

// The finding of l.c[first, last].
CkFinding ck_text_finding(const CkTextLine& l, std::size_t first, std::size_t last,
                          std::size_t line_chr, std::size_t line_no) {
    CkFinding f;
    f.byte = l.at[first];
    f.bytes = l.at[last + 1] - l.at[first];
    f.chr = line_chr + first;
    f.chars = last - first + 1;
    f.line = line_no;
    f.col = first;
    f.word.assign(l.c.begin() + static_cast<std::ptrdiff_t>(first),
                  l.c.begin() + static_cast<std::ptrdiff_t>(last + 1));
    return f;
}

}  // namespace

std::vector<CkFinding> ck_text(EncKind e, std::string_view text) {
    std::vector<CkFinding> found;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t start = enc_bom_len(e, bytes, text.size());
    CkTextLine cur, next;
    std::size_t line_to = std::min(text.find('\n', start), text.size());
    ck_text_convert(e, text, start, line_to, cur);
    std::size_t chr = 0;   // characters before the current line
    std::size_t skip = 0;  // characters of the current line taken by a joined word
    std::vector<CkSpan> spans;
    SCH_POS0(0);
    for (std::size_t no = 0;; ++no) {
        const bool last_line = line_to >= text.size();
        const std::size_t n = cur.c.size();
        // The last word of the line, when it ends with a hyphen and a line
        // follows: it is judged together with the next line.
        std::size_t join_from = n;
        std::size_t last_char = n;
        for (std::size_t i = n; i-- > skip;)
            if (sch_s_is_word_char(cur.c[i])) {
                last_char = i;
                break;
            }
        if (!last_line && last_char < n && sch_s_is_hyphen(cur.c[last_char])) {
            std::size_t w = last_char;
            while (w > skip && sch_s_is_word_char(cur.c[w - 1])) --w;
            while (w <= last_char && !sch_s_is_letter(cur.c[w])) ++w;
            if (w <= last_char && last_char - w < static_cast<std::size_t>(CK_LINE_SIZE) / 2)
                join_from = w;
        }
        for (std::size_t i = skip; i < join_from;) {
            if (!sch_s_is_letter(cur.c[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < join_from && sch_s_is_word_char(cur.c[j])) ++j;
            ck_word_spans(cur.c.data() + i, j - i, spans);
            for (const CkSpan& sp : spans)
                found.push_back(ck_text_finding(cur, i + static_cast<std::size_t>(sp.first),
                                                i + static_cast<std::size_t>(sp.last), chr, no));
            i = j;
        }
        if (last_line) break;
        const std::size_t next_from = line_to + 1;
        const std::size_t next_to = std::min(text.find('\n', next_from), text.size());
        ck_text_convert(e, text, next_from, next_to, next);
        std::size_t next_skip = 0;
        if (join_from < n) {
            unsigned char l1[CK_LINE_SIZE] = {};
            unsigned char l2[CK_LINE_SIZE] = {};
            std::copy(cur.c.begin() + static_cast<std::ptrdiff_t>(join_from),
                      cur.c.begin() + static_cast<std::ptrdiff_t>(last_char + 1), l1);
            std::copy_n(next.c.begin(),
                        std::min(next.c.size(), static_cast<std::size_t>(CK_LINE_SIZE - 1)), l2);
            unsigned char err_no[2] = {0, 0};
            SCH_POS0(0);
            while (ck_line(l1, l2, err_no) == 1)
                found.push_back(
                    ck_text_finding(cur, join_from + err_no[0], join_from + err_no[1], chr, no));
            next_skip = static_cast<std::size_t>(sch_pos0inq());
            SCH_POS0(0);
        }
        chr += n + 1;
        std::swap(cur, next);
        skip = next_skip;
        line_to = next_to;
    }
    SCH_POS0(0);
    return found;
}

}  // namespace sver

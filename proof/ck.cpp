// SPDX-License-Identifier: MIT
// The checking core (see ck.h). Holds no state of its own: the scan
// position is the line scanner's, the dictionaries are the dictionary
// layer's, and every call leaves them as it found them but for the scan
// position that ck_line reports.
#include "proof/ck.h"

#include <algorithm>
#include <cstring>

#include "base/cp866.h"
#include "dict/sch_data.h"
#include "proof/ck_cache.h"
#include "scan/sch_s.h"
#include "suggest/sg.h"
#include "suggest/ws.h"

namespace sver {

namespace {

// Blanks and table frames around a line: space, tab, '|', '│' and '║'.
constexpr bool ck_is_frame(unsigned char c) {
    return c == ' ' || c == '\t' || c == '|' || c == cp866_ch("│") || c == cp866_ch("║");
}
static_assert(ck_is_frame(0xB3) && ck_is_frame(0xBA) && !ck_is_frame(cp866_ch("─")));

// Copies at most CK_LINE_SIZE - 1 characters of `from`; the rest of `to` is
// zero, so that a scan position behind the copied text meets only its end.
void ck_copy_line(unsigned char (&to)[CK_LINE_SIZE], const unsigned char* from) {
    std::memset(to, 0, CK_LINE_SIZE);
    for (int i = 0; i < CK_LINE_SIZE - 1 && from[i]; ++i) to[i] = from[i];
}

// The stretches of the word in hand while a line is walked, kept so that
// the walk allocates nothing once warm.
std::vector<CkSpan>& ck_line_spans() {
    static std::vector<CkSpan> spans;
    return spans;
}

// The stretches of a word (word characters only, at most CK_LINE_SIZE - 1),
// judged by the scanner in a line that holds it alone.
void ck_word_judged(const unsigned char* w, std::size_t n, std::vector<CkSpan>& spans) {
    unsigned char word[CK_LINE_SIZE];
    std::memcpy(word, w, n);
    word[n] = 0;
    unsigned char none[1] = {0};
    unsigned char err_no[2] = {0, 0};
    SCH_POS0(0);
    while (LINE_SCH(word, none, err_no) == 1) spans.push_back({err_no[0], err_no[1]});
    SCH_POS0(0);
}

// The line b1 (frames dropped, n characters) from the scan position on,
// word by word through the word cache. Without joining, the scanner judges
// each word of a line by its own characters alone, and goes on behind a
// stretch it reports as it would in a line holding the word alone, so the
// answer is LINE_SCH's. 1 and 0 as LINE_SCH; -1 with the scan position at
// the start of a word that may be joined with the next line (it ends with
// a hyphen and nothing but blanks follows) or that reaches beyond the
// columns an error record holds: LINE_SCH goes on from there.
int ck_line_by_words(const unsigned char* b1, int n, unsigned char err_no[2]) {
    std::vector<CkSpan>& spans = ck_line_spans();
    for (int pos = sch_pos0inq();;) {
        while (pos < n && !sch_s_is_letter(b1[pos])) ++pos;
        if (pos >= n) {
            SCH_POS0(0);
            return 0;
        }
        int end = pos;
        while (end < n && sch_s_is_word_char(b1[end])) ++end;
        if (end > SCH_S_MAX_COLUMN || (sch_s_is_hyphen(b1[end - 1]) && EMPTY_LINE(b1 + end) == 1)) {
            SCH_POS0(pos);
            return -1;
        }
        ck_word_spans(b1 + pos, static_cast<std::size_t>(end - pos), spans);
        if (!spans.empty()) {
            err_no[0] = static_cast<unsigned char>(pos + spans[0].first);
            err_no[1] = static_cast<unsigned char>(pos + spans[0].last);
            SCH_POS0(pos + spans[0].last + 1);
            return 1;
        }
        pos = end;
    }
}

}  // namespace

int ck_line(const unsigned char* L1, const unsigned char* L2, unsigned char err_no[2]) {
    unsigned char b1[CK_LINE_SIZE];
    unsigned char b2[CK_LINE_SIZE];
    ck_copy_line(b1, L1);
    std::size_t n = std::strlen(reinterpret_cast<const char*>(b1));
    while (n > 0 && ck_is_frame(b1[n - 1])) b1[--n] = 0;
    const int fast = ck_line_by_words(b1, static_cast<int>(n), err_no);
    if (fast >= 0) return fast;
    ck_copy_line(b2, L2);
    int i = 0;
    while (b2[i] && ck_is_frame(b2[i])) ++i;

    if (LINE_SCH(b1, b2 + i, err_no) == 1) return 1;
    int pos = sch_pos0inq();
    if (pos != 0) SCH_POS0(pos + i);
    return 0;
}

void ck_word_spans(const unsigned char* w, std::size_t n, std::vector<CkSpan>& spans) {
    spans.clear();
    if (n > static_cast<std::size_t>(CK_LINE_SIZE - 1)) {
        spans.push_back({0, static_cast<int>(n) - 1});
        return;
    }
    if (ck_cache_find(w, n, spans)) return;
    ck_word_judged(w, n, spans);
    ck_cache_put(w, n, spans);
}

std::vector<CkSpan> ck_word(const unsigned char* w, std::size_t n) {
    std::vector<CkSpan> spans;
    ck_word_spans(w, n, spans);
    return spans;
}

std::size_t ck_unmarked(const unsigned char* w, std::size_t n, unsigned char* out,
                        std::size_t size) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < n && w[i] && k + 1 < size; ++i)
        if (!sch_s_is_mark(w[i])) out[k++] = w[i];
    out[k] = 0;
    return k;
}

std::vector<std::string> ck_suggest(const unsigned char* w, std::size_t n, CkList which) {
    unsigned char buf[SG_WORD_SIZE];
    ck_unmarked(w, n, buf, SG_LONG_WORD + 1);
    const int mode = rs_tolower(buf);
    std::vector<std::string> list;
    if (which == CK_CLASSIC) {
        // The generator's words as the list on the screen would hold them:
        // each once, within its limits; no poll ends the search early.
        struct Collect {
            std::vector<std::string>& words;
            int used = 0;
        } into{list};
        auto take = [](void* ctx, const unsigned char* word) {
            Collect& c = *static_cast<Collect*>(ctx);
            std::string s(reinterpret_cast<const char*>(word));
            if (std::find(c.words.begin(), c.words.end(), s) != c.words.end()) return 0;
            const int len = static_cast<int>(s.size());
            if (!sg_fits(static_cast<int>(c.words.size()), c.used, len)) return 1;
            c.words.push_back(std::move(s));
            c.used += len + 1;
            return c.words.size() >= static_cast<std::size_t>(SG_MAX_SUGGESTIONS) ? 1 : 0;
        };
        const SgSink sink = {take, [](void*) { return 0; }, &into};
        sg_passes(buf, mode, sink);
        return list;  // the generator gives its words capitalised already
    }
    list = ws_suggest(buf);
    for (std::string& s : list) {
        unsigned char cap[SG_WORD_SIZE];
        std::memcpy(cap, s.c_str(), s.size() + 1);
        rs_capitalize(cap, mode);
        s = reinterpret_cast<const char*>(cap);
    }
    return list;
}

}  // namespace sver

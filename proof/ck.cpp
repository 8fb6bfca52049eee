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

}  // namespace

int ck_line(const unsigned char* L1, const unsigned char* L2, unsigned char err_no[2]) {
    unsigned char b1[CK_LINE_SIZE];
    unsigned char b2[CK_LINE_SIZE];
    ck_copy_line(b1, L1);
    ck_copy_line(b2, L2);
    std::size_t n = std::strlen(reinterpret_cast<const char*>(b1));
    while (n > 0 && ck_is_frame(b1[n - 1])) b1[--n] = 0;
    int i = 0;
    while (b2[i] && ck_is_frame(b2[i])) ++i;

    if (LINE_SCH(b1, b2 + i, err_no) == 1) return 1;
    int pos = sch_pos0inq();
    if (pos != 0) SCH_POS0(pos + i);
    return 0;
}

std::vector<CkSpan> ck_word(const unsigned char* w, std::size_t n) {
    std::vector<CkSpan> spans;
    if (n > static_cast<std::size_t>(CK_LINE_SIZE - 1)) {
        spans.push_back({0, static_cast<int>(n) - 1});
        return spans;
    }
    unsigned char word[CK_LINE_SIZE];
    std::memcpy(word, w, n);
    word[n] = 0;
    const unsigned char none[1] = {0};
    unsigned char err_no[2] = {0, 0};
    SCH_POS0(0);
    while (ck_line(word, none, err_no) == 1) spans.push_back({err_no[0], err_no[1]});
    SCH_POS0(0);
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

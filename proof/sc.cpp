// Proofreading of a text file: the shared state of a check and the error
// cursor. The cursor reads lines only through the line window and judges
// them only through the line scanner; it owns no memory beyond its fixed
// globals and two line copies on the stack.
#include "proof/sc.h"

#include <cstdio>
#include <cstring>

#include "scan/sch_s.h"
#include "textfile/fl.h"
#include "ui/cp866.h"
#include "ui/misc.h"

namespace sver {

long nl = 1;
unsigned char* l1 = nullptr;
unsigned char* l2 = nullptr;
long nl_err = 0;
int err_no0 = 0;
int err_no1 = 0;
unsigned char errword[SC_WORD_SIZE];
char sss[SC_WORD_SIZE];
unsigned char tbuf[SC_TBUF_ROWS][SC_TBUF_COLS];
int t_errline = 0;
unsigned char emptyline[1] = {0};

namespace {

// Blanks and table frames around a line: space, tab, '|', '│' and '║'.
constexpr bool sc_is_frame(unsigned char c) {
    return c == ' ' || c == '\t' || c == '|' || c == cp866_ch("│") || c == cp866_ch("║");
}
static_assert(sc_is_frame(0xB3) && sc_is_frame(0xBA) && !sc_is_frame(cp866_ch("─")));

// Copies at most SC_LINE_SIZE - 1 characters of `from`; the rest of `to` is
// zero, so that a scan position behind the copied text meets only its end.
void sc_copy_line(unsigned char (&to)[SC_LINE_SIZE], const unsigned char* from) {
    std::memset(to, 0, SC_LINE_SIZE);
    for (int i = 0; i < SC_LINE_SIZE - 1 && from[i]; ++i) to[i] = from[i];
}

}  // namespace

void sc_geterr_init() {
    nl = 1;
    SCH_POS0(0);
}

int sc_geterr() {
    unsigned char err_no[2] = {0, 0};
    for (;;) {
        int r = fl_line(nl, &l1);
        if (r == 0) return 0;
        if (r == -1) {
            std::snprintf(sss, sizeof sss, " sc1 nl = %ld ", nl);
            mess_err(sss);
            post_mortem("sc1");
        }
        r = fl_line(nl + 1, &l2);
        if (r == 0) l2 = emptyline;
        if (r == -1) post_mortem("sc2");
        if (sc_line(l1, l2, err_no) == 1) break;
        ++nl;
    }
    // The positions are checked where LINE_SCH stores them as bytes ("sc3").
    err_no0 = err_no[0];
    err_no1 = err_no[1];
    // A run of letters longer than errword holds is cut: no such word is
    // ever recognised, and the display needs only its beginning.
    int n = 0;
    for (int i = err_no0; i <= err_no1 && l1[i] && n < SC_WORD_SIZE - 1; ++i) errword[n++] = l1[i];
    errword[n] = 0;
    nl_err = nl;
    return 1;
}

int sc_line(const unsigned char* L1, const unsigned char* L2, unsigned char err_no[2]) {
    unsigned char b1[SC_LINE_SIZE];
    unsigned char b2[SC_LINE_SIZE];
    sc_copy_line(b1, L1);
    sc_copy_line(b2, L2);
    for (int i = 0; i < skip_begin && b1[i]; ++i) b1[i] = ' ';
    for (int i = 0; i < skip_begin && b2[i]; ++i) b2[i] = ' ';

    std::size_t n = std::strlen(reinterpret_cast<const char*>(b1));
    while (n > 0 && sc_is_frame(b1[n - 1])) b1[--n] = 0;
    int i = 0;
    while (i < skip_begin && b2[i]) ++i;
    while (b2[i] && sc_is_frame(b2[i])) ++i;

    if (LINE_SCH(b1, b2 + i, err_no) == 1) return 1;
    int pos = sch_pos0inq();
    if (pos != 0) SCH_POS0(pos + i);
    return 0;
}

}  // namespace sver

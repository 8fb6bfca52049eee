// SPDX-License-Identifier: MIT
// The terminal codec: key sequences to BIOS pairs through static tables, and
// the video memory to ECMA-48 output with only the changed cells.
#include "ui/low_term.h"

#include <cstring>

#include "base/cp866.h"

namespace sver {

namespace {

// The keys that arrive as escape sequences, and the scan codes a PC BIOS
// gives them alone, with Shift, with Ctrl and with Alt (character code 0).
// clang-format off
enum LowBase : unsigned char {
    LB_UP, LB_DOWN, LB_RIGHT, LB_LEFT, LB_HOME, LB_END, LB_PGUP, LB_PGDN, LB_INS, LB_DEL,
    LB_KP5, LB_BACKTAB, LB_F1, LB_F2, LB_F3, LB_F4, LB_F5, LB_F6, LB_F7, LB_F8, LB_F9, LB_F10,
    LB_F11, LB_F12, LB_COUNT
};
// clang-format on

struct LowScans {
    unsigned char plain, shift, ctrl, alt;
};

constexpr std::array<LowScans, LB_COUNT> LOW_SCANS = [] {
    // clang-format off
    std::array<LowScans, LB_COUNT> t{{
        {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4D, 0x4D, 0x74, 0x9D},
        {0x4B, 0x4B, 0x73, 0x9B}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
        {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
        {0x53, 0x53, 0x93, 0xA3}, {0x4C, 0x4C, 0x8F, 0x4C}, {0x0F, 0x0F, 0x0F, 0x0F},
    }};
    // clang-format on
    for (int k = 0; k < 10; ++k)
        t[LB_F1 + k] = {static_cast<unsigned char>(0x3B + k), static_cast<unsigned char>(0x54 + k),
                        static_cast<unsigned char>(0x5E + k), static_cast<unsigned char>(0x68 + k)};
    t[LB_F11] = {0x85, 0x87, 0x89, 0x8B};
    t[LB_F12] = {0x86, 0x88, 0x8A, 0x8C};
    return t;
}();
static_assert(LOW_SCANS[LB_F9].plain == 0x43 && LOW_SCANS[LB_F10].shift == 0x5D);

// Modifier bits, as xterm counts them in its parameter minus one.
constexpr int LOW_SHIFT = 1, LOW_ALT = 2, LOW_CTRL = 4, LOW_META = 8;

// One escape sequence: its introducer ('[' CSI, 'O' SS3, 'L' the Linux
// console's "ESC [ ["), its first number (0: none or 1), its final byte, the
// key and the modifiers the sequence itself implies.
struct LowSeq {
    char kind;
    int num;
    char final;
    LowBase base;
    int mods;
};

// clang-format off
constexpr LowSeq LOW_SEQS[] = {
    // cursor keys, CSI and SS3; rxvt's Shift (CSI a-d) and Ctrl (SS3 a-d) forms
    {'[', 0, 'A', LB_UP, 0}, {'[', 0, 'B', LB_DOWN, 0}, {'[', 0, 'C', LB_RIGHT, 0},
    {'[', 0, 'D', LB_LEFT, 0}, {'[', 0, 'H', LB_HOME, 0}, {'[', 0, 'F', LB_END, 0},
    {'[', 0, 'E', LB_KP5, 0}, {'[', 0, 'G', LB_KP5, 0}, {'[', 0, 'Z', LB_BACKTAB, 0},
    {'O', 0, 'A', LB_UP, 0}, {'O', 0, 'B', LB_DOWN, 0}, {'O', 0, 'C', LB_RIGHT, 0},
    {'O', 0, 'D', LB_LEFT, 0}, {'O', 0, 'H', LB_HOME, 0}, {'O', 0, 'F', LB_END, 0},
    {'O', 0, 'E', LB_KP5, 0},
    {'[', 0, 'a', LB_UP, LOW_SHIFT}, {'[', 0, 'b', LB_DOWN, LOW_SHIFT},
    {'[', 0, 'c', LB_RIGHT, LOW_SHIFT}, {'[', 0, 'd', LB_LEFT, LOW_SHIFT},
    {'O', 0, 'a', LB_UP, LOW_CTRL}, {'O', 0, 'b', LB_DOWN, LOW_CTRL},
    {'O', 0, 'c', LB_RIGHT, LOW_CTRL}, {'O', 0, 'd', LB_LEFT, LOW_CTRL},
    // F1-F4: SS3, xterm's modified CSI 1;m P-S, the Linux console's ESC [ [ A-E
    {'O', 0, 'P', LB_F1, 0}, {'O', 0, 'Q', LB_F2, 0}, {'O', 0, 'R', LB_F3, 0},
    {'O', 0, 'S', LB_F4, 0}, {'[', 0, 'P', LB_F1, 0}, {'[', 0, 'Q', LB_F2, 0},
    {'[', 0, 'R', LB_F3, 0}, {'[', 0, 'S', LB_F4, 0},
    {'L', 0, 'A', LB_F1, 0}, {'L', 0, 'B', LB_F2, 0}, {'L', 0, 'C', LB_F3, 0},
    {'L', 0, 'D', LB_F4, 0}, {'L', 0, 'E', LB_F5, 0},
    // editing and function keys, CSI number ~
    {'[', 1, '~', LB_HOME, 0}, {'[', 2, '~', LB_INS, 0}, {'[', 3, '~', LB_DEL, 0},
    {'[', 4, '~', LB_END, 0}, {'[', 5, '~', LB_PGUP, 0}, {'[', 6, '~', LB_PGDN, 0},
    {'[', 7, '~', LB_HOME, 0}, {'[', 8, '~', LB_END, 0},
    {'[', 11, '~', LB_F1, 0}, {'[', 12, '~', LB_F2, 0}, {'[', 13, '~', LB_F3, 0},
    {'[', 14, '~', LB_F4, 0}, {'[', 15, '~', LB_F5, 0}, {'[', 17, '~', LB_F6, 0},
    {'[', 18, '~', LB_F7, 0}, {'[', 19, '~', LB_F8, 0}, {'[', 20, '~', LB_F9, 0},
    {'[', 21, '~', LB_F10, 0}, {'[', 23, '~', LB_F11, 0}, {'[', 24, '~', LB_F12, 0},
    // rxvt's Shift+F3 .. Shift+F10
    {'[', 25, '~', LB_F3, LOW_SHIFT}, {'[', 26, '~', LB_F4, LOW_SHIFT},
    {'[', 28, '~', LB_F5, LOW_SHIFT}, {'[', 29, '~', LB_F6, LOW_SHIFT},
    {'[', 31, '~', LB_F7, LOW_SHIFT}, {'[', 32, '~', LB_F8, LOW_SHIFT},
    {'[', 33, '~', LB_F9, LOW_SHIFT}, {'[', 34, '~', LB_F10, LOW_SHIFT},
};
// clang-format on

// SS3 keys of the keypad in application mode: complete BIOS pairs, the
// digits as with Num Lock on (so that they act as cursor keys), Enter and /
// as the BIOS reports the keys of the enhanced pad to a plain key read.
// SS3 l (the Linux console's +, a DEC keypad's comma) gives +; the Linux
// console's / * - (SS3 Q R S) stay F2-F4, as xterm sends those.
struct LowPad {
    char final;
    unsigned key;
};
// clang-format off
constexpr LowPad LOW_PAD[] = {
    {'M', 0x1C0D}, {'j', 0x372A}, {'k', 0x4E2B}, {'l', 0x4E2B}, {'m', 0x4A2D}, {'o', 0x352F},
    {'n', 0x532E},
    {'X', 0x0D3D}, {'p', 0x5230}, {'q', 0x4F31}, {'r', 0x5032}, {'s', 0x5133}, {'t', 0x4B34},
    {'u', 0x4C35}, {'v', 0x4D36}, {'w', 0x4737}, {'x', 0x4838}, {'y', 0x4939},
};
// clang-format on

// The Cyrillic letters in the order of the keys that carry them.
constexpr char32_t LOW_CYR_SMALL[] = U"йцукенгшщзхъфывапролджэячсмитьбюё";
constexpr char32_t LOW_CYR_CAPITAL[] = U"ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
constexpr char LOW_KEYS_SMALL[] = "qwertyuiop[]asdfghjkl;'zxcvbnm,./";
constexpr char LOW_KEYS_CAPITAL[] = "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?";
static_assert(sizeof LOW_CYR_SMALL / sizeof(char32_t) == sizeof LOW_KEYS_SMALL);
static_assert(sizeof LOW_CYR_CAPITAL / sizeof(char32_t) == sizeof LOW_KEYS_CAPITAL);

unsigned low_cyrillic_key(char32_t u) {
    for (std::size_t k = 0; k + 1 < sizeof LOW_KEYS_SMALL; ++k) {
        if (LOW_CYR_SMALL[k] == u)
            return low_ascii_key(static_cast<unsigned char>(LOW_KEYS_SMALL[k]));
        if (LOW_CYR_CAPITAL[k] == u)
            return low_ascii_key(static_cast<unsigned char>(LOW_KEYS_CAPITAL[k]));
    }
    return 0;
}

unsigned low_seq_key(LowBase base, int mods) {
    const LowScans& s = LOW_SCANS[base];
    unsigned scan = (mods & LOW_CTRL)               ? s.ctrl
                    : (mods & (LOW_ALT | LOW_META)) ? s.alt
                    : (mods & LOW_SHIFT)            ? s.shift
                                                    : s.plain;
    return scan << 8;
}

// The key of a complete sequence, or 0 when the table does not know it.
unsigned low_lookup(char kind, int num, int mod_param, char final) {
    if (kind == 'O' && num == 0)
        for (const LowPad& p : LOW_PAD)
            if (p.final == final) return p.key;
    int mods = mod_param > 1 ? mod_param - 1 : 0;
    int rxvt = final == '^'   ? LOW_CTRL
               : final == '$' ? LOW_SHIFT
               : final == '@' ? LOW_CTRL | LOW_SHIFT
                              : 0;
    if (rxvt) final = '~';
    for (const LowSeq& q : LOW_SEQS)
        if (q.kind == kind && q.final == final && q.num == (num == 1 && final != '~' ? 0 : num))
            return low_seq_key(q.base, mods | rxvt | q.mods);
    return 0;
}

// The numbers of the paste marks, ESC [ 200 ~ and ESC [ 201 ~.
constexpr int LOW_PASTE_BEGIN_NUM = 200;
constexpr char LOW_PASTE_END_MARK[] = "\x1b[201~";

// The character of the UTF-8 sequence at s[0..n): its length, and in `u`
// the character, or 0 for a broken sequence. Length 0: the sequence is cut
// and more bytes may come.
int low_utf8(const unsigned char* s, std::size_t n, bool more, char32_t& u) {
    u = 0;
    unsigned char b = s[0];
    if (b < 0x80) {
        u = b;
        return 1;
    }
    const int len = cp866_utf8_more(b) + 1;
    if (len == 0) return 1;
    for (int k = 1; k < len; ++k) {
        if (static_cast<std::size_t>(k) >= n) return more ? 0 : static_cast<int>(n);
        if ((s[k] & 0xC0) != 0x80) return k;
    }
    std::size_t at = 0;
    u = cp866_utf8_next(
        std::string_view(reinterpret_cast<const char*>(s), static_cast<std::size_t>(len)), at);
    return len;
}

// The pair a PC BIOS gives for Alt with the key that carries `key`'s
// character: the key's scan code and character code 0, and for the digit
// row the codes 78h-83h that lie beyond comtab. 0 for Alt+Space, which a
// BIOS gives as a blank: the combination is no key here, not a blank.
unsigned low_alt_key(unsigned key) {
    unsigned scan = key >> 8 & 0xFF;
    if (scan == 0 || scan == LOW_US_SCAN[' ']) return 0;
    if (scan >= 0x02 && scan <= 0x0D) scan += 0x76;  // 1..0, -, =
    return scan << 8;
}
static_assert(LOW_US_SCAN['1'] == 0x02 && LOW_US_SCAN['='] == 0x0D);

// ESC and the character at s[1]: a terminal's way of sending Alt with that
// key (xterm's metaSendsEscape, the Linux console, rxvt, tmux), when both
// came together. Taken whole: an Alt combination is one key.
LowDecoded low_decode_alt(const unsigned char* s, std::size_t n, bool more) {
    if (s[1] < 0x80) return {2, low_alt_key(low_ascii_key(s[1]))};
    char32_t u;
    int len = low_utf8(s + 1, n - 1, more, u);
    if (len == 0) return {0, 0};
    unsigned key = u ? low_cyrillic_key(u) : 0;
    return {1 + len, key ? low_alt_key(key) : 0u};
}

// Decodes what follows an ESC at s[0].
LowDecoded low_decode_esc(const unsigned char* s, std::size_t n, bool more) {
    constexpr LowDecoded esc{1, LOW_KEY_ESC};
    constexpr LowDecoded wait{0, 0};
    if (n < 2) return more ? wait : esc;
    // A printable character after the ESC: Alt with its key. ESC [ and
    // ESC O begin sequences; alone at the end of the input they are Alt+[
    // and Alt+Shift+O, which a terminal sends in one piece.
    if (s[1] >= 0x20 && s[1] != 0x7F && s[1] != '[' && s[1] != 'O') {
        return low_decode_alt(s, n, more);
    }
    if (s[1] != '[' && s[1] != 'O') return esc;
    if (n == 2 && !more) return low_decode_alt(s, n, more);
    char kind = static_cast<char>(s[1]);
    std::size_t i = 2;
    if (kind == '[' && n > 2 && s[2] == '[') {
        if (n < 4) return more ? wait : esc;
        return {4, low_lookup('L', 0, 0, static_cast<char>(s[3]))};
    }
    // Parameters: up to two decimal numbers separated by ';'.
    int param[2] = {0, 0};
    int np = 0;
    bool odd = false;  // private markers, more numbers: a sequence no key sends
    for (; i < n; ++i) {
        unsigned char b = s[i];
        if (b >= '0' && b <= '9') {
            if (np < 2 && param[np] < 1000) param[np] = param[np] * 10 + (b - '0');
        } else if (b == ';') {
            if (++np >= 2) odd = true;
            if (np > 1) np = 1;
        } else if (b >= 0x3C && b <= 0x3F) {
            odd = true;
        } else {
            break;
        }
        if (i > 24) return {static_cast<int>(i + 1), 0};
    }
    if (i == n) return more ? wait : esc;
    unsigned char final = s[i];
    bool rxvt_shift = final == '$' && kind == '[';
    if ((final < 0x40 || final > 0x7E) && !rxvt_shift) return esc;
    LowDecoded d{static_cast<int>(i + 1), 0};
    if (odd) return d;
    if (kind == '[' && np == 0 && param[0] == LOW_PASTE_BEGIN_NUM && final == '~') {
        d.key = LOW_PASTE_BEGIN;
        return d;
    }
    // SS3 puts a modifier digit straight after the O ("ESC O 5 P").
    if (kind == 'O') {
        d.key = low_lookup('O', 0, param[0], static_cast<char>(final));
        return d;
    }
    d.key = low_lookup('[', param[0], param[1], static_cast<char>(final));
    return d;
}

void low_put(char*& p, const char* s) {
    std::size_t n = std::strlen(s);
    std::memcpy(p, s, n);
    p += n;
}

void low_put_int(char*& p, int v) {
    char buf[12];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0) *p++ = buf[--n];
}

void low_put_cup(char*& p, int row, int col) {
    low_put(p, "\x1b[");
    low_put_int(p, row + 1);
    *p++ = ';';
    low_put_int(p, col + 1);
    *p++ = 'H';
}

void low_put_glyph(char*& p, unsigned char ch) {
    char32_t u = CP866_UNICODE[ch];
    if (u < 0x20 || u == 0x7F) u = 0x20;  // never a control code on the wire
    // The marks inside words, as the text file layer gives them (1Ch the
    // soft hyphen, 1Dh the stress mark): thin marks of their own, ‧ and ´.
    if (ch == 0x1C) u = 0x2027;
    if (ch == 0x1D) u = 0x00B4;
    p += cp866_put_utf8(u, p);
}

// ANSI colour number of each PC colour 0-7.
constexpr int LOW_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

LowDecoded low_decode(const unsigned char* s, std::size_t n, bool more) {
    if (n == 0) return {0, 0};
    unsigned char b = s[0];
    if (b == 0x1B) return low_decode_esc(s, n, more);
    if (b < 0x80) return {1, low_ascii_key(b)};
    char32_t u;
    int len = low_utf8(s, n, more, u);
    if (len == 0 || u == 0) return {len, 0};
    int c = cp866_from_unicode(u);
    if (unsigned key = low_cyrillic_key(u))
        return {len, key | static_cast<unsigned>(c) << LOW_TYPED_SHIFT};
    return {len, c >= 0x80 ? static_cast<unsigned>(c) : 0u};
}

LowDecoded low_decode_paste(const unsigned char* s, std::size_t n, bool more) {
    if (n == 0) return {0, 0};
    if (s[0] == 0x1B) {
        constexpr std::size_t mark = sizeof LOW_PASTE_END_MARK - 1;
        std::size_t k = 1;
        while (k < n && k < mark && s[k] == static_cast<unsigned char>(LOW_PASTE_END_MARK[k])) ++k;
        // A closing mark with more bytes behind it in the same input is
        // part of the pasted text (a terminal sends its own mark last): it
        // is dropped and the paste goes on, so that what follows it can
        // neither work a menu nor answer a question.
        if (k == mark) return {static_cast<int>(mark), n == mark ? LOW_PASTE_END : 0u};
        if (k == n && more) return {0, 0};
        return {1, 0};
    }
    if (s[0] < 0x80) return {1, LOW_PASTED | low_ascii_key(s[0])};
    char32_t u;
    int len = low_utf8(s, n, more, u);
    if (len == 0 || u == 0) return {len, 0};
    int c = cp866_from_unicode(u);
    return {len, c >= 0x80 ? LOW_PASTED | static_cast<unsigned>(c) : 0u};
}

std::size_t low_sgr(unsigned char attr, bool colours16, char* out) {
    char* p = out;
    int fg = attr & 15, bg = (attr >> 4) & 7;
    low_put(p, "\x1b[0;");
    low_put_int(p, (fg >= 8 && colours16 ? 90 : 30) + LOW_ANSI[fg & 7]);
    *p++ = ';';
    low_put_int(p, 40 + LOW_ANSI[bg]);
    if (fg >= 8 && !colours16) low_put(p, ";1");
    if (attr & 0x80) low_put(p, ";5");
    *p++ = 'm';
    return static_cast<std::size_t>(p - out);
}

std::size_t low_render(LowShown& shown, const LowCell* cells, int row, int col, bool colours16,
                       char* out) {
    char* p = out;
    bool drawn = false;
    if (!shown.valid) {
        low_put(p, "\x1b[?25l\x1b[0m\x1b[2J");
        drawn = true;
    }
    int at_row = -1, at_col = -1, at_attr = -1;
    for (int i = 0; i < LOW_CELLS; ++i) {
        if (shown.valid && cells[i] == shown.cells[i]) continue;
        if (!drawn) {
            low_put(p, "\x1b[?25l");
            drawn = true;
        }
        int r = i / LOW_COLS, c = i % LOW_COLS;
        if (r != at_row || c != at_col) low_put_cup(p, r, c);
        if (cells[i].attr != at_attr) {
            p += low_sgr(cells[i].attr, colours16, p);
            at_attr = cells[i].attr;
        }
        low_put_glyph(p, cells[i].ch);
        at_row = c + 1 < LOW_COLS ? r : -1;
        at_col = c + 1;
        shown.cells[i] = cells[i];
    }
    if (!shown.valid || drawn || shown.row != row || shown.col != col) {
        low_put_cup(p, row, col);
        shown.row = row;
        shown.col = col;
    }
    if (drawn) low_put(p, "\x1b[?25h");
    shown.valid = true;
    return static_cast<std::size_t>(p - out);
}

}  // namespace sver

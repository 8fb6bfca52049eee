// SPDX-License-Identifier: MIT
// Encodings of text files: detection, the conversions of the four encodings
// to and from CP866, and the per-line round trip. The tables of CP1251 and
// KOI8-R give the code point of each byte above 7Fh; everything else is
// derived from them and from the CP866 table of base/cp866.h.
#include "textfile/enc.h"

#include <array>
#include <cstring>
#include <string_view>

#include "base/cp866.h"
#include "base/misc.h"

namespace sver {

namespace {

// Code points of the bytes 80h-FFh; 0 for a byte that is no character.
constexpr char32_t ENC_CP1251_HIGH[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457,
    // C0h-FFh: А-Я, а-я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B,
    0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433,
    0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B,
    0x044C, 0x044D, 0x044E, 0x044F};

constexpr char32_t ENC_KOI8R_HIGH[128] = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580,
    0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451,
    0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x00A9,
    // C0h-DFh: юабцдефгхийклмнопярстужвьызшэщчъ; E0h-FFh the same in capitals
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433, 0x0445, 0x0438, 0x0439, 0x043A,
    0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A, 0x042E, 0x0410, 0x0411, 0x0426,
    0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412, 0x042C, 0x042B, 0x0417, 0x0428,
    0x042D, 0x0429, 0x0427, 0x042A};

static_assert(ENC_CP1251_HIGH[0xE0 - 0x80] == 0x0430 && ENC_CP1251_HIGH[0xFF - 0x80] == 0x044F);
static_assert(ENC_KOI8R_HIGH[0xC1 - 0x80] == 0x0430 && ENC_KOI8R_HIGH[0xFA - 0x80] == 0x0417);

// Weights of the Russian letters а..я, then ё, in the order of their code
// points: about log2 of the letter's share of Russian text in tenths of a
// per cent (о 11%: 7; ф 0.26%: 1; ъ, ё: 0).
constexpr int ENC_WEIGHT[33] = {6, 4, 6, 4, 5, 6, 3, 4, 6, 4, 5, 5, 5, 6, 7, 5, 6,
                                6, 6, 5, 1, 3, 2, 4, 3, 2, 0, 4, 4, 2, 3, 4, 0};
constexpr bool enc_vowel(int k) {
    return k == 0 || k == 5 || k == 8 || k == 14 || k == 19 || k == 27 || k == 29 || k == 30 ||
           k == 31 || k == 32;
}

// Score of a byte's character in a reading (see enc.h).
constexpr int ENC_SMALL_BONUS = 1;
constexpr int ENC_CASE_PENALTY = 6;
constexpr int ENC_ODD_PENALTY = 4;
constexpr int ENC_VOWELLESS_LEN = 4;
constexpr int ENC_RUN_MAX = 3;

enum EncClass : unsigned char { ENC_C_ODD, ENC_C_NEUTRAL, ENC_C_SMALL, ENC_C_CAPITAL };

struct EncByte {
    EncClass cls;
    unsigned char weight;  // twice the letter's weight
    bool vowel;
};

constexpr EncByte enc_class_of(char32_t u) {
    int k = -1;
    EncClass c = ENC_C_ODD;
    if (u >= 0x0430 && u <= 0x044F) k = static_cast<int>(u - 0x0430), c = ENC_C_SMALL;
    if (u == 0x0451) k = 32, c = ENC_C_SMALL;
    if (u >= 0x0410 && u <= 0x042F) k = static_cast<int>(u - 0x0410), c = ENC_C_CAPITAL;
    if (u == 0x0401) k = 32, c = ENC_C_CAPITAL;
    if (k >= 0) return {c, static_cast<unsigned char>(2 * ENC_WEIGHT[k]), enc_vowel(k)};
    constexpr char32_t neutral[] = {0x00A0, 0x00AB, 0x00BB, 0x201E, 0x201C, 0x201D, 0x2018,
                                    0x2019, 0x2013, 0x2014, 0x2026, 0x2116, 0x00B0, 0x00B7};
    bool n = u >= 0x2500 && u <= 0x259F;
    for (char32_t v : neutral) n = n || u == v;
    return {n ? ENC_C_NEUTRAL : ENC_C_ODD, 0, false};
}

// The CP866 byte of a code point, the marks' bytes included; -1 for none.
constexpr int enc_from_unicode(char32_t u) {
    if (u == 0x00AD) return ENC_SOFT_HYPHEN;
    if (u == 0x0301) return ENC_STRESS;
    if (u < 0x80 && enc_is_mark(static_cast<unsigned char>(u))) return -1;
    return cp866_from_unicode(u);
}
static_assert(enc_from_unicode(0x00AD) == ENC_SOFT_HYPHEN && enc_from_unicode(0x001C) == -1 &&
              enc_from_unicode('a') == 'a' && enc_from_unicode(0x0436) == 0xA6);

// The tables derived at first use: for CP866, CP1251 and KOI8-R (in this
// order) the class of each byte above 7Fh; for CP1251 and KOI8-R the CP866
// byte of each of their bytes and back (0 where there is none).
struct EncTables {
    EncByte cls[3][128];
    unsigned char to866[2][128];
    unsigned char from866[2][128];
};

EncTables enc_build() {
    EncTables t{};
    const char32_t* high[2] = {ENC_CP1251_HIGH, ENC_KOI8R_HIGH};
    for (int b = 0; b < 128; ++b) {
        t.cls[0][b] = enc_class_of(CP866_UNICODE[static_cast<std::size_t>(0x80 + b)]);
        for (int k = 0; k < 2; ++k) {
            const char32_t u = high[k][b];
            t.cls[k + 1][b] = enc_class_of(u);
            const int c = u ? enc_from_unicode(u) : -1;
            // A mark's byte is below 80h: enc_encode writes the marks.
            if (c >= 0x80 || (c >= 0 && enc_is_mark(static_cast<unsigned char>(c))))
                t.to866[k][b] = static_cast<unsigned char>(c);
            if (c >= 0x80) t.from866[k][c - 0x80] = static_cast<unsigned char>(0x80 + b);
        }
    }
    return t;
}

const EncTables& enc_tables() {
    static const EncTables t = enc_build();
    return t;
}

// Index of a single-byte encoding among CP1251 and KOI8-R.
int enc_single(EncKind e) {
    return e == ENC_CP1251 ? 0 : 1;
}

// Detection of one reading: the end of a word.
void enc_word_end(EncScanOne& o) {
    if (!o.word_bad && (o.word_len < ENC_VOWELLESS_LEN || o.word_vowel)) o.score += o.word;
    o.word = 0;
    o.word_len = 0;
    o.word_vowel = false;
    o.word_bad = false;
}

void enc_read_byte(EncScanOne& o, const EncByte* cls, unsigned char b) {
    if (b < 0x80) {
        enc_word_end(o);
        o.prev_low = false;
    } else {
        const EncByte& c = cls[b - 0x80];
        const bool repeat = b == o.prev;
        o.run = repeat ? o.run + 1 : 1;
        if (c.cls == ENC_C_SMALL || c.cls == ENC_C_CAPITAL) {
            o.word_bad = o.word_bad || o.run >= ENC_RUN_MAX;
            ++o.word_len;
            o.word_vowel = o.word_vowel || c.vowel;
            if (!repeat) {
                o.word += c.weight;
                if (c.cls == ENC_C_SMALL) o.word += ENC_SMALL_BONUS;
                if (c.cls == ENC_C_CAPITAL && o.prev_low) o.word -= ENC_CASE_PENALTY;
            }
            o.prev_low = c.cls == ENC_C_SMALL;
        } else {
            enc_word_end(o);
            o.prev_low = false;
            if (c.cls == ENC_C_ODD && !repeat) o.score -= ENC_ODD_PENALTY;
        }
    }
    o.prev = b;
}

// UTF-8, one byte at a time: the well-formed characters and the malformed
// sequences are counted (the ranges of RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), and nothing in the planes 4-13,
// which hold no character, is well-formed: CP866 text such as "ёлка" has
// the form of such a sequence. A sequence that breaks off counts once, and
// the byte that broke it is read afresh.
void enc_utf8_byte(EncScan& s, unsigned char b) {
    if (s.utf8_need > 0) {
        if (b >= s.utf8_lo && b <= s.utf8_hi) {
            s.utf8_lo = 0x80;
            s.utf8_hi = 0xBF;
            if (--s.utf8_need == 0) ++s.utf8_good;
            return;
        }
        ++s.utf8_bad;
        s.utf8_need = 0;
    }
    if (b < 0x80) return;
    s.utf8_lo = 0x80;
    s.utf8_hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        s.utf8_need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        s.utf8_need = 2;
        if (b == 0xE0) s.utf8_lo = 0xA0;
        if (b == 0xED) s.utf8_hi = 0x9F;
    } else if (b == 0xF0 || b == 0xF3 || b == 0xF4) {
        s.utf8_need = 3;
        if (b == 0xF0) s.utf8_lo = 0x90;
        if (b == 0xF3) s.utf8_lo = 0xA0;
        if (b == 0xF4) s.utf8_hi = 0x8F;
    } else {
        ++s.utf8_bad;
    }
}

// The module's one piece of state: the scratch table of the longest common
// subsequence of two middles, lcs[i][j] its length for the first middle
// from i and the second from j. Nothing lasts in it between calls.
struct EncState {
    unsigned char lcs[ENC_LINE_MAX + 1][ENC_LINE_MAX + 1];
};
EncState E;

}  // namespace

const char* enc_name(EncKind e) {
    switch (e) {
        case ENC_CP866: return "CP866";
        case ENC_UTF8: return "UTF-8";
        case ENC_CP1251: return "CP1251";
        case ENC_KOI8R: return "KOI8-R";
        default: return "";
    }
}

EncKind enc_by_name(const char* name) {
    for (EncKind e : {ENC_CP866, ENC_UTF8, ENC_CP1251, ENC_KOI8R}) {
        const char* n = enc_name(e);
        std::size_t i = 0;
        while (name[i] && n[i] && (name[i] | 0x20) == (n[i] | 0x20)) ++i;
        if (!name[i] && !n[i]) return e;
    }
    return ENC_NONE;
}

void enc_scan_start(EncScan& s) {
    s = EncScan{};
    for (EncScanOne& o : s.one) o.prev = -1;
}

void enc_scan_feed(EncScan& s, const unsigned char* b, std::size_t n) {
    const EncTables& t = enc_tables();
    std::size_t i = 0;
    for (; i < n; ++i) {
        // The readings are settled once every byte above 7Fh they score has
        // been scored and a byte below 80h has followed the last: from there
        // on only the UTF-8 count moves.
        if (s.scored == ENC_SCORED_MAX && s.one[0].prev >= 0 && s.one[0].prev < 0x80) break;
        const unsigned char c = b[i];
        if (c >= 0x80 || s.utf8_need > 0) enc_utf8_byte(s, c);
        // A byte below 80h after another one changes nothing in the readings.
        if (c < 0x80 && s.one[0].prev >= 0 && s.one[0].prev < 0x80) continue;
        if (c >= 0x80) {
            s.high = true;
            if (s.scored == ENC_SCORED_MAX) continue;
            ++s.scored;
        }
        for (int k = 0; k < 3; ++k) enc_read_byte(s.one[k], t.cls[k], c);
    }
    for (; i < n; ++i) {
        const unsigned char c = b[i];
        if (s.utf8_need == 0) {
            if (c < 0x80) continue;
            // A letter of two bytes, as enc_utf8_byte would count it.
            if (c >= 0xC2 && c <= 0xDF && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
                ++s.utf8_good;
                ++i;
                continue;
            }
        }
        enc_utf8_byte(s, c);
    }
}

EncKind enc_scan_result(const EncScan& s) {
    if (!s.high) return ENC_CP866;
    // A last character cut short counts neither way.
    if (s.utf8_bad * ENC_UTF8_RATIO <= s.utf8_good) return ENC_UTF8;
    constexpr EncKind order[3] = {ENC_CP866, ENC_CP1251, ENC_KOI8R};
    EncKind best = ENC_CP866;
    long best_score = 0;
    for (int k = 0; k < 3; ++k) {
        EncScanOne o = s.one[k];
        enc_word_end(o);
        if (k == 0 || o.score > best_score) {
            best = order[k];
            best_score = o.score;
        }
    }
    return best;
}

EncKind enc_detect(const unsigned char* b, std::size_t n) {
    EncScan s;
    enc_scan_start(s);
    enc_scan_feed(s, b, n);
    return enc_scan_result(s);
}

std::size_t enc_bom_len(EncKind e, const unsigned char* b, std::size_t n) {
    return e == ENC_UTF8 ? cp866_utf8_bom_len(b, n) : 0;
}

std::size_t enc_decode_high(EncKind e, const unsigned char* s, std::size_t n, unsigned char* c) {
    if (enc_is_mark(s[0])) {
        // The control code itself: not the mark, which only its own
        // character gives.
        *c = ENC_PLACEHOLDER;
        return 1;
    }
    if (e == ENC_UTF8 && n >= 2 && (s[0] == 0xD0 || s[0] == 0xD1) && (s[1] & 0xC0) == 0x80) {
        // Russian letters, most of a Russian text, without the general path.
        const char32_t u = static_cast<char32_t>((s[0] & 0x1F) << 6 | (s[1] & 0x3F));
        if (u >= 0x0410 && u <= 0x044F) {
            *c = static_cast<unsigned char>(u < 0x0440 ? u - 0x0410 + 0x80 : u - 0x0440 + 0xE0);
            return 2;
        }
    }
    if (e == ENC_UTF8) {
        std::string_view v(Cp866View::chars_of(s), n < ENC_CHAR_MAX ? n : ENC_CHAR_MAX);
        std::size_t i = 0;
        const char32_t u = cp866_utf8_next(v, i);
        const int k = u == CP866_BAD_UTF8 ? -1 : enc_from_unicode(u);
        *c = k >= 0 ? static_cast<unsigned char>(k) : ENC_PLACEHOLDER;
        return i;
    }
    const unsigned char k = enc_tables().to866[enc_single(e)][s[0] - 0x80];
    *c = k ? k : ENC_PLACEHOLDER;
    return 1;
}

namespace {

// enc_decode_high's answers for the two-byte sequences D0h-D1h 80h-BFh.
std::array<unsigned char, 128> enc_cyrillic_table() {
    std::array<unsigned char, 128> t{};
    for (int k = 0; k < 128; ++k) {
        const unsigned char s[3] = {static_cast<unsigned char>(0xD0 | k >> 6),
                                    static_cast<unsigned char>(0x80 | (k & 0x3F)), 'x'};
        unsigned char c = 0;
        if (enc_decode_high(ENC_UTF8, s, 3, &c) == 2) t[static_cast<std::size_t>(k)] = c;
    }
    return t;
}
const std::array<unsigned char, 128> ENC_CYRILLIC = enc_cyrillic_table();

}  // namespace

// Bytes that end a run whatever the encoding: the line ends and the bytes
// of the marks.
constexpr std::array<bool, 256> ENC_RUN_STOP = [] {
    std::array<bool, 256> t{};
    t['\n'] = t['\r'] = t[ENC_SOFT_HYPHEN] = t[ENC_STRESS] = true;
    return t;
}();

std::size_t enc_decode_run(EncKind e, const unsigned char* s, std::size_t n, unsigned char* out,
                           std::size_t max, std::size_t* ends) {
    std::size_t i = 0, m = 0;
    if (e == ENC_UTF8) {
        while (m < max && i < n) {
            const unsigned char c = s[i];
            if (c < 0x80) {
                if (ENC_RUN_STOP[c]) break;
                out[m] = c;
                ++i;
            } else {
                if ((c & 0xFE) != 0xD0 || i + 1 >= n || (s[i + 1] & 0xC0) != 0x80) break;
                const unsigned char k =
                    ENC_CYRILLIC[static_cast<std::size_t>((c & 1) << 6 | (s[i + 1] & 0x3F))];
                if (k == 0) break;
                out[m] = k;
                i += 2;
            }
            ends[m++] = i;
        }
        return m;
    }
    if (e != ENC_CP866 && e != ENC_CP1251 && e != ENC_KOI8R) return 0;
    const unsigned char* to866 = e == ENC_CP866 ? nullptr : enc_tables().to866[enc_single(e)];
    for (; m < max && i < n; ++m) {
        const unsigned char c = s[i];
        if (ENC_RUN_STOP[c]) break;
        if (c < 0x80 || !to866) {
            out[m] = c;
        } else {
            const unsigned char k = to866[c - 0x80];
            out[m] = k ? k : ENC_PLACEHOLDER;
        }
        ends[m] = ++i;
    }
    return m;
}

std::size_t enc_encode(EncKind e, unsigned char c, unsigned char* out) {
    if (enc_is_mark(c)) {
        const char32_t u = c == ENC_SOFT_HYPHEN ? 0x00AD : 0x0301;
        if (e == ENC_UTF8) return cp866_put_utf8(u, Cp866View::chars_of(out));
        if (e == ENC_CP1251 && u == 0x00AD) {
            out[0] = 0xAD;
            return 1;
        }
        return 0;
    }
    if (c < 0x80 || e == ENC_CP866) {
        out[0] = c;
        return 1;
    }
    if (e == ENC_UTF8) return cp866_put_utf8(CP866_UNICODE[c], Cp866View::chars_of(out));
    const unsigned char b = enc_tables().from866[enc_single(e)][c - 0x80];
    out[0] = b ? b : '?';
    return 1;
}

std::size_t enc_line_image(EncKind e, const unsigned char* raw, std::size_t raw_n,
                           unsigned char* out) {
    std::size_t m = 0;
    for (std::size_t i = 0; i < raw_n; ++m) {
        if (m == ENC_LINE_MAX) post_mortem("enc1");
        i += enc_decode(e, raw + i, raw_n - i, &out[m]);
    }
    out[m] = 0;
    return m;
}

std::size_t enc_line_rebuild(EncKind e, const unsigned char* raw, std::size_t raw_n,
                             const unsigned char* line, std::size_t n, unsigned char* out) {
    if (n > ENC_LINE_MAX) post_mortem("enc1");
    // The image and where each of its characters begins in raw.
    if (e == ENC_CP866 && std::memchr(raw, ENC_SOFT_HYPHEN, raw_n) == nullptr &&
        std::memchr(raw, ENC_STRESS, raw_n) == nullptr) {
        // Every byte is its own character: the line is what is written.
        std::memcpy(out, line, n);
        return n;
    }
    unsigned char img[ENC_LINE_MAX + 1];
    std::size_t at[ENC_LINE_MAX + 1];
    std::size_t m = 0;
    for (std::size_t i = 0; i < raw_n;) {
        // Most characters by table, a run at a time; the rest one by one.
        std::size_t ends[ENC_LINE_MAX];
        const std::size_t r =
            enc_decode_run(e, raw + i, raw_n - i, img + m, ENC_LINE_MAX - m, ends);
        for (std::size_t j = 0; j < r; ++j) at[m + j] = i + (j ? ends[j - 1] : 0);
        if (r > 0) {
            i += ends[r - 1];
            m += r;
        }
        if (i >= raw_n) break;
        if (m == ENC_LINE_MAX) post_mortem("enc1");
        at[m] = i;
        i += enc_decode(e, raw + i, raw_n - i, &img[m]);
        ++m;
    }
    at[m] = raw_n;
    if (m == n && std::memcmp(img, line, n) == 0) {
        std::memcpy(out, raw, raw_n);
        return raw_n;
    }

    std::size_t p = 0;
    while (p < m && p < n && img[p] == line[p]) ++p;
    std::size_t q = 0;
    while (q < m - p && q < n - p && img[m - 1 - q] == line[n - 1 - q]) ++q;
    std::size_t k = at[p];
    std::memcpy(out, raw, k);

    // The middles: img[p, m - q) of the original, line[p, n - q) of the new.
    const std::size_t a = m - q - p;
    const std::size_t b = n - q - p;
    const unsigned char* A = img + p;
    const unsigned char* B = line + p;
    const bool placeholders = std::memchr(B, ENC_PLACEHOLDER, b) != nullptr;
    if (placeholders && a > 0) {
        for (std::size_t i = a + 1; i-- > 0;)
            for (std::size_t j = b + 1; j-- > 0;) {
                if (i == a || j == b)
                    E.lcs[i][j] = 0;
                else if (A[i] == B[j])
                    E.lcs[i][j] = static_cast<unsigned char>(E.lcs[i + 1][j + 1] + 1);
                else
                    E.lcs[i][j] =
                        E.lcs[i + 1][j] > E.lcs[i][j + 1] ? E.lcs[i + 1][j] : E.lcs[i][j + 1];
            }
    }
    for (std::size_t i = 0, j = 0; j < b;) {
        if (placeholders && i < a && A[i] == B[j] && E.lcs[i][j] == E.lcs[i + 1][j + 1] + 1) {
            // A character both middles keep: its original bytes.
            const std::size_t from = at[p + i], len = at[p + i + 1] - from;
            std::memcpy(out + k, raw + from, len);
            k += len;
            ++i;
            ++j;
        } else if (placeholders && i < a && E.lcs[i + 1][j] >= E.lcs[i][j + 1]) {
            ++i;
        } else {
            k += enc_encode(e, B[j], out + k);
            ++j;
        }
    }
    std::memcpy(out + k, raw + at[m - q], raw_n - at[m - q]);
    return k + raw_n - at[m - q];
}

std::string enc_utf8(std::string_view cp866) {
    std::string out;
    out.reserve(cp866.size() * 2);
    unsigned char b[ENC_CHAR_MAX];
    for (char c : cp866)
        out.append(reinterpret_cast<const char*>(b),
                   enc_encode(ENC_UTF8, static_cast<unsigned char>(c), b));
    return out;
}

std::string enc_cp866(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = 0;
        i += enc_decode(ENC_UTF8, s + i, utf8.size() - i, &c);
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace sver

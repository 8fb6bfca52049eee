// SPDX-License-Identifier: MIT
// Encodings of text files at the edge of the program: which of the four a
// file is in (UTF-8, CP866, CP1251, KOI8-R), and the conversion of its lines
// to CP866, the one encoding inside, and back, so that every byte the user
// did not change is written back exactly as it was read. Owns constant
// tables and one scratch table of the line rebuilding; never reads or
// writes a file itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sver {

enum EncKind : int { ENC_NONE = -1, ENC_CP866 = 0, ENC_UTF8, ENC_CP1251, ENC_KOI8R };

// The CP866 character that stands for a character CP866 has no form for
// (« » “ ” — … and the rest of Unicode, a byte that is no character of the
// encoding, a malformed UTF-8 sequence): '■'. It is neither a letter nor a
// hyphen, so the line scanner takes it for a separator. Where such a
// character is written back, its original bytes are, never this byte.
inline constexpr unsigned char ENC_PLACEHOLDER = 0xFE;
// The two marks that stand inside a word without being part of how it is
// spelt: the soft hyphen (U+00AD, a place where the word may be broken) and
// the combining acute accent (U+0301, the stress mark of dictionaries and
// teaching texts: за́мок). CP866 has neither; each has a byte of its own,
// the control codes FS and GS, so that every encoding that holds the mark
// gets it back exactly (UTF-8 both, CP1251 the soft hyphen). No text
// character takes these bytes: where a file holds the control code itself,
// it reads as ENC_PLACEHOLDER and is written back as it was. The line
// scanner (scan/sch_s_pers.h) takes them for part of a word that is left
// out of the word it judges.
inline constexpr unsigned char ENC_SOFT_HYPHEN = 0x1C;
inline constexpr unsigned char ENC_STRESS = 0x1D;
constexpr bool enc_is_mark(unsigned char c) {
    return c == ENC_SOFT_HYPHEN || c == ENC_STRESS;
}
// Most bytes one character takes in any of the four encodings.
inline constexpr std::size_t ENC_CHAR_MAX = 4;
// Longest line, in CP866 characters, that the line helpers take.
inline constexpr std::size_t ENC_LINE_MAX = 255;

// "CP866", "UTF-8", "CP1251", "KOI8-R"; "" for ENC_NONE.
const char* enc_name(EncKind e);
// The encoding a name gives, in any case: "utf-8", "cp866", "cp1251",
// "koi8-r"; ENC_NONE for any other name.
EncKind enc_by_name(const char* name);

// Detection.
//
// Rule: text without a byte above 7Fh is CP866. Text that is UTF-8 but
// for a few stray bytes is UTF-8: its well-formed characters above 7Fh are
// at least ENC_UTF8_RATIO times its malformed sequences (a stray byte, a
// sequence broken off, a code point of the empty planes 4-13; a last
// character cut short is not counted); a byte order mark alone makes it so.
// The stray bytes show as ENC_PLACEHOLDER and are written back as they
// were. Otherwise
// each of CP866, CP1251 and KOI8-R reads the bytes above 7Fh as characters,
// and the reading with the highest score is taken (CP866 on a tie, then
// CP1251). Scores, per byte above 7Fh:
// - a Russian letter: twice the weight of the letter (0 for ъ and ё, 1 for
//   ф up to 7 for о, about the logarithm of its frequency in Russian text),
//   plus 1 when it is a small letter, minus 6 when a capital follows a
//   small letter directly (as in "оПХБЕР", Привет in CP1251 read as KOI8-R);
//   a byte equal to the one before it adds nothing; a word (a run of
//   letters) of four or more letters without a vowel, or with one letter
//   three times in a row, adds nothing at all (a box-drawing line read as
//   letters: "здддддбддддд", "ВААААААИАААААА");
// - box drawing, no-break space, « » „ “ ” ‘ ’ – — … № ° ·: 0;
// - any other character, or no character: −4.
// The scores take the first ENC_SCORED_MAX bytes above 7Fh, plenty to
// decide (the UTF-8 test takes all). Text all in capitals may be taken for
// the wrong one of CP1251 and KOI8-R when it is short; a forced encoding
// is the remedy.
inline constexpr long ENC_SCORED_MAX = 1L << 16;
// Russian text in a single-byte encoding forms well-formed sequences only
// by chance, and only in CP866 (a letter р-я followed by two of А-п): even
// three words of it have at most about as many of them as malformed ones,
// a page about one for five; in CP1251 and KOI8-R none. Four to one is far
// above that, and still takes a UTF-8 text with one character in five
// damaged for what it is.
inline constexpr long ENC_UTF8_RATIO = 4;
struct EncScanOne {
    long score;
    int prev;       // the byte before, -1 at the start
    bool prev_low;  // it was a small letter
    long word;      // score of the word being read
    int word_len;
    bool word_vowel;
    bool word_bad;  // one letter three times in a row
    int run;        // the same byte so many times in a row
};
struct EncScan {
    long utf8_good;         // well-formed characters above 7Fh
    long utf8_bad;          // malformed sequences
    int utf8_need;          // continuation bytes still due
    unsigned char utf8_lo;  // range of the next continuation byte
    unsigned char utf8_hi;
    bool high;          // a byte above 7Fh was seen
    long scored;        // bytes above 7Fh scored so far
    EncScanOne one[3];  // CP866, CP1251, KOI8-R
};
// Detection over a text given in pieces: start, feed each piece in order,
// then take the result.
void enc_scan_start(EncScan& s);
void enc_scan_feed(EncScan& s, const unsigned char* b, std::size_t n);
EncKind enc_scan_result(const EncScan& s);
// The encoding of the n bytes at b, by the rule above.
EncKind enc_detect(const unsigned char* b, std::size_t n);
// 3 when the text is UTF-8 and begins with the byte order mark, else 0
// (cp866_utf8_bom_len).
std::size_t enc_bom_len(EncKind e, const unsigned char* b, std::size_t n);

// Characters.
//
// One character of the n (> 0) bytes at s: its CP866 byte into *c
// (ENC_PLACEHOLDER when CP866 has none); returns the bytes it took, from 1
// to ENC_CHAR_MAX. Bytes below 80h are themselves in every encoding, but
// for the two bytes of the marks (ENC_PLACEHOLDER).
// Example (UTF-8): "\xD0\x96x" gives 'Ж' and 2; "\xC2\xAB" («) gives
// ENC_PLACEHOLDER and 2; "\xCC\x81" gives ENC_STRESS and 2. (enc_decode_high:
// the same for a character that is not itself: a byte above 7Fh of another
// encoding than CP866, or a byte of the marks.)
std::size_t enc_decode_high(EncKind e, const unsigned char* s, std::size_t n, unsigned char* c);
inline std::size_t enc_decode(EncKind e, const unsigned char* s, std::size_t n, unsigned char* c) {
    if ((s[0] < 0x80 || e == ENC_CP866) && !enc_is_mark(s[0])) {
        *c = s[0];
        return 1;
    }
    return enc_decode_high(e, s, n, c);
}
// A run of characters decoded by table: at most `max` of the n bytes at s,
// each as enc_decode gives it, into out, the end of each (its offset in s
// plus its bytes) into ends; the number decoded. The run stops in front of
// a line end ('\n', '\r'), a byte of the marks, and any character the
// tables do not hold (in UTF-8 all but the letters of two bytes and the
// bytes below 80h), which the caller decodes one by one. Example (UTF-8):
// "\xD0\x96x\n" gives "Жx", ends 2 and 3, and 2.
std::size_t enc_decode_run(EncKind e, const unsigned char* s, std::size_t n, unsigned char* out,
                           std::size_t max, std::size_t* ends);
// The bytes of CP866 character c in encoding e into out (room for
// ENC_CHAR_MAX); returns their number. A character the encoding lacks
// (box drawing in CP1251) is written as '?'; a mark it lacks (both in CP866
// and KOI8-R, the stress mark in CP1251) as nothing, since it shows nothing.
std::size_t enc_encode(EncKind e, unsigned char c, unsigned char* out);
// A CP866 text in UTF-8, character by character as enc_encode writes it.
// Example: "\xAF\xE0\xA8" gives "при".
std::string enc_utf8(std::string_view cp866);
// A UTF-8 text in CP866, character by character as enc_decode reads it: a
// character CP866 lacks (and a malformed sequence) as ENC_PLACEHOLDER, the
// marks as their own bytes. Example: "при«" gives "\xAF\xE0\xA8\xFE".
std::string enc_cp866(std::string_view utf8);

// Lines. `raw` is a line as the file holds it, without its line end,
// decoding to at most ENC_LINE_MAX characters; fatal "enc1" otherwise.
//
// The CP866 image of raw into out (room for ENC_LINE_MAX + 1); NUL-ended;
// returns its length.
std::size_t enc_line_image(EncKind e, const unsigned char* raw, std::size_t raw_n,
                           unsigned char* out);
// Room that enc_line_rebuild needs for raw_n bytes and a line of n.
constexpr std::size_t enc_rebuild_room(std::size_t raw_n, std::size_t n) {
    return raw_n + ENC_CHAR_MAX * n;
}
// The bytes to write for `line` (n <= ENC_LINE_MAX CP866 characters), a
// line that was read as `raw`, into out; returns their number. The same
// line as the image of raw gives raw itself. A changed line keeps the
// original bytes of the beginning and the end it shares with the image and
// converts only the middle between them; a placeholder there that the
// longest common subsequence of the two middles matches with one of the
// original's keeps that one's bytes; any other is written as the character
// '■' itself ('?' in CP1251).
// Example (UTF-8): raw "«ёлкаа» — ель", line "■ёлка■ ■ ель" gives
// "«ёлка» — ель".
// In CP866, where every byte is its own character, that is the line itself
// (but for a byte of the marks in raw, which only its own bytes give back).
std::size_t enc_line_rebuild(EncKind e, const unsigned char* raw, std::size_t raw_n,
                             const unsigned char* line, std::size_t n, unsigned char* out);

}  // namespace sver

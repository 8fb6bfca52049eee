// SPDX-License-Identifier: MIT
// CP866 code page: the one encoding inside the program, and its conversions
// to and from the UTF-8 of the terminal, the file system and the sources.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace sver {

// Unicode code point of every CP866 byte, with the PC glyphs of 0x00-0x1F
// and 0x7F (0x00 shows as a blank).
extern const std::array<char32_t, 256> CP866_UNICODE;

// The CP866 byte of a code point; -1 when it has none. Control code points
// below 0x20 map to themselves.
constexpr int cp866_from_unicode(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    if (u >= 0x0410 && u <= 0x043F) return static_cast<int>(u - 0x0410 + 0x80);
    if (u >= 0x0440 && u <= 0x044F) return static_cast<int>(u - 0x0440 + 0xE0);
    switch (u) {
        case 0x0401: return 0xF0;
        case 0x0451: return 0xF1;
        case 0x0404: return 0xF2;
        case 0x0454: return 0xF3;
        case 0x0407: return 0xF4;
        case 0x0457: return 0xF5;
        case 0x040E: return 0xF6;
        case 0x045E: return 0xF7;
        case 0x00B0: return 0xF8;
        case 0x2219: return 0xF9;
        case 0x00B7: return 0xFA;
        case 0x221A: return 0xFB;
        case 0x2116: return 0xFC;
        case 0x00A4: return 0xFD;
        case 0x25A0: return 0xFE;
        case 0x00A0: return 0xFF;
        default: break;
    }
    constexpr char32_t box[48] = {0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
                                  0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
                                  0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
                                  0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
                                  0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
                                  0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};
    for (int i = 0; i < 48; ++i)
        if (box[i] == u) return 0xB0 + i;
    return -1;
}

// What cp866_utf8_next gives for a malformed sequence; no code point.
inline constexpr char32_t CP866_BAD_UTF8 = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at s[i] and advances i past it. A malformed
// sequence (a stray continuation byte, a lead byte that no sequence has, a
// sequence cut short, an overlong form, a surrogate, a code point above
// U+10FFFF) gives CP866_BAD_UTF8, with i past the bytes that were examined
// but never past a byte that could begin the next sequence.
// Example: "\xD0\x96x" gives U+0416 (Ж), then 'x'; "\xD0x" gives
// CP866_BAD_UTF8, then 'x'; "\xC0\x80" gives CP866_BAD_UTF8 (overlong).
// Bytes that follow a UTF-8 lead byte: 0 for an ASCII byte, -1 for a byte
// that begins no sequence.
constexpr int cp866_utf8_more(unsigned char lead) {
    return lead < 0x80                    ? 0
           : lead >= 0xC2 && lead <= 0xDF ? 1
           : lead >= 0xE0 && lead <= 0xEF ? 2
           : lead >= 0xF0 && lead <= 0xF4 ? 3
                                          : -1;
}

constexpr char32_t cp866_utf8_next(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    const int more = cp866_utf8_more(lead);
    if (more == 0) return lead;
    if (more < 0) return CP866_BAD_UTF8;
    char32_t u = lead & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return CP866_BAD_UTF8;
        u = (u << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (u < least[more] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return CP866_BAD_UTF8;
    return u;
}

// True when the whole text is well-formed UTF-8.
constexpr bool cp866_utf8_valid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();)
        if (cp866_utf8_next(s, i) == CP866_BAD_UTF8) return false;
    return true;
}

// Writes the UTF-8 form of a code point into out (3 bytes are enough below
// 0x10000, which holds every CP866 glyph; 4 above); returns its length.
constexpr std::size_t cp866_put_utf8(char32_t u, char* out) {
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    if (u < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (u >> 12));
        out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (u & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (u >> 18));
    out[1] = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (u & 0x3F));
    return 4;
}

// Appends the UTF-8 form of a code point to out.
inline void cp866_append_utf8(std::string& out, char32_t u) {
    char buf[4];
    out.append(buf, cp866_put_utf8(u, buf));
}

// A CP866 text made at compile time from a UTF-8 literal; NUL-terminated.
template <std::size_t N>
struct Cp866Text {
    std::array<unsigned char, N> b{};
    std::size_t n = 0;
    constexpr const unsigned char* data() const { return b.data(); }
    constexpr std::size_t size() const { return n; }
    const char* c_str() const { return reinterpret_cast<const char*>(b.data()); }
    constexpr unsigned char operator[](std::size_t i) const { return b[i]; }
};

template <std::size_t N>
consteval Cp866Text<N> cp866(const char (&utf8)[N]) {
    Cp866Text<N> t;
    std::string_view s(utf8, N - 1);
    std::size_t i = 0;
    while (i < s.size()) {
        int c = cp866_from_unicode(cp866_utf8_next(s, i));
        if (c < 0) throw "character without a CP866 form";
        t.b[t.n++] = static_cast<unsigned char>(c);
    }
    return t;
}

// One CP866 character made at compile time from a UTF-8 literal of one
// character: cp866_ch("К") is 0x8A.
template <std::size_t N>
consteval unsigned char cp866_ch(const char (&utf8)[N]) {
    std::string_view s(utf8, N - 1);
    std::size_t i = 0;
    const int c = cp866_from_unicode(cp866_utf8_next(s, i));
    if (c < 0 || i != s.size()) throw "not one CP866 character";
    return static_cast<unsigned char>(c);
}
static_assert(cp866_ch("К") == 0x8A && cp866_ch("ё") == 0xF1 && cp866_ch("─") == 0xC4);

// A CP866 text seen without copying: bytes as unsigned char, with its
// length, and the same bytes as char for stdio and std::string. Made from a
// NUL-terminated text or from a pointer and a length.
class Cp866View {
  public:
    constexpr Cp866View() = default;
    constexpr Cp866View(const unsigned char* s, std::size_t n) : p_(s), n_(n) {}
    explicit Cp866View(const unsigned char* s) : p_(s), n_(std::strlen(chars_of(s))) {}
    explicit Cp866View(const char* s) : Cp866View(bytes_of(s)) {}
    explicit Cp866View(const std::string& s) : p_(bytes_of(s.data())), n_(s.size()) {}

    constexpr const unsigned char* data() const { return p_; }
    constexpr std::size_t size() const { return n_; }
    constexpr int len() const { return static_cast<int>(n_); }
    constexpr bool empty() const { return n_ == 0; }
    constexpr unsigned char operator[](std::size_t i) const { return p_[i]; }
    constexpr const unsigned char* begin() const { return p_; }
    constexpr const unsigned char* end() const { return p_ + n_; }
    const char* chars() const { return chars_of(p_); }
    std::string str() const { return std::string(chars(), n_); }

    // The one place where CP866 bytes and chars are cast into each other.
    static const char* chars_of(const unsigned char* s) { return reinterpret_cast<const char*>(s); }
    static char* chars_of(unsigned char* s) { return reinterpret_cast<char*>(s); }
    static const unsigned char* bytes_of(const char* s) {
        return reinterpret_cast<const unsigned char*>(s);
    }
    static unsigned char* bytes_of(char* s) { return reinterpret_cast<unsigned char*>(s); }

  private:
    const unsigned char* p_ = nullptr;
    std::size_t n_ = 0;
};

// The length of a NUL-terminated CP866 text.
inline int cp866_len(const unsigned char* s) {
    return Cp866View(s).len();
}
inline int cp866_len(const char* s) {
    return Cp866View(s).len();
}

// The UTF-8 byte order mark, and its length at the start of the n bytes at
// b: 3 when they begin with it, else 0 (also when fewer than 3).
inline constexpr unsigned char CP866_UTF8_BOM[3] = {0xEF, 0xBB, 0xBF};
constexpr std::size_t cp866_utf8_bom_len(const unsigned char* b, std::size_t n) {
    return n >= 3 && b[0] == CP866_UTF8_BOM[0] && b[1] == CP866_UTF8_BOM[1] &&
                   b[2] == CP866_UTF8_BOM[2]
               ? 3
               : 0;
}

// Cyrillic letter case: а-п and р-я to А-П and Р-Я, and back; ё, Ё and
// every other code unchanged.
constexpr unsigned char cp866_upper(unsigned char c) {
    if (c >= 0xA0 && c <= 0xAF) return static_cast<unsigned char>(c - 0xA0 + 0x80);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c - 0xE0 + 0x90);
    return c;
}
constexpr unsigned char cp866_lower(unsigned char c) {
    if (c >= 0x80 && c <= 0x8F) return static_cast<unsigned char>(c - 0x80 + 0xA0);
    if (c >= 0x90 && c <= 0x9F) return static_cast<unsigned char>(c - 0x90 + 0xE0);
    return c;
}
static_assert(cp866_upper(cp866_ch("я")) == cp866_ch("Я") && cp866_upper(cp866_ch("ё")) == 0xF1 &&
              cp866_lower(cp866_ch("П")) == cp866_ch("п") && cp866_lower('A') == 'A');

// Run-time conversions. A character without a CP866 form becomes `bad`.
std::string cp866_from_utf8(std::string_view utf8, char bad = '?');
std::string cp866_to_utf8(std::string_view cp866);

}  // namespace sver

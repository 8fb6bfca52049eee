// SPDX-License-Identifier: MIT
// CP866 code page tables and run-time conversions.
#include "base/cp866.h"

namespace sver {

namespace {
// Builds the byte-to-Unicode table at compile time by running cp866_from_unicode backwards over
// the code points, so the upper half cannot disagree with that function. The two run-time
// conversions go opposite ways: from UTF-8 through the function, to UTF-8 through the table.
constexpr std::array<char32_t, 256> make_table() {
    std::array<char32_t, 256> t{};
    constexpr char32_t low[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                  0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                  0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                  0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
    for (int i = 0; i < 32; ++i) t[i] = low[i];
    for (int i = 32; i < 128; ++i) t[i] = static_cast<char32_t>(i);
    t[0x7F] = 0x2302;
    // The bound suffices because the highest code point with a byte from 0x80 up is 0x25A0.
    for (char32_t u = 0x20; u < 0x2600; ++u) {
        int c = cp866_from_unicode(u);
        // Skips -1, and ASCII too, which would otherwise put 0x7F back over the glyph 0x2302.
        if (c >= 0x80) t[c] = u;
    }
    return t;
}
}  // namespace

constexpr std::array<char32_t, 256> CP866_UNICODE_TABLE = make_table();
const std::array<char32_t, 256> CP866_UNICODE = CP866_UNICODE_TABLE;

static_assert(CP866_UNICODE_TABLE[0x10] == 0x25BA);
static_assert(CP866_UNICODE_TABLE[0xB1] == 0x2592);
static_assert(CP866_UNICODE_TABLE[0xC4] == 0x2500);
static_assert(CP866_UNICODE_TABLE[0x80] == 0x0410);
static_assert(CP866_UNICODE_TABLE[0xF1] == 0x0451);
static_assert(CP866_UNICODE_TABLE[0xFF] == 0x00A0);

std::string cp866_from_utf8(std::string_view utf8, char bad) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // A malformed sequence also yields -1, so "\xD0x" becomes `bad`, then 'x'.
        int c = cp866_from_unicode(cp866_utf8_next(utf8, i));
        out.push_back(c < 0 ? bad : static_cast<char>(c));
    }
    return out;
}

std::string cp866_to_utf8(std::string_view cp) {
    std::string out;
    for (unsigned char ch : cp) {
        char buf[4];
        // Bytes below 0x80 bypass the table, so a newline stays a newline instead of becoming
        // glyph 0x25D9.
        out.append(buf, cp866_put_utf8(ch < 0x80 ? ch : CP866_UNICODE[ch], buf));
    }
    return out;
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// The CP866 code page and the UTF-8 conversions at the program's edges.
#include "base/cp866.h"

#include <gtest/gtest.h>

#include <string>

namespace sver {
namespace {

// Decodes a whole text: each code point, CP866_BAD_UTF8 shown as -1.
std::vector<long> decode(std::string_view s) {
    std::vector<long> out;
    for (std::size_t i = 0; i < s.size();) {
        char32_t u = cp866_utf8_next(s, i);
        out.push_back(u == CP866_BAD_UTF8 ? -1 : static_cast<long>(u));
    }
    return out;
}

TEST(Cp866Utf8Test, DecodesWellFormedAndRefusesMalformed) {
    struct {
        const char* text;
        std::vector<long> want;
    } cases[] = {
        {"a\xD0\x96z", {'a', 0x416, 'z'}},
        {"\xE2\x94\x80", {0x2500}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\x80z", {-1, 'z'}},        // a stray continuation byte
        {"\xD0z", {-1, 'z'}},        // cut short: the next byte is kept
        {"\xD0", {-1}},              // cut short at the end
        {"\xC0\x80", {-1, -1}},      // C0 and C1 begin only overlong forms
        {"\xE0\x80\xAF", {-1}},      // overlong three-byte form of '/'
        {"\xED\xA0\x80", {-1}},      // a surrogate
        {"\xF4\x90\x80\x80", {-1}},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", {-1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode(c.text), c.want);
        EXPECT_EQ(cp866_utf8_valid(c.text),
                  std::find(c.want.begin(), c.want.end(), -1) == c.want.end());
    }
}

TEST(Cp866Utf8Test, ConversionsRoundTripAndMarkWhatCp866Lacks) {
    const std::string cp = cp866_from_utf8("Ёлка ─ №");
    EXPECT_EQ(cp, std::string("\xF0\xAB\xAA\xA0 \xC4 \xFC"));
    EXPECT_EQ(cp866_to_utf8(cp), "Ёлка ─ №");
    EXPECT_EQ(cp866_from_utf8("«a»\xD0"), "?a??");
    EXPECT_EQ(cp866_from_utf8("€", '#'), "#");
}

static_assert(cp866_ch("Ж") == 0x86 && cp866("ая")[1] == 0xEF);

// The byte order mark, for every reader of UTF-8 files.
TEST(Cp866Utf8Test, ByteOrderMark) {
    const unsigned char b[] = {0xEF, 0xBB, 0xBF, 'x'};
    const unsigned char near[] = {0xEF, 0xBB, 0xBE};
    EXPECT_EQ(cp866_utf8_bom_len(b, 4), 3u);
    EXPECT_EQ(cp866_utf8_bom_len(b, 3), 3u);
    EXPECT_EQ(cp866_utf8_bom_len(b, 2), 0u);  // cut short
    EXPECT_EQ(cp866_utf8_bom_len(near, 3), 0u);
    EXPECT_EQ(cp866_utf8_bom_len(b + 1, 3), 0u);
}

}  // namespace
}  // namespace sver

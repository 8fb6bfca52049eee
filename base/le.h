// SPDX-License-Identifier: MIT
// Little-endian fields of the binary dictionary files: the one place that
// knows their byte order. The readers take bytes already read into memory;
// the writers store into a buffer or append to a file image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sver {

constexpr uint16_t le_u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
constexpr int16_t le_i16(const unsigned char* p) {
    return static_cast<int16_t>(le_u16(p));
}
constexpr uint32_t le_u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
constexpr int32_t le_i32(const unsigned char* p) {
    return static_cast<int32_t>(le_u32(p));
}

constexpr void le_store16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}
constexpr void le_store32(unsigned char* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k) & 0xFF);
}

// The same over the bytes of a file image held in a string, from index at.
inline int16_t le_i16(const std::string& s, std::size_t at) {
    return le_i16(reinterpret_cast<const unsigned char*>(s.data()) + at);
}
inline int32_t le_i32(const std::string& s, std::size_t at) {
    return le_i32(reinterpret_cast<const unsigned char*>(s.data()) + at);
}
inline void le_append16(std::string& out, int v) {
    unsigned char bytes[2];
    le_store16(bytes, static_cast<uint16_t>(v));
    out.append(reinterpret_cast<const char*>(bytes), 2);
}
inline void le_append32(std::string& out, int32_t v) {
    unsigned char bytes[4];
    le_store32(bytes, static_cast<uint32_t>(v));
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

// 32000 (0x7D00) is stored as 00 7D; -1 as FF FF FF FF.
static_assert(le_i16(std::array<unsigned char, 2>{0x00, 0x7D}.data()) == 32000);
static_assert(le_i16(std::array<unsigned char, 2>{0xFF, 0xFF}.data()) == -1);
static_assert(le_i32(std::array<unsigned char, 4>{0x78, 0x56, 0x34, 0x12}.data()) == 0x12345678);
static_assert(le_i32(std::array<unsigned char, 4>{0xFF, 0xFF, 0xFF, 0xFF}.data()) == -1);
static_assert([] {
    std::array<unsigned char, 4> bytes{};
    le_store32(bytes.data(), 0x12345678u);
    return bytes[0] == 0x78 && bytes[3] == 0x12 && le_u32(bytes.data()) == 0x12345678u;
}());

}  // namespace sver

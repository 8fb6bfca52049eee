// Helpers of the screen tests: a fixture on the in-memory console with the
// default colours, keys as BIOS pairs, and CP866 texts from UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/k.h"
#include "ui/low.h"
#include "ui/low_mem.h"
#include "ui/low_term.h"
#include "ui/sd.h"

namespace sver::test {

inline void default_colours() {
    COLOR_TEXT = 2;
    COLOR_GRID = 5;
    COLOR_STATUS = 1;
    COLOR_HEAD = 1;
    COLOR_ERR = 5;
    COLOR_DIR0 = 3;
    COLOR_DIR = 6;
}

// A started screen on the in-memory console: cells blank, default colours,
// the Latin layout, pastes refused, the colour 0 current.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }
    // A fresh screen again, for each case of a table.
    void restart() {
        low_mem_reset();
        default_colours();
        sd_init();
        sd_color(0);
        lat = 1;
        k_paste(false);
    }
    void TearDown() override { sd_on = false; }
};

// The BIOS pair of an ASCII key.
constexpr unsigned key(char c) {
    return low_ascii_key(static_cast<unsigned char>(c));
}

// Scripts the keys of an ASCII text, one after another.
inline void keys_text(const std::string& ascii) {
    for (char c : ascii) low_mem_keys({key(c)});
}

// The BIOS pair the terminal backend makes of a character typed in UTF-8
// (a Cyrillic letter gives its key in the ЙЦУКЕН arrangement).
inline unsigned key_utf8(const std::string& utf8) {
    return low_decode(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), false).key;
}

// Row `row` of a dump made by low_mem_dump or kept by low_mem_waits.
inline std::string dump_row(const std::string& dump, int row) {
    std::size_t at = 0;
    for (int r = 0; r < row && at != std::string::npos; ++r) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
}

}  // namespace sver::test

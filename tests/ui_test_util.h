// SPDX-License-Identifier: MIT
// Helpers of the screen tests: a fixture on the in-memory console with the
// default colours, keys as BIOS pairs, and the rows of screen dumps.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/k.h"
#include "ui/k_internal.h"
#include "ui/low.h"
#include "ui/low_internal.h"
#include "ui/low_mem.h"
#include "ui/low_term.h"
#include "ui/sd.h"
#include "ui/sd_internal.h"

namespace sver::test {

// A started screen on the in-memory console: cells blank, default colours,
// the Latin layout, pastes refused, the colour 0 current.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { restart(); }
    // A fresh screen again, for each case of a table.
    void restart() {
        low_mem_reset();
        sd_reset();
        sd_init();
        k_state().lat = 1;
        k_paste(false);
    }
    void TearDown() override { sd_reset(); }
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

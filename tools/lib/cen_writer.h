// SPDX-License-Identifier: MIT
// Writer and checker of the large dictionary ("main3.dic" with its key table
// "main3.tbl"): stems in word normal form with their class lists are sorted,
// front-coded into 2048-byte clusters and given the shortest keys that
// separate each cluster from the one before.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/sch_writer.h"

namespace sver {

struct CenStats {             // filled by cen_plan / cen_write / cen_check
    int words = 0;            // stems stored
    int clusters = 0;         // of at most 188
    int key_bytes = 0;        // key block size, of at most 1600
    int longest_word = 0;     // of at most 99
    int longest_classes = 0;  // codes in the longest class list, of at most 59
    long dic_bytes = 0;       // clusters * 2048
};

// Lays out the stems (CP866 normal-form text + ascending class list; any
// order, sorted here by MYSTRCMP) into clusters and keys without writing
// anything. Returns "" when they fit, else what does not fit or what is wrong
// with the input. The stats describe the layout even when it does not fit.
std::string cen_plan(std::vector<SchEntry> stems, CenStats* stats);

// The same layout, written to dic_path ("main3.dic") and tbl_path
// ("main3.tbl"); `header` is the free text of the 80-byte table header (at
// most 79 bytes). Identical input gives byte-identical files. Nothing is
// written when the input is refused.
std::string cen_write(const std::string& dic_path, const std::string& tbl_path,
                      std::vector<SchEntry> stems, const std::string& header, CenStats* stats);

// Verifies an existing pair against every structural rule of the format;
// gives the stored stems back (in file order) when asked. "" when sound.
std::string cen_check(const std::string& dic_path, const std::string& tbl_path, CenStats* stats,
                      std::vector<SchEntry>* stems_out = nullptr);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Reader of wordfreq's word lists ("large_ru.msgpack.gz"): gzip over one
// msgpack array whose element 0 is the header {"format": "cB", ...} and
// whose element i >= 1 lists the words of frequency 10^(-(i-1)/100). The
// builder reads the list as it is shipped; nothing converted is kept.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "tools/lib/bld_lex.h"

namespace sver {

// Frequency of one word of bucket i (i >= 1) in parts per 10^12:
//   bld_wf_value(1) == 10^12, bld_wf_value(101) == 10^11,
//   bld_wf_value(801) == 10^4.
long long bld_wf_value(int bucket);

// Decodes the msgpack text of a "cB" list: buckets[i] are the words of
// bucket i (buckets[0] stays empty). Only the forms the lists use are read
// (arrays, maps, strings, small integers). "" or what is wrong.
std::string bld_wf_decode(const std::string& msgpack,
                          std::vector<std::vector<std::string>>& buckets);

// Reads a gzip-compressed list into a map from word normal form (CP866) to
// frequency. Words that have no normal form (Latin letters, digits,
// apostrophes) are skipped; words that fold together (ёлка, елка) add up.
std::string bld_read_wordfreq(const std::string& path,
                              std::unordered_map<std::string, long long>& freq);

}  // namespace sver

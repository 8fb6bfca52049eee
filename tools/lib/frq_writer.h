// SPDX-License-Identifier: MIT
// Writer of the word-frequency table ("sver5.frq", format in dict/frq.h):
// chooses the forms and their Zipf values from the frequencies of ordinary
// text and lays them out, sorted and front-coded in blocks with a block
// index. Identical input gives a byte-identical file.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace sver {

struct FrqForm {
    std::string form;  // word normal form (CP866)
    int zipf = 0;      // Zipf value x 10, 1..90
};

struct FrqStats {
    long candidates = 0;  // forms offered with a Zipf value of at least 1.0
    long forms = 0;       // of them kept
    int cut = 0;          // the lowest Zipf x 10 kept (the rarer ones did not fit)
    long bytes = 0;       // size of the file
    long memory = 0;      // bytes of the loaded table: the file's image and the loader's keys
    long blocks = 0;
};

// Zipf x 10 of a frequency in parts per 10^12 of running text, rounded,
// clamped to 1..90; 0 for a frequency of 0. Zipf = 9 + log10(frequency as a
// fraction): 10^12 gives 90, 10^4 gives 10 (wordfreq's bucket i gives
// 90 - (i - 1) / 10). Integer comparisons with thresholds rounded once, so
// the same on every run.
int frq_zipf_of(long long freq);

// The forms of `freq` whose Zipf value is at least 1.0, with their values;
// when the loaded table (FrqStats::memory, which is more than the file)
// would exceed max_bytes, the rarest whole values are left out until it
// fits. Sorted by their bytes.
std::vector<FrqForm> frq_select(const std::unordered_map<std::string, long long>& freq,
                                long max_bytes, FrqStats* stats);

// The file image of the forms (any order; sorted here). Refuses a form that
// is empty, longer than FRQ_MAX_FORM, repeated or with a byte outside the
// normal form, and a value outside 1..90. "" or what is wrong.
std::string frq_encode(std::vector<FrqForm> forms, std::string& image, FrqStats* stats);

// frq_encode written to path. Nothing is written when the input is refused.
std::string frq_write(const std::string& path, std::vector<FrqForm> forms, FrqStats* stats);

// The forms of a file image, in file order, as the writer laid them out:
// for the checks of a built table after the program's loader has taken it.
// "" or where the image stops making sense.
std::string frq_decode(const std::string& image, std::vector<FrqForm>& out);

}  // namespace sver

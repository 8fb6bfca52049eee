// SPDX-License-Identifier: MIT
// Writer and checker of the stem and ending files ("sver5.dic",
// "sver5.eee"): entries in word normal form with their class lists become a
// file that the program's loader reads as it is.
#pragma once

#include <string>
#include <vector>

namespace sver {

struct SchEntry {
    std::string text;                    // CP866, word normal form (endings not reversed)
    std::vector<unsigned char> classes;  // 0..254, ascending, no duplicates
};

enum class SchTable { stems, endings };

// MYSTRCMP of two texts held as strings.
int sch_text_cmp(const std::string& a, const std::string& b);

// Writes the table to `path`. Endings are stored reversed, and the ending
// table always gets the empty ending with an empty class list as entry 0.
// The header is up to four lines of free text (at most 79 bytes each).
// Returns "" on success, else what is wrong with the input (nothing written).
std::string sch_write_table(const std::string& path, SchTable kind, std::vector<SchEntry> entries,
                            const std::vector<std::string>& header);

// Checks a file written for `kind`: sections, offsets, lengths, order, prefix
// links, class lists, normal form, capacities. Sets `text_bytes` to the size
// of its text block and, when asked, gives the texts in file order. Returns "" when sound, else the
// first fault found.
std::string sch_check_table(const std::string& path, SchTable kind, long& text_bytes,
                            std::vector<std::string>* texts = nullptr);

// Checks a pair together, including the shared pool capacity and the stem
// "не" that the не rule needs.
std::string sch_check_pair(const std::string& stem_path, const std::string& end_path);

// Reads a word list: one entry a line, "word<TAB or blanks>c1 c2 ...", the
// word in UTF-8; '#' lines and empty lines are skipped. Returns "" or the
// fault with its line number.
std::string sch_read_list(const std::string& path, std::vector<SchEntry>& out);

}  // namespace sver

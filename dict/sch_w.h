// Loading of the stem and ending dictionaries, and the recognition of a word
// form as stem + ending (with the rule for the prefix не). Owns the memory
// of the tables (the string pool, the stem links), Lword, the name of the
// personal dictionary found at start-up and the last start-up failure; the
// tables themselves are declared in dict/sch_data.h.
#pragma once

#include <cstdint>
#include <string>

#include "dict/sch_data.h"

namespace sver {

// Results of INIT_SCH. The caller ends the program on any but SCH_INIT_OK:
// 1 to 9 is "the dictionaries cannot be opened", 10 and above lack of memory.
enum SchInit : int {
    SCH_INIT_OK = 0,
    SCH_INIT_NO_STEMS = 2,   // the stem file cannot be opened or is refused
    SCH_INIT_NO_ENDS = 3,    // the same for the ending file
    SCH_INIT_NO_PERS = 4,    // no personal dictionary, or one that cannot be loaded
    SCH_INIT_NO_MEMORY = 10  // memory for the tables cannot be reserved
};

// Loads every dictionary. Results: 0 success; 2 the stem file cannot be
// opened or is refused; 3 the same for the ending file; 4 no personal
// dictionary, or a "pers.dic" in the current directory that cannot be read
// (it is never passed over for the one beside the program); 10 memory
// cannot be reserved. On 2 to 4 sch_w_failure names the file and why.
SchInit INIT_SCH();

// Results of BININ.
enum SchBinin : int { SCH_BININ_REFUSED = 0, SCH_BININ_LOADED = 1 };

// Reads one stem or ending file into a table of at most `capacity` entries,
// its text block into the pool at pfree. A short read writes "tag: reason"
// on stderr. Returns 1 when the table is loaded, 0 when the file is refused
// (a short section, a count over a capacity, an entry outside its block);
// a refused file leaves the table empty and pfree where it was. A file that
// cannot be opened (INIT_SCH has just opened it) is the fatal report "sch1".
SchBinin BININ(const char* stmname, unsigned char** pnt, int& N, unsigned char* L, int16_t* pre,
               int capacity);

// Closes the large dictionary; always 1.
int CLOSE_SCH();

// The last start-up failure: the file that could not be used and why, as
// one line "NAME: reason" (the name as the file system has it), or "" when
// start-up has not failed. Recorded by the loaders when they refuse a file.
const std::string& sch_w_failure();
// Writes the failure line, when there is one, to stderr.
void sch_w_tell_failure();

// Gives back the memory INIT_SCH reserved and closes the large dictionary,
// so that a process can load again.
void sch_w_release();
// Counts the loads (INIT_SCH calls): what was built from the dictionaries
// of one load is stale once it changes. Written by INIT_SCH; read by the
// wider search (suggest/ws), which builds its tries from the tables.
extern long sch_w_generation;

// Index of the longest entry of the table that begins `word`, or -1; Ok is 1
// when an entry equal to the whole word was met (and returned). Entries
// longer than Lword (the length WORD_SCH set) are passed over.
int SEARCH_SUBSTR(const unsigned char* word, unsigned char* const* pnt, const unsigned char* Lpnt,
                  const int16_t* prec, int N, int& Ok);

// Agreement of stem `is` and ending `ie` (and their shorter links) for a word
// part of length L: 1 when a stem and an ending of total length L share a
// class. NE_STM_END counts only NeClass codes, and accepts a bare stem of
// length L with class 190.
int STM_END(int L, int is, int ie);
int NE_STM_END(int L, int is, int ie);

// 0 when the word (normal form, NUL-terminated) is recognised, 1 when not.
int WORD_SCH(const unsigned char* word);

}  // namespace sver

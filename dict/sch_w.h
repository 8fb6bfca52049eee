// SPDX-License-Identifier: MIT
// Loading of the stem and ending dictionaries, and the recognition of a word
// form as stem + ending (with the rule for the prefix не). Owns the memory
// of the tables (the string pool, the stem links), Lword, the choice of the
// personal dictionary's file (read and saved) and the last start-up
// failure; the tables themselves are declared in dict/sch_data.h.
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
// dictionary, or a chosen one that stands there but cannot be read (it is
// never passed over for the one beside the program); 10 memory cannot be
// reserved. On 2 to 4 sch_w_failure names the file and why.
//
// The personal dictionary (sch_w_choose_pers says where to look): the file
// named on the command line; else, in the interactive check, "pers.dic" of
// the current directory when one stands there; else the user's own
// (sch_s_user_dic). The first of these that exists is read and saved to.
// When none exists, the shipped "pers.dic" beside the program is read, but
// saves go to the named file or the user's own: the shipped one is never
// written.
SchInit INIT_SCH();

// Where INIT_SCH looks for the personal dictionary: `named` a file the user
// named (-p FILE; "" for none); `here_first` true lets a "pers.dic" of the
// current directory come first (the interactive check, the default), false
// keeps to the user's own (the modes an editor runs in any directory).
void sch_w_choose_pers(const std::string& named, bool here_first);
// The file the personal dictionary is saved to, as INIT_SCH chose it, as a
// full path (so that a change of the current directory does not move it):
// the name to give SCH_PWRITE ("" when there is no home directory to hold
// the user's own).
const std::string& sch_w_pers_save_name();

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

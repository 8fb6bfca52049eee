// SPDX-License-Identifier: MIT
// Personal dictionary of the module SCH_S: the user's own word list
// ("pers.dic"), a sorted table of pointers into a pool of 1000-byte text
// blocks, read once at start-up, grown by ADD_SCH during the run, merged
// into its file on request (under a lock, so that programs sharing it lose
// no word). Below the dictionaries, which consult it; knows nothing of the
// line scanner, nor of which file start-up chooses (dict/sch_w does).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sver {

// Working buffers: 259 characters and a NUL.
inline constexpr int SCH_S_BUF_SIZE = 260;

// The byte in word normal form: capitals to small letters, Ё and ё to е
// (through BIG/SML), the line ─ to '-', every other byte unchanged.
unsigned char sch_s_fold(unsigned char c);

// The marks a word may hold without being spelt with them: the soft hyphen
// and the stress mark, the bytes the text file layer gives them
// (textfile/enc.h: ENC_SOFT_HYPHEN, ENC_STRESS). They belong to the word
// they stand in, but not to its normal form: "за́мок" is judged, and added
// to the personal dictionary, as "замок".
inline constexpr unsigned char SCH_S_SOFT_HYPHEN = 0x1C;
inline constexpr unsigned char SCH_S_STRESS = 0x1D;
constexpr bool sch_s_is_mark(unsigned char c) {
    return c == SCH_S_SOFT_HYPHEN || c == SCH_S_STRESS;
}

// Words the table holds, and its capacity with the two sentinels.
inline constexpr int SCH_S_PERS_WORDS = 5000;
inline constexpr int SCH_S_PERS_CAP = SCH_S_PERS_WORDS + 2;
// A line of the file is read in pieces of at most this many characters.
inline constexpr int SCH_S_PERS_LINE = 198;
// Pool blocks, the longest text a block takes, and the free memory that
// must remain after a block is taken.
inline constexpr int SCH_S_BLOCK = 1000;
inline constexpr int SCH_S_MAX_TEXT = 997;
inline constexpr long SCH_S_RESERVE = 50000;
// new_person_name holds a path of up to 4095 bytes and a NUL: the user's
// own dictionary and a file named on the command line are full paths.
inline constexpr int SCH_S_NAME_SIZE = 4096;

// The table. Written here (PERSON_IN's caller stores its result in Nprs:
// dict/sch_w at start-up) and by ADD_SCH; read by the dictionaries
// (WORD_SCH through PERSON_FIND) and by the word search (suggest/ws).
// Entries in use, the two sentinels included; at least 2.
extern int Nprs;
// The entries' texts, ascending by MYSTRCMP: entry 0 is the low sentinel
// (05h 10h 11h), entry Nprs-1 the high sentinel (FEh FDh FCh).
extern std::array<const unsigned char*, SCH_S_PERS_CAP> pptr;
// Per entry: 1 it belongs in the file, 0 accepted for this run only.
extern std::array<unsigned char, SCH_S_PERS_CAP> prsadd;

// Reads the personal dictionary file `name` (else sch_pdic_fixed, but only
// when nothing stands at `name`) into the tables `pnt` and `prsadd_par` of
// SCH_S_PERS_CAP entries; the table then stands for that file (SCH_PWRITE).
// Only a regular file is read. Each line is one
// word (ended by LF, CR LF, a lone CR or a NUL; blanks around it ignored,
// blank lines skipped), folded to the normal form; the words are sorted and
// duplicates dropped. A file that is valid UTF-8 with Cyrillic in it is
// converted to CP866; a word with a letter CP866 lacks is left out and
// told. At most 5000 words are taken. A line that is not a word as this
// program writes one (small letters and hyphens, once folded) is taken too,
// but the file is then never saved over. Returns the number of entries
// (sentinels included), 0 when the memory reserve is broken at once, -1
// when no file can be read (sch_w_failure then says which and why).
int PERSON_IN(const char* name, const unsigned char** pnt, unsigned char* prsadd_par);
// 1 when the folded word is an entry of the table, else 0; sets `middle`
// (scan/sch_s_pers_internal.h).
int PERSON_FIND(const unsigned char* word);
// Adds nword, folded and without its marks: mode 'a' for good (saved), any
// other for this run only.
// SCH_ADD_OK (1) the word is in the table (added or already there),
// SCH_ADD_FULL (0) the table is full, SCH_ADD_NO_MEMORY (-2) no memory for
// its text. A text over 997 characters is fatal ("add_sch:1").
enum SchAddResult { SCH_ADD_NO_MEMORY = -2, SCH_ADD_FULL = 0, SCH_ADD_OK = 1 };
SchAddResult ADD_SCH(int mode, const unsigned char* nword);
// 1 when a permanent addition was asked for during this run, else 0.
int sch_pdic_isnew();
// Saves the dictionary to `pname` (or, when it is "", to the name of the
// last save), merging: under the lock "NAME.lock" (flock, waited for at
// most a few seconds), the words on disk now, the words added for good
// since the load or the last save and, when the table stands for another
// file (the shipped one beside the program), that file's words, are
// written sorted and without repeats by PERSON_OUT's way. A file at `pname`
// that was loaded in part, or holds a line that is not a word, is left as
// it is; the words added then go to the user's own dictionary
// (sch_s_user_dic, made with its directories on the first save), and a
// message says where. Returns 1 when the words were saved (there or in the
// user's own), 0 when not: no name, a name that does not fit, a lock held
// by another program all the while, a file that cannot be written or is
// not a regular file that can be read (the user is told each, and the old
// file is untouched).
int SCH_PWRITE(const char* pname);
// Writes the entries 1..N-2 whose flag is not 0, one per line with CR LF,
// to `name`: into a new file beside it (created exclusively: "NAME.new", or
// "NAME.new1" ... when taken; recorded as pending while it exists,
// base/pend.h) that replaces it only when complete, with its
// owner, group and permissions. Through a symbolic link the file it leads
// to is replaced and the link stays. 1 written; -1 not, and the old file is
// untouched: it cannot be written, or what stands at `name` is not a
// regular file that can be read, or it has several hard links (the new
// file then stays beside it, and the user is told its name).
int PERSON_OUT(const char* name, const unsigned char* const* pnt, const unsigned char* flags,
               int N);
// 1 when s holds nothing but spaces, tabs and line feeds (or nothing).
int EMPTY_LINE(const unsigned char* s);
// Sets the reserve and takes the first pool block. SCH_WINIT_OK (1);
// SCH_WINIT_NO_BLOCK (-1) no block; SCH_WINIT_RESERVE (-2) less free memory
// than the reserve remains after taking it.
enum SchWallocInit { SCH_WINIT_RESERVE = -2, SCH_WINIT_NO_BLOCK = -1, SCH_WINIT_OK = 1 };
SchWallocInit sch_walloc_init(long par_coreleft);
// Stores the text in the pool and its address in *pnt. SCH_WALLOC_OK (1);
// SCH_WALLOC_TOO_LONG (-1) the text is over 997 characters;
// SCH_WALLOC_NO_BLOCK (0) a new block is needed and cannot be taken without
// breaking the reserve.
enum SchWalloc { SCH_WALLOC_TOO_LONG = -1, SCH_WALLOC_NO_BLOCK = 0, SCH_WALLOC_OK = 1 };
SchWalloc sch_walloc(const unsigned char* text, const unsigned char** pnt);

// Gives the pool back and empties the table (the two sentinels), so that a
// process can load again.
void sch_s_release();

// The user's own personal dictionary: "$XDG_DATA_HOME/sver/pers.dic", or,
// when XDG_DATA_HOME is unset or not an absolute path,
// "$HOME/.local/share/sver/pers.dic" (the home directory from the password
// database when HOME is not absolute either); "" when there is no home.
std::string sch_s_user_dic();

// Why the last PERSON_IN found nothing to read, as "NAME: reason"; empty
// when it read a file.
const std::string& sch_s_pers_failure();

}  // namespace sver

// Line scanner and personal dictionary (module SCH_S).
//
// The scanner cuts the words out of a line of CP866 text, joins a word
// hyphenated at the line end with its continuation on the next line, folds
// each word into the normal form and asks WORD_SCH; it stops at the first
// word that is not recognised. It owns the scan position CONTn and three
// 260-byte working buffers, and allocates nothing.
//
// The personal dictionary is the user's own word list ("pers.dic"): a sorted
// table of pointers into a pool of 1000-byte text blocks, read once at
// start-up, grown by ADD_SCH during the run, written back on request.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sver {

// ---------------------------------------------------------------------------
// Line scanner

// Working buffers: 259 characters and a NUL.
inline constexpr int SCH_S_BUF_SIZE = 260;
// SCH_POSLINE clamps its column to 0..SCH_S_MAX_COLUMN.
inline constexpr int SCH_S_MAX_COLUMN = 255;

// Character classes of CP866 bytes, one 256-entry table.
inline constexpr unsigned char SCH_S_LETTER = 1;
inline constexpr unsigned char SCH_S_HYPHEN = 2;
inline constexpr std::array<unsigned char, 256> SCH_S_CLASS = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0x80; c <= 0xAF; ++c) t[c] = SCH_S_LETTER;  // А-Я, а-п
    for (int c = 0xE0; c <= 0xF1; ++c) t[c] = SCH_S_LETTER;  // р-я, Ё, ё
    t['-'] = SCH_S_HYPHEN;
    t[0xC4] = SCH_S_HYPHEN;  // the box-drawing line ─
    return t;
}();
static_assert(SCH_S_CLASS[0x9F] == SCH_S_LETTER && SCH_S_CLASS[0xB0] == 0 &&
              SCH_S_CLASS[0xF2] == 0 && SCH_S_CLASS['a'] == 0 && SCH_S_CLASS['0'] == 0);

constexpr bool sch_s_is_letter(unsigned char c) {
    return SCH_S_CLASS[c] == SCH_S_LETTER;
}
constexpr bool sch_s_is_hyphen(unsigned char c) {
    return SCH_S_CLASS[c] == SCH_S_HYPHEN;
}
constexpr bool sch_s_is_word_char(unsigned char c) {
    return SCH_S_CLASS[c] != 0;
}

// The byte in word normal form: capitals to small letters, Ё and ё to е
// (through BIG/SML), the line ─ to '-', every other byte unchanged.
unsigned char sch_s_fold(unsigned char c);

// Scan position: the index in the current line where the next LINE_SCH
// begins to look for a word. Never negative.
extern int16_t CONTn;

// The working buffers of the last scan (NUL-terminated): `sword` the word as
// cut from the text, `word` its folded form, `word1` the hyphenated variant
// or the word part judged last. A word longer than the buffers is held cut
// to 259 characters; it is never recognised. Reached through functions, so
// that the `word` parameters of other modules do not shadow them.
const unsigned char* sch_s_sword();
const unsigned char* sch_s_word();
const unsigned char* sch_s_word1();

// Sets CONTn; a negative position is fatal ("sch_pos0:пар<0").
void SCH_POS0(int pos0);
// The scan position CONTn.
int sch_pos0inq();
// Sets CONTn so that the next scan of L1 starts with the word that holds
// column `curpos`: walks back over letters (not hyphens) to the character
// in front of the word. Example: in "кто-то нет" column 5 gives 3 (the
// hyphen), column 8 gives 6 (the blank), column 0 gives 0.
void SCH_POSLINE(const unsigned char* L1, int curpos);

// Judges the line L1 from CONTn on, with L2 the next line ("" for none).
// 1: an unrecognised word, err_no[0]..err_no[1] its first and last index in
// L1, CONTn just behind it. 0: nothing more to report in L1; CONTn is 0, or,
// when a word hyphenated at the line end was accepted, the index in L2 just
// behind its continuation. L1 is not changed; a NUL is written into L2
// behind the continuation of a joined word. Example: "при-" / "вет" with
// привет known gives 0 and CONTn 3; with neither привет, при-вет nor при
// known it gives 1, err_no [0, 2], CONTn 3 (the hyphen).
int LINE_SCH(const unsigned char* L1, unsigned char* L2, unsigned char err_no[2]);

// ---------------------------------------------------------------------------
// Personal dictionary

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
// new_person_name holds 79 characters and a NUL.
inline constexpr int SCH_S_NAME_SIZE = 80;

// Entries in use, the two sentinels included; at least 2.
extern int Nprs;
// The entries' texts, ascending by MYSTRCMP: entry 0 is the low sentinel
// (05h 10h 11h), entry Nprs-1 the high sentinel (FEh FDh FCh).
extern std::array<const unsigned char*, SCH_S_PERS_CAP> pptr;
// Per entry: 1 it belongs in the file, 0 accepted for this run only.
extern std::array<unsigned char, SCH_S_PERS_CAP> prsadd;

// Reads the personal dictionary file `name` (else sch_pdic_fixed, but only
// when nothing stands at `name`) into the tables `pnt` and `prsadd_par` of
// SCH_S_PERS_CAP entries. Only a regular file is read. Each line is one
// word (ended by LF, CR LF, a lone CR or a NUL; blanks around it ignored,
// blank lines skipped), folded to the normal form; the words are sorted and
// duplicates dropped. A file that is valid UTF-8 with Cyrillic in it is
// converted to CP866; a word with a letter CP866 lacks is left out and
// told. At most 5000 words are taken. Returns the number of entries
// (sentinels included), 0 when the memory reserve is broken at once, -1
// when no file can be read (sch_w_failure then says which and why).
int PERSON_IN(const char* name, const unsigned char** pnt, unsigned char* prsadd_par);
// 1 when the folded word is an entry of the table, else 0; sets `middle`
// (scan/sch_s_internal.h).
int PERSON_FIND(const unsigned char* word);
// Adds nword, folded: mode 'a' for good (saved), any other for this run only.
// 1 the word is in the table (added or already there), 0 the table is full,
// -2 no memory for its text. A text over 997 characters is fatal
// ("add_sch:1").
int ADD_SCH(int mode, const unsigned char* nword);
// 1 when a permanent addition was asked for during this run, else 0.
int sch_pdic_isnew();
// Writes the table to `pname` (or, when it is "", to the name of the last
// save). 1 written, 0 not: the file cannot be written (the user is told, and
// the old file is untouched), the name does not fit, or the file was loaded
// only in part (then a message says so and the file is left as it is, so
// that no word of it is lost).
int SCH_PWRITE(const char* pname);
// Writes the entries 1..N-2 whose flag is not 0, one per line with CR LF,
// to `name`: into a new file beside it (created exclusively: "NAME.new", or
// "NAME.new1" ... when taken) that replaces it only when complete, with its
// owner, group and permissions. Through a symbolic link the file it leads
// to is replaced and the link stays. 1 written; -1 not, and the old file is
// untouched: it cannot be written, or what stands at `name` is not a
// regular file that can be read, or it has several hard links (the new
// file then stays beside it, and the user is told its name).
int PERSON_OUT(const char* name, const unsigned char* const* pnt, const unsigned char* flags,
               int N);
// 1 when s holds nothing but spaces, tabs and line feeds (or nothing).
int EMPTY_LINE(const unsigned char* s);
// Sets the reserve and takes the first pool block. 1; -1 no block; -2 less
// free memory than the reserve remains after taking it.
int sch_walloc_init(long par_coreleft);
// Stores the text in the pool and its address in *pnt. 1; -1 the text is
// over 997 characters; 0 a new block is needed and cannot be taken without
// breaking the reserve.
int sch_walloc(const unsigned char* text, const unsigned char** pnt);

// Gives the pool back and empties the table (the two sentinels), so that a
// process can load again.
void sch_s_release();

}  // namespace sver

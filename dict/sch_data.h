// SPDX-License-Identifier: MIT
// The tables of word recognition that several modules read: the stem and
// ending tables, the fixed class-code sets, the word normal form, and the
// switches DIC_MODE and CEN_ACTIVE. Defined here; the tables are filled by
// INIT_SCH (dict/sch_w) and read-only afterwards. The pool the texts lie in
// and the stem links belong to dict/sch_w alone.
#pragma once

#include <array>
#include <cstdint>

#include "base/cp866.h"

namespace sver {

// Capacities of the stem and ending dictionaries.
inline constexpr int SCH_MAX_STEMS = 11670;
inline constexpr int SCH_MAX_ENDS = 1580;
inline constexpr int SCH_POOL_SIZE = 154500;
// A 16-bit table link with this value means "none".
inline constexpr int16_t SCH_NO_LINK = 32000;
// Class lists are ended by this byte; class codes are 0..254.
inline constexpr unsigned char SCH_CLASS_END = 255;
// Words longer than this are never recognised.
inline constexpr int SCH_MAX_WORD = 80;
// Size of the stem and ending file header (four lines of 80 bytes).
inline constexpr int SCH_HEADER_SIZE = 320;

// The stem and ending tables. Written by INIT_SCH (dict/sch_w, through
// BININ); read by WORD_SCH (dict/sch_w), by WORD_CEN (dict/cen_schw, the
// ending table) and by the wider search (suggest/ws, which walks both).
// Stem table: pointers into the pool (reserved at start-up), lengths, count;
// its prefix links are dict/sch_w's own.
extern unsigned char** pstm;
extern std::array<unsigned char, SCH_MAX_STEMS> Lstm;
extern int Nstm;

// Ending table; texts stored reversed. The prefix links are reserved at
// start-up.
extern std::array<unsigned char*, SCH_MAX_ENDS> pend;
extern std::array<unsigned char, SCH_MAX_ENDS> Lend;
extern int16_t* preend;
extern int Nend;

// Bit 1: personal dictionary and stem/ending analysis; bit 4: large dictionary.
// 7 between searches. Written only through SchDicMode (by the suggestion
// searches, suggest/) and set to 7 by INIT_SCH; read by WORD_SCH.
extern int DIC_MODE;

// Selects the dictionaries WORD_SCH consults for the guard's lifetime and
// puts the previous selection back at its end, however the scope is left.
// Example: { SchDicMode m(4); WORD_SCH(w); } asks the large dictionary alone.
class SchDicMode {
  public:
    explicit SchDicMode(int mode) : saved_(DIC_MODE) { DIC_MODE = mode; }
    ~SchDicMode() { DIC_MODE = saved_; }
    SchDicMode(const SchDicMode&) = delete;
    SchDicMode& operator=(const SchDicMode&) = delete;

  private:
    int saved_;
};
// 1 when the large dictionary is open. Written by INIT_SCH and
// sch_w_release (dict/sch_w); read by WORD_SCH and the wider search
// (suggest/ws).
extern int CEN_ACTIVE;

// The count of changes to what the dictionaries recognise: a table loaded
// or given back, a word added to the personal dictionary, the large
// dictionary opened or closed. Raised by those changes (dict/sch_w,
// dict/cen, scan/sch_s_pers) through sch_dict_changed; read by the checking
// core's word cache (proof/ck_cache), which forgets its verdicts when it moves.
long sch_dict_generation();
void sch_dict_changed();

// The class list of a table entry: it follows the text and its NUL.
inline const unsigned char* sch_classes(const unsigned char* entry, int len) {
    return entry + len + 1;
}

// Word normal form: BIG[i] becomes SML[i].
inline constexpr auto BIG = cp866("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЪЭЮЯёЁ-");
inline constexpr auto SML = cp866("абвгдежзийклмнопрстуфхцчшщьыъэюяее-");
static_assert(BIG.size() == 35 && SML.size() == 35);

// The byte in normal form: capitals (128-159) and Ё, ё (240, 241) through
// BIG/SML, every other byte unchanged.
constexpr unsigned char sch_fold(unsigned char c) {
    if ((c >= 128 && c <= 159) || c == 240 || c == 241)
        for (std::size_t i = 0; i < BIG.size(); ++i)
            if (BIG[i] == c) return SML[i];
    return c;
}
static_assert(sch_fold(0x80) == 0xA0 && sch_fold(0x9F) == 0xEF && sch_fold(0xF0) == 0xA5);

// True for the bytes a word in normal form is made of: small letters and '-'.
constexpr bool sch_is_normal_byte(unsigned char c) {
    return (c >= 0xA0 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) || c == '-';
}

// Codes whose stem is a word by itself.
inline constexpr std::array<unsigned char, 12> SCH_ZERO_CLASSES = {0,  1,   2,   27,  63,  90,
                                                                   96, 100, 124, 161, 190, 200};
// Classes whose forms may follow не in one word; ascending, ended by 255.
inline constexpr std::array<unsigned char, 93> NeClass = {
    3,   4,   5,   10,  20,  22,  23,  38,  39,  40,  41,  42,  43,  48,  50,  70,  72,  78,  79,
    93,  94,  101, 107, 108, 111, 112, 114, 122, 123, 125, 128, 129, 130, 131, 132, 133, 134, 135,
    136, 137, 138, 139, 142, 144, 146, 151, 152, 153, 155, 156, 157, 162, 163, 164, 168, 169, 170,
    171, 173, 174, 176, 177, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 194,
    195, 196, 197, 198, 212, 213, 217, 223, 226, 227, 230, 237, 239, 246, 250, 253, 255};
// The class whose bare stem may follow не.
inline constexpr std::array<unsigned char, 2> NeClassNoEnds = {190, 255};

constexpr bool sch_is_zero_class(unsigned char c) {
    for (unsigned char z : SCH_ZERO_CLASSES)
        if (z == c) return true;
    return false;
}
constexpr bool sch_is_ne_class(unsigned char c) {
    for (std::size_t i = 0; i + 1 < NeClass.size(); ++i)
        if (NeClass[i] == c) return true;
    return false;
}

// True when the class list (ended by 255) holds a zero-ending class.
bool sch_has_zero_class(const unsigned char* classes);
// Merge of two ascending class lists: 1 when they share a code. With
// `ne_only`, only a shared NeClass code counts.
int sch_classes_agree(const unsigned char* a, const unsigned char* b, bool ne_only);

// Byte order of every table: -1/1 at the first difference, 0 equal, 2 when p2
// is a proper prefix of p1, -2 when p1 is a proper prefix of p2.
// MYSTRCMP("два", "двадцать") == -2; MYSTRCMP("двадцать", "два") == 2.
int MYSTRCMP(const unsigned char* p1, const unsigned char* p2);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Suggestions for an unrecognised word (module SG), the generator: the
// candidates made by small edits of the word and tested against the
// dictionaries, their tables, and the CP866 letter case. Every recognised
// candidate goes to a sink given by the caller, which also says between
// candidates whether to go on; the list on the screen (suggest/sg_list.h) is
// one such caller, the checking core another. Owns the candidate buffer
// `tword` and the substitution record `rep`; draws nothing, reads no key and
// never changes a dictionary.
#pragma once

#include <cstddef>

#include "base/cp866.h"

namespace sver {

// ---------------------------------------------------------------------------
// Capacities

// Every list of suggestions keeps these limits: an entry table of the
// refusal entry and at most 53 suggestions, and a text store of the
// suggestions with their terminators, one after another (see sg_fits).
inline constexpr int SG_ENTRIES = 54;
inline constexpr int SG_MAX_SUGGESTIONS = SG_ENTRIES - 1;
inline constexpr int SG_STORE_SIZE = 280;
// A candidate: at most 80 characters and a NUL.
inline constexpr int SG_WORD_SIZE = 84;
// Words of this length or more are cut to it before the search.
inline constexpr int SG_LONG_WORD = 79;

// ---------------------------------------------------------------------------
// Tables of the generator: NUL-terminated CP866 strings one after another,
// each table closed by two empty strings (manymany: pattern, replacement;
// oneone: a key letter and the letters tried in its place; twothre: a key
// letter and the letters that may have been left out beside it).

inline constexpr auto manymany = cp866(
    "а\0о\0"
    "о\0а\0"
    "е\0о\0"
    "о\0е\0"
    "а\0е\0"
    "е\0а\0"
    "е\0и\0"
    "и\0е\0"
    "ы\0и\0"
    "и\0ы\0"
    "у\0ю\0"
    "ю\0у\0"
    "э\0е\0"
    "е\0э\0"
    "ь\0ъ\0"
    "н\0нн\0"
    "с\0сс\0"
    "л\0лл\0"
    "к\0ск\0"
    "с\0ск\0"
    "св\0ств\0"
    "ср\0стр\0"
    "сн\0стн\0"
    "нс\0нтс\0"
    "сл\0стл\0"
    "ан\0ян\0"
    "ян\0ан\0"
    "нц\0лнц\0"
    "рц\0рдц\0"
    "с\0сь\0"
    "л\0ль\0"
    "тья\0ться\0"
    "тся\0ться\0"
    "оф\0ов\0"
    "з\0э\0"
    "по\0по-\0"
    "\0");
inline constexpr auto oneone = cp866(
    "авкпмоя\0"
    "бьюл\0"
    "выаф\0"
    "гншок\0"
    "длжт\0"
    "екпноиэус\0"
    "ждэ\0"
    "зщжхсэ\0"
    "имптеэын\0"
    "йфцуи\0"
    "куаен\0"
    "лод\0"
    "мисакн\0"
    "нерг\0"
    "орлеау\0"
    "пеиартл\0"
    "рнптог\0"
    "счвмзе\0"
    "тирьд\0"
    "уцвкаюые\0"
    "фыв\0"
    "хзжэък\0"
    "цйыу\0"
    "чяысщ\0"
    "шглщж\0"
    "щшдзч\0"
    "ъхэ\0"
    "ыфвуиьо\0"
    "ьтобь\0"
    "эжхъие\0"
    "юбдуя\0"
    "ячфаи\0"
    "\0");
inline constexpr auto twothre = cp866(
    "акмеип\0"
    "блш\0"
    "вуса\0"
    "гнртгь\0"
    "дщюд\0"
    "екампин\0"
    "жз\0"
    "зж\0"
    "икамептни\0"
    "йфя\0"
    "камепис\0"
    "лшбль\0"
    "мкаепивм\0"
    "нртгоьен\0"
    "онртгь\0"
    "пкамеир\0"
    "рнтгоь\0"
    "сувьт\0"
    "тнргоь\0"
    "увс\0"
    "фйя\0"
    "хэ\0"
    "цыч\0"
    "чыц\0"
    "шлб\0"
    "щдю\0"
    "ъ\0"
    "ыцч\0"
    "ьго\0"
    "эх\0"
    "ющдуя\0"
    "яйф\0"
    "\0");
// Sizes with the closing NUL of the literal.
static_assert(manymany.size() + 1 == 193 && oneone.size() + 1 == 204 && twothre.size() + 1 == 175);

inline constexpr auto alphabet = cp866("абвгдежзийклмнопрстуфхцчшщъыьэюя");
static_assert(alphabet.size() == 32);
// The letters accepted as a one-letter word when a word is split in two.
inline constexpr auto one_correct = cp866("авжикосуя");
// Two-letter strings F_WORD_SCH never accepts, one after another.
inline constexpr auto two_misspelled = cp866("ко\0ти\0пр");

// ---------------------------------------------------------------------------
// Generator

// The edit strrep carries out: at index spos of the source the first lpat
// characters of pat must stand; of them the first ldpat are dropped, the
// rest kept, and then the first lchg characters of chg are inserted.
struct sg_rep_record {
    int spos;
    const unsigned char* pat;
    int lpat;
    int ldpat;
    const unsigned char* chg;
    int lchg;
};

// Where the generator's words go, and whom it asks between candidates
// whether to go on. `take` gets each recognised candidate in the word's
// capitalisation (NUL-terminated, in a buffer the generator reuses) and
// answers nonzero once the list takes no more; `poll` answers nonzero when
// the search is to end there (the user has decided). Both get `ctx`.
struct SgSink {
    int (*take)(void* ctx, const unsigned char* word);
    int (*poll)(void* ctx);
    void* ctx;
};

// Both passes of the eleven edits over `word` (lower case, at most
// SG_LONG_WORD characters): the memory dictionaries (DIC_MODE 3) first, then
// the large dictionary (DIC_MODE 4), each recognised candidate given to
// sink.take at once in the capitalisation `capitalizing` (a mode of
// rs_tolower). 1 when a poll ended the search; 0 when it ran to its end or
// the sink took no more. DIC_MODE is as it was afterwards.
int sg_passes(const unsigned char* word, int capitalizing, const SgSink& sink);

// Whether a list of `n` suggestions whose texts take `used` bytes of the
// text store (terminators included) takes one more of `len` characters:
// below SG_MAX_SUGGESTIONS entries, within SG_STORE_SIZE bytes. A list stops
// the search once a candidate does not fit or it holds SG_MAX_SUGGESTIONS.
constexpr bool sg_fits(int n, int used, int len) {
    return n < SG_MAX_SUGGESTIONS && used + len + 1 <= SG_STORE_SIZE;
}

// Applies `rep` to s into d. 1: the pattern stands at spos and d holds the
// edited word; 0: it does not, d unchanged. An inconsistent record is fatal
// (post_mortem with an empty tag). Example: s = "кусок", spos 3, pat "ок",
// lpat = ldpat = 2, chg "ка", lchg 2 gives "куска".
int strrep(unsigned char* d, const unsigned char* s);
// 0 when the candidate is a word, nonzero when not: "ко", "ти" and "пр" never
// are; any other is judged by WORD_SCH with ё and Ё read as е, since the
// dictionaries hold their words so.
int F_WORD_SCH(const unsigned char* w);

// Candidates judged by WORD_SCH since start-up.
long sg_word_sch_calls();

// CP866 letter case: а-п, р-я <-> А-П, Р-Я; ё and Ё and every other byte
// unchanged.
inline unsigned char r_toupper(unsigned char ch) {
    return cp866_upper(ch);
}
inline unsigned char r_tolower(unsigned char ch) {
    return cp866_lower(ch);
}
// Lowers the word in place; returns its capitalisation mode, decided by its
// first two characters (capitals are 80h-9Fh; Ё is not one): 0 all
// capitals, 1 lower case, 2 capitalised.
int rs_tolower(unsigned char* str);
// Mode 0: every letter raised; 2: the first raised, the rest lowered;
// otherwise all lowered. An empty word is fatal (post_mortem, empty tag).
void rs_capitalize(unsigned char* str, int mode);

}  // namespace sver

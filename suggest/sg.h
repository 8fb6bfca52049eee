// Suggestions for an unrecognised word (module SG): the generator that makes
// candidates by small edits and tests them against the dictionaries, the
// list in the menu box that the user works while the search goes on, and the
// CP866 letter case of the list. Owns the list (two blocks taken from the
// heap budget for one request and given back at its end), the candidate
// buffer `tword` and the substitution record `rep`; never changes a
// dictionary.
#pragma once

#include <cstddef>

#include "base/cp866.h"
#include "ui/me.h"

namespace sver {

// ---------------------------------------------------------------------------
// Capacities and places

// The entry table: the refusal entry and at most 53 suggestions.
inline constexpr int SG_ENTRIES = 54;
inline constexpr int SG_MAX_SUGGESTIONS = SG_ENTRIES - 1;
// The text store: the suggestions with their terminators, one after another.
inline constexpr int SG_STORE_SIZE = 280;
// A candidate: at most 80 characters and a NUL.
inline constexpr int SG_WORD_SIZE = 84;
// Words of this length or more are cut to it before the search.
inline constexpr int SG_LONG_WORD = 79;
// The list row: columns 1-78 of the menu row.
inline constexpr int SG_ROW_LEN = 78;
inline constexpr int SG_ROW_COL = 1;
// The two labels on the item help row, and the key help on the help line.
inline constexpr int SG_CHOICE_COL = 2;
inline constexpr int SG_STATE_COL = 50;
inline constexpr int SG_HELP_COL = 31;
// Below the frame: rows 23-24, blanked with the menu box on every redraw.
inline constexpr me_area SG_BELOW_FRAME = {0, 79, 23, 24};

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
extern sg_rep_record rep;
// The candidate under construction.
extern unsigned char tword[SG_WORD_SIZE];

// Suggestions for `uword`, a word in lower case (sg_main lowers it): both
// passes of the eleven edits, memory dictionaries (DIC_MODE 3) first, then
// the large dictionary (DIC_MODE 4), every recognised candidate going to the
// list at once. A word of 79 characters or more is cut to 79 in place after
// the notice "Длинное слово". Returns once sg_kbd has given 1: at a poll
// while the search goes on, or after it has ended.
void sg_work(unsigned char* uword);
// Both passes over `word` (lower case, at most 79 characters) into the open
// list, without the end: 1 when the user decided at a poll, 0 when the
// search ran to its end or the list filled up.
int sg_passes(const unsigned char* word);
// Applies rep to s into d. 1: the pattern stands at spos and d holds the
// edited word; 0: it does not, d unchanged. An inconsistent record is fatal
// (post_mortem with an empty tag). Example: s = "кусок", spos 3, pat "ок",
// lpat = ldpat = 2, chg "ка", lchg 2 gives "куска".
int strrep(unsigned char* d, const unsigned char* s);
// 0 when the candidate is a word, nonzero when not: "ко", "ти" and "пр" never
// are; any other is judged by WORD_SCH with ё and Ё read as е, since the
// dictionaries hold their words so.
int F_WORD_SCH(const unsigned char* w);

// The whole search for `word` (lower case, at most 79 characters) into the
// list opened by sg_list_open, for the modes without a screen: no poll, no
// redraw, both passes to their end (or until the list is full); the
// suggestions and their order are those sg_work offers. Returns the number
// of suggestions, Nsg - 1; DIC_MODE is 7 again afterwards.
int sg_collect(const unsigned char* word);

// When set, sg_work appends the wider search's ranked words (suggest/ws.h)
// to the list once both passes have ended without a decision, leaving the
// classic suggestions as they are; sg_collect never does.
extern bool sg_wider;

// Measures of the search since start-up: candidates judged by WORD_SCH.
extern long sg_word_sch_calls;
// The most suggestions the list takes (SG_MAX_SUGGESTIONS); the search ends
// when it has them. A seam for tests and for timing the first suggestion.
extern int sg_max_suggestions;

// ---------------------------------------------------------------------------
// List

// The entry table (SG_ENTRIES slots): slot 0 the refusal entry, slots 1 to
// Nsg - 1 the suggestions in the order found.
extern const unsigned char** sg_word;
// The first free byte of the text store.
extern unsigned char* pwfree;
// Entries, the refusal entry included; the selected entry (0 refuses); the
// first entry shown on the list row.
extern int Nsg;
extern int cur_choise;
extern int cur_left;
// -1 no suggestion yet; 0 at least one, the search goes on; 1 search ended.
extern int SG_FINISHED;
// Capitalisation of the unrecognised word: 0 all capitals, 1 lower case,
// 2 capitalised (rs_tolower).
extern int capitalizing;

// The refusal entry "▒ОТКАЗ▒".
inline constexpr auto SG_REFUSAL = cp866("▒ОТКАЗ▒");

// Offers suggestions for `pword` (NUL-terminated, in a buffer of at least 81
// bytes) in the menu box and lets the user choose while the search goes on.
// Returns the index of the chosen entry, 0 when the user refused; pword then
// holds its text with the capitalisation of the word ("▒ОТКАЗ▒" for 0).
// DIC_MODE is 7 again afterwards. Lack of memory for the list is fatal
// (post_mortem with an empty tag).
int sg_main(unsigned char* pword);
// Takes the two blocks of the list and opens it with the refusal entry
// selected; sg_list_close gives them back. sg_main's first and last steps.
void sg_list_open();
void sg_list_close();
// Redraws the list area from the list state.
void sg_display();
// One poll: 0 go on (no key waiting, or a key that only moved the selection
// or was answered with a click); 1 the user has decided, cur_choise holds
// the decision.
int sg_kbd();
// Adds a candidate (lower case) in the word's capitalisation. 1 added (the
// first is selected); -1 already in the list, or empty; 0 the list is full
// (SG_MAX_SUGGESTIONS entries, or no room left in the text store), not added.
int sg_add(const unsigned char* nw);

// CP866 letter case: а-п, р-я <-> А-П, Р-Я; ё and Ё and every other byte
// unchanged.
inline unsigned char r_toupper(unsigned char ch) {
    return cp866_upper(ch);
}
inline unsigned char r_tolower(unsigned char ch) {
    return cp866_lower(ch);
}
// Lowers the word in place; returns its capitalisation mode, decided by its
// first two characters (capitals are 80h-9Fh; Ё is not one).
int rs_tolower(unsigned char* str);
// Mode 0: every letter raised; 2: the first raised, the rest lowered;
// otherwise all lowered. An empty word is fatal (post_mortem, empty tag).
void rs_capitalize(unsigned char* str, int mode);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Screen frame, menus, prompts and the line editor: the frame of 25 rows,
// the title and status captions, the file and line indicators, the blanking
// of rectangles, the horizontal bar menu with the main menu and the error
// menu, the Cyrillic upper case of CP866, the prompts of the prompt box and
// the line editor with their one editing step. Owns the working prompt
// descriptions (made from ui/data.h), the current prompt and the editing
// limit, in its state object (ui/me_internal.h).
#pragma once

#include <array>
#include <climits>

#include "base/cp866.h"

namespace sver {

inline constexpr int ME_MAX_ITEMS = 10;
inline constexpr int ME_EMPTY_SIZE = 81;

// A rectangle of the screen: first and last column, first and last row.
struct me_area {
    int xmin, xmax, ymin, ymax;
};

// The areas of the frame. Every screen routine draws inside one of them and
// blanks it through me_clear_rect.
inline constexpr me_area ME_TITLE_LINE = {13, 60, 0, 0};   // title caption in the top border
inline constexpr me_area ME_TEXT_WINDOW = {0, 79, 3, 11};  // text lines in context, file chooser
inline constexpr me_area ME_PROMPT_BOX = {1, 78, 13, 15};  // prompts and the line under correction
inline constexpr me_area ME_MENU_BOX = {1, 78, 17, 21};    // menu title, items and item help
inline constexpr me_area ME_HELP_LINE = {0, 79, 24, 24};   // general help texts, below the frame
// Rows inside the boxes: prompts and the edited line, menu items, item help.
inline constexpr int ME_PROMPT_ROW = 14;
inline constexpr int ME_PROMPT_COL = 2;
inline constexpr int ME_MENU_ROW = 18;
inline constexpr int ME_MENU_HELP_ROW = 20;
// The status line's two fields: the file name and the line number.
inline constexpr me_area ME_FILE_FIELD = {8, 60, 1, 1};
inline constexpr int ME_FILE_COL = 9;
inline constexpr me_area ME_LINE_FIELD = {69, 78, 1, 1};
inline constexpr int ME_LINE_COL = 70;

// The frame, one row of 80 CP866 characters each, drawn in COLOR_GRID.
extern const std::array<const unsigned char*, 25> grid;
// The title caption (48 characters, row 0 from column 13) and the status
// caption (68 characters, row 1 from column 1), drawn in COLOR_STATUS.
extern const unsigned char* const insc1;
extern const unsigned char* const insc2;
// 81 blanks: the source of every blanking run.
extern const unsigned char* const empty;

// One menu: its box, items, help texts and where they go.
struct menu {
    int xmin, xmax, ymin, ymax;  // the box, blanked when the menu opens
    int n;                       // number of items, at most ME_MAX_ITEMS
    int init;                    // the item highlighted first
    int hx, hy;                  // where the item help text goes
    int hxmin, hxmax;            // the item help row, blanked before each help text
    int xcom, ycom;              // the title; the items follow it on row ycom
    const unsigned char* command;
    const unsigned char* m[ME_MAX_ITEMS];
    const unsigned char* h[ME_MAX_ITEMS];
};

// The frame, rows 0-24; leaves COLOR_GRID current.
void me_grid();
// The two captions; leaves COLOR_GRID current.
void me_insc();
// The file field of row 1: blanks columns 8-60 and shows the first 50
// characters of the CP866 name from column 9; leaves COLOR_TEXT current.
void me_indfile(const unsigned char* name);
inline void me_indfile(const char* name) {
    me_indfile(Cp866View::bytes_of(name));
}
// The line field of row 1: blanks columns 69-78 and shows a number above 0
// from column 70 (at most 9 digits show); leaves COLOR_TEXT current.
void me_indline(long no);
// Blanks columns xmin..xmax of rows ymin..ymax in the current colour; the
// rectangle is cut to the screen.
void me_clear_rect(int xmin, int xmax, int ymin, int ymax);
inline void me_clear_rect(const me_area& a) {
    me_clear_rect(a.xmin, a.xmax, a.ymin, a.ymax);
}

// The choices the two menus return: the capital first letters of their
// items (Слово, Файл, Конец; Метка, Исправить, Подсказка, Оставить, Верно,
// Добавить, Слово, Конец).
inline constexpr unsigned char ME_C_WORD = cp866_ch("С");
inline constexpr unsigned char ME_C_FILE = cp866_ch("Ф");
inline constexpr unsigned char ME_C_END = cp866_ch("К");
inline constexpr unsigned char ME_C_MARK = cp866_ch("М");
inline constexpr unsigned char ME_C_EDIT = cp866_ch("И");
inline constexpr unsigned char ME_C_SUGGEST = cp866_ch("П");
inline constexpr unsigned char ME_C_LEAVE = cp866_ch("О");
inline constexpr unsigned char ME_C_RIGHT = cp866_ch("В");
inline constexpr unsigned char ME_C_ADD = cp866_ch("Д");

// Runs a menu and returns the capital first letter of the chosen item.
// Space and Right go to the next item, Left and Backspace to the previous
// (both wrapping), Home/PgUp to the first, End/PgDn to the last; Enter and
// Down choose the current item; Up chooses Ф for WHO 1, П for WHO 2; Esc
// chooses К; a letter chooses the first item it begins, at once. Leaves
// COLOR_TEXT current.
unsigned char me_menu(const menu* p, int WHO);
// The main menu: С (Слово), Ф (Файл), К (Конец).
unsigned char me_me0();
// The error menu: М, И, П, О, В, Д, С, К.
unsigned char me_me1();

// Cyrillic upper case: а-п and р-я to А-П and Р-Я; ё and every other code
// unchanged.
inline unsigned char rus_toupper(unsigned char c) {
    return cp866_upper(c);
}

// --- Prompts and the line editor ---

// me_inq0rus shows at most this many characters of the initial answer.
inline constexpr int ME_INQ0RUS_SHOWN = 63;
// The line editor's limit: an edited line holds at most 252 characters. A
// longer line (the text file delivers up to 253, a replacement in place
// leaves up to 254) is edited whole but never grows: its own length is then
// the limit.
inline constexpr int ME_LEDIT_MAX = 252;

// Shows a prompt through `inq0` (Latin) or `inq0rus` (Russian) and makes it
// the one `q` designates: blanks the prompt box and the help line, writes the label
// in COLOR_HEAD (then COLOR_TEXT is current) and the initial answer after it
// (me_inq0rus: at most ME_INQ0RUS_SHOWN characters), and puts the cursor at
// the answer. Each text is kept cut to 79 characters; label and answer are
// shown cut at the end of the row. The help text is stored, not shown. An
// empty label leaves the colour as it was; the answer then starts at column 3.
void me_inq0(const char* lword, const char* rword, const char* Help_par);
void me_inq0rus(const char* lword, const char* rword, const char* Help_par);

// Lets the user edit the answer of the prompt q designates, starting from its
// initial answer, in the field from x1 to xmax (W columns; an answer holds at
// most W characters and a longer initial answer is cut to W). Overwrite mode
// first, Ins switches; Home/PgUp, End/PgDn, Left, Right, Backspace, Del;
// pasted text is typed. Result: the length of the answer after Enter; 0 after
// Up or Down when ArUsing is 1; -1 after Esc, and at once when the label
// leaves no column for the answer. `ans` (at least 80 bytes) holds the answer
// as last edited in every case. Draws in the colour current at the call.
// Fatal "me1": Right in a prompt with Space 1 finds the cursor beyond the
// end of the answer.
int me_inqanswer(unsigned char* ans, int ArUsing);
inline int me_inqanswer(char* ans, int ArUsing) {
    return me_inqanswer(reinterpret_cast<unsigned char*>(ans), ArUsing);
}

// The longest file name the file-name prompt takes: the system's path limit
// less its NUL. A name buffer holds ME_NAME_MAX + 1 bytes.
#ifdef PATH_MAX
inline constexpr int ME_NAME_MAX = PATH_MAX - 1;
#else
inline constexpr int ME_NAME_MAX = 4095;
#endif

// me_inqanswer into `ans` of `size` bytes (at least 80): the answer may grow
// to size - 1 characters, past the field's W columns. The field then shows W
// characters of it from a start that follows the cursor as the line
// editor's window does (moved only as far as needed), and the cursor runs
// from 0 to size - 2. With size - 1 at most W it is me_inqanswer.
// Example: in a field of 52 columns, once the 60th character of a name is
// typed the field shows characters 10-60 and the cursor in its last column.
int me_inqanswer(unsigned char* ans, int ArUsing, int size);
inline int me_inqanswer(char* ans, int ArUsing, int size) {
    return me_inqanswer(reinterpret_cast<unsigned char*>(ans), ArUsing, size);
}

// The line editor: `ans` (NUL-terminated, at least ME_LEDIT_MAX + 1 bytes,
// edited in place) on row 14 through a window of 80 columns that follows the
// cursor, which starts at `icurp`. Insert mode first, Ins switches; Right at
// the end of the line clicks; pasted text is typed. Result: -1 after Esc;
// after Enter the leftmost position that may have changed: the smallest of
// `icurp` and every position where a character was typed, deleted with Del,
// or deleted with Backspace (the place before the cursor). Example: on a line
// of 14 characters with icurp 5, Del at 2 and a letter typed at 10 give 2;
// Enter alone gives 5. A position beyond the end of a non-empty line is shown
// as the error "me>L" and given as the line's end. The window shows the
// cursor from the start. Leaves row 14 blank between the frame's two borders
// (redrawn in COLOR_GRID) and COLOR_TEXT current. Fatal: "me<" a negative
// position, "me>0" a position above 0 in an empty line, "le 1" a window
// start beyond the end of the line.
int me_ledit(unsigned char* ans, int icurp);
inline int me_ledit(char* ans, int icurp) {
    return me_ledit(reinterpret_cast<unsigned char*>(ans), icurp);
}

// Sets the editing limit `Le` to m.
void me_editmax(int m);
// One editing step on `line` at the cursor *cur, within `Le` characters:
// 'i' inserts c at the cursor (nothing in a full line); 'r' overwrites the
// character at the cursor, or at the end appends c (nothing in a full line),
// the cursor moving on only while it is below Le - 1; 'x' deletes the
// character at the cursor (nothing at the end); 'b' deletes the one before
// it. A typed character moves the cursor behind it, 'b' moves it back.
// Fatal: "me2" a line longer than Le, "me3" a cursor outside the line (only
// 'x' at or past the end is harmless), "me4" another operation.
void me_edit(unsigned char* line, int* cur, char op, unsigned char c);

}  // namespace sver

// SPDX-License-Identifier: MIT
// File chooser: lists the current directory in the text window (files, then
// subdirectories, then the parent, each group sorted) in a grid of five
// columns, lets the user move through it, enter directories and pick a file.
// Owns `toprow` (in its state object) and, while dir_1 runs, its working
// storage (taken through misc_alloc and given back on every return). Changes the process's current
// directory as the user moves and never restores it.
//
// Names are the file system's bytes: they are shown converted to CP866 (a
// character CP866 lacks shows as '?', a name longer than its cell shown cut
// with DR_CUT_MARK) and returned unchanged. Only regular files and
// directories are listed, no name beginning with '.'; directories carry a
// trailing '/', the parent is "../", and "/" has none.
#pragma once

namespace sver {

// List limits: at most DR_NAME_LIMIT names of the directory, and the parent
// after them (513 entries). When the directory holds more, its
// subdirectories are kept first and the files that come last in the order
// of the list are left out; the message says how many.
inline constexpr int DR_NAME_LIMIT = 512;
inline constexpr int DR_MAX_ENTRIES = DR_NAME_LIMIT + 1;
// Slots of the name store, one per entry and one spare.
inline constexpr int DR_SLOTS = DR_MAX_ENTRIES + 1;
// The longest name a directory holds (Linux NAME_MAX), and a slot: the name,
// the '/' of a directory and the NUL.
inline constexpr int DR_NAME_MAX = 255;
inline constexpr int DR_SLOT_SIZE = DR_NAME_MAX + 2;
// What dir_1 needs in `name`: any file name and its NUL.
inline constexpr int DR_NAME_SIZE = DR_NAME_MAX + 1;
// The path of the current directory (Linux PATH_MAX).
inline constexpr int DR_PATH_SIZE = 4096;

// The grid: the path centred on row 4, six grid rows on rows 5-10, five cells
// of 14 columns from columns 3, 18, 33, 48, 63 (a blank, up to 12 characters
// of the entry, blanks).
inline constexpr int DR_PATH_ROW = 4;
inline constexpr int DR_GRID_ROW = 5;
inline constexpr int DR_GRID_ROWS = 6;
inline constexpr int DR_GRID_COLS = 5;
inline constexpr int DR_GRID_COL = 3;
inline constexpr int DR_CELL_STEP = 15;
inline constexpr int DR_CELL_WIDTH = 14;
inline constexpr int DR_CELL_TEXT = 12;
// Ends a name cut to its cell (before the '/' of a directory), and begins a
// path cut to the row: the arrow glyph 1Ah.
inline constexpr unsigned char DR_CUT_MARK = 0x1A;

// What the chooser gives.
enum DrPick {
    // The user cancelled (Esc, or Enter on an empty list), or the working
    // storage could not be had (the user is told).
    DR_CANCELLED = -1,
    // A file was chosen; its name, relative to the current directory as the
    // chooser leaves it, is in `name`.
    DR_CHOSEN = 1,
};

// The chooser; `name` holds at least DR_NAME_SIZE bytes. A directory that
// cannot be read or entered is reported with mess_err, and the chooser stays
// where it was. Fatal "dir_1": the current directory's path cannot be read.
// Leaves COLOR_DIR current.
DrPick dir_1(char* name);

// The grid of N entries and its keys: arrows, Home, End, PgUp and PgDn as
// Up and Down; Enter gives the current index, Esc -1; any other key sounds
// the error tone. Blanks the text window on leaving.
int dir_choise(int N, char* const* names);

// One cell: entry `str` in grid row `line` (counted from `toprow`, the grid
// row shown at the top of the text window; nothing outside 0-5 is drawn) and
// grid column `col`, inverse when `inv` is 1.
// Fatal "dir3" for a column outside 0-4, "dr" for an entry longer than a
// slot holds.
void dir_show(int line, int col, const char* str, int inv);

// The order of the list, for std::qsort on entry pointers: the entries'
// CP866 forms compared byte by byte as unsigned codes, then, where those are
// equal, the names' own bytes.
int pntstrcmp(const void* p1, const void* p2);

}  // namespace sver

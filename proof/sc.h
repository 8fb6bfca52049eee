// Proofreading of a text file (module SC): the shared state of a file
// check, and the error cursor that walks the open file word by word and
// stops at each word the dictionaries do not recognise.
#pragma once

namespace sver {

// ---------------------------------------------------------------------------
// Shared state of a file check

// errword and sss: 83 characters and a NUL.
inline constexpr int SC_WORD_SIZE = 84;
// tbuf: the context rows of an error, 80 characters and a NUL each.
inline constexpr int SC_TBUF_ROWS = 31;
inline constexpr int SC_TBUF_COLS = 82;
// The working copies of a line and of the next one: 259 characters and a NUL.
inline constexpr int SC_LINE_SIZE = 260;

// Number of the line being scanned, from 1.
extern long nl;
// Line nl and line nl + 1 in the line window (emptyline when nl is the last
// line); valid until those lines leave the window.
extern unsigned char* l1;
extern unsigned char* l2;
// The current error: its line, the first and last index of the word in that
// line, and the word as written there (cut to 83 characters).
extern long nl_err;
extern int err_no0;
extern int err_no1;
extern unsigned char errword[SC_WORD_SIZE];
// Scratch text of the report "sc1".
extern char sss[SC_WORD_SIZE];
// The text around the error cut into screen rows, and the row where the
// error line begins; filled and used by the error display.
extern unsigned char tbuf[SC_TBUF_ROWS][SC_TBUF_COLS];
extern int t_errline;
// Leading columns of every line left out of the check.
inline constexpr int skip_begin = 0;
// The empty line that stands for the line after the last.
extern unsigned char emptyline[1];

// ---------------------------------------------------------------------------
// Error cursor

// Starts a walk over the file just opened: line 1, scan position 0.
void sc_geterr_init();

// The next unrecognised word at or after the scan position. 1: found;
// nl_err, err_no0, err_no1 and errword describe it, and nl == nl_err.
// 0: the end of the file, no further unrecognised word.
int sc_geterr();

// Judges line L1 from the scan position on, with L2 the next line; the
// result and err_no are LINE_SCH's. Trailing blanks and frame characters
// (space, tab, '|', '│', '║') of L1 are dropped and leading ones of L2
// skipped first, so that a hyphen at the right edge of a table cell still
// ends the line. A scan position left in L2 is given as an index into L2
// itself. Neither line is changed. Example: "при-   │" / "│ вет" with
// привет known gives 0 and the scan position 5 (behind "вет" in "│ вет").
int sc_line(const unsigned char* L1, const unsigned char* L2, unsigned char err_no[2]);

}  // namespace sver

// SPDX-License-Identifier: MIT
// Proofreading (module SC): the shared state of a file check, the error
// cursor that walks the open file word by word and stops at each word the
// dictionaries do not recognise, the display of such a word in its context
// with the actions of the error menu, the driver of a whole file check, and
// the check of a single typed word. The shared state is the module's own
// (proof/sc_internal.h); no other module reads it.
#pragma once

namespace sver {

// The working copies of a line and of the next one: 259 characters and a NUL.
inline constexpr int SC_LINE_SIZE = 260;

// ---------------------------------------------------------------------------
// Error cursor

// Starts a walk over the file just opened: line 1, scan position 0.
void sc_geterr_init();

// The next unrecognised word at or after the scan position. 1: found;
// nl_err, err_no0, err_no1 and errword of the state describe it, and
// nl == nl_err. 0: the end of the file, no further unrecognised word.
int sc_geterr();

// Judges line L1 from the scan position on, with L2 the next line, through
// the checking core: ck_line (proof/ck.h) says how.
int sc_line(const unsigned char* L1, const unsigned char* L2, unsigned char err_no[2]);

// ---------------------------------------------------------------------------
// Error display and corrections

// The sign that "Метка" puts in front of a word (the same byte in CP866 and
// in UTF-8).
inline constexpr char b_mark[] = "*";
// Rows of the text window that show the seven context rows.
inline constexpr int SC_CONTEXT_ROW = 4;
inline constexpr int SC_CONTEXT_ROWS = 7;

// Blanks the prompt box and the help line.
void sc_showerr_clear();
// Shows "Идет проверка текста" on the help line.
void sc_showproof();
// Blank the whole text window (rows 3-11), or its rows 4-10, in the current
// colour.
void sc_text_clr0();
void sc_text_clr1();
// Shows the current error: its line number in the frame, the lines around
// it cut into rows of 80 (tbuf, t_errline), seven of those rows around the
// word's own in the text window, the word highlighted, and "НЕ ОПОЗНАНО:"
// with the word in the prompt box.
void sc_showerr();
// Shows the error's lines again as a correction has left them: the context
// rows cut anew from the line window and shown plain, the word no longer
// highlighted. Each correction that changed the line calls it, so that the
// text window never shows a word the file no longer holds, not even under
// the closing text and the write question after the last error.
void sc_showfixed();
// Highlights the word in the context rows, row by row where it runs past
// column 79. Fatal "sc4": the cursor has moved off the error's line; "sc5":
// the word ends before it begins.
void sc_word_text();
// The screen row on which context row itb is shown, or -1 when it is not
// shown. A t_errline outside 0-28 is reported ("sc6") and the row computed.
int sc_text_no(int itb);
// "Добавить": the word goes into the personal dictionary for good.
void sc_add();
// "Верно": the word is accepted until the end of the run.
void sc_ignore();
// "Метка": b_mark is put in front of the word, the line is shown again
// (sc_showfixed), and the scan goes on behind it. A line that would then be
// too long for its slot is left as it was, and the user is told. Fatal
// "sc7": the line has left the window.
void sc_mark();
// "Подсказка": the suggestion list; the chosen text replaces the word and is
// judged again. 1 the word was replaced (the list is then blanked and the
// line shown again, sc_showfixed); 0 the user refused (or the line would
// have grown too long, which the user is told). Fatal "scG": the line has
// left the window.
int sc_suggest();
// The results of sc_flreplace.
enum ScReplace : int {
    SC_REPLACE_TOO_LONG = -1,  // longer than a slot holds: told, the line left as it was
    SC_REPLACE_NOT_HELD = 0,   // the line is not in the window
    SC_REPLACE_DONE = 1,
};
// Replaces characters pos0..pos1 of line `no` by `repl` in the line window
// and marks the file as changed (SC_REPLACE_DONE).
// Example: "один двух три" with pos0 5, pos1 8 and "два" gives "один два три".
// Fatal "sc9": the stored line is longer than 256 characters; "sc10": pos0
// is not inside it; "sc11": the new line has a length the three parts do
// not give.
ScReplace sc_flreplace(long no, int pos0, int pos1, const unsigned char* repl);

// ---------------------------------------------------------------------------
// File check and single-word check

// Checks one file interactively from start to end: the caller's name (the
// file system's bytes; empty: ask), else a typed name (CP866) or one chosen
// from the directory listing; at the end the corrected file is written back
// on request, the old one kept as ".bak". Fatal "scг": the error line has
// left the window when it is to be edited; "scз": the edited line cannot be
// stored.
void sc_proof(const char* fname);
// Asks for a word (or several) and says whether the dictionaries know it;
// the scan position of a file check in progress is kept. When a word is not
// known, П or Up opens the suggestion list of the check (sg_main) for the
// first unknown word; the word chosen there takes its place in the text,
// which the prompt offers to be checked again (a refused list offers the
// text as typed). Any other key, or Esc at the prompt, ends the check.
void sc_lookup();

}  // namespace sver

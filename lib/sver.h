// SPDX-License-Identifier: MIT
// libsver: the checker as a C library, for programs in any language (the
// Enchant provider, the Python module, editors, pipelines). A thin face over
// the checking core (proof/ck.h, proof/ck_text.h): open the dictionaries,
// judge a word, list corrections, add words, find the unknown words of a
// whole text, close. Text in and out is UTF-8 with explicit lengths.
//
// Stability: only C types cross this interface, the handle is opaque, and
// what is here keeps its meaning in every release with the same
// SVER_API_VERSION; calls are only ever added.
//
// Nothing here prints, reads a terminal or ends the process: every failure
// is a negative result code, with a message from sver_errmsg.
//
// Threads and processes: the core keeps its state (the dictionaries, the
// personal dictionary, the scan position) once per process, and is not
// thread-safe. Every call of this library takes one lock around the core,
// so that any call may be made from any thread at any time; calls from
// several threads are served one after the other. Several processes may each
// open their own checker (and share one personal dictionary file: saves
// merge under a file lock).
//
// One loaded state per process: a second sver_open with the same data
// directory and personal dictionary gives another handle to the state
// already loaded (counted; the last sver_close releases it), so that
// independent parts of one program (two Enchant dictionaries for "ru" and
// "ru_RU", two Python objects) each hold a handle. Words added for the
// run are then seen through every handle. A second sver_open with other
// files while one is open is SVER_EBUSY: the dictionaries are global.
#ifndef SVER_H
#define SVER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The interface this header describes; raised only when a call changes its
// meaning (never so far).
#define SVER_API_VERSION 1

// Result codes. Calls that answer a question give 0 or more; failures are
// negative.
#define SVER_OK 0
#define SVER_EARG (-1)       // a NULL argument, or an option out of range
#define SVER_EUTF8 (-2)      // the text given is not valid UTF-8
#define SVER_EDATA (-3)      // the dictionaries cannot be loaded from the data directory
#define SVER_ENOMEM (-4)     // memory for the dictionaries or a word ran out
#define SVER_EBUSY (-5)      // other dictionaries are open in this process
#define SVER_EWORD (-6)      // not a word that can be added (letters and hyphens, first a letter)
#define SVER_EFULL (-7)      // the personal dictionary holds all the words it can
#define SVER_ESAVE (-8)      // the personal dictionary cannot be saved
#define SVER_EINTERNAL (-9)  // a check inside the core failed; only sver_close remains

// Which list of corrections: the wider search's, ranked (what the program's
// -a and -w give), or the classic generator's, in the order it finds them.
#define SVER_RANKED 0
#define SVER_CLASSIC 1

// Where a word is added: for the life of the loaded state only, or to the
// personal dictionary (kept in memory at once, written by sver_save).
#define SVER_ADD_TEMPORARY 0
#define SVER_ADD_PERSONAL 1

typedef struct sver_checker sver_checker;

// One unknown stretch of a word in a text.
typedef struct sver_finding {
    size_t byte;   // offset of its first byte in the text
    size_t bytes;  // its length in bytes
    size_t chr;    // offset of its first character (code point)
    size_t chars;  // its length in characters
    size_t line;   // its line, from 0 (lines end at '\n')
    size_t col;    // offset of its first character in that line
} sver_finding;

// "1.0": the release of the library (not of this interface).
const char* sver_version(void);

// Opens the checker. `datadir`: the directory of the dictionaries (sver5.dic,
// sver5.eee, main3.dic, main3.tbl, sver5.frq, pers.dic), or NULL for the
// installed one (LIBDIR/sver beside this library). `pers`: the personal
// dictionary file, or NULL for the user's own
// ($XDG_DATA_HOME/sver/pers.dic), read when it exists and saved to by
// sver_save. On SVER_OK *out is the handle; otherwise *out is NULL and
// sver_errmsg(NULL) says why. SVER_EDATA, SVER_ENOMEM, SVER_EBUSY, SVER_EARG.
int sver_open(const char* datadir, const char* pers, sver_checker** out);

// Gives the handle back; the last one releases the dictionaries. Words added
// to the personal dictionary and not saved are lost. NULL is a no-op.
void sver_close(sver_checker* c);

// Judges one word (len bytes of UTF-8, no NUL needed): 1 when it is
// recognised, or holds no Cyrillic letter (the checker judges Russian only,
// so "hello" and "42" pass), 0 when not; SVER_EARG, SVER_EUTF8,
// SVER_EINTERNAL. A stress mark or soft hyphen inside a word is no error.
int sver_check(sver_checker* c, const char* word, size_t len);

// The corrections for a word, best first, as a NULL-terminated array of
// UTF-8 strings in *out (free it with sver_free_list); the result is their
// number (0: none, and *out is still an empty array). `list`: SVER_RANKED or
// SVER_CLASSIC. SVER_EARG, SVER_EUTF8, SVER_ENOMEM, SVER_EINTERNAL.
int sver_suggest(sver_checker* c, const char* word, size_t len, int list, char*** out);
void sver_free_list(char** list);

// Adds a word (letters and hyphens, beginning with a letter; at most 80
// characters) for this run only (until the last sver_close) or to the
// personal dictionary (`where`).
// SVER_OK; SVER_EWORD, SVER_EFULL, SVER_ENOMEM, SVER_EARG, SVER_EUTF8.
int sver_add(sver_checker* c, const char* word, size_t len, int where);

// Writes the personal dictionary when words were added to it: merged with
// what the file holds now, under its lock, into a new file that replaces it
// whole (as the program saves it). SVER_OK (also when nothing was added),
// SVER_ESAVE.
int sver_save(sver_checker* c);

// The unknown words of a whole UTF-8 text (len bytes), in the order of the
// text, judged as the program's list mode judges a file (a word broken by a
// hyphen at a line's end is joined with the next line's first word). The
// result is their number; *out is an array of that many findings (free it
// with sver_free_findings; NULL when there are none). SVER_EARG, SVER_EUTF8,
// SVER_ENOMEM, SVER_EINTERNAL.
int sver_text(sver_checker* c, const char* text, size_t len, sver_finding** out);
void sver_free_findings(sver_finding* f);

// What the last failed call on this handle went wrong with, in English;
// for NULL, the last failed sver_open of the process. "" when nothing
// failed. The text stays valid until the next call on the same handle.
const char* sver_errmsg(const sver_checker* c);

#ifdef __cplusplus
}
#endif

#endif

// SPDX-License-Identifier: MIT
// The modes without a screen: list mode (-l), the ispell pipe protocol
// (-a), single words (-w), the help and version texts, and the refusal of
// the interactive check without a terminal. They judge words exactly as the
// interactive check does (the same scanner, trimming, dictionaries and
// suggestions; list mode reads its inputs through the text file layer, as
// a check does) and write plain text to their streams; they never draw and
// never read a key. Owns no memory beyond list mode's table of recent
// verdicts and the streams' own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "markup/mk.h"
#include "start/opt.h"

namespace sver {

// The exit statuses of the modes without a screen.
enum BatchStatus : int {
    BATCH_OK = 0,               // done
    BATCH_NO_DICTS = 1,         // the dictionaries cannot be loaded
    BATCH_BAD = 2,              // a wrong command line, an input that cannot be read, no terminal
    BATCH_NOT_KNOWN = 3,        // -w: a word given is not recognised
    BATCH_LSP_NO_SHUTDOWN = 1,  // --lsp: "exit" without "shutdown" (lsp/lsp_server.h)
};

// A whole run in one of the modes without a screen (every mode of `o` but
// OPT_CHECK): RESDIR from argv0, the dictionaries, then the mode on stdin
// and stdout. BATCH_NO_DICTS is told on stderr; BATCH_BAD comes from list
// mode, or from a failed write of stdout; BATCH_NOT_KNOWN from -w;
// BATCH_LSP_NO_SHUTDOWN from --lsp. The suggestions of -a and -w are
// the ranked list of the wider search, with --classic the classic
// generator's.
BatchStatus batch_main(const char* argv0, const opt_options& o);

// The modes on given streams, with the dictionaries loaded. `enc` is the
// name of --encoding ("" when not given). Results as batch_main.
// List mode: every unrecognised word once per occurrence, one a line, in
// the input's encoding; `files` empty reads `in`. Each input is read as a
// check reads its file: the encoding judged on all of it, and one with a
// NUL byte refused before any of its words is listed. Names that cannot be
// read are told on `err` (and the others still listed). `mode` (--mode):
// each input is masked for that kind of document before it is listed, so
// that only its prose is judged; MK_AUTO takes each file's extension
// (mk_by_extension), and standard input as plain. `checks` (--check,
// CxKind bits): the findings of those checks beyond the dictionary are
// listed too, each word where it stands among the unrecognised ones (a
// doubled word is its second; a mixed word is listed whole, in place of the
// unrecognised stretch the dictionaries see in it).
BatchStatus batch_list(const std::vector<std::string>& files, const std::string& enc, std::FILE* in,
                       std::FILE* out, std::FILE* err, MkMode mode = MK_AUTO, unsigned checks = 0);
// Pipe mode: the banner, then per input line the ispell answers. `mode`:
// each line is masked by itself for that kind of document (MK_AUTO: plain),
// and the offsets are those of the line as received. `checks`: the
// findings of those checks within the line are told as misspellings, in
// the order of the line: "&" with the checks' replacements, or "#" where
// the protocol cannot say the correction (a doubled word is to be deleted,
// and the protocol replaces a word by a word).
BatchStatus batch_pipe(const std::string& enc, std::FILE* in, std::FILE* out, std::FILE* err,
                       MkMode mode = MK_AUTO, unsigned checks = 0);
// Single words: "WORD: верно", "WORD: не опознано" with the suggestions,
// or "WORD: не проверяется" for a word without a Cyrillic letter, which
// holds nothing the dictionaries judge (as in a check and in list mode,
// such text is passed over). BATCH_NOT_KNOWN when any word given is not
// recognised; a word not judged is not counted. `checks`: of the checks
// beyond the dictionary, those that judge a word by itself (alphabet and
// layout) make a word that is wholly their finding "WORD: не опознано (не
// та раскладка)" or "(смесь алфавитов)", with their forms as suggestions.
BatchStatus batch_words(const std::vector<std::string>& words, const std::string& enc,
                        std::FILE* out, unsigned checks = 0);

// The language server (--lsp, lsp/lsp_server.h) on standard input and
// output, with the dictionaries loaded: BATCH_OK after "shutdown" and
// "exit", else BATCH_LSP_NO_SHUTDOWN.
BatchStatus batch_lsp();

// The version line of pipe mode, which is also what -v and -vv print.
inline constexpr const char* BATCH_BANNER =
    "@(#) International Ispell Version 3.2.06 (but really sver " SVER_VERSION ")";

// Usage in Russian and English (--help).
void batch_help(std::FILE* out);
// "sver: ERROR" and a pointer to --help, in both languages; BATCH_BAD.
BatchStatus batch_usage_error(const std::string& error, std::FILE* err);
// True when standard input and standard output are both terminals.
bool batch_has_terminal();
// Says (in Russian and English) that the interactive check needs a
// terminal and which modes work without one; BATCH_BAD.
BatchStatus batch_no_terminal(std::FILE* err);

}  // namespace sver

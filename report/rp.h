// SPDX-License-Identifier: MIT
// The report of documents: every unrecognised word of a set of files with
// its file, line and column, in the form compilers use
// ("FILE:LINE:COLUMN: WORD → s1, s2, s3"), which editors' lists of places
// and CI annotations read, or as one JSON object a finding. Each file is
// read whole, judged in its encoding as list mode judges it, masked for its
// kind of document and checked by ck_text, so every place is that of the
// original file. Needs the dictionaries loaded; owns a table of the
// suggestions already found in this process and, while a run has worker
// processes, one mapping of memory they share with the suggestions they
// found.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "markup/mk.h"
#include "report/rp_jobs.h"
#include "textfile/enc.h"

namespace sver {

// The exit statuses of a report.
enum RpStatus : int {
    RP_CLEAN = 0,  // no unrecognised word
    RP_FOUND = 1,  // at least one
    RP_ERROR = 2,  // a file could not be read, or its check ended (the rest still checked)
};

enum RpFormat { RP_TEXT, RP_JSON };

struct RpOptions {
    MkMode mode = MK_AUTO;      // --mode; MK_AUTO by each file's extension
    EncKind forced = ENC_NONE;  // --encoding; ENC_NONE: judged on each file
    RpFormat format = RP_TEXT;  // --format
    int jobs = 1;               // -j; the caller gives the number of cores by default
    unsigned checks = 0;        // --check: the checks beyond the dictionary (CxKind bits)
};

// How many suggestions a finding shows.
inline constexpr std::size_t RP_SUGGESTIONS = 3;

// The findings of one document already in memory (`text`, the file's bytes,
// read as encoding e and masked for `mode`, MK_AUTO meaning by `name`'s
// extension), formatted. Lines and columns count from 1; the column is in
// characters of the line (code points in UTF-8, a UTF-8 byte order mark not
// counted), in JSON also in bytes; the word and the suggestions are UTF-8.
// Example: name "a.md", text "# Превет\n", UTF-8, RP_TEXT gives
// "a.md:1:3: Превет → Привет, ...\n". `checks` (CxKind bits, context/cx.h):
// the checks beyond the dictionary run too, and each of their findings is
// shown with its replacements ("(удалить)" for a deletion) and the check's
// name: "a.txt:1:4: на → (удалить) [doubled]"; in JSON as "suggestions"
// ("" for a deletion) and "check".
std::string rp_text(const std::string& name, std::string_view text, EncKind e, MkMode mode,
                    RpFormat format, std::size_t* found = nullptr, unsigned checks = 0);

// The report of one file: read, its encoding judged (or forced), checked.
// A file that cannot be read gives RP_ERROR and "sver: NAME: why" in err; a
// file with a NUL byte is no text and is passed over (told in err when
// `named`, given on the command line, else silently).
RpResult rp_file(const std::string& name, const RpOptions& o, bool named);

// The whole report of `operands` (files and directories, rp_walk) on out
// and err; the highest status of its files.
RpStatus rp_run(const std::vector<std::string>& operands, const RpOptions& o, std::FILE* out,
                std::FILE* err);

}  // namespace sver

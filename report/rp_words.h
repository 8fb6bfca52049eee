// SPDX-License-Identifier: MIT
// Project word lists: the names and terms of a project, accepted for one
// run of the modes without a screen and never saved. They go into the
// personal dictionary's table as words of this run only (ADD_SCH with a
// mode other than 'a', as the pipe's "@word"), so every caller of the
// checking core accepts them and no save ever writes them. Owns nothing
// beyond the run; reads the lists, writes only messages.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace sver {

// The name of the project's own list, looked for by rp_words_project.
inline constexpr const char* RP_WORDS_FILE = ".sver-words";

// Takes the words of the list at `path` for this run. The list is UTF-8,
// one word a line; '#' starts a comment to the end of the line; blanks
// around a word and blank lines are passed over. A line that holds no word
// of letters and hyphens (beginning with a letter, at most SCH_MAX_WORD
// characters, every letter one CP866 has) is told on `err` as
// "sver: FILE:LINE: ..." and passed over. Returns false, having told `err`
// why, when the list cannot be read; true otherwise. Example: the lines
// "# names", "Слововер", "гит-хаб  # a term", "два слова" take the first
// two and tell "FILE:4" for the third.
bool rp_words_load(const std::string& path, std::FILE* err);

// The project's own list: RP_WORDS_FILE in directory `dir`, else in the
// nearest of `dir` and its parents that holds ".git"; "" when there is
// none. Example: in /p/doc of a repository /p with /p/.sver-words, that
// file.
std::string rp_words_project(const std::string& dir);

// Every list of a run: the project's own (from the current directory) and
// each of `lists` in order. False when one of `lists` cannot be read.
bool rp_words_run(const std::vector<std::string>& lists, std::FILE* err);

}  // namespace sver

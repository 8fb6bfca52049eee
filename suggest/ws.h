// SPDX-License-Identifier: MIT
// The wider suggestion search (module WS): every form the dictionaries
// accept (memory, large and personal) within a budget of weighted edits of
// the unrecognised word, ranked by the cost of those edits and by how common
// each form is in ordinary text. The classic generator (module SG) tries
// fixed edits one at a time; this search walks the sorted stems once with a
// bounded edit distance and goes on into the endings that agree with each
// stem, so that two errors in one word are found as cheaply as one.
//
// Owns an index made at the first search, read from the file the build
// writes beside the data or else built: the stems of the memory and the
// large dictionary in a trie, the endings in a second one, their class
// lists, and the frequency table; none of the dictionaries is changed, and
// the personal dictionary is read as it stands at each search.
#pragma once

#include <string>
#include <vector>

namespace sver {

// Longer words are not searched: they get no wider suggestions.
inline constexpr int WS_MAX_WORD = 40;
// The most suggestions a search gives.
inline constexpr int WS_MAX_SUGGESTIONS = 15;

// Ranked suggestions for `word` (CP866, small letters, NUL-terminated), the
// likeliest first, at most `max` of them, each in normal form (ё as е) and
// accepted by F_WORD_SCH. Two words written together come back as two
// words with a blank between them. An internet spelling is read as spoken
// at the cost of a common slip: -ццо, -цца, -ца and -тсо as -ться and -тся,
// -шн- as -чн-, and a few whole words (щас, ваще, тока). Builds the index at the first call;
// searches all dictionaries (DIC_MODE 7), and DIC_MODE is as it was
// afterwards.
std::vector<std::string> ws_suggest(const unsigned char* word, int max = WS_MAX_SUGGESTIONS);

// The weighted edit cost of reading `typed` as `intended` (both CP866 small
// letters): 0 for the same word; an ordinary insertion, deletion or
// substitution costs most, the errors Russian writers make most cost less
// (an unstressed vowel least; a doubled letter, ь or ъ, щ for сч, two
// neighbours swapped, ...; a neighbouring key a little more), and an edit
// of the first letter a little more than elsewhere. Costs above the
// search's budget (two ordinary edits) come back as WS_OVER_BUDGET.
inline constexpr int WS_OVER_BUDGET = 255;
int ws_distance(const unsigned char* typed, const unsigned char* intended);

// Measures of the last search: trie nodes whose row was computed, and
// candidate forms found within the budget before ranking.
long ws_nodes_visited();
long ws_candidates();

// Builds the index now if it is not built (ws_suggest builds it at its
// first call otherwise): the report does it before it forks its workers,
// so that they share one index instead of each building its own.
void ws_prepare();

// The index as a file, made at build time beside the data so that the first
// search need not build it: RESDIR + WS_INDEX_FILE. Its header names the
// files it was made from (size and fio_digest of each, the frequency table's
// as the one its full check passed) and the format's version; at the first
// search it is read in one go and used only when all of that matches the
// files the dictionaries were loaded from and its own digest is right; a
// missing, stale or damaged file is passed over in silence and the index
// built as without it.
inline constexpr const char* WS_INDEX_FILE = "sver5.wsi";
// Raised whenever the index or the way it is built changes.
inline constexpr int WS_INDEX_VERSION = 1;
// Builds the index of the loaded dictionaries (and loads the frequency
// table) and writes it to `path`; false, with a line on stderr, when it
// cannot be written or there is no frequency table to seal.
bool ws_write_index(const char* path);
// Whether the index in use was read from the file (false when built).
bool ws_from_file();

// True once the index is built; what it holds.
bool ws_ready();
long ws_stem_count();
long ws_node_count();

// Gives back the index and the frequency table, so that a process can load
// other dictionaries and search again.
void ws_release();

}  // namespace sver

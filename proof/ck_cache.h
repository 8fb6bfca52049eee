// SPDX-License-Identifier: MIT
// The word cache of the checking core: the verdict (the unrecognised
// stretches) of every word judged since the dictionaries last changed, so
// that a text judges each of its words once, whoever walks it (list mode,
// ck_text, the interactive check). Owns one hash table and the store of its
// words, both on the ordinary heap (not the program's heap budget), grown
// with the number of different words met; it never judges a word itself.
#pragma once

#include <cstddef>
#include <vector>

#include "proof/ck.h"

namespace sver {

// The longest word kept, and the most stretches of one word kept; a longer
// word, or one with more stretches, is judged every time it is met.
inline constexpr std::size_t CK_CACHE_WORD = 64;
inline constexpr std::size_t CK_CACHE_SPANS = 8;
// Words kept at most: when the table would hold more it starts again empty,
// so that its memory stays bounded on a text of any size.
inline constexpr std::size_t CK_CACHE_MAX_WORDS = std::size_t{1} << 15;

// The verdict kept for w[0, n): true and `spans` set (empty: recognised),
// or false when the word is not kept. A change of the dictionaries since
// the verdict was kept (sch_dict_generation, the dictionary switches or the
// size of the personal dictionary moved) empties the cache first.
bool ck_cache_find(const unsigned char* w, std::size_t n, std::vector<CkSpan>& spans);
// Keeps the verdict of w[0, n) (a word not kept already); a word too long
// or with too many stretches is left out.
void ck_cache_put(const unsigned char* w, std::size_t n, const std::vector<CkSpan>& spans);
// Forgets every verdict and gives the memory back.
void ck_cache_clear();

// Measures: words kept now, lookups answered and not answered since start-up.
std::size_t ck_cache_words();
long ck_cache_hits();
long ck_cache_misses();

}  // namespace sver

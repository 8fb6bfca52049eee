// SPDX-License-Identifier: MIT
// The word-frequency table ("sver5.frq"): how common each word form is in
// ordinary text, as its Zipf value times 10, for the ranking of suggestions.
// Owns the table's image: the file mapped whole at loading, checked, and
// never written (a new table is put in place by a rename, see FioMap).
//
// File format (integers little-endian):
//   0   4  magic "SFRQ"
//   4   2  version (1)
//   6   2  forms per block B (1..FRQ_MAX_BLOCK; the writer uses FRQ_BLOCK)
//   8   4  forms N
//   12  4  blocks K = ceil(N / B)
//   16  4  size of the whole file in bytes
//   20  4K block index: offset of each block from the start of the file,
//          strictly ascending, the first right after the index
//   then the blocks, each running to the next block's offset (the last to
//   the end of the file) and holding B forms (the last block the rest).
//   A form is: shared (1 byte: characters taken from the form before it in
//   the block, all that the two have in common; 0 for a block's first
//   form), length of the rest (1 byte, at least 1), the rest, and its Zipf
//   value x 10 (1 byte, 1..90).
// Forms are word normal form (CP866: small letters and '-', ё as е) of
// 1..FRQ_MAX_FORM characters, strictly ascending by their bytes over the
// whole file, so each block's first form, stored whole, keys the binary
// search of the block index. Example, forms дом 60, дома 55 in one block:
//   ... | 0 3 "дом" 60 | 3 1 "а" 55 | ...
#pragma once

#include <cstdint>

namespace sver {

inline constexpr char FRQ_MAGIC[4] = {'S', 'F', 'R', 'Q'};
inline constexpr int FRQ_VERSION = 1;
inline constexpr int FRQ_HEADER = 20;
inline constexpr int FRQ_BLOCK = 32;
inline constexpr int FRQ_MAX_BLOCK = 255;
inline constexpr int FRQ_MAX_FORM = 80;
inline constexpr int FRQ_MIN_ZIPF = 1;
inline constexpr int FRQ_MAX_ZIPF = 90;
// Beside the image, the loader keeps this many bytes for each block (its
// search key): the memory of a loaded table is its file size plus these.
inline constexpr int FRQ_KEY_BYTES = 8;

// Results of frq_load.
enum FrqLoad : int { FRQ_NOT_LOADED = 0, FRQ_LOADED = 1 };

// A file the full check has passed, by its size and fio_digest.
struct FrqSeal {
    long size = 0;
    std::uint64_t digest = 0;
};

// 1 loaded; 0 missing, not a regular file, or refused as damaged (a refused
// file gets one line "NAME: why" on stderr; a missing one is silent). Reads
// RESDIR + "sver5.frq". A table loaded before is given back first. The
// full check of every block is the most of a load: given `sound`, a file of
// that size and digest is taken without it (any other file is checked).
FrqLoad frq_load(const FrqSeal* sound = nullptr);
// The size and digest of the loaded table's file ({0, 0} when none).
FrqSeal frq_seal();
// Zipf x 10 (1..90) of a word in normal form (CP866, NUL-terminated); 0
// when the word is not in the table or no table is loaded.
int frq_zipf(const unsigned char* word);
// Forms held (0 when none is loaded).
long frq_count();
// Gives the memory back (a process may load again).
void frq_release();

}  // namespace sver

// SPDX-License-Identifier: MIT
// The large dictionary on disk ("main3.dic" with its key table "main3.tbl")
// and its one-cluster cache. Owns the open handle of "main3.dic", the key
// table read at start-up and the cluster buffer; never writes either file.
#pragma once

#include <array>
#include <cstdio>

namespace sver {

// Bytes of one cluster of "main3.dic"; the buffer has a few more.
inline constexpr int CEN_CLUSTER_SIZE = 2048;
inline constexpr int CEN_BUF_SIZE = 2052;
// Capacities of the key table.
inline constexpr int CEN_MAX_CLUSTERS = 188;
inline constexpr int CEN_KEY_STORE = 1600;
// Size of the key table's header.
inline constexpr int CEN_TBL_HEADER = 80;
// The longest rebuilt word, and its buffer.
inline constexpr int CEN_MAX_WORD = 99;
inline constexpr int CEN_WORD_BUF = CEN_MAX_WORD + 1;
// A count byte shares at most this many characters with the previous word.
inline constexpr int CEN_MAX_SHARED = 30;
// Stands in the place of a count byte after a cluster's last entry.
inline constexpr unsigned char CEN_END_OF_CLUSTER = 246;
// Class-list buffer of a lookup: at most 59 codes and the closing 255.
inline constexpr int CEN_CLASS_BUF = 60;

// Stored form: every character of a word or key lowered by this offset. It
// is below every byte of the word normal form ('-' is 2Dh, the letters A0h
// and up), so no stored character is 0 and stored words keep their order.
inline constexpr unsigned char CEN_STORE_OFFSET = 0x20;
constexpr unsigned char cen_to_stored(unsigned char c) {
    return static_cast<unsigned char>(c - CEN_STORE_OFFSET);
}
constexpr unsigned char cen_from_stored(unsigned char c) {
    return static_cast<unsigned char>(c + CEN_STORE_OFFSET);
}
static_assert(cen_to_stored('-') == 0x0D && cen_to_stored(0xA0) == 0x80 &&
              cen_to_stored(0xEF) == 0xCF);

// Clusters brought into the buffer since start-up (from the copy of the file
// held in memory, or from the file): the measure of the cache.
long cen_cluster_reads();
// Lookups (CEN_GIVE_WORD) since start-up.
long cen_lookups();

// Results of cen_init and cen_TblBinIn.
enum CenOpen : int { CEN_NOT_OPENED = 0, CEN_OPENED = 1 };

// Opens the large dictionary: 1 on success, 0 when "main3.dic" or
// "main3.tbl" cannot be opened or is not a regular file, or when
// "main3.dic" is damaged: of another length than the clusters its key table
// counts, a cluster that does not decode to its 246, words out of order or
// not in normal form, a class list out of order or over 59 codes, or keys
// that do not agree with the clusters. A file that exists but is refused
// gets a line on stderr naming it and why. A damaged key table is fatal.
CenOpen cen_init();
// Reads the key table `tblname`: 1 on success, 0 when it cannot be opened
// or is not a regular file. A damaged one is fatal ("НЕ МОГУ ОТКРЫТЬ
// СЛОВАРИ", as for the stem file), after a line on stderr naming the file
// and the fault: shorter than its header, no cluster count, a count outside
// 0..188, key offsets cut short, an offset not above the one before, no key
// block size, a size outside 0..1600, the block cut short, a key not ended
// inside the block.
CenOpen cen_TblBinIn(const char* tblname);
// Makes the cluster that may hold `coword` (stored form) the one in b and
// returns its number; -1 when the word sorts before the first key (nothing
// is read). Fatal tags: "cen:gc1" seek failed, "cen:gc2" cluster beyond the
// end of the file, "cen_gc3" short read.
int get_cluster(const unsigned char* coword);
// 1 when `word` (normal form, NUL-terminated) is a stem of the dictionary,
// its class list with the closing 255 then copied to `ustm` (CEN_CLASS_BUF
// bytes); 0 when it is not. Fatal tags: "cen: много повторов" a count byte
// above 30 other than 246; "cen:gc4" an entry running past the cluster;
// "cen:gc5" a rebuilt word over 99 characters or a count byte beyond the
// previous word; "cen:gc6" a class list over 59 codes (a dictionary opened
// by cen_init meets them only when the file changes under the program).
int CEN_GIVE_WORD(const unsigned char* word, unsigned char* ustm);
// Calls visit(word, len, classes, ctx) for every stem of the dictionary,
// cluster by cluster in file order: the word in normal form, NUL-terminated,
// and its class list ended by 255. Returns the number of stems, 0 when the
// dictionary is not open. Entries are checked as lookups check them, with
// the same fatal tags (which a dictionary opened by cen_init meets only when
// the file changes under the program); the cluster cache holds the last
// cluster afterwards.
long cen_each_stem(void (*visit)(const unsigned char* word, int len, const unsigned char* classes,
                                 void* ctx),
                   void* ctx);
// The length of "main3.dic" in bytes, 0 before cen_init: a bound of the
// stored bytes of its stems, by which the wider search sizes its index.
long cen_flength();
// Closes "main3.dic" if it is open.
void cen_close();

// Closes the file and gives the cluster buffer back, so that a process can
// open a dictionary again.
void cen_release();

}  // namespace sver

// SPDX-License-Identifier: MIT
// State of the large dictionary that only its own code, its tests and the
// fuzz target reach: the open file, the key table and the cluster cache.
#pragma once

#include <cstdio>

#include "dict/cen.h"

namespace sver {

// "main3.dic", open from cen_init to cen_close (fdcen; nullptr while
// closed); its length is cen_flength (dict/cen.h).
std::FILE* cen_fdcen();
// Test seams: the open file replaced by `f` (the one there is closed), and
// the length the lookups check against.
void cen_replace_file(std::FILE* f);
void cen_set_flength(long length);

// The key table: Nclust keys, key k a NUL-terminated stored word
// (ClustKey[k]) inside the module's key block.
int cen_nclust();
const unsigned char* cen_clust_key(int k);

// Whether cen_init keeps the file's bytes in memory (the default) or the
// lookups read the file (a test seam, for a file changed under the program;
// false also drops an image held), and whether an image is held.
void cen_hold_image(bool hold);
bool cen_image_held();

// The cluster in the buffer (oldclust, -1 while none) and the file offset
// last read (offset).
int cen_oldclust();
long cen_offset();

}  // namespace sver

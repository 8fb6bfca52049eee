// State of the large dictionary that only its own code, its tests and the
// fuzz target read: the open file, the key table and the cluster cache.
#pragma once

#include <array>
#include <cstdio>

#include "dict/cen.h"

namespace sver {

// "main3.dic", open from cen_init to cen_close, and its length in bytes.
extern std::FILE* fdcen;
extern long Flength;
// The key table: pointers to the Nclust keys inside the module's key block;
// every key is a NUL-terminated stored word.
extern std::array<unsigned char*, CEN_MAX_CLUSTERS> ClustKey;
extern int Nclust;
// The cluster buffer (CEN_BUF_SIZE bytes, reserved by cen_init), the number
// of the cluster in it (-1 while none) and the file offset last read.
extern unsigned char* b;
extern int oldclust;
extern long offset;

}  // namespace sver

// Word test against the large dictionary; without one it recognises nothing.
#include "dict/cen_schw.h"

namespace sver {

int WORD_CEN(const unsigned char*, int, int) { return 0; }

}  // namespace sver

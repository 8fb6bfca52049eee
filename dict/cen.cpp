// The large dictionary on disk. Not built yet: it is never found, and the
// checker works with the memory dictionaries alone.
#include "dict/cen.h"

namespace sver {

int cen_init() { return 0; }

void cen_close() {}

}  // namespace sver

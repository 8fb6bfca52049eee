// The large dictionary on disk ("main3.dic", "main3.tbl").
#pragma once

namespace sver {

// Opens the large dictionary: 1 on success, 0 when it is not there.
int cen_init();
// Closes "main3.dic".
void cen_close();

}  // namespace sver

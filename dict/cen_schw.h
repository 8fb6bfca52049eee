// SPDX-License-Identifier: MIT
// Word test against the large dictionary: a stem of the large dictionary
// with an ending of the ending table, a bare stem, and the prefix не. Keeps
// no state of its own; each lookup may replace the cached cluster.
#pragma once

namespace sver {

// 1 when the large dictionary recognises the word (normal form, length
// Lwordp, index iendp of its longest ending in the ending table or -1), else
// 0. An ending longer than the word is fatal ("word_cen:1").
int WORD_CEN(const unsigned char* wordp, int iendp, int Lwordp);

}  // namespace sver

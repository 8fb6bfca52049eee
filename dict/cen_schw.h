// Word test against the large dictionary.
#pragma once

namespace sver {

// 1 when the large dictionary recognises the word (normal form, length
// Lwordp, longest ending iendp or -1), else 0.
int WORD_CEN(const unsigned char* wordp, int iendp, int Lwordp);

}  // namespace sver

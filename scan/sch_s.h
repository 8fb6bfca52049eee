// The personal dictionary (the user's own words).
#pragma once

namespace sver {

// Number of entries of the personal dictionary, its two sentinels included.
extern int Nprs;

// 1 when the folded word is in the personal dictionary, else 0.
int PERSON_FIND(const unsigned char* word);

}  // namespace sver

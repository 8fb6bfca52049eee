// SPDX-License-Identifier: MIT
// State of the stem and ending loader that only its own code, its tests and
// the fuzz targets reach: the length of the word under test, the string pool,
// the stem links and the name of the personal dictionary.
#pragma once

#include <cstdint>
#include <string>

#include "dict/sch_w.h"

namespace sver {

// Lword: the length of the word under test. WORD_SCH sets it on entry and
// SEARCH_SUBSTR reads it; a direct call of SEARCH_SUBSTR sets it first.
int sch_w_lword();
void sch_w_set_lword(int len);

// The string pool (alldata, nullptr until INIT_SCH reserves it) and its first
// free byte (pfree).
const unsigned char* sch_w_alldata();
const unsigned char* sch_w_pfree();

// The prefix links of the stem table (prestm), reserved by INIT_SCH.
const int16_t* sch_w_prestm();

// The personal dictionary file that INIT_SCH found (prs_in_name).
const std::string& sch_w_prs_in_name();

}  // namespace sver

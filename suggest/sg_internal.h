// SPDX-License-Identifier: MIT
// The generator's state (module SG), for the tests: the substitution record
// strrep reads and the candidate buffer, and the search under way.
#pragma once

#include "suggest/sg.h"

namespace sver {

struct SgState {
    sg_rep_record rep = {};
    // The candidate under construction.
    unsigned char tword[SG_WORD_SIZE] = {};
    // While sg_passes runs: the pass (1 or 2), the word's capitalisation and
    // where the words go; no search leaves anything here that the next one
    // reads.
    int pass = 1;
    int capitalizing = 1;
    const SgSink* sink = nullptr;
    // Candidates judged by WORD_SCH since start-up.
    long word_sch_calls = 0;
};
SgState& sg_state();

}  // namespace sver

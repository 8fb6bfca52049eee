// SPDX-License-Identifier: MIT
// The state of the suggestion list on the screen, for the tests.
#pragma once

namespace sver {

struct SgListState {
    // The entry table (SG_ENTRIES slots): slot 0 the refusal entry, slots 1
    // to Nsg - 1 the suggestions in the order found.
    const unsigned char** sg_word = nullptr;
    // The block of the text store, and its first free byte.
    unsigned char* store = nullptr;
    unsigned char* pwfree = nullptr;
    // Entries, the refusal entry included; the selected entry (0 refuses);
    // the first entry shown on the list row.
    int Nsg = 0;
    int cur_choise = 0;
    int cur_left = 0;
    // -1 no suggestion yet; 0 at least one, the search goes on; 1 search
    // ended.
    int SG_FINISHED = -1;
    // Capitalisation of the unrecognised word (a mode of rs_tolower): the
    // generator is given it, and sg_add applies it to the wider words.
    int capitalizing = 1;
};
SgListState& sg_list_state();

}  // namespace sver

// SPDX-License-Identifier: MIT
// Definitions of the recognition tables and the class-list merge.
#include "dict/sch_data.h"

namespace sver {

unsigned char** pstm = nullptr;
std::array<unsigned char, SCH_MAX_STEMS> Lstm{};
int Nstm = 0;

std::array<unsigned char*, SCH_MAX_ENDS> pend{};
std::array<unsigned char, SCH_MAX_ENDS> Lend{};
int16_t* preend = nullptr;
int Nend = 0;

int DIC_MODE = 7;
int CEN_ACTIVE = 0;

namespace {
long sch_generation = 0;
}  // namespace

long sch_dict_generation() {
    return sch_generation;
}

void sch_dict_changed() {
    ++sch_generation;
}

static_assert(NeClass.size() == 93 && NeClass[0] == 3 && NeClass[91] == 253 && NeClass[92] == 255);

bool sch_has_zero_class(const unsigned char* c) {
    for (; *c != SCH_CLASS_END; ++c)
        if (sch_is_zero_class(*c)) return true;
    return false;
}

// Steps through both ascending lists, advancing the one whose code is
// smaller. Example: {3,7,255} and {5,7,255} agree on 7.
int sch_classes_agree(const unsigned char* a, const unsigned char* b, bool ne_only) {
    while (true) {
        if (*a == *b) {
            if (*a == SCH_CLASS_END) return 0;
            if (!ne_only || sch_is_ne_class(*a)) return 1;
            ++a;
            ++b;
        } else if (*a < *b) {
            ++a;
        } else {
            ++b;
        }
    }
}

int MYSTRCMP(const unsigned char* p1, const unsigned char* p2) {
    for (;; ++p1, ++p2) {
        if (*p1 == 0 || *p2 == 0) {
            if (*p1 == *p2) return 0;
            return *p1 == 0 ? -2 : 2;
        }
        if (*p1 != *p2) return *p1 < *p2 ? -1 : 1;
    }
}

}  // namespace sver

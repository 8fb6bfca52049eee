// The personal dictionary. Not loaded yet: it holds no words.
#include "scan/sch_s.h"

namespace sver {

int Nprs = 2;

int PERSON_FIND(const unsigned char*) { return 0; }

}  // namespace sver

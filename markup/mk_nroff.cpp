// nroff mode.
#include "markup/mk.h"

namespace sver {

void mk_mask_nroff(std::string&) {}

}  // namespace sver

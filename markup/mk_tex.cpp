// TeX mode.
#include "markup/mk.h"

namespace sver {

void mk_mask_tex(std::string&) {}

}  // namespace sver

// HTML and XML mode.
#include "markup/mk.h"

namespace sver {

void mk_mask_html(std::string&, bool) {}

}  // namespace sver

// Markdown mode.
#include "markup/mk.h"

namespace sver {

void mk_mask_markdown(std::string&) {}

}  // namespace sver

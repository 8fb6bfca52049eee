// SPDX-License-Identifier: MIT
// The program's entry point: the command line decides the mode. The modes
// without a screen run before any screen work; the interactive check needs
// a terminal. The end goes through the console layer, so that the terminal
// knows the work was ended as intended.
#include <string>

#include "dict/sch_w.h"
#include "start/batch.h"
#include "start/mn.h"
#include "start/opt.h"
#include "textfile/enc.h"
#include "textfile/fl.h"
#include "ui/low.h"

int main(int argc, char** argv) {
    sver::opt_options o;
    std::string error;
    if (sver::opt_parse(argc, argv, o, error) != sver::OPT_GOOD)
        sver::low_exit(sver::batch_usage_error(error, stderr));
    if (o.mode != sver::OPT_CHECK)
        sver::low_exit(sver::batch_main(argc > 0 ? argv[0] : nullptr, o));
    if (!sver::batch_has_terminal()) sver::low_exit(sver::batch_no_terminal(stderr));
    if (!o.encoding.empty()) sver::fl_set_enc_forced(sver::enc_by_name(o.encoding.c_str()));
    sver::sch_w_choose_pers(o.pers, true);
    // The interactive check gets its file as argv[1], as without options.
    char* args[] = {argc > 0 ? argv[0] : nullptr,
                    o.operands.empty() ? nullptr : o.operands[0].data(), nullptr};
    sver::low_exit(sver::mn_main(o.operands.empty() ? 1 : 2, args, o.suggest, o.checks));
}

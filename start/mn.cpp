// SPDX-License-Identifier: MIT
// Program entry: derives RESDIR, starts the screen, loads the dictionaries
// and decides from the result whether the program can work, runs the main
// menu until the user confirms the end, and leaves the closing screen.
#include "start/mn.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/cp866.h"
#include "base/misc.h"
#include "context/cx.h"
#include "dict/sch_w.h"
#include "proof/sc.h"
#include "scan/sch_s.h"
#include "start/opt.h"
#include "suggest/sg_list.h"
#include "textfile/fl.h"
#include "ui/k.h"
#include "ui/me.h"
#include "ui/sd.h"

namespace sver {

namespace {

constexpr auto MN_CANNOT_OPEN = cp866("НЕ МОГУ ОТКРЫТЬ СЛОВАРИ");
constexpr auto MN_END_QUESTION = cp866("Закончить работу с программой ?");
constexpr auto MN_SAVE_QUESTION =
    cp866("Записать на диск пополненный за время сеанса персональный словарь?");

// The start-up texts, also the closing lines.
constexpr auto MN_WAIT = cp866("З А Г Р У Ж А Е Т С Я   С Л О В А Р Ь");
constexpr auto MN_ACK1 = cp866("      \" С  Л  О  В  О  С  В  Е  Р \"      ");
constexpr auto MN_ACK2 = cp866("                 ver. " SVER_VERSION);
static_assert(MN_WAIT.size() == 37 && MN_ACK1.size() == 41 && MN_ACK2.size() == 25);

// The title captions. The third one shows the product name in white and
// light magenta (its characters 4-7 and 8-12).
constexpr auto MN_AUTHORS = cp866("Орфографический контроль текста");
constexpr auto MN_COPYRIGHT1 = cp866("основа плюс окончание");
constexpr auto MN_COPYRIGHT2 = cp866("(c) СЛОВОСВЕР " SVER_VERSION " для терминала");
static_assert(MN_AUTHORS.size() == 31 && MN_COPYRIGHT1.size() == 21 && MN_COPYRIGHT2.size() == 31);

template <std::size_t N>
void mn_show(int row, int col, const Cp866Text<N>& text) {
    sd_show(row, col, static_cast<int>(text.size()), text.data());
}

// Clears the prompt box and the help line: an empty prompt.
void mn_clear_prompt() {
    me_inq0("", "", "");
}

// The screen start-up, up to the loading of the dictionaries.
void mn_screen_start(const char* file_name, opt_suggest suggest, int checks) {
    sd_colorsset();
    sg_wider = suggest == OPT_SUGGEST_WIDER ||
               (suggest == OPT_SUGGEST_DEFAULT && sd_cfg_suggest() == SD_SUGGEST_WIDER);
    // A list in "sver.cfg" with a name that is no check switches none on.
    if (checks < 0) checks = sd_cfg_checks().empty() ? 0 : std::max(0, cx_parse(sd_cfg_checks()));
    cx_interactive = static_cast<unsigned>(checks);
    sd_init();
    k_init();
    me_grid();
    me_insc();
    sd_color(COLOR_TEXT);
    mn_show(5, 18, MN_ACK1);
    mn_show(7, 18, MN_ACK2);
    mn_show(9, 19, MN_WAIT);
    sd_hidecur();
    if (file_name) me_indfile(cp866_from_utf8(file_name).c_str());
    manifest();
}

// The main menu until the user confirms the end: Слово checks typed words,
// Файл a file the user names or picks. The menu gives only С, Ф and К.
void mn_menu_loop() {
    for (;;) {
        mn_clear_prompt();
        for (;;) {
            unsigned char c = me_me0();
            if (c == ME_C_END) break;
            sd_hidecur();
            mn_clear_prompt();
            if (c == ME_C_WORD) {
                sc_lookup();
            } else {
                sc_proof("");
                sc_text_clr0();
            }
            mn_clear_prompt();
        }
        mn_clear_prompt();
        if (yes_no(MN_END_QUESTION.c_str())) return;
        me_indfile("");
        me_indline(0);
    }
}

}  // namespace

std::string mn_resdir(const std::string& path) {
    for (std::size_t k = path.size(); k-- > 0;) {
        char c = path[k];
        if (c == '/' || c == '\\') return path.substr(0, k + 1);
        // A colon is a drive separator only in the DOS form "C:NAME": on
        // Linux a colon elsewhere is an ordinary character of a file name.
        if (c == ':' && k == 1 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'))
            post_mortem("mn1");
    }
    return path;
}

std::string mn_program_path(const char* argv0) {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, static_cast<std::size_t>(n));
    return argv0 ? argv0 : "";
}

void mn_set_resdir(const char* argv0) {
    std::string dir = mn_resdir(mn_program_path(argv0));
    if (dir.size() >= MN_RESDIR_SIZE) post_mortem("mn1");
    std::memcpy(RESDIR, dir.c_str(), dir.size() + 1);
}

int mn_main(int argc, char** argv, opt_suggest suggest, int checks) {
    mn_set_resdir(argc > 0 ? argv[0] : nullptr);
    return mn_run(argc, argv, suggest, checks);
}

int mn_run(int argc, char** argv, opt_suggest suggest, int checks) {
    const char* file = argc > 1 ? argv[1] : nullptr;
    mn_screen_start(file, suggest, checks);

    sd_flush();  // the start-up screen stands while the dictionaries load
    int r = INIT_SCH();
    if (r >= 10) post_mortem1();
    if (r != 0) {
        // Which file and why: held on stderr with the screen up, it shows
        // below the screen once the terminal is restored.
        sch_w_tell_failure();
        post_mortem(MN_CANNOT_OPEN.c_str());
    }
    sc_text_clr0();

    // A file named on the command line is checked before the menu shows.
    if (file) {
        sc_proof(file);
        sc_text_clr0();
        mn_clear_prompt();
    }
    mn_menu_loop();

    // Words added for good during the run are saved only when the user asks,
    // to the file start-up chose (the one read, never the shipped one).
    if (sch_pdic_isnew() && yes_no(MN_SAVE_QUESTION.c_str()))
        SCH_PWRITE(sch_w_pers_save_name().c_str());

    CLOSE_SCH();
    sd_hidecur();
    me_clear_rect(ME_TEXT_WINDOW.xmin, ME_TEXT_WINDOW.xmax, ME_TEXT_WINDOW.ymin, ME_HELP_LINE.ymax);
    mn_show(4, 18, MN_ACK1);
    mn_show(5, 18, MN_ACK2);
    sd_poscur(7, 0);
    return 0;
}

void manifest() {
    sd_color(2);
    mn_show(14, 23, MN_AUTHORS);
    mn_show(18, 28, MN_COPYRIGHT1);
    sd_color(10);
    mn_show(20, 31, MN_COPYRIGHT2);
    sd_color(15);
    sd_show(20, 35, 4, MN_COPYRIGHT2.data() + 4);
    sd_color(13);
    sd_show(20, 39, 5, MN_COPYRIGHT2.data() + 8);
}

}  // namespace sver

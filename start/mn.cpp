// Program entry: derives RESDIR, loads the dictionaries and decides from the
// result whether the program can work, and ends the run.
#include "start/mn.h"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "dict/sch_w.h"
#include "ui/cp866.h"
#include "ui/misc.h"

namespace sver {

char RESDIR[MN_RESDIR_SIZE] = {};

namespace {
constexpr auto MN_CANNOT_OPEN = cp866("НЕ МОГУ ОТКРЫТЬ СЛОВАРИ");
}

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

int mn_main(int argc, char** argv) {
    std::string dir = mn_resdir(mn_program_path(argc > 0 ? argv[0] : nullptr));
    if (dir.size() >= MN_RESDIR_SIZE) post_mortem("mn1");
    std::memcpy(RESDIR, dir.c_str(), dir.size() + 1);

    int r = INIT_SCH();
    if (r >= 10) post_mortem1();
    if (r != 0) post_mortem(MN_CANNOT_OPEN.c_str());

    CLOSE_SCH();
    return 0;
}

}  // namespace sver

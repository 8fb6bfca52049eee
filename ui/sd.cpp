// SPDX-License-Identifier: MIT
// Screen layer: colours, the current attribute, runs of cells.
#include "ui/sd.h"

#include <cstdio>
#include <string>

#include "base/fio.h"
#include "base/res.h"
#include "ui/low.h"
#include "ui/misc_screen.h"
#include "ui/sd_internal.h"

namespace sver {

namespace {

// The colours without a colour file, in the order of "sver.cfg".
constexpr int SD_COLOURS = 7;
constexpr unsigned char SD_DEFAULT[SD_COLOURS] = {2, 5, 1, 1, 5, 3, 6};

}  // namespace

unsigned char COLOR_TEXT = SD_DEFAULT[0];
unsigned char COLOR_GRID = SD_DEFAULT[1];
unsigned char COLOR_STATUS = SD_DEFAULT[2];
unsigned char COLOR_HEAD = SD_DEFAULT[3];
unsigned char COLOR_ERR = SD_DEFAULT[4];
unsigned char COLOR_DIR0 = SD_DEFAULT[5];
unsigned char COLOR_DIR = SD_DEFAULT[6];

bool sd_on = false;

namespace {

constexpr LowCell SD_BLANK = {' ', 0x07};

constexpr const char* SD_CFG_TOO_LONG = "longer than 64 KB; only its first 64 KB read";
static_assert(SD_CFG_MAX == 64 * 1024);

// The colours in the order of "sver.cfg".
unsigned char* const SD_COLOUR_OF[SD_COLOURS] = {
    &COLOR_TEXT, &COLOR_GRID, &COLOR_STATUS, &COLOR_HEAD, &COLOR_ERR, &COLOR_DIR0, &COLOR_DIR};

SdState S;

// Opens one place of the colour file: only a regular file is read. Another
// thing of that name is noted and passed over, like a missing file.
std::FILE* sd_open_cfg(const std::string& name) {
    FioRead r;
    std::FILE* f = fio_fopen_read(name.c_str(), &r);
    if (!f && fio_exists(name.c_str())) S.cfg_note += name + ": " + r.why + "; not used\n";
    return f;
}

// The colour file as far as a settings file can reach: at most SD_CFG_MAX
// bytes are read, so that a huge file (one grown by mistake, or a sparse one)
// costs no more time or memory than a real one. `cut` tells that the file
// goes on beyond them.
struct SdCfgReader {
    std::FILE* f;
    long left = SD_CFG_MAX;
    bool cut = false;

    int get() {
        if (left == 0) {
            if (!cut && std::fgetc(f) != EOF) cut = true;
            return EOF;
        }
        int c = std::fgetc(f);
        if (c != EOF) --left;
        return c;
    }
    void unget(int c) {
        if (c == EOF) return;
        std::ungetc(c, f);
        ++left;
    }
};

// Reads one "%d" number as scanf does (white space, a sign, digits), keeping
// only its low 8 bits so that no length of number can overflow. False when
// the file ends or the text there is not a number.
bool sd_read_number(SdCfgReader& r, unsigned char& out) {
    int c;
    do c = r.get();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
    bool negative = c == '-';
    if (c == '-' || c == '+') c = r.get();
    if (c < '0' || c > '9') {
        // The text after the numbers holds the settings.
        r.unget(c);
        return false;
    }
    unsigned v = 0;
    for (; c >= '0' && c <= '9'; c = r.get()) v = (v * 10 + static_cast<unsigned>(c - '0')) & 0xFF;
    r.unget(c);
    out = static_cast<unsigned char>(negative ? (0x100 - v) & 0xFF : v);
    return true;
}

// The setting lines after the colours: "name = value", blanks anywhere
// around the parts; other lines are passed over. A line that the limit
// cuts is not whole, and is passed over too.
void sd_read_settings(SdCfgReader& r) {
    std::string line;
    for (int c = 0; c != EOF;) {
        c = r.get();
        if (c != '\n' && c != '\r' && c != EOF) {
            if (c != ' ' && c != '\t') line += static_cast<char>(c);
            continue;
        }
        if (c == EOF && r.cut) break;
        if (line == "suggest=wider") S.cfg_suggest = SD_SUGGEST_WIDER;
        if (line == "suggest=classic") S.cfg_suggest = SD_SUGGEST_CLASSIC;
        if (line.rfind("checks=", 0) == 0) S.cfg_checks = line.substr(7);
        line.clear();
    }
}

}  // namespace

SdState& sd_state() {
    return S;
}

void sd_reset() {
    for (int k = 0; k < SD_COLOURS; ++k) *SD_COLOUR_OF[k] = SD_DEFAULT[k];
    sd_on = false;
    S = SdState{};
}

SdSuggest sd_cfg_suggest() {
    return S.cfg_suggest;
}

const std::string& sd_cfg_checks() {
    return S.cfg_checks;
}

void sd_colorsset() {
    S.cfg_note.clear();
    S.cfg_suggest = SD_SUGGEST_UNSET;
    S.cfg_checks.clear();
    std::string name = "sver.cfg";
    std::FILE* f = sd_open_cfg(name);
    if (!f) {
        name = std::string(RESDIR) + "sver.cfg";
        f = sd_open_cfg(name);
    }
    if (!f) return;
    SdCfgReader r{f};
    for (unsigned char* c : SD_COLOUR_OF)
        if (!sd_read_number(r, *c)) break;
    sd_read_settings(r);
    std::fclose(f);
    if (r.cut) S.cfg_note += name + ": " + SD_CFG_TOO_LONG + "\n";
}

void sd_init() {
    sd_begin();
    sd_clear();
}

void sd_begin() {
    low_open();
    misc_screen_install();
    sd_on = true;
    if (!S.cfg_note.empty()) std::fputs(S.cfg_note.c_str(), stderr);
}

void sd_clear() {
    low_vmem.fill(SD_BLANK);
}

void sd_show(int row, int col, int count, const unsigned char* text) {
    int at = row * LOW_COLS + col;
    for (int k = 0; k < count; ++k, ++at)
        if (at >= 0 && at < LOW_CELLS)
            low_vmem[at] = {text[k], static_cast<unsigned char>(S.color)};
}

void sd_show_inv(int iline, int icol, int l, const unsigned char* word) {
    int saved = S.color;
    S.color = (S.color & 7) << 4;
    sd_show(iline, icol, l, word);
    S.color = saved;
}

void sd_color(int cpar) {
    S.color = cpar;
}

void sd_flush() {
    low_show();
}

void sd_poscur(unsigned line, unsigned col) {
    low_cursor(static_cast<int>(line), static_cast<int>(col));
}

void sd_hidecur() {
    low_cursor(SD_HIDE_ROW, SD_HIDE_COL);
}

void sd_showcur() {}

}  // namespace sver

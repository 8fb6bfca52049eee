// Screen layer: colours, the current attribute, runs of cells.
#include "ui/sd.h"

#include <cstdio>
#include <string>

#include "base/fio.h"
#include "base/res.h"
#include "ui/low.h"
#include "ui/misc_screen.h"

namespace sver {

unsigned char COLOR_TEXT = 2;
unsigned char COLOR_GRID = 5;
unsigned char COLOR_STATUS = 1;
unsigned char COLOR_HEAD = 1;
unsigned char COLOR_ERR = 5;
unsigned char COLOR_DIR0 = 3;
unsigned char COLOR_DIR = 6;

int color = 0;
bool sd_on = false;

namespace {

constexpr int SD_COLOURS = 7;
constexpr LowCell SD_BLANK = {' ', 0x07};

// Why a "sver.cfg" that stands in a place was not used, for one line on
// stderr once the screen holds stderr (shown below the screen at the end).
std::string sd_cfg_note;

// Opens one place of the colour file: only a regular file is read. Another
// thing of that name is noted and passed over, like a missing file.
std::FILE* sd_open_cfg(const std::string& name) {
    FioRead r;
    std::FILE* f = fio_fopen_read(name.c_str(), &r);
    if (!f && fio_exists(name.c_str())) sd_cfg_note += name + ": " + r.why + "; not used\n";
    return f;
}

// Reads one "%d" number as scanf does (white space, a sign, digits), keeping
// only its low 8 bits so that no length of number can overflow. False when
// the file ends or the text there is not a number.
bool sd_read_number(std::FILE* f, unsigned char& out) {
    int c;
    do c = std::fgetc(f);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
    bool negative = c == '-';
    if (c == '-' || c == '+') c = std::fgetc(f);
    if (c < '0' || c > '9') {
        // The text after the numbers holds the settings.
        if (c != EOF) std::ungetc(c, f);
        return false;
    }
    unsigned v = 0;
    for (; c >= '0' && c <= '9'; c = std::fgetc(f))
        v = (v * 10 + static_cast<unsigned>(c - '0')) & 0xFF;
    if (c != EOF) std::ungetc(c, f);
    out = static_cast<unsigned char>(negative ? (0x100 - v) & 0xFF : v);
    return true;
}

// The setting lines after the colours: "name = value", blanks anywhere
// around the parts; other lines are passed over.
void sd_read_settings(std::FILE* f) {
    std::string line;
    for (int c = 0; c != EOF;) {
        c = std::fgetc(f);
        if (c != '\n' && c != '\r' && c != EOF) {
            if (c != ' ' && c != '\t') line += static_cast<char>(c);
            continue;
        }
        if (line == "suggest=wider") sd_cfg_suggest = SD_SUGGEST_WIDER;
        if (line == "suggest=classic") sd_cfg_suggest = SD_SUGGEST_CLASSIC;
        line.clear();
    }
}

}  // namespace

int sd_cfg_suggest = SD_SUGGEST_UNSET;

void sd_colorsset() {
    sd_cfg_note.clear();
    sd_cfg_suggest = SD_SUGGEST_UNSET;
    std::FILE* f = sd_open_cfg("sver.cfg");
    if (!f) f = sd_open_cfg(std::string(RESDIR) + "sver.cfg");
    if (!f) return;
    unsigned char* colours[SD_COLOURS] = {&COLOR_TEXT, &COLOR_GRID, &COLOR_STATUS, &COLOR_HEAD,
                                          &COLOR_ERR,  &COLOR_DIR0, &COLOR_DIR};
    for (unsigned char* c : colours)
        if (!sd_read_number(f, *c)) break;
    sd_read_settings(f);
    std::fclose(f);
}

void sd_init() {
    sd_begin();
    sd_clear();
}

void sd_begin() {
    low_open();
    misc_screen_install();
    sd_on = true;
    if (!sd_cfg_note.empty()) std::fputs(sd_cfg_note.c_str(), stderr);
}

void sd_clear() {
    low_vmem.fill(SD_BLANK);
}

void sd_show(int row, int col, int count, const unsigned char* text) {
    int at = row * LOW_COLS + col;
    for (int k = 0; k < count; ++k, ++at)
        if (at >= 0 && at < LOW_CELLS) low_vmem[at] = {text[k], static_cast<unsigned char>(color)};
}

void sd_show_inv(int iline, int icol, int l, const unsigned char* word) {
    int saved = color;
    color = (color & 7) << 4;
    sd_show(iline, icol, l, word);
    color = saved;
}

void sd_color(int cpar) {
    color = cpar;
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

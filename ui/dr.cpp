// SPDX-License-Identifier: MIT
// File chooser: the directory listing, the grid and its keys.
#include "ui/dr.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/cp866.h"
#include "base/misc.h"
#include "ui/k.h"
#include "ui/low.h"
#include "ui/me.h"
#include "ui/sd.h"

namespace sver {

namespace {

// The chooser's state: the grid row shown at the top of the text window,
// -1 before the first drawing (dir_choise sets it at its start).
struct DrState {
    int toprow = -1;
};

DrState S;

constexpr auto DR_HELP = cp866("Выбери файл и нажми Enter (или ESC - отмена)");
// Followed by the number of names left out.
constexpr auto DR_MANY = cp866("Много файлов в директории - последние не показаны: ");
constexpr auto DR_CANNOT_OPEN = cp866("Не могу открыть директорию");
constexpr auto DR_NO_MEMORY = cp866("Недостаточно памяти для списка файлов");
constexpr unsigned char DR_BAD_MARK = '?';

// The working storage of one dir_1 call: the current directory's path and
// its CP866 form, the name store (entry k in slot k) and the list of entry
// pointers that is sorted and shown.
struct DrStore {
    char path[DR_PATH_SIZE];
    unsigned char shown[DR_PATH_SIZE];
    char slot[DR_SLOTS][DR_SLOT_SIZE];
    char* list[DR_MAX_ENTRIES];
    int n;
};

// The CP866 code of the next character of a name, advancing i.
unsigned char dr_next(std::string_view s, std::size_t& i) {
    int c = cp866_from_unicode(cp866_utf8_next(s, i));
    return c < 0 ? DR_BAD_MARK : static_cast<unsigned char>(c);
}

// Writes the CP866 form of `raw` into out, at most cap characters; returns
// the length of the whole form.
int dr_cp866(const char* raw, unsigned char* out, int cap) {
    std::string_view s(raw);
    std::size_t i = 0;
    int n = 0;
    while (i < s.size()) {
        unsigned char c = dr_next(s, i);
        if (n < cap) out[n] = c;
        ++n;
    }
    return n;
}

void dr_show_path(DrStore* st) {
    int n = dr_cp866(st->path, st->shown, DR_PATH_SIZE);
    sd_color(COLOR_DIR0);
    if (n > LOW_COLS) {
        // The end of a long path tells the user more than its start.
        sd_show(DR_PATH_ROW, 0, 1, &DR_CUT_MARK);
        sd_show(DR_PATH_ROW, 1, LOW_COLS - 1, st->shown + n - (LOW_COLS - 1));
        return;
    }
    int col = (LOW_COLS - n) / 2 - 1;
    sd_show(DR_PATH_ROW, col < 0 ? 0 : col, n, st->shown);
}

enum class DrKind { other, file, dir };

// What a name of the directory `d` is, following symbolic links.
DrKind dr_kind(DIR* d, const char* name) {
    struct stat sb;
    if (fstatat(dirfd(d), name, &sb, 0) != 0) return DrKind::other;
    if (S_ISREG(sb.st_mode)) return DrKind::file;
    if (S_ISDIR(sb.st_mode)) return DrKind::dir;
    return DrKind::other;
}

bool dr_listed(const char* name) {
    return name[0] != '.' && std::strlen(name) <= DR_NAME_MAX;
}

bool dr_is_dir(const char* entry) {
    std::size_t len = std::strlen(entry);
    return len > 0 && entry[len - 1] == '/';
}

// The entry of a name: the name, with a '/' for a directory.
void dr_entry(char* to, const char* name, bool dir) {
    std::size_t len = std::strlen(name);
    std::memcpy(to, name, len);
    if (dir) to[len++] = '/';
    to[len] = 0;
}

void dr_add(DrStore* st, const char* name, bool dir) {
    char* to = st->slot[st->n];
    dr_entry(to, name, dir);
    st->list[st->n++] = to;
}

// The order of the list: files before directories, each group in the order
// of pntstrcmp.
int dr_list_order(const void* p1, const void* p2) {
    bool d1 = dr_is_dir(*static_cast<char* const*>(p1));
    bool d2 = dr_is_dir(*static_cast<char* const*>(p2));
    if (d1 != d2) return d1 ? 1 : -1;
    return pntstrcmp(p1, p2);
}

// Which names stay when there are too many: directories before files (a
// directory left out could not be reached at all), each group in the order
// of the list. True when a comes before b.
bool dr_keeps_before(const char* a, const char* b) {
    bool da = dr_is_dir(a), db = dr_is_dir(b);
    if (da != db) return da;
    return pntstrcmp(&a, &b) < 0;
}

// Lists the current directory into st: its names in the order of the list,
// then the parent. False when the directory cannot be read (the list then
// holds the parent alone); *left_out counts the names left out for the
// limit.
//
// All names are read in one pass and the DR_NAME_LIMIT that come first in
// the order of dr_keeps_before are kept, whatever order the directory gives
// them in: while the list is full, st->list is a heap whose top is the name
// kept last, which a name before it replaces.
bool dr_list(DrStore* st, long* left_out) {
    st->n = 0;
    *left_out = 0;
    DIR* d = opendir(".");
    if (d) {
        while (const dirent* e = readdir(d)) {
            if (!dr_listed(e->d_name)) continue;
            DrKind kind = dr_kind(d, e->d_name);
            if (kind == DrKind::other) continue;
            bool dir = kind == DrKind::dir;
            if (st->n < DR_NAME_LIMIT) {
                dr_add(st, e->d_name, dir);
                if (st->n == DR_NAME_LIMIT)
                    std::make_heap(st->list, st->list + st->n, dr_keeps_before);
                continue;
            }
            ++*left_out;
            char entry[DR_SLOT_SIZE];
            dr_entry(entry, e->d_name, dir);
            if (!dr_keeps_before(entry, st->list[0])) continue;
            std::pop_heap(st->list, st->list + st->n, dr_keeps_before);
            std::memcpy(st->list[st->n - 1], entry, std::strlen(entry) + 1);
            std::push_heap(st->list, st->list + st->n, dr_keeps_before);
        }
        closedir(d);
        if (st->n > 1)
            std::qsort(st->list, static_cast<std::size_t>(st->n), sizeof *st->list, dr_list_order);
    }
    if (std::strcmp(st->path, "/") != 0) dr_add(st, "..", true);
    return d != nullptr;
}

// Enters a directory, but only one that can be listed: a directory that can
// be entered and not read would leave the user in an empty grid.
bool dr_enter(const char* dir) {
    DIR* d = opendir(dir);
    if (!d) return false;
    closedir(d);
    return chdir(dir) == 0;
}

}  // namespace

DrPick dir_1(char* name) {
    auto* st = static_cast<DrStore*>(misc_alloc(sizeof(DrStore)));
    if (!st) {
        mess_err(DR_NO_MEMORY.c_str());
        return DR_CANCELLED;
    }
    DrPick result = DR_CANCELLED;
    for (;;) {
        if (!getcwd(st->path, DR_PATH_SIZE)) post_mortem("dir_1");
        me_clear_rect(ME_TEXT_WINDOW);
        dr_show_path(st);
        sd_color(COLOR_DIR);
        long left_out;
        if (!dr_list(st, &left_out)) mess_err(DR_CANNOT_OPEN.c_str());
        if (left_out > 0) {
            char text[DR_MANY.size() + 24];
            std::memcpy(text, DR_MANY.data(), DR_MANY.size());
            std::snprintf(text + DR_MANY.size(), sizeof text - DR_MANY.size(), "%ld", left_out);
            mess_err(text);
        }
        me_inq0("", "", "");
        sd_color(COLOR_DIR);
        int k = dir_choise(st->n, st->list);
        if (k < 0 || k >= st->n) break;
        char* entry = st->list[k];
        std::size_t len = std::strlen(entry);
        if (len > 0 && entry[len - 1] == '/') {
            entry[len - 1] = 0;
            if (!dr_enter(entry)) mess_err(DR_CANNOT_OPEN.c_str());
            continue;
        }
        std::memcpy(name, entry, len + 1);
        result = DR_CHOSEN;
        break;
    }
    misc_free(st, sizeof(DrStore));
    return result;
}

int dir_choise(int N, char* const* names) {
    sd_hidecur();
    sd_show(ME_HELP_LINE.ymin, 0, static_cast<int>(DR_HELP.size()), DR_HELP.data());
    S.toprow = -1;
    int k = 0, last = 0;
    int result;
    for (;;) {
        int r = k / DR_GRID_COLS;
        if (S.toprow < 0 || r < S.toprow || r > S.toprow + DR_GRID_ROWS - 1) {
            me_clear_rect(0, LOW_COLS - 1, DR_GRID_ROW, DR_GRID_ROW + DR_GRID_ROWS - 1);
            S.toprow = S.toprow * DR_GRID_COLS > k ? r : r - (DR_GRID_ROWS - 1);
            if (S.toprow < 0) S.toprow = 0;
            int end = (S.toprow + DR_GRID_ROWS) * DR_GRID_COLS;
            for (int i = S.toprow * DR_GRID_COLS; i < N && i < end; ++i)
                dir_show(i / DR_GRID_COLS - S.toprow, i % DR_GRID_COLS, names[i], i == k);
        } else if (k < N) {
            dir_show(last / DR_GRID_COLS - S.toprow, last % DR_GRID_COLS, names[last], 0);
            dir_show(r - S.toprow, k % DR_GRID_COLS, names[k], 1);
        }
        last = k;
        int c;
        k_get(&c);
        if (c == K_ENTER) {
            result = k;
            break;
        }
        if (c == K_ESC) {
            result = -1;
            break;
        }
        switch (c) {
            case K_RIGHT:
                if (k < N - 1) ++k;
                break;
            case K_LEFT:
                if (k > 0) --k;
                break;
            case K_HOME: k = 0; break;
            case K_END: k = N - 1; break;
            case K_UP:
            case K_PGUP:
                if (k >= DR_GRID_COLS) k -= DR_GRID_COLS;
                break;
            case K_DOWN:
            case K_PGDN:
                if (k + DR_GRID_COLS < N) k += DR_GRID_COLS;
                break;
            default: sound_err(); break;
        }
        if (k > N - 1) k = N - 1;
        if (k < 0) k = 0;
    }
    me_clear_rect(ME_TEXT_WINDOW);
    return result;
}

void dir_show(int line, int col, const char* str, int inv) {
    if (line < 0 || line >= DR_GRID_ROWS) return;
    if (col < 0 || col >= DR_GRID_COLS) post_mortem("dir3");
    std::size_t raw = strnlen(str, DR_SLOT_SIZE);
    if (raw > DR_SLOT_SIZE - 2) post_mortem("dr");
    unsigned char form[DR_SLOT_SIZE];
    int n = dr_cp866(str, form, DR_SLOT_SIZE);
    unsigned char cell[DR_CELL_WIDTH];
    std::memset(cell, ' ', sizeof cell);
    if (n <= DR_CELL_TEXT) {
        std::memcpy(cell + 1, form, static_cast<std::size_t>(n));
    } else {
        bool dir = str[raw - 1] == '/';
        int keep = DR_CELL_TEXT - 1 - (dir ? 1 : 0);
        std::memcpy(cell + 1, form, static_cast<std::size_t>(keep));
        cell[1 + keep] = DR_CUT_MARK;
        if (dir) cell[2 + keep] = '/';
    }
    int row = DR_GRID_ROW + line, at = DR_GRID_COL + DR_CELL_STEP * col;
    if (inv == 1)
        sd_show_inv(row, at, DR_CELL_WIDTH, cell);
    else
        sd_show(row, at, DR_CELL_WIDTH, cell);
}

int pntstrcmp(const void* p1, const void* p2) {
    const char* a = *static_cast<char* const*>(p1);
    const char* b = *static_cast<char* const*>(p2);
    std::string_view sa(a), sb(b);
    std::size_t i = 0, j = 0;
    while (i < sa.size() && j < sb.size()) {
        int ca = dr_next(sa, i), cb = dr_next(sb, j);
        if (ca != cb) return ca - cb;
    }
    if (i < sa.size()) return 1;
    if (j < sb.size()) return -1;
    return std::strcmp(a, b);
}

}  // namespace sver

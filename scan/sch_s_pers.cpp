// SPDX-License-Identifier: MIT
// Personal dictionary: the user's own words, loaded from "pers.dic", grown
// during the run, and saved on request. Part of the module SCH_S, below the
// dictionaries: WORD_SCH consults it.
//
// Invariants: entries 0..Nprs-1 of pptr ascend strictly by MYSTRCMP, entry 0
// is the low sentinel and entry Nprs-1 the high one, and every other entry
// is a folded word that sorts strictly between them; so a search never
// leaves the table and an insertion never lands on a sentinel. The
// sentinels are constants outside the pool. Every text of the pool lies
// wholly in one block; blocks are kept for the run.
//
// States: empty (the two sentinels; at start and after sch_s_release) ->
// loaded (PERSON_IN, in full or in part) -> grown (ADD_SCH) -> saved
// (SCH_PWRITE; the file saved becomes the one the table stands for). A load
// in part (more than 5000 words, no memory for one of them, a word with
// letters that CP866 lacks, a read error) or of a file with a line that is
// not a word (a file planted under the dictionary's name: a script, a
// letter) makes SCH_PWRITE leave that file as it is, since it holds what the
// table does not; the words added go to the user's own dictionary instead.
//
// Saving merges. Several programs may share one dictionary (an editor's
// "sver -a" beside an interactive check), so a save takes the lock file
// beside the dictionary (NAME.lock, flock), reads what is on disk now, adds
// the words this run added since its last save (and, when the table came
// from another file, as from the shipped one beside the program, that
// file's words too), and replaces the file by the union. No two saves
// overlap, so under the lock a "NAME.new" left by a process that was killed
// is stale and is removed; while this process has its own, it is recorded
// for removal on any way out (base/pend.h).
//
// The file. It is read only when it is a regular file (or a link to one).
// A file that is valid UTF-8 with Cyrillic in it is what a Linux editor
// writes: it is read as UTF-8 and converted to CP866; every other file is
// CP866. A line ends at LF, CR LF, a lone CR or a NUL, so that no two words
// are glued and none is cut. The file written is always CP866 with CR LF,
// made as a new file beside the old one (created exclusively, never through
// a link) that takes the old one's name, owner, group and permissions; a
// symbolic link stays and its target is replaced; a file with several hard
// links is not replaced, the new one being kept beside it.

#include "scan/sch_s_pers.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "base/fio.h"
#include "base/misc.h"
#include "base/pend.h"
#include "dict/sch_data.h"
#include "scan/sch_s_pers_internal.h"

namespace sver {

namespace {

constexpr unsigned char SCH_S_LOW[] = {0x05, 0x10, 0x11, 0};
constexpr unsigned char SCH_S_HIGH[] = {0xFE, 0xFD, 0xFC, 0};

constexpr auto SCH_S_NO_ROOM = cp866("Нет места для персонального словаря.");
constexpr auto SCH_S_PARTIAL =
    cp866("Персональный словарь прочитан не весь - не записан, чтобы не потерять слова");
static_assert(SCH_S_PARTIAL.size() <= 77);  // one row of the prompt box
constexpr auto SCH_S_ADD_LONG = cp866("add_sch:1");
constexpr auto SCH_S_NOT_CP866 =
    cp866("В персональном словаре есть слова с буквами не из CP866 - они пропущены");
static_assert(SCH_S_NOT_CP866.size() <= 77);
constexpr auto SCH_S_NOT_SAVED =
    cp866("Персональный словарь не записан - прежний файл оставлен без изменений");
static_assert(SCH_S_NOT_SAVED.size() <= 77);
constexpr auto SCH_S_NO_PLACE =
    cp866("Персональный словарь не записан: нет HOME и XDG_DATA_HOME, укажите -p");
static_assert(SCH_S_NO_PLACE.size() <= 77);
constexpr auto SCH_S_SAVED_BESIDE =
    cp866("У словаря несколько имен (жестких ссылок), он не изменен; новый записан в ");
constexpr auto SCH_S_BUSY = cp866("Персональный словарь занят другой программой - не записан");
static_assert(SCH_S_BUSY.size() <= 77);
constexpr auto SCH_S_FOREIGN = cp866("В файле словаря не только слова - он не записан");
static_assert(SCH_S_FOREIGN.size() <= 77);
constexpr auto SCH_S_WENT_TO =
    cp866("Файл словаря оставлен как был; новые слова записаны в ваш личный словарь");
static_assert(SCH_S_WENT_TO.size() <= 77);
// Further names tried beside "NAME.new" when a file of that name exists.
constexpr int SCH_S_NEW_TRIES = 99;
// A save waits for the lock in steps of this many milliseconds.
constexpr int SCH_S_LOCK_STEP_MS = 20;

// Room for every block the heap budget can give.
constexpr int SCH_S_MAX_BLOCKS = static_cast<int>(MISC_HEAP_BUDGET / SCH_S_BLOCK) + 1;

// All the module's state but the table itself (Nprs, pptr, prsadd, which
// the dictionaries read).
struct PersState : SchSPersSeen {
    // Why the last PERSON_IN found no file to read ("" when it did).
    std::string pers_failure;
    // ADD_SCH folds a word here, and one that does not fit it in sch_s_long.
    std::array<unsigned char, SCH_S_BUF_SIZE> pers_folded{};
    std::array<unsigned char, SCH_S_MAX_TEXT + 1> sch_s_long{};
    // The pool blocks taken, to be given back.
    std::array<unsigned char*, SCH_S_MAX_BLOCKS> sch_s_blocks{};
    int sch_s_nblocks = 0;
    // The file was loaded only in part, or holds a line that is not a word.
    bool sch_s_partial = false;
    bool sch_s_foreign = false;
    // The file the table stands for: the one loaded, then the one saved
    // last (its name and identity, so that it is known under another name).
    std::string src_name;
    bool src_known = false;
    bool src_id = false;
    dev_t src_dev = 0;
    ino_t src_ino = 0;
    // The words added for good since the load or the last save (texts in
    // the pool), which a save adds to what it finds on disk.
    std::array<const unsigned char*, SCH_S_PERS_CAP> added{};
    int nadded = 0;
    // Set when a permanent addition was asked for during this run.
    int PersIsNew = 0;
    // The first free byte of the current pool block, and the free memory
    // that must remain when a further block is taken.
    unsigned char* wacp = nullptr;
    long Core_To_Left = SCH_S_RESERVE;
};
PersState P;

void pers_fail(const char* name, const char* why) {
    P.pers_failure = std::string(name) + ": " + why;
}

// A new pool block, recorded so that it can be given back; nullptr when
// none can be taken.
unsigned char* sch_s_take_block() {
    if (P.sch_s_nblocks == SCH_S_MAX_BLOCKS) return nullptr;
    auto* b = static_cast<unsigned char*>(misc_alloc(SCH_S_BLOCK));
    if (b) P.sch_s_blocks[P.sch_s_nblocks++] = b;
    return b;
}

// Gives back the block taken last (one that broke the reserve).
void sch_s_drop_block() {
    misc_free(P.sch_s_blocks[--P.sch_s_nblocks], SCH_S_BLOCK);
    P.sch_s_blocks[P.sch_s_nblocks] = nullptr;
}

// Is the file valid UTF-8 with a Cyrillic letter in it? Read in pieces; a
// sequence cut by the end of a piece waits for the next one. Leaves the
// file at its start, behind a UTF-8 byte order mark when it is UTF-8.
bool sch_s_is_utf8(std::FILE* f) {
    unsigned char buf[4096];
    std::size_t have = 0;
    bool cyrillic = false, valid = true, end = false;
    while (valid && !end) {
        std::size_t got = std::fread(buf + have, 1, sizeof buf - have, f);
        end = got == 0;
        have += got;
        std::string_view s(Cp866View::chars_of(buf), have);
        std::size_t i = 0;
        while (i < have && (end || have - i >= 4)) {
            char32_t u = cp866_utf8_next(s, i);
            if (u == CP866_BAD_UTF8) {
                valid = false;
                break;
            }
            if (u >= 0x0400 && u <= 0x04FF) cyrillic = true;
        }
        std::memmove(buf, buf + i, have - i);
        have -= i;
    }
    std::rewind(f);
    if (!valid || !cyrillic) return false;
    unsigned char bom[3];
    if (cp866_utf8_bom_len(bom, std::fread(bom, 1, 3, f)) == 0) std::rewind(f);
    return true;
}

// The CP866 byte of the UTF-8 character whose lead byte is c; -1 when it has
// none (or the sequence is malformed: the file changed since it was looked at).
int sch_s_utf8_char(std::FILE* f, int c) {
    char seq[4] = {static_cast<char>(c)};
    std::size_t n = 1;
    for (int more = cp866_utf8_more(static_cast<unsigned char>(c)); more > 0; --more) {
        int d = std::getc(f);
        if (d == EOF) break;
        if ((d & 0xC0) != 0x80) {
            std::ungetc(d, f);
            break;
        }
        seq[n++] = static_cast<char>(d);
    }
    std::size_t i = 0;
    char32_t u = cp866_utf8_next(std::string_view(seq, n), i);
    return u == CP866_BAD_UTF8 || i != n ? -1 : cp866_from_unicode(u);
}

// Reads the next piece of a line: at most SCH_S_PERS_LINE characters, up to
// and without its end (LF, CR LF, a lone CR, a NUL). From a UTF-8 file the
// characters are converted; `lost` is set when one has no CP866 form, and
// `ended` when the piece is the last of its line. False at the end of the
// file, nothing read.
bool sch_s_read_piece(std::FILE* f, bool utf8, unsigned char* buf, bool& lost, bool& ended) {
    int n = 0;
    lost = false;
    ended = true;
    bool any = false;
    for (;;) {
        if (n == SCH_S_PERS_LINE) {
            ended = false;
            break;
        }
        int c = std::getc(f);
        if (c == EOF) break;
        any = true;
        if (c == '\n' || c == 0) break;
        if (c == '\r') {
            int d = std::getc(f);
            if (d != '\n' && d != EOF) std::ungetc(d, f);
            break;
        }
        if (utf8 && c >= 0x80) c = sch_s_utf8_char(f, c);
        if (c < 0) {
            lost = true;
            continue;
        }
        buf[n++] = static_cast<unsigned char>(c);
    }
    buf[n] = 0;
    return any;
}

// Says what went wrong while reading `name` on stderr and on the screen.
void sch_s_tell_unheld(const char* name, long lost, long first_line) {
    misc_diag("%s: %ld word(s) with letters outside CP866 left out (first on line %ld)", name, lost,
              first_line);
    mess_err(SCH_S_NOT_CP866.c_str());
}

// The word of a piece: blanks and carriage returns around it removed,
// folded to the normal form, in place.
unsigned char* sch_s_clean(unsigned char* s) {
    int n = cp866_len(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) s[--n] = 0;
    while (*s == ' ' || *s == '\t') ++s;
    for (unsigned char* p = s; *p; ++p) *p = sch_s_fold(*p);
    return s;
}

bool sch_s_between_sentinels(const unsigned char* w) {
    return MYSTRCMP(w, SCH_S_LOW) > 0 && MYSTRCMP(w, SCH_S_HIGH) < 0;
}

// A word as this program writes one: small letters and hyphens only.
bool sch_s_is_word(const unsigned char* w) {
    for (; *w; ++w)
        if (!sch_is_normal_byte(*w)) return false;
    return true;
}

// What reading a file's lines found besides its words.
struct SchSRead {
    long lost = 0;         // words with a letter CP866 lacks, left out
    long first_lost = 0;   // the line of the first of them
    bool foreign = false;  // a line that is not a word (or is over 198 characters)
    bool stopped = false;  // `take` refused a word
};

// Reads the lines of f (CP866 or UTF-8, as sch_s_is_utf8 judges) and gives
// each word, cleaned and folded, to take(word), which returns false to
// stop. Blank lines are skipped.
template <typename Take>
SchSRead sch_s_read_words(std::FILE* f, Take take) {
    SchSRead r;
    const bool utf8 = sch_s_is_utf8(f);
    long line = 1;
    unsigned char piece[SCH_S_PERS_LINE + 1];
    bool lost = false, ended = false, cut = false;
    for (; sch_s_read_piece(f, utf8, piece, lost, ended); line += ended ? 1 : 0) {
        const bool long_line = cut || !ended;
        cut = !ended;
        if (lost) {
            if (r.lost++ == 0) r.first_lost = line;
            continue;
        }
        if (EMPTY_LINE(piece)) continue;
        unsigned char* w = sch_s_clean(piece);
        if (!*w) continue;
        if (long_line || !sch_s_is_word(w)) r.foreign = true;
        if (!take(w)) {
            r.stopped = true;
            break;
        }
    }
    return r;
}

// The words of the file `name` as it is on disk now, into `out`. True when
// it is a dictionary that may be saved over: every line of it a word (or
// blank), read to its end; false when it holds anything else or cannot be
// read whole.
bool sch_s_disk_words(const char* name, std::vector<std::string>& out) {
    std::FILE* f = fio_fopen_read(name);
    if (!f) return false;
    SchSRead r = sch_s_read_words(f, [&](const unsigned char* w) {
        out.emplace_back(Cp866View::chars_of(w));
        return true;
    });
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    return !failed && r.lost == 0 && !r.foreign;
}

// Writes the words, one per line with CR LF, into a new file beside
// `target` (which `there` and `st` describe as fio_target found it) and
// puts it in the target's place. The new file is recorded as pending while
// it exists. 1 written; -1 not (the user is told; the old file untouched).
int sch_s_write(const std::string& target, int there, const struct stat& st,
                const std::vector<const unsigned char*>& words) {
    std::string fresh;
    int fd;
    {
        PendHold hold;
        fd = fio_create_beside({target, ".new", SCH_S_NEW_TRIES}, there == 1 ? 0600 : 0666,
                               there == 1 ? &st : nullptr, fresh);
        if (fd >= 0) (void)pend_add(fresh.c_str());
    }
    if (fd < 0) {
        mess_err(SCH_S_NOT_SAVED.c_str());
        return -1;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    bool ok = f != nullptr;
    for (std::size_t i = 0; i < words.size() && ok; ++i)
        ok = std::fputs(Cp866View::chars_of(words[i]), f) >= 0 && std::fputs("\r\n", f) >= 0;
    ok = ok && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(fresh.c_str());
        pend_drop(fresh.c_str());
        mess_err(SCH_S_NOT_SAVED.c_str());
        return -1;
    }
    std::string stage;
    int err = 0;
    FioReplaceWhy why;
    {
        PendHold hold;
        why = fio_replace(fresh.c_str(), target.c_str(), nullptr, {}, stage, err);
        // Renamed, removed, or (several links) kept beside it for the user.
        pend_drop(fresh.c_str());
    }
    switch (why) {
        case FIO_REPLACED: return 1;
        case FIO_REPLACE_LINKS: {
            // Replacing it would split its names, the others keeping the old words.
            std::string text = SCH_S_SAVED_BESIDE.c_str() + cp866_from_utf8(fresh);
            mess_err(text.c_str());
            return -1;
        }
        default: mess_err(SCH_S_NOT_SAVED.c_str()); return -1;
    }
}

// The file that saving `name` replaces (fio_target), when it is one that
// may be replaced: nothing there yet, or a regular file that can be read.
// 0 nothing there, 1 a file, -1 not to be written (the user is told).
int sch_s_target(const char* name, std::string& target, struct stat& st) {
    int there = fio_target(name, target, st);
    if (there == 0) target = name;
    if (there < 0 ||
        (there == 1 && (!S_ISREG(st.st_mode) || ::access(target.c_str(), R_OK) != 0))) {
        mess_err(SCH_S_NOT_SAVED.c_str());
        return -1;
    }
    return there;
}

// Takes the lock of the dictionary `target` (flock on "TARGET.lock", made
// when missing, never through a link), waiting at most lock_wait_ms. The
// descriptor that holds it (closing it lets go); -1 it cannot be taken;
// -2 another program held it all that time.
int sch_s_lock(const std::string& target) {
    const std::string name = target + ".lock";
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                    0666);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    for (int waited = 0;; waited += SCH_S_LOCK_STEP_MS) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (waited >= P.lock_wait_ms) {
            ::close(fd);
            return -2;
        }
        ::usleep(SCH_S_LOCK_STEP_MS * 1000);
    }
    ::close(fd);
    return -1;
}

// Removes what a killed save left beside `target`: the regular files
// "TARGET.new", "TARGET.new1" ... Only under the lock, where no live save
// can have one.
void sch_s_clear_stale(const std::string& target) {
    for (int k = 0; k <= SCH_S_NEW_TRIES; ++k) {
        const std::string name = target + ".new" + (k ? std::to_string(k) : "");
        struct stat st;
        if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(name.c_str());
    }
}

// Creates the directories above `file` that are missing, for the user alone.
void sch_s_make_dirs(const std::string& file) {
    for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
        (void)::mkdir(file.substr(0, at).c_str(), 0700);
}

// Is `name` (looked at as `there`, `st`) the file the table stands for?
bool sch_s_is_source(const char* name, int there, const struct stat& st) {
    if (!P.src_known) return false;
    if (P.src_name == name) return true;
    return P.src_id && there == 1 && st.st_dev == P.src_dev && st.st_ino == P.src_ino;
}

// The table now stands for the file `name` (`st` its identity, when known).
void sch_s_set_source(const char* name, const struct stat* st) {
    P.src_name = name;
    P.src_known = true;
    P.src_id = st != nullptr;
    if (st) {
        P.src_dev = st->st_dev;
        P.src_ino = st->st_ino;
    }
}

int sch_s_save(const char* name);

// The file `name` is not to be saved over: the words added go to the
// user's own dictionary, when there is one and `name` is not it.
int sch_s_save_elsewhere(const char* name, bool partial) {
    const std::string own = sch_s_user_dic();
    if (own.empty() || own == name || P.nadded == 0) {
        mess_err(partial ? SCH_S_PARTIAL.c_str() : SCH_S_FOREIGN.c_str());
        return 0;
    }
    if (sch_s_save(own.c_str()) != 1) return 0;
    // The names do not fit the prompt box; stderr, held while the screen is
    // up, shows them once it is down.
    misc_diag("%s: left as it is; the new words are saved in %s", name, own.c_str());
    mess_err(SCH_S_WENT_TO.c_str());
    return 1;
}

// The save of SCH_PWRITE, under the lock: what is on disk at `name`, the
// words added since the last save and, when the table came from another
// file, the words of the table. 1 saved (here or elsewhere), 0 not.
int sch_s_save(const char* name) {
    std::string target;
    struct stat st;
    const int there = sch_s_target(name, target, st);
    if (there < 0) return 0;
    const bool own = sch_s_user_dic() == name;
    if (there == 0 && own) sch_s_make_dirs(target);
    const int lock = sch_s_lock(target);
    if (lock < 0) {
        mess_err(lock == -2 ? SCH_S_BUSY.c_str() : SCH_S_NOT_SAVED.c_str());
        return 0;
    }
    // Looked at again under the lock: another save may have replaced it.
    const int now = fio_target(name, target, st);
    if (now < 0) {
        ::close(lock);
        mess_err(SCH_S_NOT_SAVED.c_str());
        return 0;
    }
    if (now == 0) target = name;
    const bool source = sch_s_is_source(name, now, st);
    std::vector<std::string> disk;
    bool whole = !(source && (P.sch_s_partial || P.sch_s_foreign));
    if (whole && now == 1) whole = sch_s_disk_words(target.c_str(), disk);
    if (!whole) {
        ::close(lock);
        return sch_s_save_elsewhere(name, source && P.sch_s_partial);
    }
    std::vector<const unsigned char*> words;
    for (const std::string& w : disk) words.push_back(Cp866View::bytes_of(w.c_str()));
    words.insert(words.end(), P.added.begin(), P.added.begin() + P.nadded);
    if (!source && P.src_known && !P.sch_s_partial && !P.sch_s_foreign)
        for (int i = 1; i < Nprs - 1; ++i)
            if (prsadd[i] != 0) words.push_back(pptr[i]);
    std::sort(words.begin(), words.end(),
              [](const unsigned char* a, const unsigned char* b) { return MYSTRCMP(a, b) < 0; });
    words.erase(std::unique(words.begin(), words.end(),
                            [](const unsigned char* a, const unsigned char* b) {
                                return MYSTRCMP(a, b) == 0;
                            }),
                words.end());
    sch_s_clear_stale(target);
    int r = sch_s_write(target, now == 1 ? 1 : 0, st, words);
    if (r == 1) {
        struct stat saved;
        sch_s_set_source(name, ::stat(target.c_str(), &saved) == 0 ? &saved : nullptr);
        P.sch_s_partial = P.sch_s_foreign = false;
        P.nadded = 0;
    }
    ::close(lock);
    return r == 1 ? 1 : 0;
}

}  // namespace

// The table is the one state of the module kept outside P: the
// dictionaries' start-up (dict/sch_w) loads it through PERSON_IN and the
// searches (suggest/ws) walk it.
int Nprs = 2;
std::array<const unsigned char*, SCH_S_PERS_CAP> pptr = {SCH_S_LOW, SCH_S_HIGH};
std::array<unsigned char, SCH_S_PERS_CAP> prsadd = {1, 1};

unsigned char sch_s_fold(unsigned char c) {
    return c == cp866_ch("─") ? '-' : sch_fold(c);
}

SchSPersSeen& sch_s_pers_seen() {
    return P;
}

void sch_s_pers_reset() {
    sch_s_release();
    P.sch_pdic_fixed.clear();
    P.lock_wait_ms = SchSPersSeen{}.lock_wait_ms;
}

const std::string& sch_s_pers_failure() {
    return P.pers_failure;
}

int EMPTY_LINE(const unsigned char* s) {
    for (; *s; ++s)
        if (*s != ' ' && *s != '\t' && *s != '\n') return 0;
    return 1;
}

SchWallocInit sch_walloc_init(long par_coreleft) {
    P.Core_To_Left = par_coreleft;
    unsigned char* b = sch_s_take_block();
    if (!b) return SCH_WINIT_NO_BLOCK;
    P.wabp = P.wacp = b;
    if (misc_coreleft() < P.Core_To_Left) return SCH_WINIT_RESERVE;
    return SCH_WINIT_OK;
}

SchWalloc sch_walloc(const unsigned char* text, const unsigned char** pnt) {
    int n = cp866_len(text);
    if (n > SCH_S_MAX_TEXT) return SCH_WALLOC_TOO_LONG;
    if (!P.wabp || (P.wacp - P.wabp) + n + 1 >= SCH_S_BLOCK) {
        unsigned char* b = sch_s_take_block();
        if (!b) return SCH_WALLOC_NO_BLOCK;
        if (misc_coreleft() < P.Core_To_Left) {
            sch_s_drop_block();
            return SCH_WALLOC_NO_BLOCK;
        }
        P.wabp = P.wacp = b;
    }
    std::memcpy(P.wacp, text, static_cast<std::size_t>(n) + 1);
    *pnt = P.wacp;
    P.wacp += n + 1;
    return SCH_WALLOC_OK;
}

int PERSON_IN(const char* name, const unsigned char** pnt, unsigned char* prsadd_par) {
    P.pers_failure.clear();
    sch_s_release();
    // The table holds its sentinels on every return.
    pnt[0] = SCH_S_LOW;
    pnt[1] = SCH_S_HIGH;
    prsadd_par[0] = prsadd_par[1] = 1;
    // A file that stands there but cannot be read is not passed over for
    // the fixed place: its words would be lost at the next save.
    FioRead in;
    std::FILE* f = fio_fopen_read(name, &in);
    if (!f && fio_exists(name)) {
        pers_fail(name, in.why);
        return -1;
    }
    const char* from = name;
    FioRead fixed;
    if (!f && !P.sch_pdic_fixed.empty()) {
        from = P.sch_pdic_fixed.c_str();
        f = fio_fopen_read(from, &fixed);
        in = fixed;
    }
    if (!f) {
        pers_fail(name, in.why);
        return -1;
    }
    sch_s_set_source(from, &in.st);
    P.PersIsNew = 0;
    SchWallocInit r = sch_walloc_init(SCH_S_RESERVE);
    if (r == SCH_WINIT_NO_BLOCK) post_mortem(SCH_S_NO_ROOM.c_str());
    if (r == SCH_WINIT_RESERVE) {
        mess_err(SCH_S_NO_ROOM.c_str());
        std::fclose(f);
        return 0;
    }

    int count = 1;
    SchSRead read = sch_s_read_words(f, [&](const unsigned char* w) {
        if (count == SCH_S_PERS_CAP - 1) return false;  // 5000 words are in; this one is not
        if (sch_walloc(w, &pnt[count]) != SCH_WALLOC_OK) {
            mess_err(SCH_S_NO_ROOM.c_str());
            return false;
        }
        prsadd_par[count++] = 1;
        return true;
    });
    P.sch_s_partial = read.stopped || read.lost > 0;
    P.sch_s_foreign = read.foreign;
    if (std::ferror(f)) {
        misc_diag("%s: %s", name, std::strerror(errno));
        P.sch_s_partial = true;
    }
    std::fclose(f);
    if (read.lost > 0) sch_s_tell_unheld(name, read.lost, read.first_lost);

    // A file edited by hand may be in any order and repeat itself.
    std::sort(pnt + 1, pnt + count,
              [](const unsigned char* a, const unsigned char* b) { return MYSTRCMP(a, b) < 0; });
    int n = 1;
    for (int i = 1; i < count; ++i) {
        if (!sch_s_between_sentinels(pnt[i])) continue;
        if (n > 1 && MYSTRCMP(pnt[i], pnt[n - 1]) == 0) continue;
        pnt[n++] = pnt[i];
    }
    pnt[n] = SCH_S_HIGH;
    prsadd_par[n] = 1;
    return n + 1;
}

// Bisection between the sentinels, then one look at the neighbour. Example:
// in {LOW, дом, кот, HIGH} the word кит ends with middle 1 (дом) and 0,
// кот with middle 2 and 1.
int PERSON_FIND(const unsigned char* w) {
    int begin = 0, end = Nprs - 1;
    for (;;) {
        int half = (end - begin) / 2;
        if (half == 0) break;
        P.middle = begin + half;
        int r = MYSTRCMP(w, pptr[P.middle]);
        if (r < 0) {
            end = P.middle;
        } else if (r > 0) {
            begin = P.middle;
        } else {
            return 1;
        }
    }
    int r = MYSTRCMP(w, pptr[P.middle]);
    if (r == 0) return 1;
    if (r < 0) {
        --P.middle;
        return 0;
    }
    if (MYSTRCMP(w, pptr[P.middle + 1]) == 0) {
        ++P.middle;
        return 1;
    }
    return 0;
}

SchAddResult ADD_SCH(int mode, const unsigned char* nword) {
    if (P.middle < 0) P.middle = 1;
    if (P.middle > Nprs) P.middle = Nprs - 1;
    if (mode == 'a') P.PersIsNew = 1;
    int n = cp866_len(nword);
    unsigned char* folded = n < SCH_S_BUF_SIZE ? P.pers_folded.data() : P.sch_s_long.data();
    if (n <= SCH_S_MAX_TEXT) {
        int m = 0;
        for (int k = 0; k < n; ++k)
            if (!sch_s_is_mark(nword[k])) folded[m++] = sch_s_fold(nword[k]);
        folded[m] = 0;
    }
    if (Nprs >= SCH_S_PERS_CAP) return SCH_ADD_FULL;
    if (n > SCH_S_MAX_TEXT) post_mortem(SCH_S_ADD_LONG.c_str());
    const unsigned char* text = nullptr;
    if (sch_walloc(folded, &text) == SCH_WALLOC_NO_BLOCK) return SCH_ADD_NO_MEMORY;
    if (PERSON_FIND(text)) return SCH_ADD_OK;
    int at = P.middle + 1;
    std::memmove(&pptr[at + 1], &pptr[at], static_cast<std::size_t>(Nprs - at) * sizeof pptr[0]);
    std::memmove(&prsadd[at + 1], &prsadd[at], static_cast<std::size_t>(Nprs - at));
    pptr[at] = text;
    prsadd[at] = mode == 'a' ? 1 : 0;
    if (mode == 'a') P.added[P.nadded++] = text;
    ++Nprs;
    sch_dict_changed();
    return SCH_ADD_OK;
}

int sch_pdic_isnew() {
    return P.PersIsNew ? 1 : 0;
}

int SCH_PWRITE(const char* pname) {
    if (pname && *pname) {
        if (std::strlen(pname) >= SCH_S_NAME_SIZE) {
            mess_err(SCH_S_NOT_SAVED.c_str());
            return 0;
        }
        std::strcpy(P.new_person_name, pname);
    }
    if (!P.new_person_name[0]) {
        // Nowhere to keep the words: no user's dictionary, none named.
        mess_err(SCH_S_NO_PLACE.c_str());
        return 0;
    }
    sch_dict_changed();
    return sch_s_save(P.new_person_name);
}

int PERSON_OUT(const char* name, const unsigned char* const* pnt, const unsigned char* flags,
               int N) {
    if (!name || !*name) return -1;
    std::string target;
    struct stat st;
    const int there = sch_s_target(name, target, st);
    if (there < 0) return -1;
    std::vector<const unsigned char*> words;
    for (int i = 1; i < N - 1; ++i)
        if (flags[i] != 0) words.push_back(pnt[i]);
    return sch_s_write(target, there, st, words);
}

std::string sch_s_user_dic() {
    auto absolute = [](const char* s) { return s && s[0] == '/'; };
    auto bare = [](std::string dir) {
        while (!dir.empty() && dir.back() == '/') dir.pop_back();
        return dir;
    };
    const char* data = std::getenv("XDG_DATA_HOME");
    if (absolute(data)) return bare(data) + "/sver/pers.dic";
    const char* home = std::getenv("HOME");
    if (!absolute(home)) {
        const struct passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!absolute(home)) return "";
    return bare(home) + "/.local/share/sver/pers.dic";
}

void sch_s_release() {
    sch_dict_changed();
    while (P.sch_s_nblocks > 0) sch_s_drop_block();
    P.wabp = P.wacp = nullptr;
    Nprs = 2;
    pptr[0] = SCH_S_LOW;
    pptr[1] = SCH_S_HIGH;
    prsadd[0] = prsadd[1] = 1;
    P.middle = 0;
    P.PersIsNew = 0;
    P.sch_s_partial = P.sch_s_foreign = false;
    P.new_person_name[0] = 0;
    P.src_name.clear();
    P.src_known = P.src_id = false;
    P.nadded = 0;
}

}  // namespace sver

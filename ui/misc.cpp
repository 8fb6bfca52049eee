// Messages, confirmations, tones, fatal reports and the heap budget. The
// reports are prepared texts: they allocate nothing, since they may run when
// memory is gone. Until the screen exists everything goes to stderr.
#include "ui/misc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/cp866.h"
#include "ui/k.h"
#include "ui/low.h"
#include "ui/me.h"
#include "ui/sd.h"

namespace sver {

namespace {
// Messages, confirmations and fatal reports first test sd_on: without a screen they write UTF-8 to
// stderr and return or exit, otherwise they draw in the current colour. The three messages then
// block in misc_wait until a key comes. The allocation functions share these counters: misc_alloc
// charges the requested size to misc_used, misc_free takes it off, and what is left is the
// difference to misc_budget.
long misc_budget = MISC_HEAP_BUDGET;
long misc_used = 0;
int misc_fail_countdown = 0;

constexpr auto MISC_INTERNAL = cp866("ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ");
constexpr auto MISC_NO_MEMORY =
    cp866("СВОБОДНОЙ ОПЕРАТИВНОЙ ПАМЯТИ НЕДОСТАТОЧНО ДЛЯ РАБОТЫ ПРОГРАММЫ");
constexpr auto MISC_TYPEANY = cp866("Нажми любую клавишу для продолжения работы");
constexpr auto MISC_YN =
    cp866("Нажми русскую 'Д' (ДА) - подтверждение,  'Н' (НЕТ) - отрицание,  ESC -  отмена");
constexpr auto MISC_YES = cp866("Да");
constexpr auto MISC_NO = cp866("Нет");
static_assert(MISC_YN.size() == 78);

constexpr unsigned char MISC_D = cp866_ch("Д");
constexpr unsigned char MISC_N = cp866_ch("Н");
constexpr int MISC_FATAL_COLOUR = 13;

// Tones: frequencies and lengths in milliseconds. The blip that opens the
// error tone has no length of its own; this one is long enough to hear.
constexpr int MISC_ERR_HZ1 = 1100, MISC_ERR_BLIP_MS = 20;
constexpr int MISC_ERR_HZ2 = 700, MISC_ERR_MS2 = 200;
constexpr int MISC_ATT_HZ1 = 2400, MISC_ATT_MS1 = 600;
constexpr int MISC_ATT_HZ2 = 4000, MISC_ATT_MS2 = 450;
constexpr int MISC_ATT_REST_MS = 200;

// Writes a CP866 text to stderr as UTF-8 without allocating.
void misc_put_cp866(const unsigned char* s) {
    for (; *s; ++s) {
        char buf[4];
        // ASCII passes unchanged and higher bytes go through the table: 0x84 (Д) becomes U+0414,
        // written as the two bytes D0 94.
        std::fwrite(buf, 1, cp866_put_utf8(*s < 0x80 ? *s : CP866_UNICODE[*s], buf), stderr);
    }
}

void misc_put_line(const char* s) {
    misc_put_cp866(reinterpret_cast<const unsigned char*>(s));
    std::fputc('\n', stderr);
}

int misc_len(const char* s) {
    return static_cast<int>(std::strlen(s));
}

void misc_show_prompt(const char* prompt) {
    int n = misc_len(prompt);
    // An empty prompt leaves the box and whatever it shows untouched.
    if (n == 0) return;
    me_clear_rect(ME_PROMPT_BOX);
    sd_show(ME_PROMPT_ROW, ME_PROMPT_COL, n, prompt);
}

void misc_show_help(const unsigned char* help) {
    me_clear_rect(ME_HELP_LINE);
    sd_show(ME_HELP_LINE.ymin, 0, misc_len(reinterpret_cast<const char*>(help)), help);
}

// The common sequence of the three messages after their tone and colour.
void misc_wait(const char* prompt) {
    misc_show_prompt(prompt);
    misc_show_help(typeany);
    int c;
    k_get(&c);
    me_clear_rect(ME_HELP_LINE);
}

}  // namespace

// misc_show_help measures these texts with strlen, so the arrays behind them must stay
// NUL-terminated.
const unsigned char* const typeany = MISC_TYPEANY.data();
const unsigned char* const yn = MISC_YN.data();

void* misc_alloc(std::size_t size) {
    // A countdown of 3 lets two calls through and fails the third; putting it back to 1 makes each
    // later call fail too, until misc_fail_alloc_after sets another value. Zero turns this off.
    if (misc_fail_countdown > 0 && --misc_fail_countdown == 0) {
        misc_fail_countdown = 1;  // stays failing
        return nullptr;
    }
    // Comparing with the remainder avoids a sum that could overflow. If the budget was lowered
    // below the amount in use, the remainder is negative and even a request for 0 bytes is
    // refused.
    if (static_cast<long>(size) > misc_budget - misc_used) return nullptr;
    // The block is zeroed. A request for 0 bytes still gets a real block, but is charged nothing.
    void* p = std::calloc(size == 0 ? 1 : size, 1);
    if (p) misc_used += static_cast<long>(size);
    return p;
}

// The size must equal the one given to misc_alloc, since the block does not record it and the
// budget would drift.
void misc_free(void* p, std::size_t size) {
    if (!p) return;
    std::free(p);
    misc_used -= static_cast<long>(size);
}

long misc_coreleft() {
    return misc_budget - misc_used;
}

void misc_set_budget(long bytes) {
    misc_budget = bytes;
}

void misc_fail_alloc_after(int n) {
    misc_fail_countdown = n;
}

void mess(const char* prompt) {
    if (!sd_on) return misc_put_line(prompt);
    sd_color(COLOR_HEAD);
    misc_wait(prompt);
    sd_color(COLOR_TEXT);
}

void mess_err(const char* prompt) {
    if (!sd_on) return misc_put_line(prompt);
    sound_err();
    // No colour is set here: the message appears in the caller's colour, which stays current
    // afterwards.
    misc_wait(prompt);
}

void mess_attention(const char* prompt) {
    if (!sd_on) return misc_put_line(prompt);
    sound_att();
    misc_wait(prompt);
    sd_color(COLOR_TEXT);
}

int yes_no(const char* prompt) {
    if (!sd_on) {
        misc_put_line(prompt);
        // Without a screen nobody is asked, and the result is the same 0 as for Н or Esc.
        return 0;
    }
    // The prompt fills columns 2 to n + 1, so n + 4 leaves two blanks before the answer: 20
    // characters end in column 21 and the answer starts at 24.
    int n = misc_len(prompt);
    // A prompt too long for the answer still leaves "Нет" on the row.
    int at = n + 4 < LOW_COLS - 3 ? n + 4 : LOW_COLS - 3;
    sd_hidecur();
    sd_color(COLOR_HEAD);
    misc_show_prompt(prompt);
    misc_show_help(yn);
    sd_poscur(ME_PROMPT_ROW, static_cast<unsigned>(at));
    sd_showcur();
    k_rus();
    for (;;) {
        int c;
        k_get(&c);
        if (c == K_ESC) return 0;
        // Larger codes must go before the cast, which would cut 0x184 to 0x84 and take it for Д.
        if (c > 255) continue;
        unsigned char u = rus_toupper(static_cast<unsigned char>(c));
        if (u != MISC_D && u != MISC_N) continue;
        sd_hidecur();
        if (u == MISC_D)
            sd_show(ME_PROMPT_ROW, at, static_cast<int>(MISC_YES.size()), MISC_YES.data());
        else
            sd_show(ME_PROMPT_ROW, at, static_cast<int>(MISC_NO.size()), MISC_NO.data());
        // Only the help row is blanked; the question and its answer stay in the prompt box.
        me_clear_rect(ME_HELP_LINE);
        return u == MISC_D;
    }
}

void sound_err() {
    k_flush();
    low_tone(MISC_ERR_HZ1);
    low_delay(MISC_ERR_BLIP_MS);
    low_notone();
    low_tone(MISC_ERR_HZ2);
    low_delay(MISC_ERR_MS2);
    low_notone();
}

void sound_att() {
    k_flush();
    low_tone(MISC_ATT_HZ1);
    low_delay(MISC_ATT_MS1);
    low_notone();
    low_tone(MISC_ATT_HZ2);
    low_delay(MISC_ATT_MS2);
    low_notone();
    low_delay(MISC_ATT_REST_MS);
}

void mysleep(int sec) {
    if (sec > 0) low_delay(sec * 1000);
}

void post_mortem(const char* tag) {
    if (!sd_on) {
        misc_put_cp866(MISC_INTERNAL.data());
        std::fputc('\n', stderr);
        if (tag && *tag) misc_put_line(tag);
        std::exit(1);
    }
    sd_hidecur();
    sd_color(MISC_FATAL_COLOUR);
    me_clear_rect(ME_PROMPT_BOX);
    sd_show(ME_PROMPT_BOX.ymin, ME_PROMPT_COL, static_cast<int>(MISC_INTERNAL.size()),
            MISC_INTERNAL.data());
    if (tag && *tag) sd_show(ME_PROMPT_ROW, ME_PROMPT_COL, misc_len(tag), tag);
    // Three tones of 220 ms and six seconds of sleep keep the report on screen before low_exit
    // ends the program.
    for (int k = 0; k < 3; ++k) sound_err();
    mysleep(1);
    mysleep(5);
    sd_poscur(19, 0);
    low_exit(1);
}

void post_mortem1() {
    if (!sd_on) {
        misc_put_cp866(MISC_NO_MEMORY.data());
        std::fputc('\n', stderr);
        std::exit(1);
    }
    sd_color(MISC_FATAL_COLOUR);
    me_clear_rect(0, 79, 4, 24);
    sound_err();
    mysleep(1);
    sd_show(7, 8, static_cast<int>(MISC_NO_MEMORY.size()), MISC_NO_MEMORY.data());
    mysleep(4);
    low_exit(1);
}

}  // namespace sver

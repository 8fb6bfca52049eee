// SPDX-License-Identifier: MIT
// The screen form of the messages, confirmations, tones and fatal reports
// (their entry points and stderr form are base/misc). The reports are
// prepared texts: they allocate nothing, since they may run when memory is
// gone. While the screen is off (sd_on false) each falls back on stderr.
#include "ui/misc_screen.h"

#include "base/cp866.h"
#include "base/misc.h"
#include "ui/k.h"
#include "ui/low.h"
#include "ui/me.h"
#include "ui/sd.h"

namespace sver {

namespace {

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

// A row of the prompt box holds the columns from ME_PROMPT_COL to the
// border; the last one of a text too long for two rows is this arrow (1Ah).
constexpr int MISC_ROW_CHARS = ME_PROMPT_BOX.xmax - ME_PROMPT_COL + 1;
constexpr unsigned char MISC_CUT_MARK = 0x1A;
static_assert(MISC_ROW_CHARS == 77);

// Tones: frequencies and lengths in milliseconds. The blip that opens the
// error tone has no length of its own; this one is long enough to hear.
constexpr int MISC_ERR_HZ1 = 1100, MISC_ERR_BLIP_MS = 20;
constexpr int MISC_ERR_HZ2 = 700, MISC_ERR_MS2 = 200;
constexpr int MISC_ATT_HZ1 = 2400, MISC_ATT_MS1 = 600;
constexpr int MISC_ATT_HZ2 = 4000, MISC_ATT_MS2 = 450;
constexpr int MISC_ATT_REST_MS = 200;

// A text in the prompt box: on row 14 from column 2, and what does not fit
// there (77 columns, up to the border) on row 15, the box's row below. The
// break is at the last blank that leaves the first part within the row, or
// in the middle of a word that has none; a text that does not fit the two
// rows ends with MISC_CUT_MARK at the border. Nothing is written beyond
// column 78, so the frame stays whole and the next prompt, which blanks the
// box, leaves nothing of the text behind.
//   The disk-full message of 79 characters, "Исправленный файл не записан
//   (нет места на диске) - файл оставлен без изменений", stands on row 14 up
//   to "без" and "изменений" on row 15.
struct MiscLayout {
    int rows = 0;           // 0 for an empty text, else 1 or 2
    int start[2] = {0, 0};  // where each row's part begins in the text
    int len[2] = {0, 0};    // and its length
    bool cut = false;       // the second row ends with the cut mark
};

MiscLayout misc_layout(const unsigned char* text, int n) {
    MiscLayout l;
    if (n == 0) return l;
    l.rows = 1;
    l.len[0] = n;
    if (n <= MISC_ROW_CHARS) return l;
    int blank = MISC_ROW_CHARS;  // a blank right after a full row breaks there too
    while (blank > 0 && text[blank] != ' ') --blank;
    int rest = blank > 0 ? blank + 1 : MISC_ROW_CHARS;
    while (rest < n && text[rest] == ' ') ++rest;
    l.len[0] = blank > 0 ? blank : MISC_ROW_CHARS;
    l.rows = 2;
    l.start[1] = rest;
    l.len[1] = n - rest;
    if (l.len[1] > MISC_ROW_CHARS) {
        l.len[1] = MISC_ROW_CHARS;
        l.cut = true;
    }
    return l;
}

// Blanks the box and shows the text as misc_layout places it; an empty text
// leaves the box as it was.
MiscLayout misc_show_prompt(const char* prompt) {
    const unsigned char* text = Cp866View::bytes_of(prompt);
    MiscLayout l = misc_layout(text, cp866_len(text));
    if (l.rows == 0) return l;
    me_clear_rect(ME_PROMPT_BOX);
    for (int r = 0; r < l.rows; ++r)
        if (l.len[r] > 0) sd_show(ME_PROMPT_ROW + r, ME_PROMPT_COL, l.len[r], text + l.start[r]);
    if (l.cut) sd_show(ME_PROMPT_ROW + 1, ME_PROMPT_BOX.xmax, 1, &MISC_CUT_MARK);
    return l;
}

void misc_show_help(const unsigned char* help) {
    me_clear_rect(ME_HELP_LINE);
    sd_show(ME_HELP_LINE.ymin, 0, cp866_len(help), help);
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

const unsigned char* const typeany = MISC_TYPEANY.data();
const unsigned char* const yn = MISC_YN.data();

namespace {

void scr_mess(const char* prompt) {
    if (!sd_on) return misc_stderr_line(prompt);
    sd_color(COLOR_HEAD);
    misc_wait(prompt);
    sd_color(COLOR_TEXT);
}

void scr_mess_err(const char* prompt) {
    if (!sd_on) return misc_stderr_line(prompt);
    sound_err();
    misc_wait(prompt);
}

void scr_mess_attention(const char* prompt) {
    if (!sd_on) return misc_stderr_line(prompt);
    sound_att();
    misc_wait(prompt);
    sd_color(COLOR_TEXT);
}

int scr_yes_no(const char* prompt) {
    if (!sd_on) {
        misc_stderr_line(prompt);
        return 0;
    }
    sd_hidecur();
    sd_color(COLOR_HEAD);
    MiscLayout l = misc_show_prompt(prompt);
    // The answer two columns after the question's last row; when "Нет"
    // would pass the border there, at the start of the row below it, or, on
    // the box's last row, against the border.
    int row = ME_PROMPT_ROW + (l.rows > 1 ? 1 : 0);
    int at = ME_PROMPT_COL + l.len[l.rows > 1 ? 1 : 0] + 2;
    const int last = ME_PROMPT_BOX.xmax - static_cast<int>(MISC_NO.size()) + 1;
    if (at > last && row == ME_PROMPT_ROW) {
        row = ME_PROMPT_ROW + 1;
        at = ME_PROMPT_COL;
    }
    if (at > last) at = last;
    misc_show_help(yn);
    sd_poscur(static_cast<unsigned>(row), static_cast<unsigned>(at));
    sd_showcur();
    k_rus();
    for (;;) {
        int c;
        k_get(&c);
        if (c == K_ESC) return 0;
        if (c > 255) continue;
        unsigned char u = rus_toupper(static_cast<unsigned char>(c));
        if (u != MISC_D && u != MISC_N) continue;
        sd_hidecur();
        if (u == MISC_D)
            sd_show(row, at, static_cast<int>(MISC_YES.size()), MISC_YES.data());
        else
            sd_show(row, at, static_cast<int>(MISC_NO.size()), MISC_NO.data());
        me_clear_rect(ME_HELP_LINE);
        return u == MISC_D;
    }
}

void scr_sound_err() {
    k_flush();
    low_tone(MISC_ERR_HZ1);
    low_delay(MISC_ERR_BLIP_MS);
    low_notone();
    low_tone(MISC_ERR_HZ2);
    low_delay(MISC_ERR_MS2);
    low_notone();
}

void scr_sound_att() {
    k_flush();
    low_tone(MISC_ATT_HZ1);
    low_delay(MISC_ATT_MS1);
    low_notone();
    low_tone(MISC_ATT_HZ2);
    low_delay(MISC_ATT_MS2);
    low_notone();
    low_delay(MISC_ATT_REST_MS);
}

void scr_mysleep(int sec) {
    if (sec > 0) low_delay(sec * 1000);
}

[[noreturn]] void scr_post_mortem(const char* tag) {
    if (!sd_on) misc_stderr_post_mortem(tag);
    sd_hidecur();
    sd_color(MISC_FATAL_COLOUR);
    me_clear_rect(ME_PROMPT_BOX);
    sd_show(ME_PROMPT_BOX.ymin, ME_PROMPT_COL, static_cast<int>(MISC_INTERNAL.size()),
            MISC_INTERNAL.data());
    if (tag && *tag) sd_show(ME_PROMPT_ROW, ME_PROMPT_COL, cp866_len(tag), tag);
    for (int k = 0; k < 3; ++k) sound_err();
    mysleep(1);
    mysleep(5);
    sd_poscur(19, 0);
    low_exit(1);
}

[[noreturn]] void scr_post_mortem1() {
    if (!sd_on) misc_stderr_post_mortem1();
    sd_color(MISC_FATAL_COLOUR);
    me_clear_rect(0, 79, 4, 24);
    sound_err();
    mysleep(1);
    sd_show(7, 8, static_cast<int>(MISC_NO_MEMORY.size()), MISC_NO_MEMORY.data());
    mysleep(4);
    low_exit(1);
}

constexpr MiscScreen MISC_SCREEN = {scr_mess,    scr_mess_err,    scr_mess_attention,
                                    scr_yes_no,  scr_sound_err,   scr_sound_att,
                                    scr_mysleep, scr_post_mortem, scr_post_mortem1};

}  // namespace

void misc_screen_install() {
    misc_set_screen(&MISC_SCREEN);
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// Keyboard layer: the layout tables, the key event loop, and what a paste
// gives: the switch, the blank that stands for a line break inside a paste,
// and the character held behind that blank.
#include "ui/k.h"

#include "base/cp866.h"
#include "ui/k_internal.h"
#include "ui/low.h"

namespace sver {

namespace {

constexpr int K_BEEP_HZ = 1165;
constexpr int K_BEEP_MS = 8;

KState S;

// What a pasted key gives: true with *c set to a character, false when it
// gives nothing (yet).
bool k_pasted(unsigned key, int* c) {
    if (!S.paste_on) return false;
    int a = static_cast<int>(key & 0xFF);
    if (a == '\r' || a == '\n' || a == '\t') {
        S.paste_gap = S.pasted_text;
        return false;
    }
    if (a < 0x20 || a == 0x7F) return false;
    S.pasted_text = true;
    if (S.paste_gap) {
        S.paste_gap = false;
        S.held = a;
        a = ' ';
    }
    *c = a;
    return true;
}

void k_paste_forget() {
    S.pasted_text = S.paste_gap = false;
    S.held = -1;
}

constexpr std::array<int, 128> k_make_comtab() {
    std::array<int, 128> t{};
    t.fill(K_CHAR);
    t[0x01] = K_ESC;
    t[0x0E] = K_BS;
    t[0x0F] = K_TAB;
    t[0x1C] = K_ENTER;
    t[0x37] = '*';
    t[0x39] = ' ';
    t[0x3B] = t[0x54] = K_F1;
    t[0x42] = t[0x5B] = K_F8;
    t[0x43] = t[0x5C] = K_RUS;
    t[0x44] = t[0x5D] = K_LAT;
    t[0x47] = K_HOME;
    t[0x48] = K_UP;
    t[0x49] = K_PGUP;
    t[0x4A] = K_NONE;
    t[0x4B] = K_LEFT;
    t[0x4C] = K_NONE;
    t[0x4D] = K_RIGHT;
    t[0x4E] = K_NONE;
    t[0x4F] = K_END;
    t[0x50] = K_DOWN;
    t[0x51] = K_PGDN;
    t[0x52] = K_INS;
    t[0x53] = K_DEL;
    return t;
}

constexpr std::array<int, 128> k_make_rustab() {
    std::array<int, 128> t{};
    for (int c = 0; c < 32; ++c) t[c] = K_NONE;
    t[1] = K_ESC;
    t[127] = K_DEL;
    // Each key in Latin, and what it gives in the Russian layout.
    constexpr char latin[] =
        " \\|`1234567890-=~!@#$%^&*()_+qwertyuiop[]QWERTYUIOP{}asdfghjkl;'ASDFGHJKL:\"zxcvbnm,./"
        "ZXCVBNM<>?";
    constexpr auto russian = cp866(
        " \\|)1234567890-=(!\"/$:,.;?%_+йцукенгшщзхъЙЦУКЕНГШЩЗХЪфывапролджэФЫВАПРОЛДЖЭячсмитьбюё"
        "ЯЧСМИТЬБЮЁ");
    static_assert(sizeof latin - 1 == 95 && russian.size() == 95);
    for (int k = 0; latin[k]; ++k)
        t[static_cast<unsigned char>(latin[k])] = russian[static_cast<std::size_t>(k)];
    return t;
}

}  // namespace

KState& k_state() {
    return S;
}

constexpr std::array<int, 128> comtab = k_make_comtab();
constexpr std::array<int, 128> rustab = k_make_rustab();

static_assert(comtab[0x01] == K_ESC && comtab[0x5D] == K_LAT && comtab[0x10] == K_CHAR);
static_assert(rustab['q'] == 0xA9 && rustab['*'] == ';' && rustab['?'] == 0xF0);
static_assert(rustab['`'] == ')' && rustab['"'] == 0x9D && rustab[1] == K_ESC);
static_assert(rustab[0] == K_NONE && rustab[127] == K_DEL && rustab['|'] == '|');

void k_init() {
    k_lat();
    k_flush();
}

void k_lat() {
    S.lat = 1;
}

void k_rus() {
    S.lat = 0;
}

int k_layout() {
    return S.lat;
}

void k_on_layout(void (*f)()) {
    S.on_layout = f;
}

void k_typed(bool on) {
    S.typed = on;
}

void k_paste(bool accept) {
    S.paste_on = accept;
    low_paste(accept);
    k_paste_forget();
}

void k_flush() {
    low_flush();
    k_paste_forget();
}

namespace {

// k_get and k_get_waiting: the next key event, reading on past layout keys
// and dropped pasted ones only while keys wait or `read_on`. False when no
// event came.
bool k_event(int* c, bool read_on) {
    *c = K_NONE;
    if (S.held >= 0) {
        *c = S.held;
        S.held = -1;
        return true;
    }
    // The caller of k_get_waiting has seen the first key waiting.
    for (bool first = true;; first = false) {
        if (!read_on && !first && !low_kbhit()) return false;
        unsigned key = getkey();
        if (key & LOW_PASTED) {
            if (k_pasted(key, c)) return true;
            continue;
        }
        S.pasted_text = S.paste_gap = false;
        unsigned s = key >> 8 & 0xFF, a = key & 0xFF;
        int e = s < comtab.size() ? comtab[s] : K_NONE;
        if (e == K_CHAR) {
            const unsigned typed = S.typed ? low_typed(key) : 0u;
            *c = S.lat ? static_cast<int>(typed ? typed : a) : a >= 128 ? K_NONE : rustab[a];
            return true;
        }
        if (e != K_RUS && e != K_LAT) {
            *c = e;
            return true;
        }
        S.lat = e == K_LAT;
        if (S.on_layout) S.on_layout();
    }
}

}  // namespace

void k_get(int* c) {
    k_event(c, true);
}

bool k_get_waiting(int* c) {
    return k_event(c, false);
}

unsigned getkey() {
    return low_getkey();
}

void beep() {
    low_tone(K_BEEP_HZ);
    low_delay(K_BEEP_MS);
    low_notone();
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// The prompt descriptions as the program starts, and their help texts.
#include "ui/data.h"

#include "base/cp866.h"
#include "ui/me.h"

namespace sver {

namespace {

template <std::size_t N>
consteval DataText data_text(const Cp866Text<N>& t) {
    if (t.size() >= DATA_TEXT_SIZE) throw "text too long for a prompt";
    DataText b{};
    for (std::size_t k = 0; k < t.size(); ++k) b[k] = t[k];
    return b;
}

constexpr auto DATA_NEW_VALUE = cp866("Набери новое значение и нажми ENTER");
constexpr auto DATA_LINE_HELP =
    cp866("Исправьте строку (используйте: стрелки, Ins, F9 Рус / F10 Лат, Esc - отмена)");
static_assert(DATA_LINE_HELP.size() == 76);

// A prompt in the prompt box, its help on the help line.
constexpr inquire data_prompt(int x0, int x1, int Lat, int Space, int Typed, const DataText& help) {
    return {.xmin = ME_PROMPT_BOX.xmin,
            .xmax = ME_PROMPT_BOX.xmax,
            .ymin = ME_PROMPT_BOX.ymin,
            .ymax = ME_PROMPT_BOX.ymax,
            .x0 = x0,
            .x1 = x1,
            .y = ME_PROMPT_ROW,
            .Hxmin = ME_HELP_LINE.xmin,
            .Hxmax = ME_HELP_LINE.xmax,
            .Hx = 0,
            .Hy = ME_HELP_LINE.ymin,
            .Lat = Lat,
            .Space = Space,
            .Typed = Typed,
            .Help = help,
            .w0 = {},
            .w1 = {}};
}

}  // namespace

// The Latin prompt asks for nothing but the name of the file to check.
constexpr inquire DATA_INQ0 = data_prompt(ME_PROMPT_COL, 10, 1, 0, 1, data_text(DATA_NEW_VALUE));
constexpr inquire DATA_INQ0RUS = data_prompt(ME_PROMPT_COL, 10, 0, 0, 0, data_text(DATA_NEW_VALUE));
constexpr inquire DATA_LINQ = data_prompt(0, 0, 0, 1, 0, data_text(DATA_LINE_HELP));

}  // namespace sver

// SPDX-License-Identifier: MIT
// Whole screens that more than one test compares against: the frame with
// its captions, and the main menu as it first waits for a key. Dumps as
// low_mem_dump makes them (trailing blanks cut); a dump kept at a key wait
// ends with the cursor line.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

namespace sver::test {

// The frame and the two captions, as me_grid and me_insc leave them.
inline const std::string FRAME_SCREEN =
    R"screen(┌───────────╜  " С Л О В О С В Е Р "  - Russian Spell checker     ╙────────────┐
│  Файл:                                                      Строка:          │
╞══════════════════════════════════s═v═e═r═════════════════════════════════════╡









╞══════════════════════════════════════════════════════════════════════════════╡
│                                                                              │
│                                                                              │
│                                                                              │
├──────────────────────────────────────────────────────────────────────────────┤
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘


)screen";

// A dump with some of its rows replaced, and a line added after the 25 rows
// (the cursor line of a dump kept at a key wait), unless it is empty.
inline std::string screen_with(const std::string& dump,
                               std::initializer_list<std::pair<int, std::string>> rows,
                               const std::string& after = "") {
    std::string out;
    std::size_t at = 0;
    for (int r = 0; at < dump.size(); ++r) {
        std::size_t end = dump.find('\n', at);
        std::string row = dump.substr(at, end - at);
        for (const auto& [n, text] : rows)
            if (n == r) row = text;
        out += row + "\n";
        at = end + 1;
    }
    if (!after.empty()) out += after + "\n";
    return out;
}

// The main menu on the frame as it first waits: the items with Файл
// current, its help, the general help line, the cursor parked.
inline const std::string MAIN_MENU_SCREEN = screen_with(
    FRAME_SCREEN,
    {{18, "│ МЕНЮ ═══►   Слово Файл Конец                                                 │"},
     {20, "│ Начать проверку текста из файла (эта опция вызывается также стрелкой вверх)  │"},
     {24, "Выбери при помощи стрелок и нажми Enter (или нажми начальную букву выбора)"}},
    "cursor 0 38");

}  // namespace sver::test

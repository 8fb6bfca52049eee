// SPDX-License-Identifier: MIT
// Prompt descriptions: the form of one prompt (`inquire`) and the three
// prompts as the program starts. The routines of ui/me.h work on copies of
// them that they own (`inq0`, `inq0rus`, `linq`), with the current prompt
// `q` and the editing limit `Le` (ui/me_internal.h).
#pragma once

#include <array>

namespace sver {

// Help, w0, w1: 79 characters and the NUL.
inline constexpr int DATA_TEXT_SIZE = 80;

using DataText = std::array<unsigned char, DATA_TEXT_SIZE>;

// One prompt: a label and an answer field on row y, with a help text.
struct inquire {
    int xmin, xmax, ymin, ymax;  // the box blanked when the prompt is shown;
                                 // xmax is also the answer field's last column
    int x0;                      // column of the label
    int x1;                      // column of the answer: x0 + length of the label + 1
    int y;                       // row of the label and the answer
    int Hxmin, Hxmax;            // the help row, blanked before and after editing
    int Hx, Hy;                  // where the help text goes; Hy outside 0-24: no help row
    int Lat;                     // 1: editing starts in the Latin layout, else Russian
    int Space;                   // 1: Right at the end of the answer appends a blank
    int Typed;                   // 1: a name; in the Latin layout letters come as the
                                 // system's layout typed them (k_typed)
    DataText Help;               // help text shown while the answer is edited
    DataText w0;                 // the label
    DataText w1;                 // the initial answer
};

// The file-name prompt (Latin), the word prompt (Russian), the line editor,
// as the program starts: in the prompt box, the help on the help line, an
// empty label and answer.
extern const inquire DATA_INQ0;
extern const inquire DATA_INQ0RUS;
extern const inquire DATA_LINQ;

}  // namespace sver

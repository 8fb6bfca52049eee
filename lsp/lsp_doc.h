// SPDX-License-Identifier: MIT
// The documents the editor has open: their text as the editor holds it
// (UTF-8), kept up to date by whole and incremental changes, and the
// positions of the protocol (line and column in UTF-16 code units, or in
// bytes when the editor takes UTF-8) converted to and from byte offsets.
// Owns the texts; knows nothing of checking.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sver {

// The unit of a position's column.
enum LspPosEnc { LSP_UTF16, LSP_UTF8 };

// The code units of s in `e`: UTF-16 counts 2 for a character beyond
// U+FFFF (a four-byte sequence), 1 for any other character and for a byte
// that begins no character; UTF-8 counts bytes. Example: "a😀б" is 5 in
// UTF-16, 7 in UTF-8.
std::size_t lsp_units(std::string_view s, LspPosEnc e);

// The byte offset in `text` of the position (line, col) in `e`. A line
// past the last gives the end of the text; a column past the line's end
// (the line end not counted, "\r\n" included) gives that end; a column
// inside a character gives the character's start.
std::size_t lsp_offset(std::string_view text, std::size_t line, std::size_t col, LspPosEnc e);

// Replaces text[from, to) (byte offsets, from <= to <= size, as lsp_offset
// gives them) with `with`.
void lsp_replace(std::string& text, std::size_t from, std::size_t to, std::string_view with);

}  // namespace sver

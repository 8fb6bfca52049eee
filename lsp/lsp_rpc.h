// SPDX-License-Identifier: MIT
// The framing of the language server's messages: each a header block with
// its Content-Length, a blank line, and that many bytes of JSON. Owns
// nothing but the bytes read and not yet taken; knows nothing of what the
// messages say.
#pragma once

#include <cstddef>
#include <string>

namespace sver {

// The longest message taken: a document of many megabytes fits.
inline constexpr std::size_t LSP_MAX_MESSAGE = std::size_t{256} << 20;
// The longest header block; a longer one is no header.
inline constexpr std::size_t LSP_MAX_HEADER = 8192;

// What lsp_take found at the start of the bytes read.
enum LspTake {
    LSP_TAKE_MESSAGE,  // a whole message: its body given, its bytes dropped
    LSP_TAKE_MORE,     // not yet a whole message: read more
    LSP_TAKE_BAD,      // a header block without a good Content-Length (or
                       // one too long): dropped up to its blank line
};

// Takes the first message from `buf`. Header names are read in any letter
// case; a header block may end with "\r\n\r\n" or "\n\n"; headers other
// than Content-Length are ignored. Example: "Content-Length: 2\r\n\r\n{}x"
// gives LSP_TAKE_MESSAGE with body "{}" and leaves "x"; "Content-Length:
// 2\r\n\r\n{" gives LSP_TAKE_MORE and leaves buf as it was; "Oops\r\n\r\n{}"
// gives LSP_TAKE_BAD and leaves "{}".
LspTake lsp_take(std::string& buf, std::string& body);

// The framed form of a body: its header block, then the body.
std::string lsp_frame(const std::string& body);

// Writes all of s to fd, through interruptions and short writes. False
// when the other end is gone (or any other failure).
bool lsp_write_all(int fd, const std::string& s);

}  // namespace sver

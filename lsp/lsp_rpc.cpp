// SPDX-License-Identifier: MIT
// The framing of messages (see lsp_rpc.h).
#include "lsp/lsp_rpc.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "base/fio.h"

namespace sver {

namespace {

// The value of a "Content-Length" header line, or -1 when the line is
// another header, -2 when it is that header with a value that is no length.
long long lsp_length_of(const std::string& line) {
    constexpr std::string_view NAME = "content-length:";
    if (line.size() < NAME.size()) return -1;
    for (std::size_t k = 0; k < NAME.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(line[k])) != NAME[k]) return -1;
    std::size_t k = NAME.size();
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    // A header with a blank value is -2, not -1, so the caller refuses the block instead of
    // passing over the line.
    if (k == line.size()) return -2;
    long long n = 0;
    for (; k < line.size() && line[k] != ' ' && line[k] != '\t'; ++k) {
        if (line[k] < '0' || line[k] > '9') return -2;
        n = n * 10 + (line[k] - '0');
        // Tested after each digit, so n stays far below overflow however many digits follow.
        if (n > static_cast<long long>(LSP_MAX_MESSAGE)) return -2;
    }
    // Only blanks may follow the digits: "12 " gives 12, "1 2" gives -2.
    for (; k < line.size(); ++k)
        if (line[k] != ' ' && line[k] != '\t') return -2;
    return n;
}

}  // namespace

LspTake lsp_take(std::string& buf, std::string& body) {
    // The end of the header block: the first empty line.
    std::size_t end = std::string::npos, skip = 0;
    for (std::size_t from = 0;;) {
        const std::size_t nl = buf.find('\n', from);
        if (nl == std::string::npos || nl > LSP_MAX_HEADER) break;
        // nl > from keeps the look back for '\r' inside this line. In "Content-Length:
        // 2\r\n\r\n{}x" the second line has from 19 and nl 20, so len is 0, end 19 and skip 21.
        const std::size_t len = nl - from - (nl > from && buf[nl - 1] == '\r' ? 1 : 0);
        if (len == 0) {
            end = from;
            skip = nl + 1;
            break;
        }
        from = nl + 1;
    }
    if (end == std::string::npos) {
        if (buf.size() <= LSP_MAX_HEADER) return LSP_TAKE_MORE;
        buf.clear();
        return LSP_TAKE_BAD;
    }
    long long length = -1;
    bool bad = false;
    // Each line before end has its '\n', so the find below succeeds.
    for (std::size_t from = 0; from < end;) {
        const std::size_t nl = buf.find('\n', from);
        std::string line = buf.substr(from, nl - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const long long n = lsp_length_of(line);
        if (n == -2) bad = true;
        // Of repeated good lengths the last counts, but one bad value spoils the block.
        if (n >= 0) length = n;
        from = nl + 1;
    }
    if (bad || length < 0) {
        buf.erase(0, skip);
        return LSP_TAKE_BAD;
    }
    const auto n = static_cast<std::size_t>(length);
    // Nothing is erased yet, so the next call reads the same header again. skip never exceeds
    // buf.size(), so the subtraction cannot wrap.
    if (buf.size() - skip < n) return LSP_TAKE_MORE;
    body.assign(buf, skip, n);
    buf.erase(0, skip + n);
    return LSP_TAKE_MESSAGE;
}

std::string lsp_frame(const std::string& body) {
    // The length is in bytes, not characters: a body of "б" in UTF-8 counts 2.
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

bool lsp_write_all(int fd, const std::string& s) {
    return fio_write_all(fd, s.data(), s.size());
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// The framing of the language server's messages: whole messages taken,
// partial ones waited for, bad headers dropped, and no input breaks it.
#include "lsp/lsp_rpc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace sver::test {
namespace {

// lsp_take works on the buffer in place. A whole message goes to `body` and its bytes leave the
// front; an unfinished one leaves the buffer as it was, so more bytes can be appended and the call
// repeated; a bad header goes with its blank line, so "Oops\r\n\r\n{}" leaves "{}".
TEST(LspRpcTest, TakesMessagesFromTheBytesRead) {
    struct Case {
        std::string buf;
        LspTake take;
        std::string body, rest;
    };
    const std::vector<Case> cases = {
        {"Content-Length: 2\r\n\r\n{}x", LSP_TAKE_MESSAGE, "{}", "x"},
        {"content-length:2\n\n[]", LSP_TAKE_MESSAGE, "[]", ""},
        {"Content-Type: x\r\nContent-Length: 3 \r\n\r\nabc", LSP_TAKE_MESSAGE, "abc", ""},
        {"Content-Length: 0\r\n\r\n", LSP_TAKE_MESSAGE, "", ""},
        {"Content-Length: 2\r\n\r\n{", LSP_TAKE_MORE, "", "Content-Length: 2\r\n\r\n{"},
        {"Content-Length: 2\r\n", LSP_TAKE_MORE, "", "Content-Length: 2\r\n"},
        {"Oops\r\n\r\n{}", LSP_TAKE_BAD, "", "{}"},
        {"Content-Length: 1x\r\n\r\n{}", LSP_TAKE_BAD, "", "{}"},
        {"Content-Length: 99999999999999\r\n\r\n", LSP_TAKE_BAD, "", ""},
        {std::string(LSP_MAX_HEADER + 1, 'a'), LSP_TAKE_BAD, "", ""},
    };
    for (const Case& c : cases) {
        // Cut short because the last case is longer than LSP_MAX_HEADER.
        SCOPED_TRACE(c.buf.substr(0, 40));
        std::string buf = c.buf, body;
        EXPECT_EQ(lsp_take(buf, body), c.take);
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(buf, c.rest);
    }
}

TEST(LspRpcTest, FramedMessagesComeBackInAnyPieces) {
    // The empty body must still count as a message, the long one spans at least 20 pieces, and "ё"
    // is one character but two bytes, the unit of the length.
    const std::string bodies[] = {"{\"a\":1}", "", std::string(100000, 'x'), "ё"};
    std::string all;
    for (const std::string& b : bodies) all += lsp_frame(b);
    std::mt19937 rng(3);
    for (int round = 0; round < 20; ++round) {
        std::string buf, body;
        std::vector<std::string> got;
        for (std::size_t at = 0; at < all.size();) {
            // From 1 to 5000 bytes, so each step advances; one piece may complete several
            // messages, hence the inner loop.
            const std::size_t n = std::min<std::size_t>(all.size() - at, 1 + rng() % 5000);
            buf.append(all, at, n);
            at += n;
            while (lsp_take(buf, body) == LSP_TAKE_MESSAGE) got.push_back(body);
        }
        // Fatal on a mismatch, since the loop below indexes `bodies` by the size of `got`.
        ASSERT_EQ(got.size(), 4u);
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], bodies[k]);
    }
}

// Random bytes, with header pieces among them: every call ends, takes
// nothing it was not given, and the buffer only shrinks while taking.
TEST(LspRpcTest, AnyBytesAreTakenOrRefused) {
    std::mt19937 rng(11);
    const std::string pieces[] = {"Content-Length: ", "1", "0", "\r\n", "\n", ":", "{}", "x", " "};
    for (int round = 0; round < 3000; ++round) {
        std::string buf, body;
        const int n = static_cast<int>(rng() % 30);
        for (int k = 0; k < n; ++k) buf += pieces[rng() % std::size(pieces)];
        // Measured before the loop, as taking shortens `buf`.
        const std::size_t given = buf.size();
        // Only LSP_TAKE_MORE ends this loop: a refusal that consumed nothing would repeat forever.
        for (LspTake t; (t = lsp_take(buf, body)) != LSP_TAKE_MORE;)
            if (t == LSP_TAKE_MESSAGE) {
                ASSERT_LE(body.size(), given);
            }
    }
}

}  // namespace
}  // namespace sver::test

// SPDX-License-Identifier: MIT
// Fuzz target of the language server's message reader: the framing
// (lsp_take) and the JSON of each body, as the reader takes them. One
// input is the bytes an editor sends. Whatever they are, the messages
// taken from all of them at once must be the messages taken when they come
// in pieces (cut where the first byte says), each body no longer than the
// input, and a body that parses must give the same value again when
// written out and parsed.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lsp/lsp_rpc.h"

using namespace sver;

namespace {

// The bodies taken ("m" and the body) and the refusals ("bad"), in order.
std::vector<std::string> fz_take(const std::string& all, std::size_t piece) {
    std::vector<std::string> got;
    std::string buf, body;
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t n = std::min(all.size() - at, piece);
        buf.append(all, at, n);
        at += n;
        for (LspTake t; (t = lsp_take(buf, body)) != LSP_TAKE_MORE;)
            got.push_back(t == LSP_TAKE_MESSAGE ? "m" + body : "bad");
    }
    return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> whole = fz_take(all, all.size() + 1);
    // A refusal drops what it can see, and what it sees depends on the
    // pieces; only inputs without one must come out alike.
    bool refused = false;
    for (const std::string& m : whole) {
        if (m == "bad") refused = true;
        if (m[0] == 'm') {
            if (m.size() - 1 > all.size()) std::abort();
            const auto v = nlohmann::json::parse(m.begin() + 1, m.end(), nullptr, false);
            if (!v.is_discarded() && nlohmann::json::parse(v.dump()) != v) std::abort();
        }
    }
    if (!refused && fz_take(all, 1 + data[0] % 64) != whole) std::abort();
    return 0;
}

// SPDX-License-Identifier: MIT
// The language server as an editor meets it: the program run with --lsp
// through pipes, an exchange of messages sent and the answers compared:
// diagnostics with their ranges in UTF-16 (a character beyond the Basic
// Multilingual Plane before a word), an incremental change, the quick
// fixes and their commands, a personal dictionary saved and read again,
// a malformed message, an unknown method, a cancellation, a document of
// several megabytes, settings, UTF-8 positions, and the end with and
// without "shutdown".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lsp/lsp_rpc.h"
#include "test_util.h"

namespace sver::test {
namespace {

using json = nlohmann::json;

// The program on the other end of two pipes, with the personal dictionary
// `pers` and XDG_DATA_HOME in `home`.
class LspPeer {
  public:
    LspPeer(const std::string& pers, const std::string& home) {
        int to[2], from[2];
        if (::pipe(to) != 0 || ::pipe(from) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(to[0], 0);
            ::dup2(from[1], 1);
            ::close(to[1]);
            ::close(from[0]);
            ::setenv("XDG_DATA_HOME", home.c_str(), 1);
            ::execl(SVER_BINARY_DIR "/sver", "sver", "--lsp", "-p", pers.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(to[0]);
        ::close(from[1]);
        in_ = to[1];
        out_ = from[0];
        ::signal(SIGPIPE, SIG_IGN);
    }
    ~LspPeer() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void raw(const std::string& bytes) { ASSERT_TRUE(lsp_write_all(in_, bytes)); }
    void send(const json& m) { raw(lsp_frame(m.dump())); }
    void request(int id, const std::string& method, const json& params) {
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
    }
    void notify(const std::string& method, const json& params) {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }

    // The next message; null when none comes (the run ended, or nothing in
    // a minute, which only a hung server takes).
    json next() {
        std::string body;
        while (lsp_take(buf_, body) != LSP_TAKE_MESSAGE) {
            pollfd p = {out_, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return nullptr;
            char chunk[65536];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return nullptr;
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
        return json::parse(body, nullptr, false);
    }
    // Messages up to the answer to request `id`, which is returned; the
    // notifications before it are kept in `seen`.
    json answer(int id) {
        for (json m = next(); !m.is_null(); m = next()) {
            if (m.contains("id") && m["id"] == id && !m.contains("method")) return m;
            seen.push_back(m);
        }
        ADD_FAILURE() << "no answer to " << id;
        return nullptr;
    }
    // The next diagnostics published.
    json diagnostics() {
        for (json m = next(); !m.is_null(); m = next())
            if (m.value("method", "") == "textDocument/publishDiagnostics") return m["params"];
        ADD_FAILURE() << "no diagnostics";
        return nullptr;
    }
    // The exit status, once the input is closed.
    int status() {
        ::close(in_);
        in_ = -1;
        int st = 0;
        ::waitpid(pid_, &st, 0);
        waited_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    // Reads the rest of the output: nothing but whole messages.
    bool rest_is_protocol() {
        for (json m = next(); !m.is_null(); m = next())
            if (m.is_discarded()) return false;
        return buf_.empty();
    }

    std::vector<json> seen;

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool waited_ = false;
    std::string buf_;
};

json lsp_pos(int line, int col) {
    return {{"line", line}, {"character", col}};
}
json lsp_range(int line, int from, int to) {
    return {{"start", lsp_pos(line, from)}, {"end", lsp_pos(line, to)}};
}
json lsp_diag(int line, int from, int to, const std::string& word, int severity = 3) {
    return {{"range", lsp_range(line, from, to)},
            {"severity", severity},
            {"source", "sver"},
            {"message", "«" + word + "»: не опознано"}};
}
json lsp_open(const std::string& uri, const std::string& language, const std::string& text) {
    return {
        {"textDocument", {{"uri", uri}, {"languageId", language}, {"version", 1}, {"text", text}}}};
}

const char* const URI = "file:///tmp/note.md";

class LspServerTest : public ::testing::Test {
  protected:
    void start() {
        peer_ = std::make_unique<LspPeer>(dir_.file("pers.dic"), dir_.file("data"));
        peer_->request(1, "initialize", {{"capabilities", json::object()}});
        const json init = peer_->answer(1);
        ASSERT_TRUE(init.contains("result")) << init;
        EXPECT_EQ(init["result"]["capabilities"]["positionEncoding"], "utf-16");
        EXPECT_EQ(init["result"]["capabilities"]["textDocumentSync"]["change"], 2);
        peer_->notify("initialized", json::object());
    }
    void end() {
        peer_->request(99, "shutdown", nullptr);
        EXPECT_EQ(peer_->answer(99)["result"], nullptr);
        peer_->notify("exit", nullptr);
        EXPECT_TRUE(peer_->rest_is_protocol());
        EXPECT_EQ(peer_->status(), 0);
    }
    TempDir dir_;
    std::unique_ptr<LspPeer> peer_;
};

TEST_F(LspServerTest, AnEditorsExchange) {
    start();
    LspPeer& p = *peer_;
    // "😀" is two UTF-16 code units: "малако" begins at 11, not 10.
    p.notify("textDocument/didOpen",
             lsp_open(URI, "markdown", "Мы 😀 пили малако.\n`кодд` и превет\n"));
    json d = p.diagnostics();
    EXPECT_EQ(d["uri"], URI);
    EXPECT_EQ(d["diagnostics"],
              json::array({lsp_diag(0, 11, 17, "малако"), lsp_diag(1, 9, 15, "превет")}));

    p.notify("textDocument/didChange",
             {{"textDocument", {{"uri", URI}, {"version", 2}}},
              {"contentChanges", {{{"range", lsp_range(0, 11, 17)}, {"text", "молоко"}}}}});
    d = p.diagnostics();
    EXPECT_EQ(d["version"], 2);
    EXPECT_EQ(d["diagnostics"], json::array({lsp_diag(1, 9, 15, "превет")}));

    // The quick fixes of a word: its corrections, best first, then the two
    // commands.
    p.request(2, "textDocument/codeAction",
              {{"textDocument", {{"uri", URI}}},
               {"range", lsp_range(1, 12, 12)},
               {"context", {{"diagnostics", json::array()}}}});
    const json actions = p.answer(2)["result"];
    ASSERT_GE(actions.size(), 3u);
    EXPECT_EQ(actions[0]["title"], "привет");
    EXPECT_EQ(actions[0]["kind"], "quickfix");
    EXPECT_EQ(actions[0]["edit"]["changes"][URI],
              json::array({{{"range", lsp_range(1, 9, 15)}, {"newText", "привет"}}}));
    const json& add = actions[actions.size() - 2];
    const json& skip = actions[actions.size() - 1];
    EXPECT_EQ(add["title"], "Добавить в словарь");
    EXPECT_EQ(add["command"]["command"], "sver.addWord");
    EXPECT_EQ(skip["title"], "Пропустить в этом документе");
    EXPECT_EQ(skip["command"]["arguments"], json::array({URI, "превет"}));

    // The replacement as a command: the server asks the editor to apply it.
    p.request(8, "workspace/executeCommand",
              {{"command", "sver.replace"}, {"arguments", {URI, lsp_range(1, 9, 15), "привет"}}});
    EXPECT_EQ(p.answer(8)["result"], nullptr);
    ASSERT_EQ(p.seen.size(), 1u);
    EXPECT_EQ(p.seen[0]["method"], "workspace/applyEdit");
    EXPECT_EQ(p.seen[0]["params"]["edit"], actions[0]["edit"]);
    p.send({{"jsonrpc", "2.0"}, {"id", p.seen[0]["id"]}, {"result", {{"applied", false}}}});
    p.seen.clear();

    // Skipped in this document: the diagnostics go.
    p.request(3, "workspace/executeCommand", skip["command"]);
    EXPECT_EQ(p.answer(3)["result"], nullptr);
    ASSERT_EQ(p.seen.size(), 1u);
    EXPECT_EQ(p.seen[0]["params"]["diagnostics"], json::array());
    p.seen.clear();

    // Added to the personal dictionary: saved at once.
    p.notify("textDocument/didChange",
             {{"textDocument", {{"uri", URI}, {"version", 3}}},
              {"contentChanges", {{{"range", lsp_range(2, 0, 0)}, {"text", "Бумбарик!"}}}}});
    EXPECT_EQ(p.diagnostics()["diagnostics"], json::array({lsp_diag(2, 0, 8, "Бумбарик")}));
    p.request(4, "workspace/executeCommand",
              {{"command", "sver.addWord"}, {"arguments", {"Бумбарик"}}});
    EXPECT_EQ(p.answer(4)["result"], nullptr);
    ASSERT_EQ(p.seen.size(), 1u);
    EXPECT_EQ(p.seen[0]["params"]["diagnostics"], json::array());
    p.seen.clear();
    EXPECT_TRUE(std::filesystem::exists(dir_.file("pers.dic")));

    // A message that is no JSON, and a header without a length: each
    // answered with a parse error, and the server goes on.
    p.raw("Content-Length: 5\r\n\r\n{bad}");
    json e = p.next();
    EXPECT_EQ(e["error"]["code"], -32700);
    EXPECT_EQ(e["id"], nullptr);
    p.raw("Content-Size: 2\r\n\r\n");
    EXPECT_EQ(p.next()["error"]["code"], -32700);
    // An unknown notification is passed over; an unknown request refused.
    p.notify("$/unknownNotification", json::object());
    p.request(5, "textDocument/unknown", json::object());
    e = p.answer(5);
    EXPECT_EQ(e["error"]["code"], -32601);
    EXPECT_TRUE(p.seen.empty());
    // Parameters of the wrong shape: a request is refused, a notification
    // passed over.
    p.notify("textDocument/didChange", "x");
    p.request(7, "textDocument/codeAction", json::array({1, 2}));
    EXPECT_EQ(p.answer(7)["error"]["code"], -32602);
    EXPECT_TRUE(p.seen.empty());
    // A request cancelled before it is answered.
    const json stale = {
        {"jsonrpc", "2.0"},
        {"id", 6},
        {"method", "textDocument/codeAction"},
        {"params", {{"textDocument", {{"uri", URI}}}, {"range", lsp_range(0, 0, 0)}}}};
    const json cancel = {
        {"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 6}}}};
    p.raw(lsp_frame(stale.dump()) + lsp_frame(cancel.dump()));
    EXPECT_EQ(p.answer(6)["error"]["code"], -32800);

    // A document of several megabytes, with one word wrong at its end.
    std::string big;
    for (int k = 0; big.size() < (6u << 20); ++k) big += "Это строка большого документа.\n";
    const std::size_t lines = static_cast<std::size_t>(std::count(big.begin(), big.end(), '\n'));
    big += "и малако";
    p.notify("textDocument/didOpen", lsp_open("file:///tmp/big.txt", "plaintext", big));
    d = p.diagnostics();
    EXPECT_EQ(d["uri"], "file:///tmp/big.txt");
    EXPECT_EQ(d["diagnostics"], json::array({lsp_diag(static_cast<int>(lines), 2, 8, "малако")}));
    p.notify("textDocument/didClose", {{"textDocument", {{"uri", "file:///tmp/big.txt"}}}});
    EXPECT_EQ(p.diagnostics()["diagnostics"], json::array());
    end();

    // The word added is in the personal dictionary of the next run.
    start();
    peer_->notify("textDocument/didOpen", lsp_open(URI, "markdown", "бумбарик и превет"));
    EXPECT_EQ(peer_->diagnostics()["diagnostics"], json::array({lsp_diag(0, 11, 17, "превет")}));
    end();
}

TEST_F(LspServerTest, SettingsSourceCodeAndUtf8Positions) {
    peer_ = std::make_unique<LspPeer>(dir_.file("pers.dic"), dir_.file("data"));
    LspPeer& p = *peer_;
    p.request(1, "initialize",
              {{"capabilities", {{"general", {{"positionEncodings", {"utf-8", "utf-16"}}}}}},
               {"initializationOptions", {{"severity", "warning"}}}});
    EXPECT_EQ(p.answer(1)["result"]["capabilities"]["positionEncoding"], "utf-8");
    p.notify("initialized", json::object());
    // Only the literal and the comment are prose; columns are bytes.
    p.notify("textDocument/didOpen",
             lsp_open("file:///tmp/a.py", "python", "малако = 'превет'  # кросавчег\n"));
    EXPECT_EQ(p.diagnostics()["diagnostics"],
              json::array({lsp_diag(0, 16, 28, "превет", 2), lsp_diag(0, 33, 51, "кросавчег", 2)}));
    // The project's words are accepted; the severity changes.
    p.notify("workspace/didChangeConfiguration",
             {{"settings", {{"sver", {{"severity", "error"}, {"words", {"Кросавчег"}}}}}}});
    EXPECT_EQ(p.diagnostics()["diagnostics"], json::array({lsp_diag(0, 16, 28, "превет", 1)}));
    // A save with its text stands for a change.
    p.notify("textDocument/didSave",
             {{"textDocument", {{"uri", "file:///tmp/a.py"}}}, {"text", "# малако\n"}});
    EXPECT_EQ(p.diagnostics()["diagnostics"], json::array({lsp_diag(0, 2, 14, "малако", 1)}));
    // A mode set by hand wins over the language.
    p.notify("workspace/didChangeConfiguration", {{"settings", {{"sver", {{"mode", "plain"}}}}}});
    EXPECT_EQ(p.diagnostics()["diagnostics"], json::array({lsp_diag(0, 2, 14, "малако", 1)}));
    p.notify("textDocument/didChange",
             {{"textDocument", {{"uri", "file:///tmp/a.py"}, {"version", 2}}},
              {"contentChanges", {{{"text", "малако = 'превет'\n"}}}}});
    EXPECT_EQ(p.diagnostics()["diagnostics"],
              json::array({lsp_diag(0, 0, 12, "малако", 1), lsp_diag(0, 16, 28, "превет", 1)}));
    // The checks beyond the dictionary, named as --check names them.
    p.notify("workspace/didChangeConfiguration",
             {{"settings", {{"sver", {{"checks", {"doubled"}}}}}}});
    EXPECT_EQ(p.diagnostics()["diagnostics"],
              json::array({lsp_diag(0, 0, 12, "малако", 1), lsp_diag(0, 16, 28, "превет", 1)}));
    p.notify("textDocument/didChange",
             {{"textDocument", {{"uri", "file:///tmp/a.py"}, {"version", 3}}},
              {"contentChanges", {{{"text", "и и\n"}}}}});
    json doubled = lsp_diag(0, 3, 5, "и", 1);
    doubled["message"] = "«и»: ПОВТОР СЛОВА";
    EXPECT_EQ(p.diagnostics()["diagnostics"], json::array({doubled}));
    end();
}

// The project's word list of the workspace the editor opens, found as the
// report finds it (at the top of the repository), with the URI's escapes.
TEST_F(LspServerTest, TheWorkspacesProjectWordList) {
    const std::string root = dir_.file("my proj");
    std::filesystem::create_directories(root + "/.git");
    std::FILE* f = std::fopen((root + "/.sver-words").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("кросавчег\n", f);
    std::fclose(f);
    peer_ = std::make_unique<LspPeer>(dir_.file("pers.dic"), dir_.file("data"));
    LspPeer& p = *peer_;
    p.request(1, "initialize",
              {{"capabilities", json::object()}, {"rootUri", "file://" + dir_.file("my%20proj")}});
    ASSERT_TRUE(p.answer(1).contains("result"));
    p.notify("initialized", json::object());
    p.notify("textDocument/didOpen",
             lsp_open("file://" + dir_.file("my%20proj/a.txt"), "plaintext", "кросавчег превет\n"));
    EXPECT_EQ(p.diagnostics()["diagnostics"], json::array({lsp_diag(0, 10, 16, "превет")}));
    end();
}

TEST_F(LspServerTest, ExitWithoutShutdownAndRequestsBeforeInitialize) {
    peer_ = std::make_unique<LspPeer>(dir_.file("pers.dic"), dir_.file("data"));
    peer_->request(1, "textDocument/codeAction", json::object());
    EXPECT_EQ(peer_->answer(1)["error"]["code"], -32002);
    peer_->notify("exit", nullptr);
    EXPECT_TRUE(peer_->rest_is_protocol());
    EXPECT_EQ(peer_->status(), 1);
    // The input ends without "exit".
    start();
    EXPECT_EQ(peer_->status(), 1);
}

}  // namespace
}  // namespace sver::test

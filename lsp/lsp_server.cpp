// SPDX-License-Identifier: MIT
// The language server (see lsp_server.h).
//
// Two threads. The reader takes messages off the input as they come,
// answers what cannot be parsed at once, marks the requests the editor
// cancels, and queues the rest; it never waits for the other thread. The
// worker answers the queue in order and checks the documents: a change
// marks its document stale and sets the debounce deadline, and the stale
// documents are checked and published once the queue is empty and the
// deadline has passed, so a burst of typing gives one check. A code
// action on a stale document checks it first, so positions always match
// the text. Shared between the two, under `m`: the queue, the end of the
// input, the requests queued and not yet answered, and those of them
// cancelled. Written under `write_m`: the output, by both.
#include "lsp/lsp_server.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "context/cx.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "lsp/lsp_check.h"
#include "lsp/lsp_doc.h"
#include "lsp/lsp_rpc.h"
#include "proof/ck.h"
#include "report/rp_words.h"
#include "scan/sch_s.h"
#include "scan/sch_s_pers.h"
#include "textfile/enc.h"

namespace sver {

namespace {

using json = nlohmann::json;
using LspClock = std::chrono::steady_clock;

// The error codes of JSON-RPC and of the protocol.
constexpr int LSP_PARSE_ERROR = -32700;
constexpr int LSP_INVALID_REQUEST = -32600;
constexpr int LSP_METHOD_NOT_FOUND = -32601;
constexpr int LSP_INVALID_PARAMS = -32602;
constexpr int LSP_INTERNAL_ERROR = -32603;
constexpr int LSP_NOT_INITIALIZED = -32002;
constexpr int LSP_REQUEST_CANCELLED = -32800;

// The commands of the code actions.
constexpr const char* LSP_CMD_REPLACE = "sver.replace";
constexpr const char* LSP_CMD_ADD = "sver.addWord";
constexpr const char* LSP_CMD_SKIP = "sver.skipWord";
constexpr const char* LSP_TITLE_ADD = "Добавить в словарь";
constexpr const char* LSP_TITLE_SKIP = "Пропустить в этом документе";

// What the editor may set (initializationOptions, or the "sver" part of
// workspace/didChangeConfiguration).
struct LspSettings {
    std::string mode = "auto";    // lsp_kind's setting
    int severity = 3;             // Information
    std::set<std::string> words;  // the project's words, folded CP866
    int debounce_ms = 50;
    unsigned checks = 0;  // the checks beyond the dictionary (CxKind bits)
};

struct LspDocument {
    std::string language, text;
    long long version = 0;
    bool stale = true;
    LspCache cache;
    std::vector<LspFound> found;
    // The words accepted in this document alone, folded CP866.
    std::set<std::string> skipped;
};

struct LspServer {
    int out_fd = 1;
    const char* version = "";
    std::mutex write_m;

    std::mutex m;
    std::condition_variable cv;
    std::deque<json> queue;
    bool input_ended = false;
    std::set<std::string> pending, cancelled;  // ids as their JSON text

    // The worker's own.
    std::map<std::string, LspDocument> docs;
    LspSettings settings;
    LspPosEnc enc = LSP_UTF16;
    bool initialized = false, shut_down = false;
    long long next_id = 1;
    LspClock::time_point deadline{};
};

void lsp_send(LspServer& s, const json& message) {
    const std::string framed =
        lsp_frame(message.dump(-1, ' ', false, json::error_handler_t::replace));
    std::lock_guard<std::mutex> lock(s.write_m);
    lsp_write_all(s.out_fd, framed);
}

void lsp_reply(LspServer& s, const json& id, const json& result) {
    lsp_send(s, {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

void lsp_error(LspServer& s, const json& id, int code, const std::string& message) {
    lsp_send(s,
             {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void lsp_notify(LspServer& s, const char* method, const json& params) {
    lsp_send(s, {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
}

// ---------------------------------------------------------------------------
// Words

// The form by which a word is accepted: without its marks, folded.
std::string lsp_folded(std::string_view cp866) {
    std::string w(cp866.size() + 1, '\0');
    const std::size_t n =
        ck_unmarked(reinterpret_cast<const unsigned char*>(cp866.data()), cp866.size(),
                    reinterpret_cast<unsigned char*>(w.data()), w.size());
    w.resize(n);
    for (char& c : w) c = static_cast<char>(sch_s_fold(static_cast<unsigned char>(c)));
    return w;
}

// True when w (CP866) is a word the personal dictionary takes: a letter,
// then letters and hyphens, at most SCH_MAX_WORD of them.
bool lsp_addable(const std::string& w) {
    if (w.empty() || w.size() > static_cast<std::size_t>(SCH_MAX_WORD) ||
        !sch_s_is_letter(static_cast<unsigned char>(w[0])))
        return false;
    for (char c : w)
        if (!sch_s_is_word_char(static_cast<unsigned char>(c))) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Diagnostics

// The byte offset of the start of each line of `text`.
std::vector<std::size_t> lsp_line_starts(const std::string& text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;)
        starts.push_back(++at);
    return starts;
}

json lsp_range(const LspServer& s, const std::string& text, const std::vector<std::size_t>& starts,
               const LspFound& f) {
    const std::string_view line(
        text.data() + starts[f.line],
        (f.line + 1 < starts.size() ? starts[f.line + 1] : text.size() + 1) - 1 - starts[f.line]);
    const std::size_t from = lsp_units(line.substr(0, f.from), s.enc);
    const std::size_t to = from + lsp_units(line.substr(f.from, f.to - f.from), s.enc);
    return {{"start", {{"line", f.line}, {"character", from}}},
            {"end", {{"line", f.line}, {"character", to}}}};
}

bool lsp_accepted(const LspServer& s, const LspDocument& d, const LspFound& f) {
    if (d.skipped.empty() && s.settings.words.empty()) return false;
    const std::string w = lsp_folded(f.word);
    return d.skipped.count(w) || s.settings.words.count(w);
}

// A diagnostic's message: the word and what is wrong with it.
std::string lsp_message(const LspFound& f) {
    if (f.kind == 0) return "«" + enc_utf8(f.word) + "»: не опознано";
    std::string why = enc_utf8(cx_reason(static_cast<CxKind>(f.kind)));
    if (!why.empty() && why.back() == ':') why.pop_back();
    return "«" + enc_utf8(f.word) + "»: " + why;
}

json lsp_diagnostic(const LspServer& s, const LspFound& f, const json& range) {
    return {{"range", range},
            {"severity", s.settings.severity},
            {"source", "sver"},
            {"message", lsp_message(f)}};
}

// A JSON string of a text: quoted as it is when nothing in it needs an
// escape (the words of the diagnostics), else escaped by the library.
std::string lsp_json_string(const std::string& text) {
    bool plain = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') plain = false;
    if (plain) return '"' + text + '"';
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Publishes the diagnostics of a document, checking it first when it is
// stale. A document may have thousands of them, and they are sent after
// every change, so the message is written as text, each diagnostic in the
// form lsp_diagnostic gives, with only the message of each word made by
// the JSON library (a word is letters, hyphens and marks, which need no
// escape, but it is escaped all the same).
void lsp_publish(LspServer& s, const std::string& uri, LspDocument& d) {
    if (d.stale) {
        const std::string masked = lsp_masked(d.text, lsp_kind(s.settings.mode, d.language, uri));
        d.found = lsp_check(masked, d.cache);
        lsp_check_beyond(masked, s.settings.checks, d.found);
        d.stale = false;
    }
    std::string out =
        "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\","
        "\"params\":{\"uri\":" +
        lsp_json_string(uri) + ",\"version\":" + std::to_string(d.version) + ",\"diagnostics\":[";
    const std::string tail = "},\"severity\":" + std::to_string(s.settings.severity) +
                             ",\"source\":\"sver\",\"message\":";
    const std::vector<std::size_t> starts = lsp_line_starts(d.text);
    std::size_t line = SIZE_MAX, line_from = 0, units = 0;
    bool first = true;
    for (const LspFound& f : d.found) {
        if (lsp_accepted(s, d, f)) continue;
        // Columns counted on from the finding before in the same line.
        if (f.line != line) {
            line = f.line;
            line_from = 0;
            units = 0;
        }
        const char* l = d.text.data() + starts[f.line];
        units += lsp_units(std::string_view(l + line_from, f.from - line_from), s.enc);
        const std::size_t end =
            units + lsp_units(std::string_view(l + f.from, f.to - f.from), s.enc);
        line_from = f.from;
        const std::string n = std::to_string(f.line);
        out += first ? "{" : ",{";
        first = false;
        out += "\"range\":{\"start\":{\"line\":" + n + ",\"character\":" + std::to_string(units) +
               "},\"end\":{\"line\":" + n + ",\"character\":" + std::to_string(end) + "}";
        out += tail;
        out += lsp_json_string(lsp_message(f));
        out += "}";
    }
    out += "]}}";
    std::lock_guard<std::mutex> lock(s.write_m);
    lsp_write_all(s.out_fd, lsp_frame(out));
}

void lsp_restale(LspServer& s, bool forget) {
    for (auto& [uri, d] : s.docs) {
        d.stale = true;
        if (forget) d.cache = LspCache{};
    }
    s.deadline = LspClock::now();
}

// ---------------------------------------------------------------------------
// Settings

void lsp_settings(LspServer& s, const json& given) {
    const json& o = given.is_object() && given.contains("sver") ? given["sver"] : given;
    if (!o.is_object()) return;
    if (o.contains("mode") && o["mode"].is_string()) s.settings.mode = o["mode"];
    if (o.contains("severity")) {
        const json& v = o["severity"];
        static const std::map<std::string, int> NAMES = {
            {"error", 1}, {"warning", 2}, {"information", 3}, {"info", 3}, {"hint", 4}};
        if (v.is_number_integer() && v.get<int>() >= 1 && v.get<int>() <= 4)
            s.settings.severity = v;
        if (v.is_string() && NAMES.count(v.get<std::string>()))
            s.settings.severity = NAMES.at(v.get<std::string>());
    }
    if (o.contains("words") && o["words"].is_array()) {
        s.settings.words.clear();
        for (const json& w : o["words"])
            if (w.is_string()) s.settings.words.insert(lsp_folded(enc_cp866(w.get<std::string>())));
    }
    if (o.contains("checks")) {
        // "doubled,layout" as --check takes it, or a list of the names.
        std::string names;
        if (o["checks"].is_string()) names = o["checks"];
        if (o["checks"].is_array())
            for (const json& n : o["checks"])
                if (n.is_string()) names += (names.empty() ? "" : ",") + n.get<std::string>();
        const int c = cx_parse(names);
        if (c >= 0) s.settings.checks = static_cast<unsigned>(c);
    }
    if (o.contains("debounce") && o["debounce"].is_number_integer())
        s.settings.debounce_ms = std::max(0, std::min(5000, o["debounce"].get<int>()));
    lsp_restale(s, false);
}

// ---------------------------------------------------------------------------
// Requests and notifications

// The string at p[key], or "" when there is none.
std::string lsp_str(const json& p, const char* key) {
    if (!p.is_object()) return "";
    const auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : "";
}

std::size_t lsp_num(const json& p, const char* key) {
    if (!p.is_object()) return 0;
    const auto it = p.find(key);
    return it != p.end() && it->is_number_unsigned() ? it->get<std::size_t>() : 0;
}

// The directory of a "file:" URI, its %XX escapes read; "" for any other.
std::string lsp_file_path(const std::string& uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.rfind(scheme, 0) != 0) return "";
    std::string path;
    for (std::size_t i = scheme.size(); i < uri.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
            path += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

// The project's word list of the workspace the editor opened (the root, or
// the first of its folders), when it is not the one of the directory the
// server was started in, which the start-up read already.
void lsp_project_words(const json& p) {
    std::string root;
    if (p.contains("workspaceFolders") && p["workspaceFolders"].is_array() &&
        !p["workspaceFolders"].empty())
        root = lsp_file_path(lsp_str(p["workspaceFolders"][0], "uri"));
    if (root.empty()) root = lsp_file_path(lsp_str(p, "rootUri"));
    if (root.empty()) root = lsp_str(p, "rootPath");
    if (root.empty()) return;
    std::error_code ec;
    const std::string list = rp_words_project(root);
    const std::string own = rp_words_project(std::filesystem::current_path(ec).string());
    if (!list.empty() && list != own) rp_words_load(list, stderr);
}

json lsp_initialize(LspServer& s, const json& p) {
    if (p.is_object()) lsp_project_words(p);
    const json caps = p.is_object() ? p.value("capabilities", json::object()) : json::object();
    if (caps.is_object() && caps.contains("general") && caps["general"].is_object()) {
        const json& encs = caps["general"].value("positionEncodings", json::array());
        if (encs.is_array())
            for (const json& e : encs)
                if (e == "utf-8") s.enc = LSP_UTF8;
    }
    if (p.is_object() && p.contains("initializationOptions"))
        lsp_settings(s, p["initializationOptions"]);
    s.initialized = true;
    return {{"capabilities",
             {{"positionEncoding", s.enc == LSP_UTF8 ? "utf-8" : "utf-16"},
              {"textDocumentSync",
               {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
              {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
              {"executeCommandProvider",
               {{"commands", {LSP_CMD_REPLACE, LSP_CMD_ADD, LSP_CMD_SKIP}}}}}},
            {"serverInfo", {{"name", "sver"}, {"version", s.version}}}};
}

void lsp_changed(LspServer& s, LspDocument& d) {
    d.stale = true;
    s.deadline = LspClock::now() + std::chrono::milliseconds(s.settings.debounce_ms);
}

void lsp_did_change(LspServer& s, const json& p) {
    const json& td = p.value("textDocument", json::object());
    const auto it = s.docs.find(lsp_str(td, "uri"));
    if (it == s.docs.end()) return;
    LspDocument& d = it->second;
    if (td.is_object() && td.contains("version") && td["version"].is_number_integer())
        d.version = td["version"];
    const json& changes = p.value("contentChanges", json::array());
    if (!changes.is_array()) return;
    for (const json& c : changes) {
        if (!c.is_object() || !c.contains("text") || !c["text"].is_string()) continue;
        const std::string& with = c["text"].get_ref<const std::string&>();
        if (!c.contains("range") || !c["range"].is_object()) {
            d.text = with;
            continue;
        }
        const json& r = c["range"];
        const json& a = r.value("start", json::object());
        const json& b = r.value("end", json::object());
        std::size_t from = lsp_offset(d.text, lsp_num(a, "line"), lsp_num(a, "character"), s.enc);
        std::size_t to = lsp_offset(d.text, lsp_num(b, "line"), lsp_num(b, "character"), s.enc);
        if (to < from) std::swap(from, to);
        lsp_replace(d.text, from, to, with);
    }
    lsp_changed(s, d);
}

// The code actions for the findings of a document within a range.
json lsp_code_actions(LspServer& s, const json& p) {
    const std::string uri = lsp_str(p.value("textDocument", json::object()), "uri");
    const auto it = s.docs.find(uri);
    json actions = json::array();
    if (it == s.docs.end()) return actions;
    LspDocument& d = it->second;
    if (d.stale) lsp_publish(s, uri, d);
    const json& r = p.value("range", json::object());
    const json a = r.is_object() ? r.value("start", json::object()) : json::object();
    const json b = r.is_object() ? r.value("end", json::object()) : json::object();
    const std::size_t from = lsp_offset(d.text, lsp_num(a, "line"), lsp_num(a, "character"), s.enc);
    const std::size_t to = lsp_offset(d.text, lsp_num(b, "line"), lsp_num(b, "character"), s.enc);
    const std::vector<std::size_t> starts = lsp_line_starts(d.text);
    for (const LspFound& found : d.found) {
        const LspFound* f = &found;
        const std::size_t at = starts[f->line] + f->from, end = starts[f->line] + f->to;
        if (end < from || at > to || lsp_accepted(s, d, *f)) continue;
        const json range = lsp_range(s, d.text, starts, *f);
        const json diagnostic = lsp_diagnostic(s, *f, range);
        const std::string word = enc_utf8(f->word);
        // A check's finding offers its replacements ("" deletes the word)
        // and no dictionary to add it to; an unrecognised word offers the
        // suggestions, then adding and skipping it.
        std::vector<std::string> list;
        if (f->kind != 0)
            list = f->repl;
        else if (f->word.size() <= static_cast<std::size_t>(SCH_MAX_WORD))
            list = ck_suggest(reinterpret_cast<const unsigned char*>(f->word.data()),
                              f->word.size(), CK_RANKED);
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::string with = enc_utf8(list[k]);
            const json edit = {{"changes", {{uri, {{{"range", range}, {"newText", with}}}}}}};
            actions.push_back({{"title", with.empty() ? std::string("Удалить") : with},
                               {"kind", "quickfix"},
                               {"diagnostics", {diagnostic}},
                               {"isPreferred", k == 0},
                               {"edit", edit}});
        }
        if (f->kind != 0) continue;
        actions.push_back(
            {{"title", LSP_TITLE_ADD},
             {"kind", "quickfix"},
             {"diagnostics", {diagnostic}},
             {"command",
              {{"title", LSP_TITLE_ADD}, {"command", LSP_CMD_ADD}, {"arguments", {word}}}}});
        actions.push_back(
            {{"title", LSP_TITLE_SKIP},
             {"kind", "quickfix"},
             {"diagnostics", {diagnostic}},
             {"command",
              {{"title", LSP_TITLE_SKIP}, {"command", LSP_CMD_SKIP}, {"arguments", {uri, word}}}}});
    }
    return actions;
}

// workspace/executeCommand: null when done, else the error's message in
// `error` with its code.
json lsp_execute(LspServer& s, const json& p, int& code, std::string& error) {
    const std::string cmd = lsp_str(p, "command");
    const json args = p.is_object() ? p.value("arguments", json::array()) : json::array();
    auto arg = [&](std::size_t k) {
        return args.is_array() && k < args.size() && args[k].is_string()
                   ? args[k].get<std::string>()
                   : std::string();
    };
    code = LSP_INVALID_PARAMS;
    if (cmd == LSP_CMD_ADD || cmd == LSP_CMD_SKIP) {
        const std::string uri = cmd == LSP_CMD_SKIP ? arg(0) : "";
        const std::string w = lsp_folded(enc_cp866(arg(cmd == LSP_CMD_SKIP ? 1 : 0)));
        if (!lsp_addable(w)) {
            error = "not a word: " + arg(cmd == LSP_CMD_SKIP ? 1 : 0);
            return nullptr;
        }
        if (cmd == LSP_CMD_SKIP) {
            const auto it = s.docs.find(uri);
            if (it == s.docs.end()) {
                error = "no such document: " + uri;
                return nullptr;
            }
            it->second.skipped.insert(w);
            lsp_publish(s, uri, it->second);
            return nullptr;
        }
        const SchAddResult r = ADD_SCH('a', reinterpret_cast<const unsigned char*>(w.c_str()));
        code = LSP_INTERNAL_ERROR;
        if (r == SCH_ADD_FULL) error = "the personal dictionary is full";
        if (r == SCH_ADD_NO_MEMORY) error = "no memory for the word";
        if (r != SCH_ADD_OK) return nullptr;
        // Saved at once, through the safe save of every mode.
        if (SCH_PWRITE(sch_w_pers_save_name().c_str()) != 1)
            error = "the word is accepted, but the personal dictionary could not be saved";
        lsp_restale(s, true);
        for (auto& [u, d] : s.docs) lsp_publish(s, u, d);
        return nullptr;
    }
    if (cmd == LSP_CMD_REPLACE) {
        const std::string uri = arg(0);
        if (!args.is_array() || args.size() < 3 || !args[1].is_object() || !args[2].is_string()) {
            error = "sver.replace takes a document, a range and a text";
            return nullptr;
        }
        lsp_send(
            s,
            {{"jsonrpc", "2.0"},
             {"id", "sver-" + std::to_string(s.next_id++)},
             {"method", "workspace/applyEdit"},
             {"params",
              {{"label", args[2]},
               {"edit", {{"changes", {{uri, {{{"range", args[1]}, {"newText", args[2]}}}}}}}}}}});
        return nullptr;
    }
    error = "unknown command: " + cmd;
    return nullptr;
}

// Handles one message; true after "exit".
bool lsp_handle(LspServer& s, const json& msg) {
    const std::string method = lsp_str(msg, "method");
    const bool request = msg.contains("id");
    const json id = request ? msg["id"] : json();
    const json p = msg.contains("params") ? msg["params"] : json::object();
    if (method.empty()) return false;  // an answer to a request of ours
    if (request) {
        std::lock_guard<std::mutex> lock(s.m);
        const std::string key = id.dump();
        s.pending.erase(key);
        if (s.cancelled.erase(key)) {
            lsp_error(s, id, LSP_REQUEST_CANCELLED, "cancelled");
            return false;
        }
    }
    if (method == "exit") return true;
    if (!s.initialized && method != "initialize") {
        if (request) lsp_error(s, id, LSP_NOT_INITIALIZED, "not initialized");
        return false;
    }
    if (s.shut_down && request) {
        lsp_error(s, id, LSP_INVALID_REQUEST, "shut down");
        return false;
    }
    if (method == "initialize") {
        lsp_reply(s, id, lsp_initialize(s, p));
    } else if (method == "shutdown") {
        s.shut_down = true;
        lsp_reply(s, id, nullptr);
    } else if (method == "textDocument/didOpen") {
        const json& td = p.value("textDocument", json::object());
        const std::string uri = lsp_str(td, "uri");
        if (uri.empty()) return false;
        LspDocument& d = s.docs[uri];
        d = LspDocument{};
        d.language = lsp_str(td, "languageId");
        d.text = lsp_str(td, "text");
        if (td.contains("version") && td["version"].is_number_integer()) d.version = td["version"];
        lsp_changed(s, d);
        // A document just opened is checked without waiting.
        s.deadline = LspClock::now();
    } else if (method == "textDocument/didChange") {
        lsp_did_change(s, p);
    } else if (method == "textDocument/didSave") {
        const std::string uri = lsp_str(p.value("textDocument", json::object()), "uri");
        const auto it = s.docs.find(uri);
        if (it != s.docs.end() && p.contains("text") && p["text"].is_string()) {
            it->second.text = p["text"];
            lsp_changed(s, it->second);
        }
    } else if (method == "textDocument/didClose") {
        const std::string uri = lsp_str(p.value("textDocument", json::object()), "uri");
        if (s.docs.erase(uri))
            lsp_notify(s, "textDocument/publishDiagnostics",
                       {{"uri", uri}, {"diagnostics", json::array()}});
    } else if (method == "workspace/didChangeConfiguration") {
        lsp_settings(s, p.value("settings", json::object()));
    } else if (method == "textDocument/codeAction") {
        lsp_reply(s, id, lsp_code_actions(s, p));
    } else if (method == "workspace/executeCommand") {
        int code = 0;
        std::string error;
        const json r = lsp_execute(s, p, code, error);
        if (error.empty())
            lsp_reply(s, id, r);
        else
            lsp_error(s, id, code, error);
    } else if (request) {
        lsp_error(s, id, LSP_METHOD_NOT_FOUND, "unknown method: " + method);
    }
    return false;
}

// ---------------------------------------------------------------------------
// The reader

// Takes the whole messages read so far: answers those that are no JSON or
// no message at once, marks the cancelled requests, and queues the rest,
// all of one read under one lock, so that a cancellation read with its
// request is always seen before the request is answered.
void lsp_take_all(LspServer& s, std::string& buf) {
    std::vector<json> got;
    std::string body;
    for (LspTake t; (t = lsp_take(buf, body)) != LSP_TAKE_MORE;) {
        if (t == LSP_TAKE_BAD) {
            lsp_error(s, nullptr, LSP_PARSE_ERROR, "a header without a Content-Length");
            continue;
        }
        json msg = json::parse(body, nullptr, false);
        if (msg.is_discarded()) {
            lsp_error(s, nullptr, LSP_PARSE_ERROR, "not JSON");
            continue;
        }
        if (!msg.is_object() || (msg.contains("method") && !msg["method"].is_string())) {
            lsp_error(s, msg.is_object() && msg.contains("id") ? msg["id"] : json(),
                      LSP_INVALID_REQUEST, "not a message");
            continue;
        }
        got.push_back(std::move(msg));
    }
    if (got.empty()) return;
    {
        std::lock_guard<std::mutex> lock(s.m);
        std::vector<std::string> cancels;
        for (json& msg : got) {
            const std::string method = lsp_str(msg, "method");
            if (method == "$/cancelRequest") {
                const json& p = msg.value("params", json::object());
                if (p.is_object() && p.contains("id")) cancels.push_back(p["id"].dump());
                continue;
            }
            if (!method.empty() && msg.contains("id")) s.pending.insert(msg["id"].dump());
            s.queue.push_back(std::move(msg));
        }
        for (const std::string& id : cancels)
            if (s.pending.count(id)) s.cancelled.insert(id);
    }
    s.cv.notify_one();
}

void lsp_reader(LspServer& s, int in_fd, int stop_fd) {
    std::string buf;
    std::vector<char> chunk(1 << 16);
    for (;;) {
        pollfd fds[2] = {{in_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) return;
        const ssize_t n = ::read(in_fd, chunk.data(), chunk.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        buf.append(chunk.data(), static_cast<std::size_t>(n));
        lsp_take_all(s, buf);
    }
    std::lock_guard<std::mutex> lock(s.m);
    s.input_ended = true;
    s.cv.notify_one();
}

// ---------------------------------------------------------------------------
// The worker

LspStatus lsp_work(LspServer& s) {
    for (;;) {
        std::deque<json> got;
        bool ended = false;
        {
            std::unique_lock<std::mutex> lock(s.m);
            const bool stale = std::any_of(s.docs.begin(), s.docs.end(),
                                           [](const auto& d) { return d.second.stale; });
            if (s.queue.empty() && !s.input_ended) {
                if (stale)
                    s.cv.wait_until(lock, s.deadline);
                else
                    s.cv.wait(lock);
            }
            got.swap(s.queue);
            ended = s.input_ended;
        }
        for (const json& msg : got) {
            // A message of the wrong shape (a field of another type than
            // the protocol's) is refused, and the server goes on.
            try {
                if (lsp_handle(s, msg)) return s.shut_down ? LSP_OK : LSP_NO_SHUTDOWN;
            } catch (const json::exception& e) {
                if (msg.contains("id") && msg.contains("method"))
                    lsp_error(s, msg["id"], LSP_INVALID_PARAMS, e.what());
            }
        }
        if (ended && got.empty()) return LSP_NO_SHUTDOWN;
        {
            std::lock_guard<std::mutex> lock(s.m);
            if (!s.queue.empty()) continue;
        }
        if (LspClock::now() < s.deadline) continue;
        for (auto& [uri, d] : s.docs)
            if (d.stale) lsp_publish(s, uri, d);
    }
}

}  // namespace

LspStatus lsp_serve(int in_fd, int out_fd, const char* version) {
    // A write to an editor that is gone fails instead of ending the run.
    ::signal(SIGPIPE, SIG_IGN);
    LspServer s;
    s.out_fd = out_fd;
    s.version = version;
    int stop[2];
    if (::pipe(stop) != 0) return LSP_NO_SHUTDOWN;
    std::thread reader(lsp_reader, std::ref(s), in_fd, stop[0]);
    const LspStatus r = lsp_work(s);
    lsp_write_all(stop[1], "x");
    reader.join();
    ::close(stop[0]);
    ::close(stop[1]);
    return r;
}

}  // namespace sver

// SPDX-License-Identifier: MIT
// The language server (sver --lsp): the Language Server Protocol over a
// pair of descriptors, JSON-RPC framed by lsp_rpc. It keeps the open
// documents, publishes their unrecognised words as diagnostics, answers
// code actions with the corrections, "Добавить в словарь" (the personal
// dictionary, saved at once) and "Пропустить в этом документе", and runs
// their commands. One thread reads and never waits for a check; the
// thread that called lsp_serve answers and checks, since the checking
// core is not thread-safe. Writes nothing but protocol to `out_fd`.
#pragma once

namespace sver {

// The exit statuses of a run.
enum LspStatus : int {
    LSP_OK = 0,           // "exit" after "shutdown"
    LSP_NO_SHUTDOWN = 1,  // "exit" without "shutdown", or the input ended first
};

// Serves on in_fd and out_fd until "exit" or the end of the input, with
// the dictionaries loaded; the personal dictionary is saved to the file
// start-up chose (sch_w_pers_save_name). `version` is told to the editor.
LspStatus lsp_serve(int in_fd, int out_fd, const char* version);

}  // namespace sver

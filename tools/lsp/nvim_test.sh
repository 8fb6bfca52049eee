#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The language server in a real editor: headless Neovim (0.7 or later),
# set up by the lines of nvim-setup.lua alone (the README's), starts
# "sver --lsp" with its built-in client on a Russian Markdown file; the test
# waits for the diagnostics, applies the first quick fix of the first one,
# writes the file, and the file must hold the correction.
#   tools/lsp/nvim_test.sh [BUILD_DIR]    BUILD_DIR: where sver is (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
setup=$PWD/tools/lsp/nvim-setup.lua
# The README gives the set-up lines as they stand in nvim-setup.lua.
while IFS= read -r line; do
  case $line in '--'* | '') continue ;; esac
  grep -qxF "    $line" README.md || { echo "nvim_test: README lacks: $line" >&2; exit 1; }
done <"$setup"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Neovim's own files (state, shada, logs) stay in the temporary directory,
# and so does the personal dictionary.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
export XDG_CACHE_HOME="$work/cache"
printf '# Заметка\n\nМы 🙂 пили малако и чай.\n' >"$work/note.md"
cat >"$work/test.lua" <<LUA
local function fail(why)
  io.stderr:write('nvim_test: ' .. why .. '\n')
  vim.cmd('cquit 1')
end
local buf = vim.api.nvim_get_current_buf()
local client = _G.sver
if not client then fail('the set-up started no server for ' .. vim.bo.filetype) end
if not vim.wait(20000, function() return #vim.diagnostic.get(buf) > 0 end, 50) then
  fail('no diagnostics')
end
-- The client holds the diagnostic in byte columns; the protocol's are
-- UTF-16 code units.
local d = vim.diagnostic.get(buf)[1]
local line = vim.api.nvim_buf_get_lines(buf, d.lnum, d.lnum + 1, true)[1]
local _, from = vim.str_utfindex(line, d.col)
local _, to = vim.str_utfindex(line, d.end_col)
local params = {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  range = { start = { line = d.lnum, character = from }, ['end'] = { line = d.lnum, character = to } },
  context = { diagnostics = {} },
}
local answers = vim.lsp.buf_request_sync(buf, 'textDocument/codeAction', params, 20000)
local actions = answers and answers[client] and answers[client].result
if not actions or not actions[1] or not actions[1].edit then fail('no quick fix') end
vim.lsp.util.apply_workspace_edit(actions[1].edit, 'utf-16')
vim.cmd('silent write')
vim.lsp.stop_client(client)
vim.cmd('qall!')
LUA
PATH="$build:$PATH" timeout 60 nvim --headless --noplugin -u "$setup" -n -c "luafile $work/test.lua" \
  "$work/note.md" >/dev/null
expected=$(printf '# Заметка\n\nМы 🙂 пили молоко и чай.')
if [ "$(cat "$work/note.md")" != "$expected" ]; then
  echo "nvim_test: the file holds:" >&2
  cat "$work/note.md" >&2
  exit 1
fi
echo "nvim_test: ok"

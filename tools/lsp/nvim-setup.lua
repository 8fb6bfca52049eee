-- SPDX-License-Identifier: MIT
-- Neovim's own client with sver's language server for Markdown, plain text
-- and LaTeX, one server for all their buffers. "sver" is the program on the
-- PATH; give its full path where it is not.
vim.api.nvim_create_autocmd('FileType', {
  pattern = { 'markdown', 'text', 'tex' },
  callback = function(args)
    _G.sver = _G.sver or vim.lsp.start_client({ name = 'sver', cmd = { 'sver', '--lsp' } })
    vim.lsp.buf_attach_client(args.buf, _G.sver)
  end,
})

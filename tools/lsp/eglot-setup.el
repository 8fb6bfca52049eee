;; SPDX-License-Identifier: MIT
;; Emacs's eglot with sver's language server for Markdown, plain text and
;; LaTeX; then M-x eglot in such a buffer. "sver" is the program on the
;; PATH; give its full path where it is not.
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs
               '((markdown-mode text-mode latex-mode) . ("sver" "--lsp"))))

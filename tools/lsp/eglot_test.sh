#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The language server in Emacs: eglot (Debian's elpa-eglot, with
# elpa-markdown-mode), set up by the lines of eglot-setup.el alone (the
# README's), starts "sver --lsp" with M-x eglot on a Russian Markdown file;
# of the two words it marks, one is corrected by the first quick fix chosen
# as a user picks it, the other added to the personal dictionary by "Добавить
# в словарь"; the file and the dictionary must hold them. Installs the
# packages when run as root.
#   tools/lsp/eglot_test.sh [BUILD_DIR]    BUILD_DIR: where sver is (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
bash tools/setup.sh emacs-nox elpa-eglot elpa-markdown-mode
# The README gives the set-up lines as they stand in eglot-setup.el.
setup=$root/tools/lsp/eglot-setup.el
while IFS= read -r line; do
  case $line in ';;'* | '') continue ;; esac
  grep -qxF "    $line" README.md || { echo "eglot_test: README lacks: $line" >&2; exit 1; }
done <"$setup"
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_DATA_HOME="$work/data"
printf '# Заметка\n\nМы 🙂 пили малако и чай.\n\nКотофеич приходил.\n' >"$work/note.md"
cat >"$work/test.el" <<LISP
;; What Emacs does at start-up outside batch mode: the packages installed
;; (Debian's elpa-* among them) made ready.
(package-activate-all)
(load "$setup" nil t)
(require 'eglot)
(find-file "$work/note.md")
(unless (eq major-mode 'markdown-mode) (error "eglot_test: %s, not markdown-mode" major-mode))
(call-interactively #'eglot)
(let ((deadline (+ (float-time) 20)))
  (while (and (< (length (flymake-diagnostics)) 2) (< (float-time) deadline))
    (accept-process-output nil 0.05)))
(unless (= (length (flymake-diagnostics)) 2) (error "eglot_test: diagnostics %S" (flymake-diagnostics)))
;; The action is picked from the minibuffer, as after a key (not from a
;; mouse menu): the answers are read from standard input, the last word
;; first.
(setq last-nonmenu-event ?\r)
(dolist (d (sort (flymake-diagnostics)
                 (lambda (a b) (> (flymake-diagnostic-beg a) (flymake-diagnostic-beg b)))))
  (eglot-code-actions (flymake-diagnostic-beg d) (flymake-diagnostic-end d) nil t))
(save-buffer)
(eglot-shutdown (eglot-current-server))
LISP
printf 'Добавить в словарь\nмолоко\n' |
  PATH="$build:$PATH" timeout 60 emacs --batch -l "$work/test.el" >/dev/null 2>"$work/log" || {
  cat "$work/log" >&2
  exit 1
}
expected=$(printf '# Заметка\n\nМы 🙂 пили молоко и чай.\n\nКотофеич приходил.')
if [ "$(cat "$work/note.md")" != "$expected" ]; then
  echo "eglot_test: the file holds:" >&2
  cat "$work/note.md" >&2
  exit 1
fi
added=$(iconv -f CP866 -t UTF-8 "$work/data/sver/pers.dic" 2>/dev/null | tr -d '\r')
if [ "$added" != "котофеич" ]; then
  echo "eglot_test: the personal dictionary holds: $added" >&2
  exit 1
fi
echo "eglot_test: ok"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Emacs (ispell.el, flyspell) speaking the pipe protocol with "sver -a" on
# the shipped dictionaries, set up by the lines of emacs-setup.el alone (the
# ones the README gives): prints what Emacs saw and whether it is what it
# should be (ispell-buffer and flyspell stop at the misspelt words, the
# ranked suggestions of -a). Needs emacs-nox (installed when run as root)
# and a built program, which goes first on the PATH as "sver".
#   tools/peers/emacs.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if ! command -v emacs >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq emacs-nox >/dev/null
  else
    echo "emacs: install it with: sudo apt-get install emacs-nox" >&2
    exit 1
  fi
fi
cmake --build "$root/build" --target sver >/dev/null
want='ispell-buffer: Превет слво
flyspell: Превет 14
flyspell: слво 23
ispell-word: ("превет" 1 ("привет" "правит" "придет" "привел" "приват" "примет" "привез" "прячет" "провел" "привит" "правят" "просит" "прервет" "привить" "ревет") nil)
after @: t'
got=$(cd "$(mktemp -d)" && PATH="$root/build:$PATH" emacs -Q --batch -l "$root/tools/peers/emacs.el" 2>/dev/null)
echo "$got"
if [ "$got" = "$want" ]; then echo "emacs: as expected"; else echo "emacs: NOT as expected" >&2; exit 1; fi

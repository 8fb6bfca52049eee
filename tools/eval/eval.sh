#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The quality of suggestions: sver beside hunspell, aspell and ispell in -a
# mode, over the constructed misspellings of tools/eval/typos.tsv (parts
# "tune" and "held") and the real typing errors of LibreOffice's Russian
# autocorrect list ("real", held out: for reporting only). One table per
# part: how often the intended word is anywhere in the list, first, and in
# the top five; the time per word to a complete answer; the peak memory.
#
#   tools/eval/eval.sh [WORKDIR]       (default: build-eval/ in the checkout)
#
# Environment: WORDS (misspellings per part, default all), RUNS (best of,
# default 1), PARTS (default "tune held real"). Installs the peers' packages
# when run as root. The per-word answers go to WORKDIR/answers.tsv, the words
# sver does not put first to WORKDIR/misses.tsv, the figures of each error
# kind to WORKDIR/kinds.tsv.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build-eval}
export WORDS=${WORDS:-} RUNS=${RUNS:-1} PARTS=${PARTS:-tune held real}
helper="python3 $root/tools/eval/eval.py"

. "$root/tools/peers/lib.sh"
peers_need eval "${PEERS_PACKAGES[@]}"
sver=$(peers_sver "$root")

mkdir -p "$work"
cd "$work"
export LC_ALL=C.UTF-8

# The real typos, taken from the package at every run and kept only here
# (the list is under the MPL).
case " $PARTS " in
  *" real "*)
    if [ ! -s real.tsv ]; then
      rm -rf lo && mkdir lo
      if ! (cd lo && apt-get download -q libreoffice-common) >lo.log 2>&1; then
        cat lo.log >&2
        exit 1
      fi
      dpkg-deb -x lo/libreoffice-common_*.deb lo/x
      $helper real lo/x/usr/lib/libreoffice/share/autocorr/acor_ru-RU.dat real.tsv >/dev/null
      rm -rf lo lo.log
    fi
    ;;
esac

programs=("sver=$sver -a")
if "$sver" --help 2>&1 | grep -q -- --classic; then
  programs+=("sver --classic=$sver -a --classic")
else
  echo "sver --help names no --classic: that row is left out"
fi
programs+=("hunspell=hunspell -d ru_RU -i utf-8 -a"
  "aspell=aspell --lang=ru --encoding=utf-8 -a"
  "ispell@koi8-r=ispell -d russian -a")
echo "sver: $sver; time per word: a run over the part minus a run over empty input"
$helper run "$work" "$root/tools/eval/typos.tsv" real.tsv "${programs[@]}"
echo
echo "answers: $work/answers.tsv; sver's misses: $work/misses.tsv; by kind: $work/kinds.tsv"

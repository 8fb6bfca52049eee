#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# sver beside hunspell, aspell and ispell on Russian text from Debian's
# manpages-ru: list-mode speed (words per second), peak memory, the
# agreement of sver with hunspell, and on misspellings made from real words
# the time per word to a complete suggestion list in -a mode and how often
# the correction is offered, and offered first.
#
#   tools/peers/bench.sh [WORKDIR]     (default: build-peers/ in the checkout)
#
# Environment: REPEAT (copies of the text, default 4), RUNS (best of, for
# the list timings, default 3), WORDS (misspellings, default 300), SEED
# (default 1). Installs the peers' packages when run as root (the network
# is needed then). With the defaults it takes a few minutes (hunspell -a is
# slow); CI runs it on small inputs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build-peers}
REPEAT=${REPEAT:-4}
RUNS=${RUNS:-3}
WORDS=${WORDS:-300}
SEED=${SEED:-1}
helper="python3 $root/tools/peers/peers.py"

. "$root/tools/peers/lib.sh"
peers_need bench "${PEERS_PACKAGES[@]}"
sver=$(peers_sver "$root")

mkdir -p "$work"
cd "$work"
export LC_ALL=C.UTF-8

# The text: every Russian manual page, as plain text, REPEAT times; the
# peers get it in their own encodings (irussian is KOI8-R).
if [ ! -s text.u8 ]; then
  for f in /usr/share/man/ru/man*/*; do
    case "$f" in *.gz) zcat -- "$f" ;; *) cat -- "$f" ;; esac
  done | $helper text >one.u8
  : >text.u8
  for _ in $(seq "$REPEAT"); do cat one.u8 >>text.u8; done
fi
iconv -f UTF-8 -t KOI8-R -c text.u8 >text.koi8
words=$($helper count text.u8)
echo "text: $(du -h text.u8 | cut -f1), $words Cyrillic words ($REPEAT copies of manpages-ru)"

# Runs "$@" RUNS times on stdin file $in, output to $out; sets secs (best)
# and kb (peak resident memory of that run).
timed() {
  local in=$1 out=$2
  shift 2
  secs="" kb=""
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -f "%e %M" -o time.txt "$@" <"$in" >"$out" 2>/dev/null || true
    read -r s k <time.txt
    if [ -z "$secs" ] || awk "BEGIN{exit !($s < $secs)}"; then secs=$s kb=$k; fi
  done
}

declare -A wps mem
echo
echo "list mode (best of $RUNS):"
printf '  %-28s %8s %12s %10s\n' program seconds words/s "peak KB"
run_list() {
  local name=$1 in=$2 out=$3
  shift 3
  timed "$in" "$out" "$@"
  wps[$name]=$(awk "BEGIN{printf \"%.0f\", $words / ($secs > 0 ? $secs : 0.005)}")
  mem[$name]=$kb
  printf '  %-28s %8s %12s %10s\n' "$name" "$secs" "${wps[$name]}" "$kb"
}
run_list "sver -l" text.u8 list.sver "$sver" -l
run_list "hunspell -d ru_RU -l" text.u8 list.hunspell hunspell -d ru_RU -i UTF-8 -l
run_list "aspell -l ru list" text.u8 list.aspell aspell -l ru --encoding=utf-8 list
run_list "ispell -d russian -l" text.koi8 list.ispell.koi8 ispell -d russian -l
iconv -f KOI8-R -t UTF-8 list.ispell.koi8 >list.ispell

echo "  sver's words per second against each peer, and the peer's peak memory against sver's:"
for p in "hunspell -d ru_RU -l" "aspell -l ru list" "ispell -d russian -l"; do
  awk -v a="${wps[sver -l]}" -v b="${wps[$p]}" -v ma="${mem[sver -l]}" -v mb="${mem[$p]}" \
    -v n="$p" 'BEGIN{printf "    %-24s speed x%.2f   memory x%.2f\n", n, a / b, mb / ma}'
done

echo
echo "agreement with hunspell (occurrences in the text; words of one letter left out, since"
echo "sver never judges them):"
$helper agree text.u8 list.sver list.hunspell sver hunspell

# Misspellings of frequent words of the text, kept where both sver and
# hunspell reject them; the correction is the word they were made from.
$helper candidates one.u8 "$SEED" >cand.txt
cut -d' ' -f1 cand.txt >cand.words
"$sver" -l cand.words >cand.sver
hunspell -d ru_RU -i UTF-8 -l <cand.words >cand.hunspell
$helper keep cand.txt cand.sver cand.hunspell "$WORDS" >miss.txt
cut -d' ' -f1 miss.txt >miss.u8
iconv -f UTF-8 -t KOI8-R miss.u8 >miss.koi8
n=$(wc -l <miss.txt)

echo
echo "suggestions for $n misspellings (seed $SEED), -a mode, one word a line:"
printf '  %-28s %12s %10s %8s %8s\n' program "ms per word" "peak KB" "in list" first
declare -A per
run_sugg() {
  local name=$1 in=$2 empty=$3 out=$4
  shift 4
  RUNS=1 timed "$empty" /dev/null "$@"
  local start=$secs
  RUNS=1 timed "$in" "$out" "$@"
  per[$name]=$(awk "BEGIN{v = ($secs - $start) * 1000 / $n; printf \"%.3f\", (v > 0 ? v : 0.001)}")
  read -r inside first total < <($helper score miss.txt "$out")
  printf '  %-28s %12s %10s %7d%% %7d%%\n' "$name" "${per[$name]}" "$kb" \
    $((100 * inside / total)) $((100 * first / total))
}
: >empty.txt
"$sver" -a <miss.u8 >/dev/null
run_sugg "sver -a" miss.u8 empty.txt sugg.sver "$sver" -a
run_sugg "hunspell -d ru_RU -a" miss.u8 empty.txt sugg.hunspell hunspell -d ru_RU -i UTF-8 -a
run_sugg "aspell -l ru -a" miss.u8 empty.txt sugg.aspell aspell -l ru --encoding=utf-8 -a
ispell -d russian -a <miss.koi8 >/dev/null
run_sugg_ispell() {
  RUNS=1 timed empty.txt /dev/null ispell -d russian -a
  local start=$secs
  RUNS=1 timed miss.koi8 sugg.ispell ispell -d russian -a
  iconv -f KOI8-R -t UTF-8 sugg.ispell >sugg.ispell.u8
  per[ispell]=$(awk "BEGIN{v = ($secs - $start) * 1000 / $n; printf \"%.3f\", (v > 0 ? v : 0.001)}")
  read -r inside first total < <($helper score miss.txt sugg.ispell.u8)
  printf '  %-28s %12s %10s %7d%% %7d%%\n' "ispell -d russian -a" "${per[ispell]}" "$kb" \
    $((100 * inside / total)) $((100 * first / total))
}
run_sugg_ispell
echo "  time per word of each peer against sver's:"
for p in "hunspell -d ru_RU -a" "aspell -l ru -a" ispell; do
  awk -v a="${per[sver -a]}" -v b="${per[$p]}" -v n="$p" \
    'BEGIN{printf "    %-24s x%.2f\n", n, b / a}'
done

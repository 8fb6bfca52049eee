#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# sver beside hunspell, aspell and ispell on Russian text from Debian's
# manpages-ru: list-mode speed (words per second), peak memory, the
# agreement of sver with hunspell, and on misspellings made from real words
# the time per word to a complete suggestion list in -a mode and how often
# the correction is offered, and offered first. List mode is timed on two
# texts: the manual pages copied REPEAT times (text that repeats itself),
# and the held-out text of tools/freq (running text that no word count
# saw, read once), the second in paired runs beside a plain tokenizer.
#
#   tools/peers/bench.sh [WORKDIR]     (default: build-peers/ in the checkout)
#
# Environment: REPEAT (copies of the text, default 4), RUNS (best of, for
# the list timings of the repeated text, and the rounds of the paired runs,
# default 3), WORDS (misspellings, default 300), SEED (default 1), HELDOUT
# (the text read once, default tools/freq/heldout.txt, made by
# tools/freq/regenerate.sh into WORKDIR when it is missing). Installs the
# peers' packages when run as root (the network is needed then). With the
# defaults it takes a few minutes (hunspell -a is slow); CI runs it on
# small inputs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$root/build-peers}
REPEAT=${REPEAT:-4}
RUNS=${RUNS:-3}
WORDS=${WORDS:-300}
SEED=${SEED:-1}
HELDOUT=${HELDOUT:-$root/tools/freq/heldout.txt}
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

# Text read once: every program once a round, in turn, RUNS rounds; the
# median time of each (so that a slow moment of the machine falls on every
# program alike) and its peak memory. The tokenizer is the floor: it only
# cuts the words out.
if [ ! -s "$HELDOUT" ]; then
  mkdir -p freq
  # Its table of packages goes to a log; a failure is told.
  "$root/tools/freq/regenerate.sh" --out "$work/freq" >freq/regenerate.log 2>&1 || {
    cat freq/regenerate.log >&2
    exit 1
  }
  HELDOUT=$work/freq/heldout.txt
fi
cp "$HELDOUT" once.u8
iconv -f UTF-8 -t KOI8-R -c once.u8 >once.koi8
once_words=$($helper count once.u8)
echo
echo "text read once: $(du -h once.u8 | cut -f1), $once_words Cyrillic words (held-out text)"
echo "list mode (paired runs, median of $RUNS):"
printf '  %-28s %8s %12s %10s\n' program seconds words/s "peak KB"
once_names=("sver -l" "hunspell -d ru_RU -l" "aspell -l ru list" "ispell -d russian -l" "tokenizer (grep -oP | wc -l)")
# Each program under /usr/bin/time for its peak memory (the tokenizer's
# grep too, so that each pays for it alike), timed by the shell's clock.
once_run() {
  case $1 in
    0) /usr/bin/time -f %M -o kb.txt "$sver" -l <once.u8 ;;
    1) /usr/bin/time -f %M -o kb.txt hunspell -d ru_RU -i UTF-8 -l <once.u8 ;;
    2) /usr/bin/time -f %M -o kb.txt aspell -l ru --encoding=utf-8 list <once.u8 ;;
    3) /usr/bin/time -f %M -o kb.txt ispell -d russian -l <once.koi8 ;;
    4) /usr/bin/time -f %M -o kb.txt grep -oP '[\x{0410}-\x{044F}\x{0401}\x{0451}]+' once.u8 | wc -l ;;
  esac
}
declare -A once_t once_kb
for _ in $(seq "$RUNS"); do
  for i in "${!once_names[@]}"; do
    t0=$EPOCHREALTIME
    once_run "$i" >/dev/null 2>/dev/null || true
    t1=$EPOCHREALTIME
    k=$(tail -n 1 kb.txt)
    once_t[$i]="${once_t[$i]:-} $(awk "BEGIN{printf \"%.4f\", $t1 - $t0}")"
    [ "${once_kb[$i]:-0}" -ge "$k" ] || once_kb[$i]=$k
  done
done
declare -A once_wps
for i in "${!once_names[@]}"; do
  med=$(echo "${once_t[$i]}" | tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{v[NR] = $1} END{print v[int((NR + 1) / 2)]}')
  once_wps[$i]=$(awk "BEGIN{printf \"%.0f\", $once_words / ($med > 0 ? $med : 0.005)}")
  printf '  %-28s %8s %12s %10s\n' "${once_names[$i]}" "$med" "${once_wps[$i]}" "${once_kb[$i]}"
done
echo "  sver's words per second against each, and the peer's peak memory against sver's:"
for i in 1 2 3 4; do
  awk -v a="${once_wps[0]}" -v b="${once_wps[$i]}" -v ma="${once_kb[0]}" -v mb="${once_kb[$i]}" \
    -v n="${once_names[$i]}" 'BEGIN{printf "    %-28s speed x%.2f   memory x%.2f\n", n, a / b, mb / ma}'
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

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Documents against their prose: for Russian documents in Markdown, HTML,
# LaTeX and man page form, each also rendered as plain text by pandoc, the
# words that sver, hunspell and aspell flag in the document but not in its
# prose (extra: markup taken for words) and in the prose but not in the
# document (missed), side by side; then the time of the report on a
# directory of documents against aspell in its matching mode on one core,
# and the speed-up of the report's worker processes.
#
# The Markdown documents are made from the held-out Wikipedia sentences of
# ../shared/text (or any UTF-8 text, one sentence a line, named with TEXT),
# with headings, emphasis, links whose targets hold Cyrillic, images, inline
# code and code blocks around them; pandoc renders them to HTML and LaTeX.
# The man pages are those of manpages-ru. The sentences are Wikipedia's
# (CC BY-SA 4.0, through the UD_Russian-GSD treebank; see the README beside
# them); the documents made of them stay in WORKDIR.
#
# Usage: tools/docs/measure.sh [WORKDIR]; environment: DOCS (documents of
# each format, default 8), N (documents in the timed directory, default
# 1000), BUILD (the build directory, default build), TEXT (the sentences
# of the documents), TIMED (those of the timed directory, default TEXT).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
DOCS=${DOCS:-8}
N=${N:-1000}
BUILD=$(cd "${BUILD:-$src/build}" && pwd)
TEXT=${TEXT:-$src/../shared/text/ru_gsd_dev.txt}
[ -f "$TEXT" ] || { echo "measure: no text at $TEXT; name one with TEXT=FILE" >&2; exit 1; }
TIMED=${TIMED:-$TEXT}
sver=$BUILD/sver
export LC_ALL=C.UTF-8
for tool in pandoc hunspell aspell python3; do
  command -v "$tool" >/dev/null || { echo "measure: $tool is needed (tools/setup.sh pandoc hunspell-ru aspell-ru)" >&2; exit 1; }
done

# The documents: NAME.EXT and NAME.plain.txt beside it.
docs=$work/docs
rm -rf "$docs" && mkdir -p "$docs"
# COUNT Markdown documents of 12 sentences each of TEXT, the k-th from its
# sentences from 12 k on (round again only when the text is too short; it
# says so).
cat >"$work/make_docs.py" <<'PY'
import sys
text, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
# The treebank writes quotes as TeX does (``...''), which Markdown reads
# as code spans: they become the quotes of Russian print.
lines = [l.strip().replace("``", "«").replace("&#39;&#39;", "»").replace("''", "»")
         for l in open(text, encoding="utf-8") if l.strip()]
per = 12
for k in range(count):
    s = lines[(k * per) % len(lines):][:per]
    if len(s) < per:
        s += lines[:per - len(s)]
    first = s[0].split()
    md = ["---", "title: Документ %d" % k, "lang: ru", "---", "",
          "# " + " ".join(first[:4]).strip(".,:;"), ""]
    for i, sent in enumerate(s):
        w = sent.split()
        if i % 4 == 0 and len(w) > 3:
            w[2] = "*" + w[2] + "*"
        if i % 4 == 1 and len(w) > 4:
            w[3] = "[" + w[3] + "](https://example.org/статьи/раздел-%d/превед)" % i
        if i % 4 == 2:
            w.append("`make install`")
        if i % 4 == 3 and len(w) > 4:
            w[1] = "[" + w[1] + "](../документы/раздел-%d/превед.md)" % i
        sent = " ".join(w)
        if i % 6 == 3:
            md += ["## " + " ".join(sent.split()[:3]).strip(".,:;*[]"), ""]
        if i % 6 == 5:
            md += ["- " + sent, ""]
        else:
            md += [sent, ""]
        if i == 6:
            md += ["![Схема](картинки/схемма-%d.png)" % k, "", "```", "x = f(y)", "print(x)", "```", "",
                   "<!-- черновик: праверить ссылки -->", ""]
    open("%s/d%05d.md" % (out, k), "w", encoding="utf-8").write("\n".join(md) + "\n")
if count * per > len(lines):
    print("measure: %s holds %d sentences, %d documents of %d repeat some" % (text, len(lines), count, per),
          file=sys.stderr)
PY
python3 "$work/make_docs.py" "$TEXT" "$docs" "$DOCS"
for f in "$docs"/d*.md; do
  b=${f%.md}
  pandoc -f markdown -t plain --wrap=none "$f" -o "$b.md.plain.txt"
  pandoc -f markdown -t html --standalone --wrap=none "$f" -o "$b.html"
  pandoc -f html -t plain --wrap=none "$b.html" -o "$b.html.plain.txt"
  pandoc -f markdown -t latex --standalone --wrap=none "$f" -o "$b.tex"
  pandoc -f latex -t plain --wrap=none "$b.tex" -o "$b.tex.plain.txt"
done
k=0
for m in /usr/share/man/ru/man1/*.1.gz; do
  [ "$k" -lt "$DOCS" ] || break
  b=$docs/m$(printf %02d "$k")
  [ -f "$m" ] || continue
  zcat "$m" >"$b.1"
  if pandoc -f man -t plain --wrap=none "$b.1" -o "$b.1.plain.txt" 2>/dev/null; then
    k=$((k + 1))
  else
    rm -f "$b.1" "$b.1.plain.txt"
  fi
done

# The words each checker flags in a file, one a line: sver (the report's
# words), hunspell (-l with the mode's option), aspell (list in the mode).
flag() {  # checker format file
  local how=$1 fmt=$2 f=$3
  case $how in
    sver)
      "$sver" --report -j1 --mode="$fmt" "$f" | sed -e 's/^[^ ]*: //' -e 's/ → .*//' || true ;;
    hunspell)
      local opt=()
      case $fmt in html) opt=(-H) ;; tex) opt=(-t) ;; nroff) opt=(-n) ;; esac
      hunspell -d ru_RU -i utf-8 -l "${opt[@]}" "$f" | grep -P '[\x{0400}-\x{04FF}]' || true ;;
    aspell)
      local mode=$fmt; [ "$fmt" = plain ] && mode=none
      aspell --lang=ru --encoding=utf-8 --mode="$mode" list <"$f" | grep -P '[\x{0400}-\x{04FF}]' || true ;;
  esac
}

counts=$work/counts.txt
: >"$counts"
for fmt in markdown html tex nroff; do
  case $fmt in markdown) ext=md ;; html) ext=html ;; tex) ext=tex ;; nroff) ext=1 ;; esac
  for f in "$docs"/*."$ext"; do
    [ -f "$f" ] || continue
    for how in sver hunspell aspell; do
      flag "$how" "$fmt" "$f" >"$work/doc.words"
      flag "$how" plain "$f.plain.txt" >"$work/plain.words"
      python3 - "$fmt" "$how" "$work/doc.words" "$work/plain.words" >>"$counts" <<'PY'
import sys
from collections import Counter
fmt, how, doc, plain = sys.argv[1:]
d = Counter(open(doc, encoding="utf-8", errors="replace").read().split())
p = Counter(open(plain, encoding="utf-8", errors="replace").read().split())
print(fmt, how, sum((d - p).values()), sum((p - d).values()), sum(p.values()))
PY
    done
  done
done
echo "Extra / missed words against the plain rendering ($DOCS documents of each format;"
echo "hunspell -H/-t/-n, none for Markdown; aspell --mode=html/tex/nroff/markdown):"
python3 - "$counts" <<'PY'
import sys
from collections import defaultdict
t = defaultdict(lambda: [0, 0, 0])
for line in open(sys.argv[1]):
    fmt, how, e, m, p = line.split()
    for i, v in enumerate((e, m, p)):
        t[fmt, how][i] += int(v)
print("| format | sver: extra / missed | hunspell: extra / missed | aspell: extra / missed |")
print("|---|---|---|---|")
for fmt in ("markdown", "html", "tex", "nroff"):
    cells = ["%d / %d" % tuple(t[fmt, h][:2]) for h in ("sver", "hunspell", "aspell")]
    print("| %s | %s |" % (fmt, " | ".join(cells)))
PY

# The timed directory: N Markdown documents of TIMED (default TEXT), each
# of its own sentences where the text is long enough (the held-out text of
# tools/freq/regenerate.sh is, for 1,000): text read once, not copies.
tree=$work/tree
rm -rf "$tree" && mkdir -p "$tree"
python3 "$work/make_docs.py" "$TIMED" "$tree" "$N"
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; t1=$(date +%s.%N); calc "$t1 - $t0"; }
calc() { python3 -c "print($1)"; }
aspell_all() {
  for f in "$tree"/*; do
    case $f in *.md) m=markdown ;; *.html) m=html ;; *.tex) m=tex ;; *) m=nroff ;; esac
    aspell --lang=ru --encoding=utf-8 --mode=$m list <"$f"
  done
}
cores=$(nproc)
t_one=$(seconds "$sver" --report -j1 "$tree")
t_all=$(seconds "$sver" --report -j"$cores" "$tree")
t_aspell=$(seconds aspell_all)
printf 'Time on %d documents: sver --report -j1 %.2f s, aspell (one core) %.2f s: %.1f times as fast\n' \
  "$N" "$t_one" "$t_aspell" "$(calc "$t_aspell / $t_one")"
printf 'sver --report -j%d %.2f s: speed-up %.1f on %d cores (%.0f %% of linear)\n' \
  "$cores" "$t_all" "$(calc "$t_one / $t_all")" "$cores" "$(calc "100 * $t_one / $t_all / $cores")"

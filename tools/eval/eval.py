#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Helpers of tools/eval/eval.sh: the real typo set, the runs of the checkers
in -a mode, the scoring of their answers and the tables.

  eval.py real ACOR OUT          LibreOffice's Russian autocorrect list (the
                                 acor_ru-RU.dat zip) -> pairs that hunspell-ru
                                 judges right: a rejected misspelling, an
                                 accepted intended word
  eval.py run WORK TYPOS REAL NAME=COMMAND...
                                 every program over every part; the tables on
                                 stdout, the answers and misses in WORK

A COMMAND is a shell word list; a NAME ending in "@koi8-r" gets its input and
answers in KOI8-R (ispell's irussian), all others in UTF-8. Environment:
WORDS (misspellings per part, default all), RUNS (best of, default 1), PARTS
(default "tune held real").
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
import zipfile

RUSSIAN = re.compile(r"[а-яё]+(?:-[а-яё]+)*")
NS = "{http://openoffice.org/2001/block-list}"


def fold(w):
    return w.strip().lower().replace("ё", "е")


def hunspell_rejects(words):
    out = subprocess.run(["hunspell", "-d", "ru_RU", "-i", "utf-8", "-l"],
                         input="".join(w + "\n" for w in sorted(set(words))),
                         capture_output=True, text=True, encoding="utf-8", check=True).stdout
    return set(out.split("\n")) - {""}


def real(acor, out):
    with zipfile.ZipFile(acor) as z:
        root = ET.fromstring(z.read("DocumentList.xml"))
    pairs = []
    for b in root.iter(NS + "block"):
        wrong = b.get(NS + "abbreviated-name", "").lower()
        right = b.get(NS + "name", "").lower()
        if RUSSIAN.fullmatch(wrong) and RUSSIAN.fullmatch(right) and fold(wrong) != fold(right):
            pairs.append((wrong, right))
    bad = hunspell_rejects([w for p in pairs for w in p])
    seen = set()
    with open(out, "w", encoding="utf-8") as f:
        f.write("misspelling\tintended\tkind\tpart\n")
        for wrong, right in pairs:
            if wrong in bad and right not in bad and wrong not in seen:
                seen.add(wrong)
                f.write("%s\t%s\treal\treal\n" % (wrong, right))
    print(len(seen))


def read_pairs(path):
    with open(path, encoding="utf-8") as f:
        rows = [l.rstrip("\n").split("\t") for l in f][1:]
    return [r for r in rows if len(r) == 4]


def parse(text, n):
    """The answers of an -a run to n one-word lines: per line (verdict, list),
    verdict "ok" (only '*', '+' or '-' lines), "miss" ('&', '?' or '#') or
    "none" (an empty answer). A line cut into several words gets the lists of
    all its rejected parts, in order. Fewer than n answers when the output
    stops early."""
    blocks = text.split("\n")[1:]
    answers, cur = [], []
    for l in blocks:
        if l == "":
            answers.append(cur)
            cur = []
        else:
            cur.append(l)
    out = []
    for lines in answers[:n]:
        verdict, sugg = ("ok" if lines else "none"), []
        for a in lines:
            if a[:1] in "&?#":
                verdict = "miss"
            if a[:1] in "&?" and ":" in a:
                sugg += [s.strip() for s in a.split(":", 1)[1].split(",")]
        out.append((verdict, sugg))
    return out


def timed(cmd, data, runs):
    """Best wall time of `runs` runs of cmd on data, with that run's output,
    peak resident memory (KB, from /usr/bin/time) and exit status."""
    best = None
    with tempfile.TemporaryDirectory() as tmp:
        src, mem = os.path.join(tmp, "in"), os.path.join(tmp, "time")
        with open(src, "wb") as f:
            f.write(data)
        for _ in range(runs):
            with open(src, "rb") as fin:
                t0 = time.perf_counter()
                p = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", mem] + cmd, stdin=fin,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                secs = time.perf_counter() - t0
            with open(mem) as f:
                kb = int(f.read().split()[-1])
            if best is None or secs < best[0]:
                best = (secs, p.stdout, kb, p.returncode)
    return best


def run(work, typos, real_path, *programs):
    words = int(os.environ.get("WORDS") or 0)
    runs = max(1, int(os.environ.get("RUNS") or 1))
    parts = (os.environ.get("PARTS") or "tune held real").split()
    progs = []
    for p in programs:
        name, cmd = p.split("=", 1)
        enc = "utf-8"
        if name.endswith("@koi8-r"):
            name, enc = name[:-len("@koi8-r")], "koi8-r"
        progs.append((name, shlex.split(cmd), enc))
    sets = {}
    for r in read_pairs(typos) + (read_pairs(real_path) if os.path.exists(real_path) else []):
        sets.setdefault(r[3], []).append(r)
    answers = open(os.path.join(work, "answers.tsv"), "w", encoding="utf-8")
    answers.write("part\tprogram\tmisspelling\tintended\tkind\tverdict\tsuggestions\n")
    misses = open(os.path.join(work, "misses.tsv"), "w", encoding="utf-8")
    misses.write("part\tmisspelling\tintended\tkind\tplace\tsuggestions\n")
    kinds = {}
    labels = {"tune": "constructed, tune", "held": "constructed, held", "real": "real (held out)"}
    for part in parts:
        rows = sets.get(part, [])
        if words:
            rows = rows[:words]
        n = len(rows)
        print("\n%s: %d misspellings (RUNS=%d)" % (labels.get(part, part), n, runs))
        print("  %-16s %7s %10s %8s %8s %9s %8s" %
              ("program", "errors", "anywhere %", "first %", "top-5 %", "ms/word", "peak MB"))
        if not n:
            continue
        text = "".join("^%s\n" % r[0] for r in rows)
        for name, cmd, enc in progs:
            empty = timed(cmd, b"", runs)[0]
            secs, out, kb, status = timed(cmd, text.encode(enc), runs)
            got = parse(out.decode(enc, errors="replace"), n)
            if status != 0 or len(got) < n:
                sys.exit("eval: %s failed (exit status %d, %d answers to %d words)"
                         % (name, status, len(got), n))
            anywhere = first = top5 = 0
            for r, (verdict, sugg) in zip(rows, got):
                folded = [fold(s) for s in sugg]
                want = fold(r[1])
                place = folded.index(want) + 1 if want in folded else 0
                anywhere += place > 0
                first += place == 1
                top5 += 0 < place <= 5
                k = kinds.setdefault((part, r[2], name), [0, 0, 0, 0])
                k[0] += 1
                k[1] += place > 0
                k[2] += place == 1
                k[3] += 0 < place <= 5
                answers.write("\t".join([part, name, r[0], r[1], r[2], verdict, ", ".join(sugg)]) + "\n")
                if name == progs[0][0] and place != 1:
                    misses.write("\t".join([part, r[0], r[1], r[2], str(place) if place else
                                            ("accepted" if verdict == "ok" else "-"),
                                            ", ".join(sugg)]) + "\n")
            ms = max(0.0, secs - empty) * 1000 / n
            print("  %-16s %7d %10.1f %8.1f %8.1f %9.3f %8.1f" %
                  (name, n, 100 * anywhere / n, 100 * first / n, 100 * top5 / n, ms, kb / 1024))
            sys.stdout.flush()
    answers.close()
    misses.close()
    with open(os.path.join(work, "kinds.tsv"), "w", encoding="utf-8") as f:
        f.write("part\tkind\tprogram\terrors\tanywhere %\tfirst %\ttop-5 %\n")
        for (part, kind, name), (n, a, b, c) in kinds.items():
            f.write("%s\t%s\t%s\t%d\t%.1f\t%.1f\t%.1f\n"
                    % (part, kind, name, n, 100 * a / n, 100 * b / n, 100 * c / n))


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    {"real": real, "run": run}[cmd](*args)

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The checks beyond the dictionary measured: for each check its false
# findings on clean running text (per 10,000 words), its recall on errors
# planted in sentences of that text (doubled words, a Latin twin letter in
# a Cyrillic word, a word typed in the Latin layout, -тся/-ться swapped in
# a verb whose twin the dictionaries know), its precision over both, the
# labelled sentences of tools/checks/tsya.tsv, and the time of list mode
# with every check on against none.
#
#   tools/checks/eval.py --sver build/sver [--sentences N] [--seed S] TEXT...
#
# Every TEXT is clean running text (UTF-8). Nothing is written but to stdout
# and to temporary files.
import argparse
import collections
import os
import random
import re
import subprocess
import sys
import tempfile
import time

CHECKS = ["doubled", "alphabet", "layout", "tsya"]
WORD = re.compile(r"[А-Яа-яЁёA-Za-z]+(?:-[А-Яа-яЁёA-Za-z]+)*")
CYR_WORD = re.compile(r"[А-Яа-яЁё]+")
LAT = "qwertyuiop[]asdfghjkl;'zxcvbnm,.`"
RUS = "йцукенгшщзхъфывапролджэячсмитьбюё"
TO_KEYS = {r: l for l, r in zip(LAT, RUS)}
TO_KEYS.update({r.upper(): l.upper() for l, r in zip(LAT, RUS) if l.isalpha()})
TWINS = {"а": "a", "с": "c", "е": "e", "о": "o", "р": "p", "х": "x", "у": "y"}
ACCEPTED_DOUBLES = {"да", "нет", "так", "ну", "ой", "ай", "ах", "ох", "эх", "ха", "хе", "хи", "хо",
                    "ага", "угу", "тук", "кис", "цып", "ля", "бом", "динь", "тик", "кап"}


def run(args, text):
    return subprocess.run(args, input=text.encode(), stdout=subprocess.PIPE, check=True).stdout.decode()


def listed(sver, path, checks):
    args = [sver, "-l"] + (["--check=" + checks] if checks else []) + [path]
    return collections.Counter(subprocess.run(args, stdout=subprocess.PIPE, check=True)
                               .stdout.decode(errors="replace").splitlines())


def answers(sver, lines, checks):
    """The -a answers of each line as a set of (offset in the line, word)."""
    text = "".join("^" + l + "\n" for l in lines)
    args = [sver, "-a"] + (["--check=" + checks] if checks else [])
    out = run(args, text).split("\n")[1:]
    got, cur = [], set()
    for a in out:
        if a == "":
            got.append(cur)
            cur = set()
            continue
        m = re.match(r"[&#] (\S+) (?:\d+ )?(\d+)", a)
        if m:
            cur.add((int(m.group(2)) - 1, m.group(1)))
    return got[: len(lines)]


def known(sver, words):
    words = sorted(set(words))
    out = set()
    for k in range(0, len(words), 500):
        part = words[k : k + 500]
        r = subprocess.run([sver, "-w"] + part, stdout=subprocess.PIPE).stdout.decode()
        out.update(l.split(":")[0] for l in r.splitlines() if l.endswith(": верно"))
    return out


def twin(w):
    if w.endswith("ться"):
        return w[:-4] + "тся"
    if w.endswith("тся"):
        return w[:-3] + "ться"
    return ""


def plant(kind, line, rng, ok):
    """One error of `kind` planted in line: (new line, offset, word) or None."""
    words = [m for m in CYR_WORD.finditer(line)]
    rng.shuffle(words)
    for m in words:
        w = m.group(0)
        if kind == "doubled" and w.lower() not in ACCEPTED_DOUBLES:
            at = m.end() + 1
            return line[: m.end()] + " " + w + line[m.end() :], at, w
        if kind == "alphabet":
            idx = [i for i, c in enumerate(w) if c in TWINS]
            if len(w) >= 3 and idx and w.lower() in ok:
                i = rng.choice(idx)
                nw = w[:i] + TWINS[w[i]] + w[i + 1 :]
                return line[: m.start()] + nw + line[m.end() :], m.start(), nw
        if kind == "layout":
            if len(w) >= 2 and w.lower() in ok and all(c in TO_KEYS for c in w):
                nw = "".join(TO_KEYS[c] for c in w)
                return line[: m.start()] + nw + line[m.end() :], m.start(), nw
        if kind == "tsya":
            t = twin(w.lower())
            if t and w.lower() in ok and t in ok:
                nw = w[0] + t[1:]
                return line[: m.start()] + nw + line[m.end() :], m.start(), nw
    return None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--sver", required=True)
    p.add_argument("--sentences", type=int, default=1000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("texts", nargs="+")
    a = p.parse_args()
    sver = os.path.abspath(a.sver)
    rng = random.Random(a.seed)

    lines, words = [], 0
    for t in a.texts:
        with open(t, encoding="utf-8", errors="replace") as f:
            body = f.read()
        words += len(WORD.findall(body))
        lines += [l for l in body.splitlines() if 6 <= len(CYR_WORD.findall(l)) <= 60]
    print(f"clean text: {words} words in {len(a.texts)} files; {len(lines)} sentences")

    # False findings on clean text: what a check adds to list mode's output.
    plain = {t: listed(sver, t, "") for t in a.texts}
    false = {}
    for c in CHECKS:
        false[c] = sum(sum((listed(sver, t, c) - plain[t]).values()) for t in a.texts)
    # Time of list mode, all checks against none (best of three).
    times = {}
    for checks in ("", "all"):
        best = None
        for _ in range(3):
            t0 = time.perf_counter()
            for t in a.texts:
                listed(sver, t, checks)
            d = time.perf_counter() - t0
            best = d if best is None else min(best, d)
        times[checks] = best

    # The words the dictionaries know, for planting.
    cand = set()
    for l in lines:
        for w in CYR_WORD.findall(l):
            cand.add(w.lower())
            if twin(w.lower()):
                cand.add(twin(w.lower()))
    ok = known(sver, cand)

    print("check     false/10k  planted  found  recall  precision")
    for c in CHECKS:
        sample = lines[:]
        rng.shuffle(sample)
        planted = []
        for l in sample:
            r = plant(c, l, rng, ok)
            if r:
                planted.append(r)
            if len(planted) >= a.sentences:
                break
        texts = [p_[0] for p_ in planted]
        base = answers(sver, texts, "")
        got = answers(sver, texts, c)
        found = extra = 0
        for (text, at, w), b, g in zip(planted, base, got):
            new = g - b
            if (at, w) in new:
                found += 1
            extra += len(new - {(at, w)})
        true_pos = found
        all_pos = found + extra + false[c]
        prec = 100.0 * true_pos / all_pos if all_pos else 100.0
        rec = 100.0 * found / len(planted) if planted else 0.0
        print(f"{c:9} {1e4 * false[c] / max(words, 1):9.2f}  {len(planted):7}  {found:5}  "
              f"{rec:5.1f}%  {prec:8.1f}%")

    # Internet spellings: how often the ranked search puts the word meant first.
    made = []
    for w in sorted(ok):
        if w.endswith("ться") and len(w) > 5:
            made.append((w[:-4] + rng.choice(["ццо", "цца", "ца"]), w))
        elif w.endswith("тся") and len(w) > 4:
            made.append((w[:-3] + rng.choice(["цца", "ца", "тсо"]), w))
        elif "чн" in w and len(w) > 3:
            made.append((w.replace("чн", "шн", 1), w))
    made = [m for m in made if m[0] not in ok]
    rng.shuffle(made)
    made = made[: a.sentences] + [("щас", "сейчас"), ("ща", "сейчас"), ("ваще", "вообще")]
    out = run([sver, "-a"], "".join("^" + t + "\n" for t, _ in made)).split("\n")[1:]
    firsts = [l.split(": ", 1)[1].split(", ")[0] if l.startswith("&") else "" for l in out if l]
    right = sum(1 for (t, w), f in zip(made, firsts) if f == w)
    print(f"internet  {len(made)} spellings made, first suggestion right for {right} "
          f"({100.0 * right / max(len(made), 1):.1f}%)")

    # The labelled sentences of -тся/-ться.
    here = os.path.dirname(os.path.abspath(__file__))
    rows = []
    with open(os.path.join(here, "tsya.tsv"), encoding="utf-8") as f:
        for l in f:
            if l.startswith("#") or not l.strip():
                continue
            label, sentence = l.rstrip("\n").split("\t")
            rows.append((label, sentence))
    got = answers(sver, [s for _, s in rows], "tsya")
    base = answers(sver, [s for _, s in rows], "")
    hits = {"bad": 0, "ok": 0}
    counts = collections.Counter(label for label, _ in rows)
    for (label, _), g, b in zip(rows, got, base):
        if g - b:
            hits[label] += 1
    print(f"tsya.tsv: {hits['bad']} of {counts['bad']} wrong uses found, "
          f"{hits['ok']} findings on {counts['ok']} correct uses")
    print(f"list mode: {times['']:.3f} s without checks, {times['all']:.3f} s with all "
          f"({times['all'] / max(times[''], 1e-9):.2f}x)")


if __name__ == "__main__":
    main()

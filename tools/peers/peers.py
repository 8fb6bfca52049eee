#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Helpers of tools/peers/bench.sh: the text, the word count, the agreement
of two word lists, the misspellings and the scoring of -a answers.

  peers.py text                  roff on stdin -> plain UTF-8 text on stdout
  peers.py count FILE            Cyrillic words of FILE (as sver cuts them)
  peers.py agree TEXT A B NA NB  words of TEXT that list A rejects and B does
                                 not, and the reverse (NA, NB: the names)
  peers.py candidates TEXT SEED  misspellings "wrong right" of frequent words
  peers.py keep CAND REJ1 REJ2 N the first N candidates both lists reject
  peers.py score WORDS ANSWERS   how often the correction is in the -a list
                                 and first in it; prints "in first total"
"""
import collections
import random
import re
import sys

LETTER = "а-яА-ЯёЁ"
WORD = re.compile("[%s][%s\\-\u2500]*" % (LETTER, LETTER))
PLAIN = re.compile("^[а-яё]+$")


def fold(w):
    return w.lower().replace("ё", "е")


def text():
    out = sys.stdout
    for line in sys.stdin:
        if line.startswith((".", "'")):
            # Requests; the text of headings and paragraphs follows them.
            parts = line.rstrip("\n").split(None, 1)
            line = parts[1] + "\n" if len(parts) > 1 and not parts[0].startswith(".\\\"") else ""
        line = re.sub(r"\\f[BIRP1-4]|\\f\(..|\\s[-+]?\d|\\\*\(..|\\\(..|\\[&-]|\\e", "", line)
        out.write(line.replace('"', ""))


def words(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            for m in WORD.finditer(line):
                yield m.group(0).rstrip("-\u2500")


def count(path):
    print(sum(1 for _ in words(path)))


def read_list(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return collections.Counter(l.strip() for l in f if l.strip())


def agree(text_path, a_path, b_path, na, nb):
    total = collections.Counter(w for w in words(text_path) if len(w) > 1)
    a, b = read_list(a_path), read_list(b_path)
    for rej, acc, nrej, nacc in ((a, b, na, nb), (b, a, nb, na)):
        only = collections.Counter({w: total[w] for w in rej if w not in acc and total[w]})
        n = sum(only.values())
        print("  %s rejects and %s accepts: %d occurrences, %d distinct words"
              % (nrej, nacc, n, len(only)))
        print("    most frequent: " +
              ", ".join("%s %d" % (w, c) for w, c in only.most_common(15)))


# Letters confused in typing and spelling.
NEIGHBOURS = {
    "а": "оя", "о": "а", "е": "иэ", "и": "ые", "ы": "и", "у": "ю", "ю": "у", "я": "а",
    "э": "е", "с": "з", "з": "с", "д": "т", "т": "д", "б": "п", "п": "б", "в": "ф",
    "ф": "в", "г": "к", "к": "г", "ж": "ш", "ш": "ж", "ь": "ъ", "н": "нн", "л": "лл",
}


def candidates(text_path, seed):
    freq = collections.Counter(fold(w) for w in words(text_path))
    pool = sorted(w for w, c in freq.items() if c >= 3 and 5 <= len(w) <= 14 and PLAIN.match(w))
    rnd = random.Random(int(seed))
    rnd.shuffle(pool)
    for w in pool:
        kind = rnd.randrange(4)
        i = rnd.randrange(1, len(w) - 1)
        if kind == 0:
            m = w[:i] + w[i + 1:]
        elif kind == 1:
            m = w[:i] + w[i + 1] + w[i] + w[i + 2:]
        elif kind == 2:
            m = w[:i] + w[i] + w[i:]
        else:
            alt = NEIGHBOURS.get(w[i])
            if not alt:
                continue
            m = w[:i] + rnd.choice(alt) + w[i + 1:]
        if m != w:
            print(m, w)


def keep(cand_path, rej1, rej2, n):
    r1, r2 = read_list(rej1), read_list(rej2)
    seen, kept = set(), 0
    with open(cand_path, encoding="utf-8") as f:
        for line in f:
            wrong, right = line.split()
            if wrong in seen or wrong not in r1 or wrong not in r2:
                continue
            seen.add(wrong)
            print(wrong, right)
            kept += 1
            if kept == int(n):
                break


def score(words_path, answers_path):
    with open(words_path, encoding="utf-8") as f:
        pairs = [l.split() for l in f if l.strip()]
    with open(answers_path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")[1:]
    # One answer per input line, each followed by an empty line.
    answers, cur = [], []
    for l in lines:
        if l == "":
            answers.append(cur)
            cur = []
        else:
            cur.append(l)
    inside = first = 0
    for k, (wrong, right) in enumerate(pairs):
        got = answers[k] if k < len(answers) else []
        sugg = []
        for a in got:
            if a[:1] in "&?" and ":" in a:
                sugg = [fold(s.strip()) for s in a.split(":", 1)[1].split(",")]
        if fold(right) in sugg:
            inside += 1
            first += sugg[0] == fold(right)
    print(inside, first, len(pairs))


if __name__ == "__main__":
    cmd, args = sys.argv[1], sys.argv[2:]
    {"text": text, "count": count, "agree": agree, "candidates": candidates, "keep": keep,
     "score": score}[cmd](*args)

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the constructed evaluation set tools/eval/typos.tsv: misspellings of
words drawn from running Russian text, with the word meant.

  make_set.py [TEXT [OUT]]   (default: tools/freq/heldout.txt, tools/eval/typos.tsv)

The intended words are drawn by token frequency from TEXT (the held-out text
of tools/freq/regenerate.sh, which the word counts never saw), so common words
come up as often as in real text. Each is spoiled by one error kind, chosen by
the weights of KINDS; a misspelling that hunspell-ru accepts is drawn again.
The seed is fixed: the same text and the same hunspell-ru give the same file.
Columns: misspelling, intended, kind, part ("tune" or "held", from a stable
hash of the intended word, so that a word is never in both parts).
"""
import hashlib
import os
import random
import re
import subprocess
import sys

SEED = 20261221
TARGET = 1500
# Candidates tried for one (word, kind) draw before another word is drawn.
TRIES = 6

VOWELS = "аеёиоуыэюя"
CONSONANTS = "бвгджзйклмнпрстфхцчшщ"
LETTERS = VOWELS + CONSONANTS + "ьъ"
WORD = re.compile(r"[а-яё]+(?:-[а-яё]+)*")

# The ЙЦУКЕН rows; a key of one row sits between two keys of the row above.
ROWS = ["йцукенгшщзхъ", "фывапролджэ", "ячсмитьбю"]


def neighbours():
    near = {}
    for r, row in enumerate(ROWS):
        for i, c in enumerate(row):
            n = set()
            for j in (i - 1, i + 1):
                if 0 <= j < len(row):
                    n.add(row[j])
            if r > 0:
                for j in (i, i + 1):
                    if j < len(ROWS[r - 1]):
                        n.add(ROWS[r - 1][j])
            if r + 1 < len(ROWS):
                for j in (i - 1, i):
                    if 0 <= j < len(ROWS[r + 1]):
                        n.add(ROWS[r + 1][j])
            near[c] = "".join(sorted(n))
    near["ё"] = near["е"]
    return near


NEAR = neighbours()


def positions(w, pred):
    return [i for i, c in enumerate(w) if pred(i, c)]


def pick(rnd, seq):
    return rnd.choice(seq) if seq else None


# Each error kind: w, rnd -> a misspelling, or None where the word has no
# place for that error.

def key_neighbour(w, rnd):
    i = pick(rnd, positions(w, lambda i, c: c in NEAR))
    return None if i is None else w[:i] + rnd.choice(NEAR[w[i]]) + w[i + 1:]


def drop_letter(w, rnd):
    i = pick(rnd, positions(w, lambda i, c: c != "-"))
    return None if i is None else w[:i] + w[i + 1:]


def insert_letter(w, rnd):
    i = pick(rnd, positions(w, lambda i, c: c in NEAR))
    if i is None:
        return None
    if rnd.random() < 0.5:
        return w[:i] + w[i] + w[i:]
    extra = rnd.choice(NEAR[w[i]])
    return w[:i + 1] + extra + w[i + 1:] if rnd.random() < 0.5 else w[:i] + extra + w[i:]


def transpose(w, rnd):
    i = pick(rnd, positions(w[:-1], lambda i, c: c != "-" and w[i + 1] != "-" and c != w[i + 1]))
    return None if i is None else w[:i] + w[i + 1] + w[i] + w[i + 2:]


VOWEL_PAIRS = {"о": "а", "а": "о", "е": "ия", "и": "ея", "я": "еи", "ё": "и"}


def vowel(w, rnd):
    i = pick(rnd, positions(w, lambda i, c: c in VOWEL_PAIRS))
    return None if i is None else w[:i] + rnd.choice(VOWEL_PAIRS[w[i]]) + w[i + 1:]


def tsya(w, rnd):
    if w.endswith("ться"):
        return w[:-4] + "тся"
    if w.endswith("тся"):
        return w[:-3] + "ться"
    return None


def n_nn(w, rnd):
    i = pick(rnd, positions(w, lambda i, c: w[i:i + 2] == "нн"))
    if i is not None:
        return w[:i] + w[i + 1:]
    i = pick(rnd, positions(w, lambda i, c: c == "н" and 0 < i < len(w) - 1
                          and w[i - 1] in VOWELS and w[i + 1] in VOWELS))
    return None if i is None else w[:i] + "н" + w[i:]


def double_consonant(w, rnd):
    i = pick(rnd, positions(w, lambda i, c: c in CONSONANTS and c != "н" and w[i:i + 2] == c + c))
    if i is not None and rnd.random() < 0.7:
        return w[:i] + w[i + 1:]
    i = pick(rnd, positions(w, lambda i, c: c in "бвгдзклмпрстф" and 0 < i < len(w) - 1
                          and w[i - 1] in VOWELS and w[i + 1] in VOWELS))
    return None if i is None else w[:i] + w[i] + w[i:]


def soft_sign(w, rnd):
    signs = positions(w, lambda i, c: c in "ьъ")
    if signs and rnd.random() < 0.7:
        i = rnd.choice(signs)
        if rnd.random() < 0.6:
            return w[:i] + w[i + 1:]
        return w[:i] + ("ъ" if w[i] == "ь" else "ь") + w[i + 1:]
    i = pick(rnd, positions(w, lambda i, c: c in CONSONANTS and c not in "й"
                          and (i == len(w) - 1 or w[i + 1] in CONSONANTS + "еёюя")))
    return None if i is None else w[:i + 1] + "ь" + w[i + 1:]


SIBILANT = [("щ", ["сч", "шч", "зч"]), ("сч", ["щ", "ш"]), ("зч", ["щ", "сч"]),
            ("жч", ["щ", "шч"]), ("жи", ["жы"]), ("ши", ["шы"]), ("чу", ["чю"]),
            ("щу", ["щю"]), ("ча", ["чя"]), ("ща", ["щя"])]


def sibilant(w, rnd):
    found = [(i, a, b) for a, bs in SIBILANT for b in bs for i in range(len(w)) if w.startswith(a, i)]
    if not found:
        return None
    i, a, b = rnd.choice(found)
    return w[:i] + b + w[i + len(a):]


def e_i_short(w, rnd):
    i = pick(rnd, positions(w, lambda i, c: c in "эй" or (c in "еи" and (i == 0 or w[i - 1] in VOWELS))))
    if i is None:
        return None
    swap = {"э": "е", "е": "э", "й": "и", "и": "й"}
    return w[:i] + swap[w[i]] + w[i + 1:]


# Hyphenated forms the text has too few of: pronouns and adverbs with -то,
# -либо, -нибудь and кое-, and the common prepositions and adverbs with a
# hyphen. Each is drawn as if it occurred once in the text.
HYPHEN_STEMS = ["кто", "кого", "кому", "кем", "что", "чего", "чем", "чему", "какой", "какая",
                "какое", "какие", "какого", "каких", "какую", "каким", "где", "куда", "когда",
                "как", "откуда", "почему", "зачем", "чей", "чья", "чьи"]
HYPHEN_EXTRA = ["из-за", "из-под", "по-моему", "по-твоему", "по-своему", "по-прежнему",
                "по-разному", "по-русски", "по-английски", "по-другому", "по-настоящему",
                "по-видимому", "во-первых", "во-вторых", "в-третьих", "кое-как", "кое-где",
                "кое-что", "кое-кто", "кое-какие", "точь-в-точь", "так-то", "все-таки"]
HYPHEN_FORMS = [s + "-" + t for s in HYPHEN_STEMS for t in ("то", "либо", "нибудь")] + HYPHEN_EXTRA


def hyphen(w, rnd):
    """A hyphen left out (a hyphen put in where none belongs makes two words
    that hunspell-ru judges apart, and accepts)."""
    return w.replace("-", "", 1) if "-" in w else None


SINGLE = [
    ("typing: neighbouring key", key_neighbour, 12),
    ("typing: letter dropped", drop_letter, 10),
    ("typing: letter inserted or doubled", insert_letter, 8),
    ("typing: neighbours transposed", transpose, 10),
    ("orthography: unstressed vowel", vowel, 18),
    ("orthography: -тся/-ться", tsya, 5),
    ("orthography: н/нн", n_nn, 5),
    ("orthography: doubled consonant", double_consonant, 5),
    ("orthography: ь/ъ", soft_sign, 4),
    ("orthography: сч/щ, жи/ши", sibilant, 3),
    ("orthography: е/э, й/и", e_i_short, 2),
    ("orthography: hyphen", hyphen, 3),
]


def two_errors(w, rnd):
    kinds = [k for k in SINGLE if k[1] is not hyphen]
    weights = [k[2] for k in kinds]
    for _ in range(10):
        a, b = rnd.choices(kinds, weights, k=2)
        m = a[1](w, rnd)
        if m is None or m == w:
            continue
        m2 = b[1](m, rnd)
        if m2 is not None and m2 != m and m2 != w:
            return m2
    return None


INTERNET = [("что", ["ццо", "што", "шо", "чо"]), ("жч", ["щщ", "щ"]), ("сч", ["щщ"]),
            ("щ", ["щщ", "сч"]), ("тся", ["ццо", "ца"]), ("ться", ["ца"]), ("его", ["ево"])]


def internet(w, rnd):
    found = [(i, a, b) for a, bs in INTERNET for b in bs for i in range(len(w)) if w.startswith(a, i)]
    if found and rnd.random() < 0.5:
        i, a, b = rnd.choice(found)
        return w[:i] + b + w[i + len(a):]
    i = pick(rnd, positions(w, lambda i, c: c in VOWELS))
    return None if i is None else w[:i] + w[i] * rnd.randint(3, 4) + w[i + 1:]


KINDS = SINGLE + [("two errors", two_errors, 12), ("two errors: internet", internet, 3)]


def part(word):
    return "tune" if hashlib.sha256(word.encode()).digest()[0] % 2 == 0 else "held"


def hunspell_rejects(words):
    """The subset of words that hunspell-ru rejects (each judged alone)."""
    words = sorted(set(words))
    out = subprocess.run(["hunspell", "-d", "ru_RU", "-i", "utf-8", "-l"],
                         input="".join(w + "\n" for w in words), capture_output=True,
                         text=True, encoding="utf-8", check=True).stdout
    return set(out.split("\n")) - {""}


def tokens(path):
    """The words of the text, lower-cased: a hyphenated word is cut into its
    parts (the checkers judge them apart), and also yielded whole."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# "):
                continue
            for m in WORD.finditer(line.lower()):
                t = m.group(0)
                if "-" in t:
                    yield t
                yield from t.split("-")


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    text = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "freq", "heldout.txt")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "typos.tsv")
    if not os.path.exists(text):
        sys.exit("make_set: no %s (tools/freq/regenerate.sh writes it)" % text)
    toks = [t for t in tokens(text) if len(t) >= 3]
    bad = hunspell_rejects(toks + HYPHEN_FORMS)
    plain = [t for t in toks if t not in bad and "-" not in t]
    hyphened = [t for t in toks + HYPHEN_FORMS if t not in bad and "-" in t]
    rnd = random.Random(SEED)
    weights = [k[2] for k in KINDS]
    # Every draw: a kind, then words by frequency until one has a place for
    # that kind, then up to TRIES misspellings of that word.
    draws = []
    for _ in range(TARGET * 2):
        name, fn, _w = rnd.choices(KINDS, weights)[0]
        pool = hyphened if fn is hyphen else plain
        for _ in range(200):
            w = rnd.choice(pool)
            cands = []
            for _ in range(TRIES):
                m = fn(w, rnd)
                if (m is not None and m != w and m not in cands and len(m) >= 3
                        and WORD.fullmatch(m)):
                    cands.append(m)
            if cands:
                draws.append((w, name, cands))
                break
    rejected = hunspell_rejects(m for _, _, cands in draws for m in cands)
    seen, rows = set(), []
    for w, name, cands in draws:
        m = next((m for m in cands if m in rejected and m not in seen), None)
        if m is None:
            continue
        seen.add(m)
        rows.append((m, w, name, part(w)))
        if len(rows) == TARGET:
            break
    with open(out, "w", encoding="utf-8") as f:
        f.write("misspelling\tintended\tkind\tpart\n")
        for r in rows:
            f.write("\t".join(r) + "\n")


if __name__ == "__main__":
    main()

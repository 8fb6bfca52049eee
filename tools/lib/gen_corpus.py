#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a corpus for the corpus check (python/sver_corpus.py): DOCUMENTS
UTF-8 files in four directories, each of a random length up to WORDS words
drawn from the commonest words of data/ru_freq.tsv, about one in thirty
misspelt by one changed letter, in sentences. The same seed gives the same
corpus.

    tools/lib/gen_corpus.py OUT [--documents N] [--words N] [--seed N]
"""
import argparse
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--documents", type=int, default=120)
    ap.add_argument("--words", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    with open(os.path.join(HERE, "..", "..", "data", "ru_freq.tsv"), encoding="utf-8") as f:
        words = [line.split("\t")[0] for _, line in zip(range(3000), f)]

    def misspell(w):
        k = rng.randrange(len(w))
        return w[:k] + rng.choice("абвгдеклмнопрст") + w[k + 1:]

    for d in range(a.documents):
        sub = os.path.join(a.out, str(d % 4))
        os.makedirs(sub, exist_ok=True)
        doc = [misspell(w) if len(w) > 3 and rng.random() < 1 / 30 else w
               for w in rng.choices(words, k=rng.randrange(a.words // 10, a.words + 1))]
        for k in range(11, len(doc), 12):
            doc[k] += ".\n"
        with open(os.path.join(sub, f"{d}.txt"), "w", encoding="utf-8") as f:
            f.write(" ".join(doc).replace("\n ", "\n") + "\n")


if __name__ == "__main__":
    main()

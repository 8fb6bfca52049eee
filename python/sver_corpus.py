# SPDX-License-Identifier: MIT
"""Checking a corpus with sver on Dask.

    python3 -m sver_corpus CORPUS_DIR                 # a local cluster, one worker a core
    python3 -m sver_corpus --workers 4 CORPUS_DIR
    python3 -m sver_corpus --workers 0 CORPUS_DIR     # in this process, no Dask

Every *.txt file under CORPUS_DIR (UTF-8) is a document. The result: per
document its words and its unknown words, and the commonest unknown words
of the whole corpus. The documents are split into partitions of a Dask bag;
each worker process holds one checker (sver.checker()), loaded by the first
partition it is given. The same checks run in one process (--workers 0) give
the same result.
"""

import argparse
import collections
import json
import os
import re
import sys
import time

import sver

# Words as counted for the figures: runs of letters (and inner hyphens).
_WORD = re.compile(r"[^\W\d_]+(?:-[^\W\d_]+)*")


def check_document(path):
    """(words, unknown, Counter of the unknown words) of one document."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found = sver.checker().errors(text)
    return len(_WORD.findall(text)), len(found), collections.Counter(w.lower() for _, _, w in found)


def load_checker():
    """Loads the checker of the process that runs it (a worker's, before its
    first partition)."""
    sver.checker()


def check_partition(paths):
    """One partition's part of the result: per document (path, words,
    unknown), and the counts of the unknown words of all of them, merged
    here so that little goes back over the wire."""
    docs, counts = [], collections.Counter()
    for p in paths:
        n, unknown, c = check_document(p)
        docs.append((p, n, unknown))
        counts.update(c)
    return [(docs, counts)]


def documents(root):
    paths = []
    for d, _, files in os.walk(root):
        paths += [os.path.join(d, f) for f in files if f.endswith(".txt")]
    return sorted(paths)


def summarise(parts, top):
    total = collections.Counter()
    per_doc = {}
    words = 0
    for docs, counts in parts:
        for path, n, unknown in docs:
            per_doc[path] = unknown
            words += n
        total.update(counts)
    # Ties in a fixed order, so that every run gives the same list.
    common = sorted(total.items(), key=lambda kv: (-kv[1], kv[0]))[:top]
    return {"documents": dict(sorted(per_doc.items())), "words": words, "commonest": common}


def check_local(paths, top=20):
    """The corpus in this process."""
    return summarise(check_partition(paths), top)


def check_dask(paths, client, top=20, partitions=None):
    """The corpus on the Dask cluster of `client`."""
    import dask.bag as db

    n = partitions or max(1, 4 * len(client.scheduler_info()["workers"]))
    bag = db.from_sequence(paths, npartitions=min(n, max(1, len(paths))))
    return summarise(bag.map_partitions(check_partition).compute(), top)


def main(argv=None):
    ap = argparse.ArgumentParser(prog="sver_corpus", description=__doc__.splitlines()[0])
    ap.add_argument("corpus")
    ap.add_argument("--workers", type=int, default=os.cpu_count(),
                    help="worker processes of the local cluster (0: no Dask)")
    ap.add_argument("--top", type=int, default=20, help="how many of the commonest unknown words")
    ap.add_argument("--json", action="store_true", help="the whole result as JSON")
    ap.add_argument("--repeat", type=int, default=1,
                    help="check the corpus so many times and give the fastest (the first run also "
                         "reads the dictionaries' pages into each process)")
    a = ap.parse_args(argv)
    paths = documents(a.corpus)
    seconds = float("inf")

    def timed(run):
        nonlocal seconds
        for _ in range(max(1, a.repeat)):
            start = time.perf_counter()
            result = run()
            seconds = min(seconds, time.perf_counter() - start)
        return result

    if a.workers == 0:
        sver.checker()
        result = timed(lambda: check_local(paths, a.top))
    else:
        from dask.distributed import Client, LocalCluster

        with LocalCluster(n_workers=a.workers, threads_per_worker=1, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            # The checkers load before the clock starts: the figure is the
            # checking.
            client.run(load_checker)
            result = timed(lambda: check_dask(paths, client, a.top))
    if a.json:
        json.dump(result, sys.stdout, ensure_ascii=False, indent=1)
        print()
        return 0
    unknown = sum(result["documents"].values())
    print(f"{len(paths)} documents, {result['words']} words, {unknown} unknown")
    for w, n in result["commonest"]:
        print(f"{n}\t{w}")
    print(f"{result['words'] / seconds:.0f} words/s ({seconds:.2f} s, "
          f"{a.workers or 'no'} workers)", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())

# SPDX-License-Identifier: MIT
"""sver: the spelling checker for Russian, from Python.

    import sver
    c = sver.Checker()
    c.check("превет")        # False
    c.suggest("превет")      # ['привет', ...]
    c.errors("Привет, мир превет")   # [(12, 18, 'превет')]

A face over libsver (sver.h) through ctypes: the module is the same for
every Python 3, and every call that matters for speed is one call into the
library (errors() judges a whole text at once). The library keeps one loaded
state per process behind one lock: Checker objects of one process share it
(words added for this run are seen by all of them), threads take turns,
and several processes (multiprocessing, Dask workers) each load their own.
"""

import ctypes
import os

__all__ = ["Checker", "Error", "checker"]

# Where the library stands from this file, as installed (filled in by the
# build), and its name for the system's loader otherwise.
_LIBRARY_FROM_HERE = "@SVER_PY_LIBRARY@"
_SONAME = "libsver.so.0"

SVER_RANKED, SVER_CLASSIC = 0, 1
SVER_ADD_TEMPORARY, SVER_ADD_PERSONAL = 0, 1


class _Finding(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in ("byte", "bytes", "chr", "chars", "line", "col")]


def _load():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), _LIBRARY_FROM_HERE)
    lib = ctypes.CDLL(here if os.path.exists(here) else _SONAME)
    P = ctypes.c_void_p
    lib.sver_version.restype = ctypes.c_char_p
    lib.sver_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.POINTER(P)]
    lib.sver_close.argtypes = [P]
    lib.sver_close.restype = None
    lib.sver_check.argtypes = [P, ctypes.c_char_p, ctypes.c_size_t]
    lib.sver_suggest.argtypes = [P, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int,
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p))]
    lib.sver_free_list.argtypes = [ctypes.POINTER(ctypes.c_char_p)]
    lib.sver_free_list.restype = None
    lib.sver_add.argtypes = [P, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int]
    lib.sver_save.argtypes = [P]
    lib.sver_text.argtypes = [P, ctypes.c_char_p, ctypes.c_size_t,
                              ctypes.POINTER(ctypes.POINTER(_Finding))]
    lib.sver_free_findings.argtypes = [ctypes.POINTER(_Finding)]
    lib.sver_free_findings.restype = None
    lib.sver_errmsg.argtypes = [P]
    lib.sver_errmsg.restype = ctypes.c_char_p
    return lib


_lib = _load()
__version__ = _lib.sver_version().decode()


class Error(Exception):
    """A failure of the library: `code` is its result code (sver.h)."""

    def __init__(self, code, message):
        super().__init__(message)
        self.code = code


class Checker:
    """The checker. `datadir`: the dictionaries (None: the installed ones);
    `personal`: the personal dictionary file (None: the user's own)."""

    def __init__(self, datadir=None, personal=None):
        self._h = None
        h = ctypes.c_void_p()
        enc = lambda s: None if s is None else os.fsencode(s)
        r = _lib.sver_open(enc(datadir), enc(personal), ctypes.byref(h))
        if r != 0:
            raise Error(r, _lib.sver_errmsg(None).decode())
        self._h = h

    def _fail(self, r):
        raise Error(r, _lib.sver_errmsg(self._h).decode())

    def _handle(self):
        if self._h is None:
            raise ValueError("the checker is closed")
        return self._h

    def check(self, word):
        """True when the word is recognised (or holds no Cyrillic letter)."""
        b = word.encode()
        r = _lib.sver_check(self._handle(), b, len(b))
        if r < 0:
            self._fail(r)
        return r == 1

    def suggest(self, word, classic=False):
        """The corrections, best first (classic: the classic generator's)."""
        b = word.encode()
        out = ctypes.POINTER(ctypes.c_char_p)()
        n = _lib.sver_suggest(self._handle(), b, len(b), SVER_CLASSIC if classic else SVER_RANKED,
                              ctypes.byref(out))
        if n < 0:
            self._fail(n)
        try:
            return [out[k].decode() for k in range(n)]
        finally:
            _lib.sver_free_list(out)

    def errors(self, text):
        """The unknown words of a text, as (start, end, word) with start and
        end offsets into the string: text[start:end] == word."""
        b = text.encode()
        out = ctypes.POINTER(_Finding)()
        n = _lib.sver_text(self._handle(), b, len(b), ctypes.byref(out))
        if n < 0:
            self._fail(n)
        try:
            found = []
            for k in range(n):
                f = out[k]
                found.append((f.chr, f.chr + f.chars, text[f.chr:f.chr + f.chars]))
            return found
        finally:
            _lib.sver_free_findings(out)

    def add(self, word, personal=False):
        """Accepts the word from now on; personal: also in the personal
        dictionary, written by save()."""
        b = word.encode()
        r = _lib.sver_add(self._handle(), b, len(b), SVER_ADD_PERSONAL if personal else SVER_ADD_TEMPORARY)
        if r != 0:
            self._fail(r)

    def save(self):
        """Writes the words added to the personal dictionary (merged with the
        file as it is now, under its lock)."""
        r = _lib.sver_save(self._handle())
        if r != 0:
            self._fail(r)

    # sver_close is held here, since at the interpreter's exit the module's
    # globals may be gone before the last Checker.
    def close(self, _close=_lib.sver_close):
        if self._h is not None:
            _close(self._h)
            self._h = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        self.close()

    def __reduce__(self):
        raise TypeError("a Checker belongs to its process; make one in each (sver.checker())")


_shared = {}


def checker(datadir=None, personal=None):
    """The one Checker of this process for these files, made on first use:
    for tasks that run in worker processes (Dask, multiprocessing)."""
    key = (os.getpid(), datadir, personal)
    if key not in _shared:
        _shared[key] = Checker(datadir, personal)
    return _shared[key]

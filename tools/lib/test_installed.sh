#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library and its faces as installed, not as built: `cmake --install`
# into a fresh prefix, then, against the files there only,
#   - a C program built with `pkg-config --cflags --libs sver`,
#   - a CMake project that uses find_package(sver) and sver::sver,
#   - Enchant: enchant-lsmod-2, `enchant-2 -d ru_RU -l` and -a, pyenchant's
#     check, suggest and add,
#   - the Python module, also from several processes at once,
#   - the corpus check on a local Dask cluster of several worker processes,
#     against the same checks in one process.
# Enchant loads providers from its own directory only (no variable or
# setting names another), so its runs see the installed provider through a
# private mount namespace in which a copy of that directory, with the
# provider added, is bound over it; the machine's own directory is never
# written. Its configuration (enchant.ordering) comes from ENCHANT_CONFIG_DIR.
# Prints the speed of pyenchant's check with the sver and the hunspell
# providers and of the corpus check; nothing asserts them.
# Usage: tools/lib/test_installed.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
python=/usr/bin/python3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
cmake --install "$build" --prefix "$prefix" >"$root/install.log"
lib=$(find "$prefix" -name libsver.so.0)
libdir=$(dirname "$lib")
site=$(dirname "$(find "$prefix" -name sver.py)")
export PKG_CONFIG_PATH=$libdir/pkgconfig
# The personal dictionary of every run, and Enchant's own lists.
export XDG_DATA_HOME=$root/data
export ENCHANT_CONFIG_DIR=$root/enchant
mkdir -p "$XDG_DATA_HOME" "$ENCHANT_CONFIG_DIR"
fail() {
  echo "test_installed: $*" >&2
  exit 1
}
same() {  # expected actual what
  [ "$1" = "$2" ] || fail "$3: expected [$1], got [$2]"
}

# Only the names of sver.h are exported.
exported=$(nm -D --defined-only "$lib" | awk '$2 == "T" {sub(/@.*/, "", $3); print $3}' | grep -cv '^sver_' || true)
same 0 "$exported" "names exported beside sver_*"

# C, through pkg-config, with the installed data found beside the library.
cat >"$root/t.c" <<'EOF'
#include <sver.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    sver_checker* c;
    if (sver_open(NULL, NULL, &c) != SVER_OK) {
        printf("open: %s\n", sver_errmsg(NULL));
        return 1;
    }
    const char* text = "Привет, мир превет";
    sver_finding* f;
    int n = sver_text(c, text, strlen(text), &f);
    for (int k = 0; k < n; ++k) printf("%zu %zu %.*s\n", f[k].chr, f[k].chars, (int)f[k].bytes, text + f[k].byte);
    sver_free_findings(f);
    char** s;
    n = sver_suggest(c, "превет", strlen("превет"), SVER_RANKED, &s);
    printf("%d %d %s\n", sver_check(c, "мир", strlen("мир")), n > 0, n > 0 ? s[0] : "");
    sver_free_list(s);
    sver_close(c);
    return 0;
}
EOF
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror "$root/t.c" $(pkg-config --cflags --libs sver) -Wl,-rpath,"$libdir" -o "$root/t"
same "$(printf '12 6 превет\n1 1 привет')" "$("$root/t")" "C program (pkg-config)"

# The README's hello.c as it stands there, built with its pkg-config line
# (the library directory of the prefix for its /tmp/sver/lib), printing
# what the README says it prints.
awk '/^`hello.c`:$/ { on = 1; next } on && /^    / { print substr($0, 5); next }
     on && /^[^ ]/ { exit } on { print "" }' README.md >"$root/hello.c"
grep -q sver_open "$root/hello.c" || fail "README: no hello.c"
line=$(grep -F 'cc hello.c $(pkg-config' README.md | sed -e 's/^ *//' -e "s|/tmp/sver/lib|$libdir|g")
want=$(grep -A1 -F 'cc hello.c $(pkg-config' README.md | tail -1 | sed 's/^ *//')
hello=$(cd "$root" && bash -c "$line")
same "$want" "$hello" "README's hello.c"

# CMake, through find_package(sver).
mkdir "$root/cm"
cp "$root/t.c" "$root/cm/t.c"
cat >"$root/cm/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(t C)
find_package(sver 1.0 REQUIRED)
add_executable(t t.c)
target_link_libraries(t PRIVATE sver::sver)
EOF
cmake -S "$root/cm" -B "$root/cm/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >"$root/cm.log" ||
  fail "find_package(sver): $(cat "$root/cm.log")"
cmake --build "$root/cm/build" >>"$root/cm.log" || fail "CMake project: $(cat "$root/cm.log")"
same "$(printf '12 6 превет\n1 1 привет')" "$("$root/cm/build/t")" "C program (find_package)"

# Enchant, with the ordering the README gives.
cp "$prefix/share/sver/enchant.ordering" "$ENCHANT_CONFIG_DIR/"
moddir=$(pkg-config --variable=libdir enchant-2)/enchant-2
mods=$root/enchant-modules
mkdir "$mods"
cp "$moddir"/*.so "$mods/"
cp "$(find "$prefix" -name enchant_sver.so)" "$mods/"
# The provider finds libsver one directory above its own; bound over
# Enchant's directory, that is the system's, so the loader is told.
unshare_m=(unshare -m)
[ "$(id -u)" = 0 ] || unshare_m=(unshare -rm)
enchant_run() {
  LD_LIBRARY_PATH=$libdir "${unshare_m[@]}" sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
    "$mods" "$moddir" "$@"
}
enchant_run enchant-lsmod-2 | grep -qx 'sver (sver Provider)' || fail "enchant-lsmod-2 does not list sver"
enchant_run enchant-lsmod-2 -list-dicts | grep -qx 'ru_RU (sver)' || fail "ru_RU is not sver's"
same превет "$(echo 'Привет, мир превет' | enchant_run enchant-2 -d ru_RU -l)" "enchant-2 -l"
enchant_run enchant-2 -d ru -a <<<'превет' | grep -q '^& превет [0-9]* 0: привет' || fail "enchant-2 -a"
enchant_run env PYTHONPATH="$site" "$python" - "$XDG_DATA_HOME/sver/pers.dic" <<'EOF' || fail "pyenchant"
import sys, time, enchant
d = enchant.Dict("ru_RU")
assert d.provider.name == "sver", d.provider.name
assert d.check("привет") and not d.check("превет")
assert d.suggest("превет")[0] == "привет", d.suggest("превет")
assert not d.check("шмурдяк") and not d.check("кросавчег")
d.add("шмурдяк")
d.add_to_session("кросавчег")
assert d.check("шмурдяк") and d.check("кросавчег")
# The word added for good is in sver's personal dictionary too (which sver
# writes in CP866).
assert "шмурдяк" in open(sys.argv[1], encoding="cp866").read().split()
EOF

# pyenchant's check, sver against hunspell, on the same common words.
head -n 20000 data/ru_freq.tsv | cut -f1 >"$root/common.txt"
enchant_run env PYTHONPATH="$site" "$python" - "$root/common.txt" <<'EOF'
import sys, time, enchant
words = open(sys.argv[1], encoding="utf-8").read().split()
for provider in ("sver", "hunspell"):
    b = enchant.Broker()
    b.set_ordering("ru_RU", provider)
    d = b.request_dict("ru_RU")
    assert d.provider.name == provider
    best = None
    for _ in range(3):
        t = time.perf_counter()
        known = sum(map(d.check, words))
        best = min(best or 1e9, time.perf_counter() - t)
    print(f"pyenchant check, {provider}: {best / len(words) * 1e9:.0f} ns/word "
          f"({known} of {len(words)} common words known)", file=sys.stderr)
EOF

# The Python module.
PYTHONPATH=$site "$python" - "$root/pers.dic" <<'EOF' || fail "the Python module"
import multiprocessing, sys
import sver
c = sver.Checker(personal=sys.argv[1])
assert c.check("привет") and not c.check("превет") and c.check("hello")
assert c.suggest("превет")[0] == "привет"
assert "привет" in c.suggest("превет", classic=True)
text = "\ufeffЁлка, «превет» — мир и кросавчег"
found = c.errors(text)
assert [w for _, _, w in found] == ["превет", "кросавчег"], found
assert all(text[s:e] == w for s, e, w in found)
c.add("шмурдяк")
c.add("кросавчег", personal=True)
assert c.check("шмурдяк") and c.check("кросавчег")
c.save()
assert "кросавчег" in open(sys.argv[1], encoding="cp866").read().split()
for bad, code in (("hello", -6), ("", -6)):
    try:
        c.add(bad)
        raise AssertionError(bad)
    except sver.Error as e:
        assert e.code == code, (bad, e.code)
try:
    sver.Checker(datadir="/nonexistent", personal=sys.argv[1])
    raise AssertionError("other files while open")
except sver.Error as e:
    assert e.code == -5
c.close()
try:
    sver.Checker(datadir="/nonexistent")
    raise AssertionError("no dictionaries")
except sver.Error as e:
    assert e.code == -3 and "/nonexistent" in str(e)

def errors(t):
    return sver.checker().errors(t)

texts = [f"мир превет {k} кросавчег и привет" * (k + 1) for k in range(12)]
with multiprocessing.get_context("fork").Pool(3) as pool:
    assert pool.map(errors, texts) == [sver.Checker().errors(t) for t in texts]
EOF

# The corpus on Dask: a generated corpus of common words with misspelt
# ones among them, on a local cluster of three worker processes and in one
# process; the two results must be the same.
"$python" tools/lib/gen_corpus.py "$root/corpus" --documents 120 --words 2000
PYTHONPATH=$site "$python" -m sver_corpus --workers 0 --json "$root/corpus" >"$root/one.json"
PYTHONPATH=$site "$python" -m sver_corpus --workers 3 --json "$root/corpus" >"$root/dask.json" 2>"$root/dask.log" ||
  fail "Dask: $(cat "$root/dask.log")"
cmp -s "$root/one.json" "$root/dask.json" || fail "Dask and one process differ"
"$python" -c 'import json, sys; r = json.load(open(sys.argv[1])); assert len(r["documents"]) == 120 and r["commonest"]' \
  "$root/one.json" || fail "the corpus result is empty"
echo "test_installed: all passed"

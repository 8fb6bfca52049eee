#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the checker if needed and starts it. Without a file to check (with
# no argument, or only --wider, --classic, --encoding=NAME) it opens a fresh
# copy of the bundled sample text, so the original stays as shipped.
#
# A start of a built program costs a look at the modification times: the
# packages are checked and CMake configured only when the build tree has not
# been set up, and ninja runs only when a source, a data file or the build
# setup is newer than the stamp of the last build made here.
set -euo pipefail
# The checkout's directory, found with builtins only (every process started
# here costs a start of the program).
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
caller=$PWD
cd "$here"
here=$PWD
cd "$caller"
build=$here/build
stamp=$build/.start-built

building="sver: building the program..."
if [ ! -f "$build/build.ninja" ]; then
  echo "sver: first start: building the program in $build (this takes a minute)..." >&2
  building=
  bash "$here/tools/setup.sh"
  cmake -S "$here" -B "$build" -G Ninja >/dev/null
  rm -f "$stamp"
fi

# True when the program may be out of date.
changed() {
  [ -f "$stamp" ] && [ -x "$build/sver" ] || return 0
  [ -n "$(find "$here"/{base,start,dict,scan,textfile,proof,suggest,ui,markup,data,CMakeLists.txt} \
    "$build/build.ninja" "$build/CMakeCache.txt" -newer "$stamp" -print -quit 2>/dev/null)" ]
}

if changed; then
  # The stamp is taken before the build, so that a file changed while it
  # runs is seen at the next start.
  touch "$stamp.new"
  [ -z "$building" ] || echo "$building" >&2
  built=
  cmake --build "$build" --target sver 2>&1 |
    { grep -v -e 'Re-checking globbed' -e '^ninja: no work to do' >&2 || true; } && built=1 || true
  [ -n "$built" ] || { rm -f "$stamp.new"; echo "sver: the build failed" >&2; exit 1; }
  mv "$stamp.new" "$stamp"
fi

sample=1
for a in "$@"; do
  case "$a" in --wider | --classic | --encoding=*) ;; *) sample= ;; esac
done
if [ -n "$sample" ]; then
  [ -d "$build/try" ] || mkdir -p "$build/try"
  # A fresh copy at every start, so that the errors are there to correct.
  cp -f "$here/data/sample.txt" "$build/try/sample.txt"
  cd "$build/try"
  exec "$build/sver" "$@" sample.txt
fi
exec "$build/sver" "$@"

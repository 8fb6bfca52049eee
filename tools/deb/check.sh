#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages checked as a user meets them: built with cpack in a
# release build of their own (build-deb/, or the directory given), checked
# by lintian (any error fails), the version compared where it is written,
# then sver installed with apt-get, run from / (-w, -l and the interactive
# start in a tmux pane), the library's packages installed beside it and each
# tried (Python, pkg-config, Enchant), all purged, and every path they
# installed checked gone.
# Needs root, and a machine where sver is not installed; whatever happens,
# the machine is left with the packages it had.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
build=${1:-build-deb}
[ "$(id -u)" = 0 ] || { echo "check.sh: needs root (it installs the package)" >&2; exit 1; }
if dpkg-query -W -f='${Status}' sver 2>/dev/null | grep -q 'installed'; then
  echo "check.sh: sver is installed here; remove it first (the check installs and purges it)" >&2
  exit 1
fi
# dpkg-buildflags and dpkg-shlibdeps, file for cpack's dependency search.
bash tools/setup.sh dpkg-dev file lintian

work=$(mktemp -d)
installed=0
packages=(sver)
cleanup() {
  tmux -S "$work/tmux.sock" kill-server >/dev/null 2>&1 || true
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check.sh: $*" >&2
  exit 1
}

# The packages.
rm -f "$build"/*.deb
cmake -S . -B "$build" -G Ninja -DSVER_DEB=ON >/dev/null
cmake --build "$build" -j6 >/dev/null
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack failed"; }
debs=("$build"/*.deb)
[ -e "${debs[0]}" ] || fail "cpack made no package"
for deb in "${debs[@]}"; do
  # A component whose rules install nothing would still get a package, of
  # its documents alone.
  dpkg-deb -c "$deb" >"$work/listing"
  grep -v '/$' "$work/listing" | grep -v ' \./usr/share/doc/' >/dev/null ||
    fail "$(basename "$deb") holds nothing but its documents"
  # Every tag is shown, pedantic and informational ones too; an error fails.
  echo "lintian $(basename "$deb"):"
  st=0
  lintian --fail-on error --pedantic -I "$deb" >"$work/lintian" 2>&1 || st=$?
  grep -v '^running with root' "$work/lintian" || true
  [ "$st" = 0 ] || fail "lintian: errors in $deb"
done

# One version: CMake's, the newest entry of CHANGELOG.md, the package's and
# its Debian changelog's.
version=$(sed -n 's/^project(sver VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
deb=$(realpath "$build")/sver_${version}-1_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb"
changelog=$(sed -n 's/^## \([0-9.]*\) (.*/\1/p' CHANGELOG.md | head -n 1)
[ "$changelog" = "$version" ] || fail "CHANGELOG.md's newest entry is $changelog, CMake's version $version"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "the package's version is not $version-1"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/sver/changelog.Debian.gz >"$work/cl.gz"
[ "$(gzip -dc "$work/cl.gz" | sed -n 1p)" = "sver ($version-1) unstable; urgency=medium" ] ||
  fail "changelog.Debian.gz is not of $version-1"

# Installed, run where a user runs it: from /, with a home of its own.
dpkg-query -W -f='${Package} ${Version} ${Status}\n' | sort >"$work/packages.before"
ls -A / >"$work/root.before"
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
dpkg -L sver >"$work/files"
mkdir "$work/home"
export HOME=$work/home LC_ALL=C.UTF-8
unset XDG_DATA_HOME
[ "$(command -v sver)" = /usr/bin/sver ] || fail "sver is not /usr/bin/sver"
cd /
[ "$(sver --version)" = "sver (СЛОВОСВЕР) ver. $version" ] || fail "sver --version does not say $version"
[ "$(sver -w привет)" = "привет: верно" ] || fail "sver -w привет"
printf 'Привет, превет.\n' >"$work/t.txt"
[ "$(sver -l "$work/t.txt")" = "превет" ] || fail "sver -l"
gzip -dc /usr/share/man/man1/sver.1.gz >"$work/sver.1"
grep -q '^\.SH EXIT STATUS' "$work/sver.1" || fail "no manual page"

# The interactive start in a terminal: the frame and the main menu, then
# Конец and yes.
t() { env -u TMUX tmux -u -S "$work/tmux.sock" -f /dev/null "$@"; }
row() { t capture-pane -p -S "$1" -E "$1" 2>/dev/null; }
wait_row() {
  for _ in $(seq 100); do
    [[ "$(row "$1")" == *"$2"* ]] && return 0
    sleep 0.1
  done
  t capture-pane -p >&2 || true
  fail "the screen lacks \"$2\" on row $1"
}
t new-session -d -x 80 -y 25 -c / "sver; echo \$? >'$work/status'; sleep 600"
wait_row 24 "Выбери при помощи стрелок и нажми Enter"
wait_row 18 "МЕНЮ ═══►   Слово Файл Конец"
t send-keys -l 'К'
wait_row 14 "Закончить работу с программой ?"
t send-keys -l 'Д'
for _ in $(seq 100); do
  [ -s "$work/status" ] && break
  sleep 0.1
done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "the interactive start did not end with status 0"
t kill-server >/dev/null 2>&1 || true
cd "$src"
[ -z "$(ls -A "$HOME")" ] || fail "the runs wrote into the home directory: $(ls -A "$HOME")"

# The library's packages, where they were made: installed beside sver and
# each tried as its users reach it.
arch=$(dpkg --print-architecture)
libdebs=()
for p in libsver0 libsver-dev python3-sver libenchant-2-sver; do
  f=$(realpath "$build")/${p}_${version}-1_$arch.deb
  [ -f "$f" ] && libdebs+=("$f") && packages+=("$p")
done
if [ ${#libdebs[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${libdebs[@]}" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get install of the library's packages failed"; }
  for p in "${packages[@]}"; do dpkg -L "$p"; done >"$work/files"
  cd /
  if [[ " ${packages[*]} " == *" python3-sver "* ]]; then
    [ "$(/usr/bin/python3 -c 'import sver; c = sver.Checker(); print(c.check("превет"), c.errors("мир превет"))')" = \
      "False [(4, 10, 'превет')]" ] || fail "the installed Python module"
  fi
  if [[ " ${packages[*]} " == *" libsver-dev "* ]]; then
    [ "$(pkg-config --modversion sver)" = "$version" ] || fail "pkg-config does not give sver $version"
  fi
  if [[ " ${packages[*]} " == *" libenchant-2-sver "* ]] && command -v enchant-lsmod-2 >/dev/null; then
    # With the ordering the package ships, which puts sver first for Russian.
    mkdir "$work/enchant"
    cp /usr/share/sver/enchant.ordering "$work/enchant/"
    ENCHANT_CONFIG_DIR=$work/enchant enchant-lsmod-2 -list-dicts | grep -q '^ru_RU (sver)' ||
      fail "Enchant does not offer ru_RU from sver"
    [ "$(echo превет | ENCHANT_CONFIG_DIR=$work/enchant enchant-2 -d ru_RU -l)" = "превет" ] ||
      fail "Enchant's sver does not find превет"
  fi
  cd "$src"
  [ -z "$(ls -A "$HOME")" ] || fail "the library wrote into the home directory: $(ls -A "$HOME")"
fi

# Purged: nothing of them left, and the packages the machine had.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; fail "apt-get purge failed"; }
installed=0
while read -r path; do
  # The directories it shares with other packages stay.
  [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1 && continue
  if [ -e "$path" ] || [ -L "$path" ]; then fail "left after the purge: $path"; fi
done <"$work/files"
for path in /usr/lib/*/sver /usr/share/doc/sver /usr/bin/sver /usr/share/man/man1/sver.1.gz \
  /usr/lib/*/libsver.so* /usr/lib/*/enchant-2/enchant_sver.so /usr/share/sver; do
  if [ -e "$path" ] || [ -L "$path" ]; then fail "left after the purge: $path"; fi
done
dpkg-query -W -f='${Package} ${Version} ${Status}\n' | sort >"$work/packages.after"
diff "$work/packages.before" "$work/packages.after" >&2 || fail "the installed packages changed"
ls -A / >"$work/root.after"
diff "$work/root.before" "$work/root.after" >&2 || fail "files were left in /"
echo "check.sh: ${packages[*]} built, checked, installed, run and purged"

# SPDX-License-Identifier: MIT
# Shared by the comparisons with the peers (bench.sh, ../eval/eval.sh):
# the peers' packages and the program, made ready the same way.

# Every package the comparisons use: the peers with their Russian
# dictionaries, the manual pages they are timed on, and the tools that time
# them.
PEERS_PACKAGES=(hunspell hunspell-ru aspell aspell-ru ispell irussian manpages-ru time python3)

# peers_need TOOL PACKAGE...: installs the packages that are missing when
# run as root; otherwise names them in the one apt-get line and exits.
peers_need() {
  local tool=$1
  shift
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "$tool: missing packages; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# peers_sver ROOT: the program, built in the checkout's build directory if
# need be; prints its path.
peers_sver() {
  local root=$1
  bash "$root/tools/setup.sh" >&2
  if [ ! -f "$root/build/build.ninja" ]; then
    cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  fi
  cmake --build "$root/build" --target sver >/dev/null
  echo "$root/build/sver"
}

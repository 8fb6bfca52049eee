#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and the tests need, when they are
# missing: directly when running as root, otherwise by naming the command.
sver_packages=(cmake g++ ninja-build libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libmd4c-dev libgumbo-dev
               nlohmann-json3-dev tmux neovim)
sver_missing=()
for p in "${sver_packages[@]}" "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    sver_missing+=("$p")
  fi
done
if [ ${#sver_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq "${sver_missing[@]}" >/dev/null || {
      echo "sver: could not install: ${sver_missing[*]}" >&2; exit 1; }
  else
    echo "sver: missing packages; install them with:" >&2
    echo "  sudo apt-get install ${sver_missing[*]}" >&2
    exit 1
  fi
fi

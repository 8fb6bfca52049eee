#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test. Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/setup.sh
build=${SVER_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

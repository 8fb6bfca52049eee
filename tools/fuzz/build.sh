#!/usr/bin/env bash
# Builds the fuzz target of the large-dictionary reader with libFuzzer
# (clang), in a build tree of its own, and fuzzes it for a while.
#   tools/fuzz/build.sh [SECONDS]   build into build-fuzz/, then fuzz that long (default 0: build only)
# Findings are written to build-fuzz/ as crash-*, leak-* or timeout-* files.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${SVER_FUZZ_DIR:-build-fuzz}
cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DSVER_FUZZ=ON -DSVER_BENCH=OFF -DSVER_DATADIR=/nonexistent >/dev/null
cmake --build "$out" --target fuzz_cen cen_seeds
mkdir -p "$out/corpus"
"$out/tools/cen_seeds" "$out/corpus"
secs=${1:-0}
if [ "$secs" -gt 0 ]; then
  # Absolute paths: the target works in a directory of its own.
  "$PWD/$out/tools/fuzz_cen" -max_total_time="$secs" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$PWD/$out/" "$PWD/$out/corpus"
fi

#!/usr/bin/env bash
# Builds and runs the fuzz target of the large-dictionary reader with
# libFuzzer (clang), apart from the main build.
#   tools/fuzz/build.sh [SECONDS]   build into build-fuzz/, then fuzz that long (default 0: build only)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build-fuzz
mkdir -p "$out/corpus"
srcs=(dict/cen.cpp dict/cen_schw.cpp dict/sch_data.cpp dict/sch_w.cpp scan/sch_s.cpp ui/cp866.cpp
      tools/lib/cen_writer.cpp tools/fuzz/fuzz_support.cpp)
flags=(-std=c++20 -O1 -g -I. -fno-omit-frame-pointer)
clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "${srcs[@]}" tools/fuzz/fuzz_cen.cpp -o "$out/fuzz_cen"
clang++ "${flags[@]}" "${srcs[@]}" tools/fuzz/cen_seeds.cpp -o "$out/cen_seeds"
"$out/cen_seeds" "$out/corpus"
secs=${1:-0}
if [ "$secs" -gt 0 ]; then
  # Absolute paths: the target works in a directory of its own.
  "$out/fuzz_cen" -max_total_time="$secs" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$PWD/$out/" "$PWD/$out/corpus"
fi

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets of the dictionary readers with libFuzzer (clang),
# in a build tree of its own, and fuzzes them for a while: the large
# dictionary (fuzz_cen), the personal dictionary (fuzz_pers), the
# word-frequency table (fuzz_frq) and the language server's message reader
# (fuzz_lsp), each for a quarter of the time.
#   tools/fuzz/build.sh [SECONDS]   build into build-fuzz/, then fuzz that long in all (default 0: build only)
# Findings are written to build-fuzz/ as crash-*, leak-* or timeout-* files.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${SVER_FUZZ_DIR:-build-fuzz}
cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DSVER_FUZZ=ON -DSVER_BENCH=OFF >/dev/null
cmake --build "$out" --target fuzz_cen cen_seeds fuzz_pers fuzz_frq frq_seeds fuzz_lsp
mkdir -p "$out/corpus" "$out/corpus-pers" "$out/corpus-frq" "$out/corpus-lsp"
"$out/tools/cen_seeds" "$out/corpus"
"$out/tools/frq_seeds" "$out/corpus-frq"
# Seeds of the personal dictionary: CP866 and UTF-8, every line end, a NUL.
printf '\xa4\xae\xac\r\n\xaa\xae\xe2\r\n' >"$out/corpus-pers/cp866"
printf '\xd0\xba\xd0\xbe\xd1\x82\n\xd0\x81\xd0\xbb\xd0\xba\xd0\xb0\n' >"$out/corpus-pers/utf8"
printf '\xef\xbb\xbf\xd0\xb4\xd0\xbe\xd0\xbc\r\xd2\x90\r\n' >"$out/corpus-pers/utf8-bom"
printf '\xa4\xae\xac\0\xaa\xae\xe2\r\xab\xa5\xe1\n \t\n\x80\x8e\x8c' >"$out/corpus-pers/ends"
# Seeds of the message reader: a request, two messages, a bad header.
printf '\x07Content-Length: 17\r\n\r\n{"id":1,"a":null}' >"$out/corpus-lsp/one"
printf '\x03content-length:2\n\n{}Content-Length: 2\r\n\r\n[]' >"$out/corpus-lsp/two"
printf '\x01Oops\r\n\r\nContent-Length: 1x\r\n\r\n{' >"$out/corpus-lsp/bad"
secs=${1:-0}
if [ "$secs" -gt 0 ]; then
  part=$(((secs + 3) / 4))
  # Absolute paths: the targets work in directories of their own.
  "$PWD/$out/tools/fuzz_cen" -max_total_time="$part" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$PWD/$out/" "$PWD/$out/corpus"
  # The reader tells of words it leaves out on stderr: closed off here.
  "$PWD/$out/tools/fuzz_pers" -max_total_time="$part" -max_len=65536 -print_final_stats=1 \
    -close_fd_mask=2 \
    -artifact_prefix="$PWD/$out/" "$PWD/$out/corpus-pers"
  # The loader tells of each table it refuses on stderr: closed off too.
  "$PWD/$out/tools/fuzz_frq" -max_total_time="$part" -max_len=16384 -print_final_stats=1 \
    -close_fd_mask=2 \
    -artifact_prefix="$PWD/$out/" "$PWD/$out/corpus-frq"
  "$PWD/$out/tools/fuzz_lsp" -max_total_time="$part" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$PWD/$out/" "$PWD/$out/corpus-lsp"
fi

#!/usr/bin/env bash
# Builds the checker if needed and starts it. Without an argument it opens a
# copy of the bundled sample text, so the original stays as shipped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/tools/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja >/dev/null
cmake --build "$here/build" --target sver >/dev/null
if [ $# -eq 0 ]; then
  mkdir -p "$here/build/try"
  [ -f "$here/build/try/sample.txt" ] || cp "$here/data/sample.txt" "$here/build/try/sample.txt"
  cd "$here/build/try"
  exec "$here/build/sver" sample.txt
fi
exec "$here/build/sver" "$@"

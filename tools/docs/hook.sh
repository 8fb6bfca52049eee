#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the pre-commit hook of the tree (.pre-commit-hooks.yaml) as a user of
# the framework would, offline: in a new git repository holding a Russian
# Markdown file, `pre-commit try-repo` on this tree must fail on a
# misspelt word, naming its place, and pass once it is corrected.
# Usage: tools/docs/hook.sh BUILD_DIR (the one holding the program).
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PRE_COMMIT_HOME="$work/cache" HOME="$work/home" GIT_CONFIG_NOSYSTEM=1
mkdir -p "$HOME" "$work/bin"
ln -s "$build/sver" "$work/bin/sver"
export PATH="$work/bin:$PATH"
git config --global user.email ci@example.invalid
git config --global user.name ci
git config --global init.defaultBranch main
git config --global --add safe.directory '*'
# try-repo reads the hook from the tree's last commit plus its uncommitted
# changes, so a working copy with the file not yet committed is tried too.
cd "$work" && git init -q repo && cd repo
printf '# Заметки\n\nЗдесь есть ашибка.\n' >notes.md
git add notes.md
if pre-commit try-repo "$src" sver --files notes.md >"$work/out" 2>&1; then
  cat "$work/out"; echo "hook: a misspelt word passed" >&2; exit 1
fi
grep -q 'notes.md:3:12: ашибка' "$work/out" || { cat "$work/out"; echo "hook: no place told" >&2; exit 1; }
printf '# Заметки\n\nЗдесь нет ошибок.\n' >notes.md
git add notes.md
pre-commit try-repo "$src" sver --files notes.md >"$work/out" 2>&1 || {
  cat "$work/out"; echo "hook: a correct file failed" >&2; exit 1; }
echo "hook: pre-commit try-repo fails on a misspelt word and passes a correct file"

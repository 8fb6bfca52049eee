#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the word frequency table data/ru_freq.tsv (and the held-out
# evaluation text tools/freq/heldout.txt) from the Russian text of a fixed
# set of Debian packages, and records their versions in
# tools/freq/versions.txt. Installs the packages when running as root,
# otherwise names the apt-get line to run. The output is the same byte for
# byte on every run over the same package versions.
#   tools/freq/regenerate.sh            all three files, in place
#   tools/freq/regenerate.sh --out DIR  all three files into DIR instead
#                                       (ru_freq.tsv, heldout.txt, versions.txt)
#   tools/freq/regenerate.sh --list     only print the document list
# Every 10th running-text document (help pages, manual pages, guides) is held
# out of the count; its text goes to the held-out file.
set -euo pipefail
cd "$(dirname "$0")/../.."

freq_packages=(manpages-ru libreoffice-help-ru gimp-help-ru mueller7-dict mythes-ru
    doublecmd-help-ru kicad-doc-ru dict-freedict-eng-rus developers-reference-ru
    maint-guide-ru aptitude-doc-ru)
freq_every=10
freq_min=2
table=data/ru_freq.tsv
heldout=tools/freq/heldout.txt
versions=tools/freq/versions.txt
if [ "${1:-}" = --out ]; then
    [ -d "${2:-}" ] || { echo "regenerate: --out needs an existing directory" >&2; exit 2; }
    table=$2/ru_freq.tsv
    heldout=$2/heldout.txt
    versions=$2/versions.txt
fi

freq_missing=()
for p in "${freq_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        freq_missing+=("$p")
    fi
done
if [ ${#freq_missing[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends \
            "${freq_missing[@]}" >/dev/null || {
            echo "regenerate: could not install: ${freq_missing[*]}" >&2; exit 1; }
    else
        echo "regenerate: missing packages; install them with:" >&2
        echo "  sudo apt-get install --no-install-recommends ${freq_missing[*]}" >&2
        exit 1
    fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

# The documents of one package, one "FORMAT PATH" a line, in byte order.
# Symbolic links are left out (they repeat a page), and so are the copies of
# one text in a second form (a one-page edition, plain-text or info versions).
freq_documents() {
    dpkg -L "$1" | sort | while IFS= read -r f; do
        [ -f "$f" ] && [ ! -L "$f" ] || continue
        case "$1:$f" in
            manpages-ru:/usr/share/man/ru/*.gz) echo "roff $f" ;;
            developers-reference-ru:*/developers-reference.html) ;;
            developers-reference-ru:*/search.html) ;;
            mueller7-dict:/usr/share/dictd/*.dict.dz | dict-freedict-eng-rus:/usr/share/dictd/*.dict.dz)
                echo "dictd $f" ;;
            mythes-ru:*.dat) echo "mythes $f" ;;
            *:/usr/share/doc/*/changelog*) ;;
            *.html) echo "html $f" ;;
        esac
    done
}

for p in "${freq_packages[@]}"; do
    freq_documents "$p" | while read -r format f; do
        printf '%s\t%s\t%s\n' "$p" "$format" "$f"
    done
done >"$work/documents"
if [ "${1:-}" = --list ]; then
    cat "$work/documents"
    exit 0
fi

# Compressed documents are unpacked under their own name (without .gz/.dz).
while IFS=$'\t' read -r p format f; do
    case "$f" in
        *.gz | *.dz)
            plain=$work/$p/${f##*/}
            plain=${plain%.?z}
            [ ! -e "$plain" ] || { echo "regenerate: two documents named $plain" >&2; exit 1; }
            mkdir -p "$work/$p"
            gzip -dc "$f" >"$plain"
            f=$plain ;;
    esac
    printf '%s\t%s\t%s\n' "$p" "$format" "$f"
done <"$work/documents" >"$work/list"

bash tools/setup.sh
build=${SVER_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target sver_freq >/dev/null
"$build/tools/sver_freq" -o "$table" --min "$freq_min" \
    --every "$freq_every" --heldout "$heldout" "$work/list"
# The same package versions give the same files; these are the ones used.
for p in "${freq_packages[@]}"; do
    printf '%s\t%s\n' "$p" "$(dpkg-query -W -f='${Version}' "$p")"
done >"$versions"

#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the game's sources (src/, tools/).
# Usage: scripts/tidy.sh [path regex...]   e.g. scripts/tidy.sh src/cafe/
# Exits non-zero when a check fires. Needs only a configured build folder (build-tidy) for the
# compile commands; nothing is built.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-tidy"
for tool in clang-tidy run-clang-tidy clang++; do
  command -v "$tool" >/dev/null || { echo "tidy: $tool is missing (apt-get install clang clang-tidy)" >&2; exit 2; }
done
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
if [ $# -eq 0 ]; then set -- "$here/(src|tools)/"; fi
jobs="${TIDY_JOBS:-4}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
run-clang-tidy -p "$build" -j "$jobs" -quiet "$@" >"$out" 2>&1 || status=$?
# run-clang-tidy prints every file's command line; keep only what the checks found.
grep -E "(warning|error):" -A3 "$out" | grep -v "^clang-tidy-[0-9]* " || true
if grep -qE "(warning|error):" "$out" || [ "$status" -ne 0 ]; then
  echo "tidy: checks fired (see above)" >&2
  exit 1
fi
echo "tidy: clean"

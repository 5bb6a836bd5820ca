#!/usr/bin/env bash
# Checks every tracked C++ file against .clang-format with Debian 12's clang-format-14 and names the
# files off the layout (a ctest runs it). Usage: scripts/format-check.sh [--fix]   (--fix applies it)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
fmt=clang-format-14
command -v "$fmt" >/dev/null || { echo "format-check: $fmt is missing (scripts/setup.sh installs it)" >&2; exit 2; }
cd "$here"
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do [ -f "$f" ] && files+=("$f"); done \
    < <(git ls-files -z -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp')
else
  # An unpacked source tree: the same folders the repository tracks C++ in.
  while IFS= read -r -d '' f; do files+=("$f"); done \
    < <(find src tests tools bench -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print0)
fi
if [ "${1:-}" = "--fix" ]; then
  "$fmt" -i "${files[@]}"
  exit 0
fi
status=0
out=$("$fmt" --dry-run --Werror "${files[@]}" 2>&1) || status=$?
off=$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$out" | sort -u)
if [ -n "$off" ]; then
  echo "format-check: off the layout of .clang-format (scripts/format-check.sh --fix, or $fmt -i FILE):" >&2
  sed 's/^/  /' <<<"$off" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "$out" >&2
  echo "format-check: $fmt failed" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files follow .clang-format"

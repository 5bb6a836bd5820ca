#!/usr/bin/env bash
# Runs clang-tidy (Debian 12's clang-tidy-14) with the checks in .clang-tidy over the game's sources
# (src/, tools/), one instance a core (TIDY_JOBS overrides).
# Usage: scripts/tidy.sh [path regex...]   e.g. scripts/tidy.sh src/cafe/   (no argument: every source)
#        scripts/tidy.sh --changed         the sources changed since the merge-base with origin/main
#                                          (TIDY_BASE names another branch): committed, uncommitted and
#                                          untracked, with a source that includes each changed header;
#                                          every source when there is no such branch, or the checks or
#                                          the build's flags changed
# Exits non-zero when a check fires. Needs only a configured build folder (build-tidy) for the
# compile commands; nothing is built.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-tidy"
for tool in clang-tidy-14 run-clang-tidy-14 clang++; do
  command -v "$tool" >/dev/null || { echo "tidy: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done
cmake -S "$here" --preset tidy >/dev/null

# The sources of src/ and tools/ touched since the merge-base, as path regexes for run-clang-tidy;
# prints nothing when every source should be checked, "none" when no source changed.
changed_sources() {
  cd "$here"
  local ref="${TIDY_BASE:-origin/main}" base
  base=$(git merge-base HEAD "$ref" 2>/dev/null) || { echo "tidy: no $ref to compare with, checking every source" >&2; return; }
  local changed
  changed=$( { git diff --name-only "$base" --; git ls-files --others --exclude-standard; } | sort -u)
  # The checks, or the compile flags every source gets.
  if grep -qE '^(\.clang-tidy|CMakeLists\.txt|CMakePresets\.json|cmake/.*)$' <<<"$changed"; then
    echo "tidy: the checks or the build changed since $(git rev-parse --short "$base"), checking every source" >&2
    return
  fi
  local picked=() f
  while IFS= read -r f; do
    [ -f "$f" ] || continue
    case "$f" in
      src/*.cpp | tools/*.cpp) picked+=("$f") ;;
      src/*.h | tools/*.h)
        # A header's lines are checked through a source that includes it: its own, else the first
        # that names it as the libraries include it ("cafe/Client.h").
        if [ -f "${f%.h}.cpp" ]; then
          picked+=("${f%.h}.cpp")
        else
          local user
          user=$(grep -rlF --include='*.cpp' "\"${f#src/}\"" src tools | sort | head -n 1 || true)
          [ -n "$user" ] && picked+=("$user")
        fi
        ;;
    esac
  done <<<"$changed"
  if [ ${#picked[@]} -eq 0 ]; then
    echo none
    return
  fi
  printf '%s\n' "${picked[@]}" | sort -u | sed -e 's/[.+]/\\&/g' -e "s|^|^$here/|" -e 's/$/$/'
}

if [ "${1:-}" = "--changed" ]; then
  shift
  mapfile -t regexes < <(changed_sources)
  if [ "${regexes[0]:-}" = "none" ]; then
    echo "tidy: no source of src/ or tools/ changed since the merge-base with ${TIDY_BASE:-origin/main}"
    exit 0
  fi
  if [ ${#regexes[@]} -gt 0 ]; then
    echo "tidy: checking the ${#regexes[@]} sources changed since the merge-base with ${TIDY_BASE:-origin/main}" >&2
    set -- "${regexes[@]}"
  fi
fi
if [ $# -eq 0 ]; then set -- "$here/(src|tools)/"; fi
jobs="${TIDY_JOBS:-$(nproc)}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
status=0
run-clang-tidy-14 -clang-tidy-binary "$(command -v clang-tidy-14)" -p "$build" -j "$jobs" -quiet "$@" >"$out" 2>&1 \
  || status=$?
# run-clang-tidy prints every file's command line; keep only what the checks found.
grep -E "(warning|error):" -A3 "$out" | grep -v "^clang-tidy-[0-9]* " || true
if grep -qE "(warning|error):" "$out" || [ "$status" -ne 0 ]; then
  echo "tidy: checks fired (see above)" >&2
  exit 1
fi
echo "tidy: clean"

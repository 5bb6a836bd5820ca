#!/usr/bin/env bash
# Builds the whole tree (libraries, game, tests, tools, benchmarks) with Clang and warnings as errors
# in build-clang, so that code GCC accepts but Clang refuses is found before a web or fuzzing build.
# Not part of scripts/test.sh: a cold Clang build roughly doubles the test command's time on two cores.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
command -v clang++ >/dev/null || { echo "clang-build: clang++ is missing (apt-get install clang)" >&2; exit 2; }
cmake -S "$here" --preset clang >/dev/null
cmake --build "$here/build-clang" -j"${JOBS:-$(nproc)}"

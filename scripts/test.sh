#!/usr/bin/env bash
# Sets everything up, builds with the address and undefined-behaviour sanitizers and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-test"
"$here/scripts/setup.sh" --preset test
# The OTLP schema check reads the protobuf definitions of an npm package pinned by its lock file;
# installed once (npm's cache keeps the download), skipped by its test when node is missing.
if [ ! -d "$here/tools/otlp-check/node_modules" ] && command -v npm >/dev/null; then
  npm ci --prefix "$here/tools/otlp-check" --ignore-scripts --no-audit --no-fund --loglevel=error ||
    echo "test: npm ci for tools/otlp-check failed; the OTLP schema test will be skipped" >&2
fi
# The test preset sets these for ctest; the browser test below runs this build's game too.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
(cd "$here" && ctest --preset test -j"$(nproc)" "$@")

# clang-tidy over the sources changed since the merge-base with origin/main, or every source when there is
# none (TILECAFE_SKIP_TIDY=1 leaves it out): the whole tree takes nine to ten minutes on two cores.
if [ "${TILECAFE_SKIP_TIDY:-0}" != "1" ]; then
  "$here/scripts/tidy.sh" --changed
fi

# The same tree with Clang and warnings as errors (what GCC accepts and Clang refuses stops here too).
if [ "${TILECAFE_SKIP_CLANG:-0}" != "1" ]; then
  "$here/scripts/clang-build.sh"
fi

# A short libFuzzer pass over every reader of outside input, 8 s a target (TILECAFE_SKIP_FUZZ=1 leaves it out).
if [ "${TILECAFE_SKIP_FUZZ:-0}" != "1" ]; then
  "$here/scripts/fuzz.sh" run 8
fi

# The browser build and its test in headless Chromium (TILECAFE_SKIP_WEB=1 leaves them out of a quick run).
if [ "${TILECAFE_SKIP_WEB:-0}" != "1" ]; then
  "$here/scripts/web.sh" build
  "$here/scripts/web-test.sh" "$here/build-web" "$build/tilecafe"
fi

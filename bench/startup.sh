#!/bin/sh
# Time from process start to the first presented frame, and peak memory, of the windowed game under
# a virtual display with SDL's software renderer.
#   bench/startup.sh [build-dir] [runs] [-- program args...]
# Runs <build-dir>/tilecafe when it exists, else <build-dir>/bench_StartupProbe (the renderer's
# share alone). The program must honour TILECAFE_EXIT_AFTER_FIRST_PRESENT (the engine's Renderer
# does): it prints "first-present-ms <ms> epoch-ns <ns>" on standard error and quits.
set -eu
build=${1:-build}
runs=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
if [ -x "$build/tilecafe" ]; then bin="$build/tilecafe"; else bin="$build/bench_StartupProbe"; fi
[ -x "$bin" ] || { echo "no $build/tilecafe or $build/bench_StartupProbe; build first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed" >&2; exit 1; }
cd "$build"
prog="./$(basename "$bin")"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
echo "program: $prog $*"
xvfb-run -a -s "-screen 0 1080x1920x24" sh -c '
  runs=$1; prog=$2; data=$3; shift 3
  i=0
  while [ $i -lt $runs ]; do
    i=$((i + 1))
    log="$data/run$i.log"
    extra=""
    case "$prog" in *tilecafe) extra="--data-dir $data/save$i" ;; esac
    t0=$(date +%s%N)
    TILECAFE_EXIT_AFTER_FIRST_PRESENT=1 TILECAFE_SOFTWARE_RENDERER=1 \
      /usr/bin/time -v "$prog" $extra "$@" >/dev/null 2>"$log" || true
    line=$(grep -m1 "^first-present-ms" "$log" || true)
    if [ -z "$line" ]; then echo "run $i: no first present (see below)"; tail -5 "$log"; continue; fi
    self=$(echo "$line" | awk "{print \$2}")
    t1=$(echo "$line" | awk "{print \$4}")
    wall=$(( (t1 - t0) / 1000 ))
    rss=$(grep "Maximum resident set size" "$log" | awk "{print \$6}")
    echo "run $i: first present ${self} ms (process clock), $((wall / 1000)).$((wall % 1000 / 100)) ms (from launch), peak RSS ${rss} KiB"
  done
' sh "$runs" "$prog" "$data" "$@"

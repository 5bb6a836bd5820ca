#!/usr/bin/env bash
# Figures of the browser build: what a player downloads (raw and gzip-compressed, as a web server
# sends it) and the time from page load to the first drawn frame in headless Chromium, over RUNS loads.
# Usage: bench/web.sh [web-build-dir] [desktop-binary] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
web="${1:-$here/build-web}"
desktop="${2:-$here/build/tilecafe}"
runs="${3:-5}"
site="$web/site"
total=0
ztotal=0
for f in "$site"/*; do
  raw=$(stat -c %s "$f")
  z=$(gzip -9 -c "$f" | wc -c)
  total=$((total + raw))
  ztotal=$((ztotal + z))
  printf 'download %-16s %9d bytes, %9d gzipped\n' "$(basename "$f")" "$raw" "$z"
done
printf 'download total            %9d bytes, %9d gzipped (%.2f MB)\n' "$total" "$ztotal" "$(echo "$ztotal / 1000000" | bc -l)"
times=()
for i in $(seq "$runs"); do
  t=$(SDL_AUDIODRIVER=dummy /usr/bin/python3 "$here/tests/web/page_test.py" "$site" "$desktop" --bench 2>/dev/null |
      awk '/^bench: first frame/ {print $4}')
  times+=("$t")
done
printf 'first frame after page load (ms): %s\n' "${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median first frame (ms): " a[int((NR+1)/2)]}'

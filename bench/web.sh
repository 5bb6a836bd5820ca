#!/usr/bin/env bash
# Figures of the browser build: what a player downloads (raw, and as web/serve.py sends it: the
# gzip and brotli copies of finish_site.py), what the start screen needs before it shows, and the time from page load to
# the first drawn frame in headless Chromium over RUNS loads; then, with PHONE=1, bench/web_phone.py.
# Usage: bench/web.sh [web-build-dir] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
web="${1:-$here/build-web}"
runs="${2:-5}"
site="$web/site"
total=0
ztotal=0
btotal=0
start=0
for f in "$site"/*; do
  case "$f" in *.br|*.gz) continue ;; esac
  name="$(basename "$f")"
  raw=$(stat -c %s "$f")
  # Files without compressed copies (pictures) go out as they are.
  z=$( [ -f "$f.gz" ] && stat -c %s "$f.gz" || echo "$raw")
  b=$( [ -f "$f.br" ] && stat -c %s "$f.br" || echo "$z")
  total=$((total + raw))
  ztotal=$((ztotal + z))
  btotal=$((btotal + b))
  # What the page loads before its start screen: the page, the game, its content, the manifest and icon.
  case "$name" in index.html|tilecafe.js|tilecafe.wasm|tilecafe.data|manifest.webmanifest|icon.svg) start=$((start + b)) ;; esac
  printf 'download %-22s %9d bytes, %9d gzip, %9d brotli\n' "$name" "$raw" "$z" "$b"
done
printf 'download total                  %9d bytes, %9d gzip, %9d brotli\n' "$total" "$ztotal" "$btotal"
printf 'start screen needs %.2f MB as served (brotli)\n' "$(echo "$start / 1000000" | bc -l)"
/usr/bin/python3 "$here/bench/web_phone.py" "$site" --first-frame "$runs"
if [ "${PHONE:-0}" != 0 ]; then /usr/bin/python3 "$here/bench/web_phone.py" "$site"; fi

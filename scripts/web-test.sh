#!/usr/bin/env bash
# The browser test: headless Chromium loads the page built in build-web/ and checks it against a
# desktop build of the same tree. Usage: scripts/web-test.sh [web-build-dir] [desktop-binary] [--bench]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
web="${1:-$here/build-web}"
desktop="${2:-$here/build/tilecafe}"
shift $(( $# > 2 ? 2 : $# )) || true
if [ ! -x "$desktop" ]; then
  echo "web-test: no desktop build at $desktop (scripts/setup.sh builds one)" >&2
  exit 1
fi
# The browser and its WebDriver come from Debian's packages; install them when missing.
missing=()
for p in chromium chromium-driver fonttools brotli librsvg2-bin; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-test: installing ${missing[*]}" >&2
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
# Debian's python, whatever python3 comes first on PATH: the test needs its standard library and fontTools.
exec /usr/bin/python3 "$here/tests/web/page_test.py" "$web/site" "$desktop" "$@"

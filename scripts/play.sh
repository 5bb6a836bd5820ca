#!/usr/bin/env bash
# Sets everything up and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DTILECAFE_TESTS=OFF -DTILECAFE_BENCH=OFF
exec "$here/build/tilecafe" "$@"

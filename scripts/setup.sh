#!/usr/bin/env bash
# Installs the Debian packages the game needs (only the missing ones), then configures and builds.
# Usage: scripts/setup.sh --preset NAME [cmake options...]   a folder of CMakePresets.json (release: build,
#                                                           bench: build-bench, test: build-test, clang, ...)
#        scripts/setup.sh [build-dir] [cmake options...]    a folder of your own
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libpugixml-dev libsqlite3-dev libcurl4-openssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-color-emoji fonts-comfortaa fonts-quicksand
  xvfb xauth ccache clang strace clang-format-14 clang-tidy-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--preset" ]; then
  preset="${2:?setup: --preset needs a name (cmake --list-presets shows them)}"
  shift 2
  cmake -S "$here" --preset "$preset" "$@" >/dev/null
  cd "$here"
  cmake --build --preset "$preset" -j"$(nproc)"
  exit
fi
build="${1:-$here/build}"
shift || true
cmake -S "$here" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"

#!/usr/bin/env bash
# The browser build: installs what is missing, builds the libraries from Debian's source packages
# into a cached prefix, then builds build-web/ with Debian's emscripten.
# Usage: scripts/web.sh [build|serve [PORT]|test|deps]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-web"
jobs="${WEB_JOBS:-$(nproc)}"
cache="${TILECAFE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tilecafe-web}"
prefix="$cache/prefix"
# Debian's node does not search its own module folder, and emcc's tools need it.
export NODE_PATH=/usr/share/nodejs

as_root() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

install_tools() {
  local packages=(emscripten nodejs cmake ninja-build dpkg-dev xz-utils bzip2 fonttools brotli librsvg2-bin chromium chromium-driver python3 tcl build-essential)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "web: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# apt-get source needs a deb-src entry; add one for the archive that is already configured.
enable_sources() {
  if apt-cache showsrc zlib 2>/dev/null | grep -q '^Package:'; then return; fi
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ]; then
    as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
  elif [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | as_root tee /etc/apt/sources.list.d/tilecafe-src.list >/dev/null
  fi
  as_root apt-get update -qq
}

# Unpacks a Debian source package into $src/NAME; tries each version the archive lists, since a
# security update's source may be gone from the mirror while an older one is still there.
fetch_source() {
  local pkg="$1" dest="$cache/src/$1"
  [ -d "$dest" ] && return
  local dl="$cache/dl/$pkg"
  mkdir -p "$dl"
  (
    cd "$dl"
    if ! ls ./*.dsc >/dev/null 2>&1; then
      apt-get source -qq --download-only "$pkg" >/dev/null 2>&1 || true
      if ! ls ./*.dsc >/dev/null 2>&1; then
        for v in $(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -rV); do
          apt-get source -qq --download-only "$pkg=$v" >/dev/null 2>&1 && break
          rm -f ./*
        done
      fi
    fi
    ls ./*.dsc >/dev/null 2>&1 || { echo "web: no source for $pkg" >&2; exit 1; }
    rm -rf unpacked
    dpkg-source -x --skip-patches "$(ls ./*.dsc | head -n 1)" unpacked >/dev/null
  )
  mkdir -p "$cache/src"
  mv "$dl/unpacked" "$dest"
}

cm() {  # configure, build and install one CMake project into the prefix
  local name="$1" srcdir="$2"
  shift 2
  local b="$cache/build/$name"
  [ -f "$b/.installed" ] && return
  emcmake cmake -S "$srcdir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 \
    || { tail -30 "$b.log"; exit 1; }
  cmake --build "$b" -j"$jobs" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  touch "$b/.installed"
}

cc_lib() {  # cc_lib NAME INCLUDE-DIR SOURCES...: a static library from plain C files
  local name="$1" inc="$2"
  shift 2
  local out="$cache/build/lib$name"
  mkdir -p "$out" "$prefix/lib" "$prefix/include"
  local objs=() f
  for f in "$@"; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -I"$inc" -I"$prefix/include" -c "$f" -o "$out/$(basename "$f" .c).o"
    objs+=("$out/$(basename "$f" .c).o")
  done
  emar rcs "$prefix/lib/lib$name.a" "${objs[@]}"
}

deps() {
  local stamp="$prefix/.complete-1"
  [ -f "$stamp" ] && return
  enable_sources
  mkdir -p "$prefix" "$cache/build"
  local p
  for p in zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer sqlite3 pugixml nlohmann-json3; do
    fetch_source "$p"
  done
  local s="$cache/src"
  echo "web: building libraries into $prefix" >&2
  # zlib and libpng are a handful of C files each (Debian's zlib source lacks the files its CMake wants).
  [ -f "$s/zlib/zconf.h" ] || cp "$s/zlib/zconf.h.included" "$s/zlib/zconf.h"
  cc_lib z "$s/zlib" "$s/zlib"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$s/zlib/zlib.h" "$s/zlib/zconf.h" "$prefix/include/"
  cp "$s/libpng1.6/scripts/pnglibconf.h.prebuilt" "$s/libpng1.6/pnglibconf.h"
  cc_lib png16 "$s/libpng1.6" "$s/libpng1.6"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
  cp "$s/libpng1.6"/{png.h,pngconf.h,pnglibconf.h} "$prefix/include/"
  cm freetype "$s/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  cm sdl2 "$s/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  cm sdl2_image "$s/libsdl2-image" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_BMP=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  cm sdl2_ttf "$s/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
  cm sdl2_mixer "$s/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  # SQLite: the amalgamation (made by the source's own native tools, which need tclsh), single-threaded,
  # without WAL (the browser's files have no shared memory).
  if [ ! -f "$s/sqlite3/sqlite3.c" ]; then
    mkdir -p "$cache/build/sqlite"
    (cd "$cache/build/sqlite" && "$s/sqlite3/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) \
      || { echo "web: the SQLite amalgamation could not be made" >&2; exit 1; }
    cp "$cache/build/sqlite/sqlite3.c" "$cache/build/sqlite/sqlite3.h" "$s/sqlite3/"
  fi
  mkdir -p "$cache/build/sqlite-lib"
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -c "$s/sqlite3/sqlite3.c" \
    -o "$cache/build/sqlite-lib/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$cache/build/sqlite-lib/sqlite3.o"
  cp "$s/sqlite3/sqlite3.h" "$prefix/include/"
  cm pugixml "$s/pugixml" -DPUGIXML_BUILD_TESTS=OFF
  cm nlohmann_json "$s/nlohmann-json3" -DJSON_BuildTests=OFF
  touch "$stamp"
}

case "${1:-build}" in
  deps) install_tools; deps ;;
  build)
    install_tools; deps
    emcmake cmake -S "$here" --preset web -DTILECAFE_WEB_PREFIX="$prefix" >/dev/null
    cmake --build "$build" -j"$jobs"
    echo "web: built $build/site (scripts/web.sh serve to play it)" >&2
    ;;
  serve)
    [ -f "$build/site/tilecafe.wasm" ] || "$0" build
    port="${2:-8000}"
    # Sends each file's brotli or gzip copy with its Content-Encoding, as a production server should.
    exec python3 "$here/web/serve.py" "$build/site" "$port"
    ;;
  test) shift; exec "$here/scripts/web-test.sh" "$build" "$@" ;;
  *) echo "usage: scripts/web.sh [build|serve [PORT]|test|deps]" >&2; exit 2 ;;
esac

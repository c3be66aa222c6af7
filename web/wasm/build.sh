#!/usr/bin/env bash
# Compiles the core and its binding to WebAssembly with Debian's Emscripten and puts the
# module into the site.
#   web/wasm/build.sh BUILD_FOLDER SITE_FOLDER
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
site="$2"
mkdir -p "$build"
build="$(cd "$build" && pwd)"

# Debian ships Emscripten's system libraries prebuilt in a frozen cache; a writable copy lets
# it add what this build asks for without touching the system's. Its tools need Debian's
# node modules.
export EM_CACHE="$build/emscripten-cache" EM_FROZEN_CACHE=
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
[ -d "$EM_CACHE" ] || cp -r /usr/share/emscripten/cache "$EM_CACHE"

pugixml=$("$root/scripts/fetch-debian-source.sh" pugixml "$(dirname "$build")/sources")
emcmake cmake -S "$root/web/wasm" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMAPVET_PUGIXML_SOURCE_DIR="$pugixml" -DMAPVET_SITE_DIR="$site" >/dev/null
cmake --build "$build" -j2
cp "$build/mapvet-engine.mjs" "$build/mapvet-engine.wasm" "$site/"

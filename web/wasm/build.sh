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

source "$root/scripts/emscripten-env.sh" "$(dirname "$build")"

pugixml=$("$root/scripts/fetch-debian-source.sh" pugixml "$(dirname "$build")/sources")
emcmake cmake -S "$root/web/wasm" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DMAPVET_PUGIXML_SOURCE_DIR="$pugixml" -DMAPVET_SITE_DIR="$site" >/dev/null
cmake --build "$build" -j"$(nproc)"
cp "$build/mapvet-engine.mjs" "$build/mapvet-engine.wasm" "$site/"

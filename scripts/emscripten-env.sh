# Sourced by the WebAssembly builds: Debian's Emscripten with a cache of the build's own.
#   source scripts/emscripten-env.sh FOLDER      (the cache: FOLDER/emscripten-cache)
# Debian ships Emscripten's system libraries prebuilt in a frozen cache; a writable copy lets
# it add what a build asks for without touching the system's. Its tools need Debian's node
# modules.
export EM_CACHE="$1/emscripten-cache" EM_FROZEN_CACHE=
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
[ -d "$EM_CACHE" ] || { mkdir -p "$1" && cp -r /usr/share/emscripten/cache "$EM_CACHE"; }

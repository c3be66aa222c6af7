#!/usr/bin/env bash
# The browser edition: builds the static site into build-web/site/ and serves it.
#   scripts/web.sh         build, then serve on http://127.0.0.1:8080 (Ctrl+C stops)
#   scripts/web.sh build   build only
#   scripts/web.sh test    build, then run the browser tests (Debian's chromium, puppeteer-core)
#                          through ctest in build-web/wasm, and the core's tests compiled to
#                          WebAssembly under node (build-web/core-tests)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/require-packages.sh"
# Debian's Emscripten and Chromium; node and npm from Debian unless a node is installed already.
require_packages cmake ninja-build ccache dpkg-dev python3 emscripten chromium googletest
command -v node >/dev/null || require_packages nodejs
command -v npm >/dev/null || require_packages npm
# Objects compiled in another clone of the project are reused (ccache, paths taken relative).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
out="$root/build-web"
site="$out/site"
port="${MAPVET_WEB_PORT:-8080}"

# The map-size presets come from the core's table, so the page offers exactly the same.
write_presets() {
  python3 - "$root/core/check/MapPresets.h" > "$site/presets.js" <<'EOF'
import json, re, sys
rows = re.findall(r'\{ "([^"]*)", "([^"]*)", "([^"]*)", "([^"]*)", "([^"]*)" \}', open(sys.argv[1]).read())
presets = [dict(zip(("text", "x1", "y1", "x2", "y2"), row)) for row in rows]
print("// Made by scripts/web.sh from core/check/MapPresets.h.")
print("export const MapPresets = " + json.dumps(presets, indent=2) + ";")
EOF
}

# The core's messages in Czech come from the desktop program's translation file, keyed by their
# English templates, so that the page says what the window says.
write_czech_messages() {
  python3 - "$root/translations/mapvet_cs.ts" > "$site/messages.js" <<'EOF'
import json, sys
import xml.etree.ElementTree as tree
texts = {}
for context in tree.parse(sys.argv[1]).getroot().iter("context"):
    if context.findtext("name") not in ("mapvet::Message", "mapvet::SystemError"):
        continue
    for message in context.iter("message"):
        translation = message.find("translation")
        if translation is not None and translation.get("type") is None and translation.text:
            texts[message.findtext("source")] = translation.text
print("// Made by scripts/web.sh from translations/mapvet_cs.ts.")
print("export const CzechMessages = " + json.dumps(texts, ensure_ascii=False, indent=2) + ";")
EOF
}

# The service worker caches every file of the site under a version made of their contents.
write_service_worker() {
  python3 - "$site" <<'EOF'
import hashlib, json, os, sys
site = sys.argv[1]
files = sorted(f for f in os.listdir(site) if f != "sw.js" and os.path.isfile(os.path.join(site, f)))
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0" + open(os.path.join(site, name), "rb").read())
path = os.path.join(site, "sw.js")
text = open(path).read().replace("@VERSION@", digest.hexdigest()[:16])
open(path, "w").write(text.replace("@FILES@", json.dumps(["./"] + files)))
EOF
}

build() {
  rm -rf "$site"
  mkdir -p "$site"
  cp "$root"/web/src/*.{html,css,js,webmanifest} "$site/"
  cp "$root/resources/icons/mapvet.svg" "$site/icon.svg"
  cp "$root/resources/icons/mapvet-256.png" "$site/icon-256.png"
  write_presets
  write_czech_messages
  "$root/web/wasm/build.sh" "$out/wasm" "$site"
  write_service_worker
  echo "Site built in $site"
}

# The core's own tests, compiled to WebAssembly as the page's engine is, run under node.
run_core_tests() {
  local build="$out/core-tests"
  source "$root/scripts/emscripten-env.sh" "$out"
  local pugixml
  pugixml=$("$root/scripts/fetch-debian-source.sh" pugixml "$out/sources")
  # Emscripten's toolchain, without emcmake: its emulator option is one this node refuses.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DMAPVET_BUILD_APP=OFF -DMAPVET_BUILD_BENCHMARKS=OFF \
    -DMAPVET_PUGIXML_SOURCE_DIR="$pugixml" -DMAPVET_GOOGLETEST_SOURCE_DIR=/usr/src/googletest \
    >/dev/null
  cmake --build "$build" -j"$(nproc)"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j"$(nproc)"
}

run_browser_tests() {
  local tests="$root/web/tests"
  if [ ! -d "$tests/node_modules/puppeteer-core" ]; then
    (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
  fi
  ctest --test-dir "$out/wasm" --output-on-failure
}

case "${1:-serve}" in
  build) build ;;
  test) build && run_browser_tests && run_core_tests ;;
  serve)
    build
    echo "Serving on http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
    ;;
  *) echo "usage: $0 [build|test|serve]" >&2; exit 2 ;;
esac

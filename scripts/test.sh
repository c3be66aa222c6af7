#!/usr/bin/env bash
# Sets up, builds everything into build/ and runs every test; then the Windows checker's build
# and its tests under wine (scripts/windows.sh), and the browser edition's build with its tests
# in Chromium and the core's tests as WebAssembly under node (scripts/web.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
./scripts/windows.sh
./scripts/web.sh test

#!/usr/bin/env bash
# Sets up, builds everything into build/ and runs every test. (The Windows checker's build and
# its tests under wine are scripts/windows.sh.)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Sets up, builds everything into build/ and runs every test; then the Windows checker's build
# and its tests under wine (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"
./scripts/windows.sh

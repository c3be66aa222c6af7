#!/usr/bin/env bash
# Sets up, builds everything into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"

#!/usr/bin/env bash
# Sets up, builds the two programs alone (no tests, no benchmarks) into build-app/ and starts
# the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh build-app -DMAPVET_BUILD_TESTS=OFF -DMAPVET_BUILD_BENCHMARKS=OFF
exec ./build-app/mapvet "$@"

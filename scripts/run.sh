#!/usr/bin/env bash
# Sets up, builds and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
exec ./build/mapvet "$@"

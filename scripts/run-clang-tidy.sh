#!/usr/bin/env bash
# Runs clang-tidy with the project's small set of checks (.clang-tidy) over the sources of the
# core library, the headless checker and the desktop program (where the threads are).
# Usage: scripts/run-clang-tidy.sh <configured build folder>
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: scripts/run-clang-tidy.sh <build folder with compile_commands.json>}
# The Windows side of the platform layer is checked by the Windows build (scripts/windows.sh).
git ls-files 'core/*.cpp' 'cli/*.cpp' 'app/*.cpp' ':!core/platform/PlatformWindows.cpp' \
  | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -v 'warnings generated' >&2)

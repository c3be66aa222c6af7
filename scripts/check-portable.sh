#!/usr/bin/env bash
# Fails when the core or the headless checker use Qt: they build for Windows and the browser,
# where there is none. Names every offending line.
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -rnE '#\s*include\s*[<"]Q[A-Za-z]*(/|>|")|Qt6::|find_package\(Qt' core cli; then
  echo "check-portable: core/ and cli/ must not use Qt (lines above)" >&2
  exit 1
fi
echo "check-portable: core/ and cli/ use no Qt"

#!/usr/bin/env bash
# The Windows headless checker: cross-compiles build-windows/mapvet-check.exe with MinGW-w64,
# runs the core's and the checker's tests under wine, and makes the zip
# (build-windows/mapvet-check-VERSION-windows-x64.zip).
#   scripts/windows.sh          build, test and package
#   scripts/windows.sh build    build only
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require-packages.sh

require_packages cmake ninja-build ccache dpkg-dev groff-base googletest \
                 g++-mingw-w64-x86-64-posix wine64 libcli11-dev nlohmann-json3-dev

folder=build-windows
pugixml=$(scripts/fetch-debian-source.sh pugixml "$folder/sources")

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B "$folder" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
  -DMAPVET_BUILD_APP=OFF -DMAPVET_BUILD_BENCHMARKS=OFF -DMAPVET_BUILD_TESTS=ON \
  -DMAPVET_PUGIXML_SOURCE_DIR="$pugixml" -DMAPVET_GOOGLETEST_SOURCE_DIR=/usr/src/googletest

# wine gets a prefix of the build's own. A running wine server keeps every test's start short;
# it is started before the build because finding the tests runs each test program.
export WINEPREFIX="$PWD/$folder/wine" WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi
wineserver -p || true # already running for this prefix: that one serves
# The first program started also starts wine's own services, which would hold on to that
# program's output pipes (and a test's listing would seem never to end): start them now.
wine cmd /c exit >/dev/null 2>&1 || true
trap 'wineserver -k || true' EXIT

cmake --build "$folder" -j"$(nproc)"
[ "${1:-}" = build ] && exit 0

ctest --test-dir "$folder" --output-on-failure --no-tests=error -j"$(nproc)"
(cd "$folder" && cpack -G ZIP)

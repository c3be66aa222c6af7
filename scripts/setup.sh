#!/usr/bin/env bash
# Installs the Debian packages the build needs (when run as root; otherwise prints the
# apt-get line to run), then configures and builds into a build folder.
#   scripts/setup.sh [FOLDER [CMAKE_OPTION...]]   FOLDER defaults to build/, with everything
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require-packages.sh

require_packages cmake g++ make pkg-config qt6-base-dev libpugixml-dev libgtest-dev libgmock-dev \
                 libbenchmark-dev fonts-dejavu-core ccache ninja-build libcli11-dev nlohmann-json3-dev \
                 qt6-tools-dev qt6-l10n-tools qt6-translations-l10n

folder="${1:-build}"
shift $(($# > 0 ? 1 : 0))

# ccache keeps compiled objects between builds and checkouts (paths are taken relative to the
# checkout, so a second clone reuses the first one's work).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
cmake --build "$folder" -j"$(nproc)"

#!/usr/bin/env bash
# Builds the two programs alone into build-package/, makes the Debian package with cpack and
# checks it: the programs unpacked from it answer --version and check the demo map, and the
# desktop entry, the AppStream metainfo and the package pass their validators. Installs the
# tools it needs when run as root. Leaves the package in build-package/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/require-packages.sh

require_packages desktop-file-utils appstream lintian dpkg-dev file gzip

./scripts/setup.sh build-package -DMAPVET_BUILD_TESTS=OFF -DMAPVET_BUILD_BENCHMARKS=OFF
rm -f build-package/mapvet_*.deb
(cd build-package && cpack -G DEB)
deb=$(echo build-package/mapvet_*.deb)
echo "== $deb"
dpkg-deb --info "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/unpacked"
bin="$root/unpacked/usr/bin"

fail() {
  echo "package.sh: $*" >&2
  exit 1
}

version=$("$bin/mapvet-check" --version)
echo "$version"
[[ $version =~ ^mapvet-check\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "mapvet-check --version printed '$version'"

# The demo map is 320 x 240 (examples/README.md) and has a fault of every kind: status 1.
# The package ships it where the manual page's example checks it.
demo="$root/unpacked/usr/share/doc/mapvet/examples"
mkdir "$root/logs"
status=0
"$bin/mapvet-check" --terrain "$demo/terrain.bmp" --altitude "$demo/altitude.bmp" \
  --definitions "$demo" --rect 0,0,319,239 --check-groups --out "$root/logs" || status=$?
[ "$status" -eq 1 ] || fail "mapvet-check on the packaged demo ended with status $status, not 1"
[ -s "$root/logs/critical_log.txt" ] || fail "mapvet-check wrote no critical_log.txt"

version=$(QT_QPA_PLATFORM=offscreen "$bin/mapvet" --version)
echo "$version"
[[ $version =~ ^mapvet\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "mapvet --version printed '$version'"

desktop-file-validate "$root/unpacked/usr/share/applications/org.mapvet.Checker.desktop"
appstreamcli validate --no-net "$root/unpacked/usr/share/metainfo/org.mapvet.Checker.metainfo.xml"
# Errors fail the script; warnings and notes are shown.
lintian --fail-on error --display-info "$deb"
echo "== $deb passed its checks"

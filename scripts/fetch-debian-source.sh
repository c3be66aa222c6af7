#!/usr/bin/env bash
# Unpacks a Debian source package into a folder, for cross builds that compile a library from
# the same sources Debian builds its own package from. The system's apt configuration is left
# alone: a private source list names the archive and suite of the system's own entry.
#   scripts/fetch-debian-source.sh PACKAGE FOLDER   (prints the unpacked source folder)
set -euo pipefail
package="$1"
folder="$(mkdir -p "$2" && cd "$2" && pwd)"

existing=$(find "$folder" -maxdepth 1 -type d -name "${package}-*" | head -n 1)
if [ -n "$existing" ]; then
  echo "$existing"
  exit 0
fi

source_entry() {
  local uri suite
  if [ -r /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
    suite=$(awk '/^Suites:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  else
    read -r uri suite < <(awk '$1 == "deb" && $2 !~ /^\[/ {print $2, $3; exit}' /etc/apt/sources.list)
  fi
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${uri:-http://deb.debian.org/debian} ${suite:-bookworm} main"
}

lists="$folder/apt"
mkdir -p "$lists/parts" "$lists/lists/partial"
source_entry > "$lists/parts/source.list"
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$lists/parts"
             -o "Dir::State::Lists=$lists/lists" -o Debug::NoLocking=1)
apt-get "${apt_options[@]}" update -qq >&2
(cd "$folder" && apt-get "${apt_options[@]}" source --download-only -qq "$package" >&2)
dsc=$(find "$folder" -maxdepth 1 -name "${package}_*.dsc" | head -n 1)
(cd "$folder" && dpkg-source --no-check -x "$(basename "$dsc")" >&2)
find "$folder" -maxdepth 1 -type d -name "${package}-*" | head -n 1

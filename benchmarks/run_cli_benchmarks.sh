#!/usr/bin/env bash
# Times the whole mapvet-check on the largest preset's map (7168 x 4096): a clean map, the
# same map under definitions that define nothing, so that every pixel gives a critical line,
# and a map of random colours, where every pixel is critical with a colour pair of its own.
# Then a 1024 x 1024 random map under a million definition entries per file.
# Prints the best wall time of a few runs, its CPU time and the peak resident memory.
#
#   benchmarks/run_cli_benchmarks.sh [BUILD_DIR] [RUNS]     (defaults: build, 3)
set -euo pipefail
build=${1:-build}
runs=${2:-3}
maps="$build/bench-maps"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

[ -x "$build/mapvet-check" ] || { echo "Build mapvet-check into $build first." >&2; exit 1; }
make_maps() {
  local kind=$1 folder=$2
  if [ ! -f "$folder/altitude.bmp" ]; then
    echo "Writing the $kind benchmark maps to $folder ..."
    "$build/mapvet-make-maps" "$kind" "$folder"
  fi
}
make_maps large "$maps"
make_maps random "$maps/random"
make_maps many-definitions "$maps/many-definitions"

measure() {
  local name=$1 folder=$2 definitions=$3 best=""
  for ((i = 0; i < runs; i++)); do
    local figures
    # Exit status 1 means "pixels reported", which is the point of most cases.
    /usr/bin/time -o "$out/time" -f "%e %U %S %M" "$build/mapvet-check" --terrain "$folder/terrain.bmp" \
      --altitude "$folder/altitude.bmp" --definitions "$folder/$definitions" --check-groups \
      --out "$out" >/dev/null 2>&1 || [ $? -eq 1 ]
    figures=$(tail -1 "$out/time")
    if [ -z "$best" ] || awk -v a="${figures%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then
      best=$figures
    fi
  done
  read -r wall user sys rss <<<"$best"
  local log_mb
  log_mb=$(du -m "$out/critical_log.txt" | cut -f1)
  printf '%-16s wall %6.2f s   user %5.2f s   sys %5.2f s   peak RSS %5d MB   critical log %5d MB\n' \
    "$name" "$wall" "$user" "$sys" $((rss / 1024)) "$log_mb"
}

echo "mapvet-check on 7168 x 4096 pixels, best of $runs (load: $(cut -d' ' -f1-3 /proc/loadavg))"
measure "clean" "$maps" definitions
measure "all critical" "$maps" nothing
measure "random colours" "$maps/random" definitions
echo "mapvet-check on 1024 x 1024 random pixels under 1,000,000 entries per definitions file"
measure "1 M definitions" "$maps/many-definitions" definitions

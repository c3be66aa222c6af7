#!/usr/bin/env bash
# Times the whole mapvet-check on the largest preset's map (7168 x 4096) beside a lower bound,
# case and bound alternating so that both meet the same load of the machine:
#   clean         the clean map, beside mapvet-baselines scan (read both bitmaps, one table
#                 lookup per pixel pair);
#   all critical  the same map under definitions that define nothing, so that every pixel gives
#                 a critical line, beside mapvet-baselines write (the log's bytes in 1 MB blocks,
#                 replacing a file of that size in the same folder, as the check does);
#   random colours  a map of random colours, every pixel critical with a colour pair of its own,
#                 beside the same write bound for its log.
# Then the random-colour map, without and with --summary json, alternating with the
# all-critical check (the ratios of their medians), and a 256 x 256 map of 65,536 pairs under
# 1,024-byte names with --summary json, whose peak memory must stay within 256 MB of the clean
# run's.
# Then a 1024 x 1024 random map under a million definition entries per file, on its own.
# Prints the median wall, user and system time and peak resident memory of each, the ratio of
# the medians, and the load average before and after.
#
#   benchmarks/run_cli_benchmarks.sh [BUILD_DIR] [RUNS]     (defaults: build, 5)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
maps="$build/bench-maps"
out=$(mktemp -d -p "${TMPDIR:-/tmp}")
trap 'rm -rf "$out"' EXIT

for program in mapvet-check mapvet-baselines mapvet-make-maps; do
  [ -x "$build/$program" ] || { echo "Build $program into $build first." >&2; exit 1; }
done
make_maps() {
  local kind=$1 folder=$2
  if [ ! -f "$folder/altitude.bmp" ]; then
    echo "Writing the $kind benchmark maps to $folder ..."
    "$build/mapvet-make-maps" "$kind" "$folder"
  fi
}
make_maps large "$maps"
make_maps random "$maps/random"
make_maps long-names "$maps/long-names"
make_maps many-definitions "$maps/many-definitions"

# timed NAME COMMAND...: runs the command once and appends "wall user sys rssKB" to $out/NAME.
# What the run before left to write out is written first, untimed: otherwise a run would wait
# for the gigabyte or so the run before it wrote, and which run that is depends on the order.
timed() {
  local name=$1
  shift
  sync
  # Exit status 1 of mapvet-check means "pixels reported", which is the point of one case.
  /usr/bin/time -o "$out/time" -f "%e %U %S %M" "$@" >/dev/null 2>&1 || [ $? -eq 1 ]
  tail -1 "$out/time" >>"$out/$name"
}

# check NAME FOLDER DEFINITIONS [OPTION...]
check() {
  local name=$1 folder=$2 definitions=$3
  shift 3
  timed "$name" "$build/mapvet-check" --terrain "$folder/terrain.bmp" \
    --altitude "$folder/altitude.bmp" --definitions "$folder/$definitions" --check-groups \
    --out "$out/logs" "$@"
}

# median NAME COLUMN: the median of one column of the figures of NAME.
median() {
  cut -d' ' -f"$2" "$out/$1" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

show() {
  local name=$1 label=$2
  printf '  %-22s wall %6.2f s   user %6.2f s   sys %5.2f s   peak RSS %5d MB\n' "$label" \
    "$(median "$name" 1)" "$(median "$name" 2)" "$(median "$name" 3)" $(($(median "$name" 4) / 1024))
}

ratio() {
  awk -v a="$(median "$1" 1)" -v b="$(median "$2" 1)" 'BEGIN { printf "%.2f", a / b }'
}

mkdir -p "$out/logs"
echo "mapvet-check on 7168 x 4096 pixels, medians of $runs alternating runs"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

for ((i = 0; i < runs; i++)); do
  check clean "$maps" definitions
  timed scan "$build/mapvet-baselines" scan "$maps/terrain.bmp" "$maps/altitude.bmp"
done
echo "clean: check / scan bound = $(ratio clean scan)"
show clean "mapvet-check"
show scan "read + lookup bound"

# against_write_bound NAME LABEL FOLDER DEFINITIONS: the check alternating with the write bound
# of its critical log's size.
against_write_bound() {
  local name=$1 label=$2 folder=$3 definitions=$4
  check "$name" "$folder" "$definitions" # writes the log the bound then matches in size
  local log_bytes
  log_bytes=$(stat -c %s "$out/logs/critical_log.txt")
  "$build/mapvet-baselines" write "$out/logs/bound_log.txt" "$log_bytes"
  : >"$out/$name"
  : >"$out/write_$name"
  for ((i = 0; i < runs; i++)); do
    check "$name" "$folder" "$definitions"
    timed "write_$name" "$build/mapvet-baselines" write "$out/logs/bound_log.txt" "$log_bytes"
  done
  echo "$label ($((log_bytes / 1000000)) MB of log): check / write bound = $(ratio "$name" "write_$name")"
  show "$name" "mapvet-check"
  show "write_$name" "1 MB block write bound"
}

against_write_bound critical "all critical" "$maps" nothing
against_write_bound random "random colours" "$maps/random" definitions

# The random map, with and without the JSON summary, alternating with the all-critical map.
for ((i = 0; i < runs; i++)); do
  check random_plain "$maps/random" definitions
  check random_json "$maps/random" definitions --summary json
  check critical_beside_random "$maps" nothing
done
echo "random colours / all critical = $(ratio random_plain critical_beside_random)"
echo "random colours with --summary json / all critical = $(ratio random_json critical_beside_random)"
show random_plain "random"
show random_json "random, --summary json"
show critical_beside_random "all critical"

for ((i = 0; i < runs; i++)); do
  check long_names "$maps/long-names" definitions --summary json
done
echo "256 x 256, 65,536 pairs, 1,024-byte names, --summary json: peak" \
  "$((($(median long_names 4) - $(median clean 4)) / 1024)) MB above the clean run"
show long_names "long names, --summary json"

for ((i = 0; i < runs; i++)); do
  check definitions "$maps/many-definitions" definitions
done
echo "1024 x 1024 random pixels under 1,000,000 entries per definitions file"
show definitions "mapvet-check"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

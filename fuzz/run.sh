#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# fuzzes one target or all of them for the given number of seconds each, two at a time.
#
#   fuzz/run.sh <definitions|bitmap|picture|integer|split|executable|all> <seconds>
#
# Each target starts from its seed corpus in fuzz/corpus/<target>/ (which it never changes)
# and keeps what it finds in <build>/corpus/<target>/, so later runs go on from there. Any
# crash, sanitizer report, broken invariant, timeout or memory blow-up fails the run; the
# input that caused it lands in <build>/artifacts/<target>/ and the log's end is printed.
#
# Settings from the environment:
#   FUZZ_BUILD_DIR  build folder (default: build-fuzz beside fuzz/)
#   FUZZ_LOG_DIR    where each target's log goes (default: <build>/logs)
#   FUZZ_PARALLEL   targets fuzzed at once (default: 2)
#   FUZZ_NICE       niceness of the fuzzers (default: 10)
set -euo pipefail

usage() {
  echo "usage: $0 <definitions|bitmap|picture|integer|split|executable|all> <seconds>" >&2
  exit 2
}

[ $# -eq 2 ] || usage
fuzz_dir="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$fuzz_dir")"
all_targets=(definitions bitmap picture integer split executable)
case "$1" in
  all) targets=("${all_targets[@]}") ;;
  definitions|bitmap|picture|integer|split|executable) targets=("$1") ;;
  *) usage ;;
esac
seconds="$2"
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage

build_dir="${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"
log_dir="${FUZZ_LOG_DIR:-$build_dir/logs}"
parallel="${FUZZ_PARALLEL:-2}"
niceness="${FUZZ_NICE:-10}"
shared_bmpsuite="$source_dir/../shared/testdata/bmpsuite"

install_packages() {
  local packages=(clang libclang-rt-14-dev cmake make qt6-base-dev libpugixml-dev) missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

build_targets() {
  CCACHE_BASEDIR="$PWD" CXX=clang++ cmake -S "$fuzz_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
  local names=()
  for target in "${targets[@]}"; do names+=("fuzz_$target"); done
  cmake --build "$build_dir" -j"$(nproc)" --target "${names[@]}"
}

# Inputs beyond these sizes only slow the search down without reaching new code.
max_len_of() {
  case "$1" in
    definitions|bitmap|picture) echo 32768 ;;
    executable) echo 4096 ;;
    *) echo 256 ;;
  esac
}

# Both bitmap targets read bitmap files: they share the dictionary and each other's seeds.
dict_of() {
  case "$1" in
    picture) echo "$fuzz_dir/dict/bitmap.dict" ;;
    *) echo "$fuzz_dir/dict/$1.dict" ;;
  esac
}

# The shared conformance suite, when present, seeds the bitmap targets without being copied.
extra_seeds_of() {
  case "$1" in
    bitmap) echo "$fuzz_dir/corpus/picture" ;;
    picture) echo "$fuzz_dir/corpus/bitmap" ;;
    *) return 0 ;;
  esac
  if [ -d "$shared_bmpsuite" ]; then
    find "$shared_bmpsuite" -mindepth 1 -maxdepth 1 -type d | sort
  fi
}

fuzz_one() {
  local target="$1" work="$build_dir/corpus/$1" artifacts="$build_dir/artifacts/$1"
  mkdir -p "$work" "$artifacts" "$log_dir"
  local seeds=("$fuzz_dir/corpus/$target")
  mapfile -t -O 1 seeds < <(extra_seeds_of "$target")
  nice -n "$niceness" "$build_dir/fuzz_$target" "$work" "${seeds[@]}" \
    -dict="$(dict_of "$target")" -max_len="$(max_len_of "$target")" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" >"$log_dir/$target.log" 2>&1
}

summarise() {
  local target="$1" status="$2" log="$log_dir/$1.log"
  local stats runs corpus
  stats="$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)"
  runs="$(grep -oE 'number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+' || echo '?')"
  corpus="$(find "$build_dir/corpus/$target" -type f -printf '%s\n' | awk '{ n++; b += $1 } END { printf "%d files, %d bytes", n, b }')"
  if [ "$status" -eq 0 ]; then
    echo "fuzz $target: passed ${seconds}s, $runs runs, $stats, corpus $corpus"
  else
    echo "fuzz $target: FAILED (exit $status) after $runs runs; inputs in $build_dir/artifacts/$target/"
    tail -n 60 "$log"
  fi
}

install_packages
build_targets

failed=0
for ((start = 0; start < ${#targets[@]}; start += parallel)); do
  batch=("${targets[@]:start:parallel}")
  pids=()
  for target in "${batch[@]}"; do
    fuzz_one "$target" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    status=0
    wait "${pids[$i]}" || status=$?
    summarise "${batch[$i]}" "$status"
    ((status == 0)) || failed=$((failed + 1))
  done
done

echo "fuzz: $((${#targets[@]} - failed)) of ${#targets[@]} targets passed"
((failed == 0))

#!/usr/bin/env bash
# Speed of clayvane-export: one run over 10,000 generated 13-vertex shape files, against a plain
# program that only reads and writes the same bytes. Prints files per second for both, their
# ratio, and whether the goals hold (at least 10,000 files/s, within a factor of 2.5).
# Usage: scripts/bench-export.sh [FILES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-10000}
runs=${2:-5}
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
build=build-bench-export
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLAYVANE_SDL=OFF -DCLAYVANE_TESTS=OFF \
  -DCLAYVANE_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target clayvane-export plain_copy make_shape_files >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/export/make_shape_files" "$work" "$files"
cd "$work"
inputs=(shape*.POT)

# Best of $runs wall-clock runs, in nanoseconds; the outputs are removed before each run.
best_ns() {
  local best=0 start end elapsed
  for _ in $(seq "$runs"); do
    rm -f ./*.WRL
    start=$(date +%s%N)
    "$@" "${inputs[@]}"
    end=$(date +%s%N)
    elapsed=$((end - start))
    if [ "$best" -eq 0 ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  echo "$best"
}

root=$OLDPWD
export_ns=$(best_ns "$root/$build/src/cli/clayvane-export")
# Every output must be the real world, not a stub.
count=$(ls ./*.WRL | wc -l)
[ "$count" -eq "$files" ] || { echo "clayvane-export wrote $count of $files worlds" >&2; exit 1; }
world_bytes=$(cat ./*.WRL | wc -c)
copy_ns=$(best_ns "$root/$build/bench/export/plain_copy")

sync_files=$((files / 10))
rm -f ./*.WRL
start=$(date +%s%N)
"$root/$build/src/cli/clayvane-export" --sync "${inputs[@]:0:$sync_files}"
sync_ns=$(( $(date +%s%N) - start ))

awk -v n="$files" -v e="$export_ns" -v c="$copy_ns" -v b="$world_bytes" \
    -v sn="$sync_files" -v s="$sync_ns" 'BEGIN {
  ef = n / (e / 1e9); cf = n / (c / 1e9); ratio = ef > 0 ? cf / ef : 0
  printf "files                       %d (13 vertices each, %.0f bytes of world on average)\n", n, b / n
  printf "clayvane-export             %10.0f files/s  (%.2f s, %.1f us a file)\n", ef, e / 1e9, e / 1e3 / n
  printf "plain read and write        %10.0f files/s  (%.2f s, %.1f us a file)\n", cf, c / 1e9, c / 1e3 / n
  printf "ratio plain / export        %10.2f\n", ratio
  printf "clayvane-export --sync      %10.0f files/s  (%d files, %.1f us a file)\n", sn / (s / 1e9), sn, s / 1e3 / sn
  ok = ef >= 10000 && ratio <= 2.5
  printf "goal (>= 10000 files/s, ratio <= 2.5): %s\n", ok ? "met" : "NOT met"
  exit ok ? 0 : 1
}'

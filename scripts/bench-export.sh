#!/usr/bin/env bash
# Speed of clayvane-export: one run over 10,000 generated 13-vertex shape files, against a plain
# program that only reads and writes the same bytes, as worlds and as binary STL meshes (the
# plain program then writes as many bytes as each STL has). Prints files per second for both,
# their ratio, whether the goals hold (at least 10,000 files/s, within a factor of 2.5), and the
# time of one whole clayvane-export --format stl process on one file.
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

# Best of $runs wall-clock runs, in nanoseconds; the outputs (ending $ending) are removed before
# each run.
ending=WRL
best_ns() {
  local best=0 start end elapsed
  for _ in $(seq "$runs"); do
    rm -f ./*."$ending"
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

# The same files as binary STL, and the plain program writing as many bytes as each STL.
ending=stl
stl_ns=$(best_ns "$root/$build/src/cli/clayvane-export" --format stl)
stl_count=$(ls ./*.stl | wc -l)
[ "$stl_count" -eq "$files" ] || { echo "clayvane-export wrote $stl_count of $files STL files" >&2; exit 1; }
stat -c %s shape*.stl >"$work/sizes"
stl_bytes=$(awk '{ s += $1 } END { print s }' "$work/sizes")
stl_copy_ns=$(best_ns "$root/$build/bench/export/plain_copy" --sizes "$work/sizes" .stl)

# One whole process, start to exit, on one file in a directory of its own (as a user runs it,
# not among the batch's 20,000 files): the mean of 200 runs.
mkdir "$work/one"
cp "${inputs[0]}" "$work/one/one.POT"
processes=200
start=$(date +%s%N)
for _ in $(seq "$processes"); do
  "$root/$build/src/cli/clayvane-export" --format stl --force -o "$work/one/one.stl" \
    "$work/one/one.POT"
done
process_ns=$(( ($(date +%s%N) - start) / processes ))
start=$(date +%s%N)
for _ in $(seq "$processes"); do /bin/true; done
true_ns=$(( ($(date +%s%N) - start) / processes ))
ending=WRL

sync_files=$((files / 10))
rm -f ./*.WRL
start=$(date +%s%N)
"$root/$build/src/cli/clayvane-export" --sync "${inputs[@]:0:$sync_files}"
sync_ns=$(( $(date +%s%N) - start ))

awk -v n="$files" -v e="$export_ns" -v c="$copy_ns" -v b="$world_bytes" \
    -v sn="$sync_files" -v s="$sync_ns" -v se="$stl_ns" -v sc="$stl_copy_ns" -v sb="$stl_bytes" \
    -v p="$process_ns" -v t="$true_ns" 'BEGIN {
  ef = n / (e / 1e9); cf = n / (c / 1e9); ratio = ef > 0 ? cf / ef : 0
  printf "files                       %d (13 vertices each, %.0f bytes of world on average)\n", n, b / n
  printf "clayvane-export             %10.0f files/s  (%.2f s, %.1f us a file)\n", ef, e / 1e9, e / 1e3 / n
  printf "plain read and write        %10.0f files/s  (%.2f s, %.1f us a file)\n", cf, c / 1e9, c / 1e3 / n
  printf "ratio plain / export        %10.2f\n", ratio
  printf "clayvane-export --sync      %10.0f files/s  (%d files, %.1f us a file)\n", sn / (s / 1e9), sn, s / 1e3 / sn
  ok = ef >= 10000 && ratio <= 2.5
  printf "goal (>= 10000 files/s, ratio <= 2.5): %s\n", ok ? "met" : "NOT met"
  sf = n / (se / 1e9); scf = n / (sc / 1e9); sratio = sf > 0 ? scf / sf : 0
  printf "binary STL                  (%.0f bytes of STL on average)\n", sb / n
  printf "clayvane-export --format stl %9.0f files/s  (%.2f s, %.1f us a file)\n", sf, se / 1e9, se / 1e3 / n
  printf "plain write of as many bytes %9.0f files/s  (%.2f s, %.1f us a file)\n", scf, sc / 1e9, sc / 1e3 / n
  printf "ratio plain / export        %10.2f\n", sratio
  sok = sf >= 10000 && sratio <= 2.5
  printf "goal (>= 10000 files/s, ratio <= 2.5): %s\n", sok ? "met" : "NOT met"
  printf "one clayvane-export --format stl process, start to exit: %.2f ms (mean of 200;", p / 1e6
  printf " /bin/true in the same loop: %.2f ms)\n", t / 1e6
  exit ok && sok ? 0 : 1
}'

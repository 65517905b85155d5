#!/usr/bin/env bash
# Speed of clayvane-export: one run over FILES generated 13-vertex shape files, against a plain
# program that only reads each file and writes as many bytes as the exporter's output, as
# worlds, as binary STL at --segments 18 --aspect square and as binary STL at the defaults
# (the tolerance's sectors, screen aspect). Prints files per second, the ratio of the times, and
# each goal with "met" or "NOT met": worlds at least 10,000 files/s within 2.5 times the plain
# program; STL at 18 square segments the same; STL at the defaults within 5 times. Then the time
# of one whole clayvane-export --format stl process on one file and a last line naming the
# missed goals. A missed goal does not fail the script; a run that fails or leaves a file
# unwritten does.
# Usage: scripts/bench-export.sh [FILES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-10000}
runs=${2:-5}
jobs=$(bash scripts/jobs.sh)
build=build-bench-export
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLAYVANE_SDL=OFF -DCLAYVANE_TESTS=OFF \
  -DCLAYVANE_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs" --target clayvane-export plain_copy make_shape_files >/dev/null

root=$PWD
exporter=$root/$build/src/cli/clayvane-export
plain=$root/$build/bench/export/plain_copy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/export/make_shape_files" "$work" "$files"
cd "$work"
inputs=(shape*.POT)

# Best of $runs wall-clock runs of "$@" over every input, in nanoseconds; the outputs (ending
# $ending) are removed before each run. A run that fails is an error: the script stops.
ending=WRL
best_ns() {
  local best=0 start end elapsed status
  for _ in $(seq "$runs"); do
    rm -f ./*."$ending"
    start=$(date +%s%N)
    status=0
    "$@" "${inputs[@]}" >&2 || status=$?
    end=$(date +%s%N)
    if [ "$status" -ne 0 ]; then
      echo "error: $(basename "$1")${2:+ ${*:2}} failed (exit $status)" >&2
      return 1
    fi
    elapsed=$((end - start))
    if [ "$best" -eq 0 ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  echo "$best"
}

# Every input must have given its output (each generated profile accepted), else an error.
check_written() {
  local what=$1 count
  count=$(find . -maxdepth 1 -name "shape*.$ending" | wc -l)
  if [ "$count" -ne "$files" ]; then
    echo "error: $what wrote $count of $files files" >&2
    exit 1
  fi
}

# The exporter's mesh run with options "$@" (and --quiet: the warnings of solids that stand on
# a point are not what is timed), then the plain program writing as many bytes as each of its
# files. Sets mesh_ns, mesh_copy_ns and mesh_bytes.
mesh_run() {
  ending=stl
  mesh_ns=$(best_ns "$exporter" --format stl "$@" --quiet) || exit 1
  check_written "clayvane-export --format stl $*"
  stat -c %s shape*.stl >"$work/sizes"
  mesh_bytes=$(awk '{ s += $1 } END { print s }' "$work/sizes")
  mesh_copy_ns=$(best_ns "$plain" --sizes "$work/sizes" .stl) || exit 1
  check_written "plain_copy --sizes"
}

# Worlds: the default format, whose own bytes the plain program copies.
ending=WRL
export_ns=$(best_ns "$exporter") || exit 1
check_written "clayvane-export (worlds)"
world_bytes=$(cat ./*.WRL | wc -c)
copy_ns=$(best_ns "$plain") || exit 1
check_written "plain_copy (worlds)"

mesh_run --segments 18 --aspect square
stl18_ns=$mesh_ns stl18_copy_ns=$mesh_copy_ns stl18_bytes=$mesh_bytes
mesh_run
stl_ns=$mesh_ns stl_copy_ns=$mesh_copy_ns stl_bytes=$mesh_bytes

# One whole process, start to exit, on one file in a directory of its own (as a user runs it,
# not among the batch's files): the mean of 200 runs.
mkdir "$work/one"
cp "${inputs[0]}" "$work/one/one.POT"
processes=200
start=$(date +%s%N)
for _ in $(seq "$processes"); do
  "$exporter" --format stl --quiet --force -o "$work/one/one.stl" "$work/one/one.POT"
done
process_ns=$(( ($(date +%s%N) - start) / processes ))
start=$(date +%s%N)
for _ in $(seq "$processes"); do /bin/true; done
true_ns=$(( ($(date +%s%N) - start) / processes ))

sync_files=$((files / 10))
[ "$sync_files" -gt 0 ] || sync_files=1
rm -f ./*.WRL
start=$(date +%s%N)
"$exporter" --sync "${inputs[@]:0:$sync_files}"
sync_ns=$(( $(date +%s%N) - start ))

awk -v n="$files" -v e="$export_ns" -v c="$copy_ns" -v b="$world_bytes" \
    -v sn="$sync_files" -v s="$sync_ns" \
    -v s18="$stl18_ns" -v c18="$stl18_copy_ns" -v b18="$stl18_bytes" \
    -v sd="$stl_ns" -v cd="$stl_copy_ns" -v bd="$stl_bytes" \
    -v p="$process_ns" -v t="$true_ns" '
function rate(ns) { return n / (ns / 1e9) }
function run(label, ns) {
  printf "%-40s %10.0f files/s  (%.2f s, %.1f us a file)\n", label, rate(ns), ns / 1e9, ns / 1e3 / n
}
# One goal line: the figure, its goal and whether it holds; a miss is remembered for the end.
function goal(what, value, op, limit, unit,   ok) {
  ok = op == ">=" ? value >= limit : value <= limit
  printf "goal %-35s %10.2f %-7s (goal %s %g %s: %s)\n", what, value, unit, op, limit, unit, \
    ok ? "met" : "NOT met"
  if (!ok) missed = missed (missed == "" ? "" : "; ") what " " op " " limit " " unit
}
BEGIN {
  printf "files                                    %d (13 vertices each)\n", n
  printf "worlds                                   (%.0f bytes on average)\n", b / n
  run("clayvane-export", e)
  run("plain read and write", c)
  printf "%-40s %10.2f\n", "ratio export / plain time", e / c
  printf "%-40s %10.0f files/s  (%d files, %.1f us a file)\n", "clayvane-export --sync", \
    sn / (s / 1e9), sn, s / 1e3 / sn
  goal("worlds: files/s", rate(e), ">=", 10000, "files/s")
  goal("worlds: export / plain time", e / c, "<=", 2.5, "x")

  printf "binary STL, --segments 18 --aspect square (%.0f bytes on average)\n", b18 / n
  run("clayvane-export --format stl", s18)
  run("plain write of as many bytes", c18)
  printf "%-40s %10.2f\n", "ratio export / plain time", s18 / c18
  goal("STL 18 square: files/s", rate(s18), ">=", 10000, "files/s")
  goal("STL 18 square: export / plain time", s18 / c18, "<=", 2.5, "x")

  printf "binary STL, default options (%.0f bytes on average)\n", bd / n
  run("clayvane-export --format stl", sd)
  run("plain write of as many bytes", cd)
  printf "%-40s %10.2f\n", "ratio export / plain time", sd / cd
  goal("STL defaults: export / plain time", sd / cd, "<=", 5, "x")

  printf "one clayvane-export --format stl process, start to exit: %.2f ms (mean of 200;", p / 1e6
  printf " /bin/true in the same loop: %.2f ms)\n", t / 1e6
  printf "missed goals: %s\n", missed == "" ? "none" : missed
}'

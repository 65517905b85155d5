#!/usr/bin/env bash
# Prints every speed figure: the Google Benchmark programs (VRML text, mesh files with their
# goals, drawing, preview rotation, start-up), the batch exporter against a plain copy (worlds
# and STL, and one whole STL process), the window's idle cost and input-to-picture latency
# under Xvfb, the real program's start and idle cost, and the browser page's figures in
# headless chromium. Every part runs, whatever an earlier one gave; at the end it names the
# missed goals (a missed goal is a figure, not a failure) and the parts that failed, and exits
# 1 when any failed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build-bench
jobs=$(bash scripts/jobs.sh)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLAYVANE_TESTS=OFF -DCLAYVANE_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs"

log=$(mktemp)
trap 'rm -rf "$log"' EXIT
missed=()
failed=()
# part NAME COMMAND...: runs one part, its output shown as it comes; keeps its missed goals
# (its "missed goals:" line, or without one its "NOT met" lines) and whether it failed.
part() {
  local name=$1 status=0 line
  shift
  echo "== $name"
  "$@" 2>&1 | tee "$log" || status=$?
  [ "$status" -eq 0 ] || failed+=("$name (exit $status)")
  while IFS= read -r line; do
    missed+=("$name: $line")
  done < <(if grep -q '^missed goals: ' "$log"; then
             grep '^missed goals: ' "$log" | grep -vx 'missed goals: none' | sed 's/^missed goals: //'
           else
             grep 'NOT met' "$log"
           fi || true)
}

for program in "$build"/bench/*_bench; do
  part "$(basename "$program")" "$program" --benchmark_min_time=0.5
done
part clayvane-export bash scripts/bench-export.sh
part window bash scripts/bench-window.sh "$build"
part app bash scripts/bench-app.sh "$build"
part web bash scripts/bench-web.sh

echo "== goals"
if [ ${#missed[@]} -eq 0 ]; then
  echo "missed goals: none"
else
  echo "missed goals:"
  printf '  %s\n' "${missed[@]}"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed:"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi

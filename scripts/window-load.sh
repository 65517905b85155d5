#!/usr/bin/env bash
# Runs the window tests RUNS times in a row (default 30) while one spinning process per core
# keeps the machine busy, and prints each run's result and the count of failed runs; exits 1
# when any run failed. Usage: scripts/window-load.sh [BUILD_DIR] [RUNS] (default: build, built
# with the window tests).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-30}
logs=$(mktemp -d)
spinners=()
cleanup() {
  kill "${spinners[@]}" 2>/dev/null
  rm -rf "$logs"
}
trap cleanup EXIT
for _ in $(seq "$(nproc)"); do
  (while :; do :; done) &
  spinners+=($!)
done
failed=0
for i in $(seq "$runs"); do
  start=$(date +%s)
  if ctest --test-dir "$build" -L window -j4 --output-on-failure >"$logs/run.log" 2>&1; then
    result=passed
  else
    result=FAILED
    failed=$((failed + 1))
    grep -E '^\s+[0-9]+ - ' "$logs/run.log" || true
  fi
  echo "run $i: $result in $(($(date +%s) - start)) s, load average $(cut -d' ' -f1 /proc/loadavg)"
done
echo "failed runs: $failed of $runs, with $(nproc) spinning processes"
[ "$failed" -eq 0 ]

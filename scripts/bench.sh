#!/usr/bin/env bash
# Prints every speed figure: the Google Benchmark programs (VRML text, mesh files with their
# goals, drawing, preview rotation, start-up), the batch exporter against a plain copy (worlds
# and STL, and one whole STL process), the window's idle cost and input-to-picture latency
# under Xvfb, and the browser page's figures in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build-bench
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCLAYVANE_TESTS=ON -DCLAYVANE_BENCH=ON >/dev/null
cmake --build "$build" -j"$jobs"
for program in "$build"/bench/*_bench; do
  echo "== $(basename "$program")"
  "$program" --benchmark_min_time=0.5
done
echo "== clayvane-export"
bash scripts/bench-export.sh
echo "== window"
bash scripts/bench-window.sh "$build"
for extra in scripts/bench-app.sh; do
  if [ -f "$extra" ]; then
    echo "== $(basename "$extra" .sh)"
    bash "$extra" "$build"
  fi
done
echo "== web"
bash scripts/bench-web.sh

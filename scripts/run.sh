#!/usr/bin/env bash
# Sets up, builds and starts CLAYVANE 3D in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
jobs=$(bash scripts/jobs.sh)
cmake --build build -j"$jobs" --target clayvane
exec ./build/src/cli/clayvane "$@"

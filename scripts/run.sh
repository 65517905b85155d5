#!/usr/bin/env bash
# Sets up, builds and starts CLAYVANE 3D in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target clayvane
exec ./build/src/cli/clayvane "$@"

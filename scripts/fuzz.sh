#!/usr/bin/env bash
# Builds the shape-file fuzzer with clang and runs it for the given number of seconds
# (default 30) with a fixed seed; any crash, hang or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAYVANE_FUZZ=ON \
  -DCLAYVANE_SDL=OFF -DCLAYVANE_TESTS=OFF -DCLAYVANE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target shapefile_fuzzer
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp examples/*.POT "$corpus"/ 2>/dev/null || true
./build-fuzz/tools/fuzz/shapefile_fuzzer -seed=1 -max_total_time="$seconds" -timeout=10 \
  -max_len=512 "$corpus"

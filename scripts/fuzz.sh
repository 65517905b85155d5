#!/usr/bin/env bash
# Builds the shape-file fuzzer with clang and runs it for the given number of seconds
# (default 30) with a fixed seed and a 10-second limit per input; any crash, hang or
# sanitizer report fails. Crash inputs are kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=$(bash scripts/jobs.sh)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAYVANE_FUZZ=ON \
  -DCLAYVANE_SDL=OFF -DCLAYVANE_TESTS=OFF -DCLAYVANE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target shapefile_fuzzer
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# Seeds: the sample shape files and the independently written fixtures of the tests (which
# share names with the samples).
for seed in examples/*.POT tests/fixtures/real48/*.POT; do
  cp "$seed" "$corpus/$(basename "$(dirname "$seed")")-$(basename "$seed")"
done
mkdir -p build-fuzz/artifacts
./build-fuzz/tools/fuzz/shapefile_fuzzer -seed=1 -max_total_time="$seconds" -timeout=10 \
  -max_len=512 -artifact_prefix=build-fuzz/artifacts/ "$corpus"

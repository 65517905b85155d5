#!/usr/bin/env bash
# Sets up, builds and runs every test: once plainly (window tests included), once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the shape-file fuzzer for 30 seconds.
# The browser build (emscripten, installed when missing) comes first, so that the plain build
# finds it and runs the parity tests of its replay program under node.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(bash scripts/jobs.sh)
root=$(pwd)

echo "== browser build"
bash scripts/web.sh

echo "== plain build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== browser tests"
bash scripts/browser-test.sh

echo "== sanitizer build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCLAYVANE_SANITIZE=ON -DCLAYVANE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
(cd build-asan && ctest --output-on-failure -j"$jobs" -LE window)

echo "== fuzzer"
bash scripts/fuzz.sh 30

#!/usr/bin/env bash
# Figures of the SDL2 window under a private Xvfb: the CPU time of a screen waiting for input
# over 10 seconds, and the time from a key press or a click sent to the window until its
# picture changes. Usage: scripts/bench-window.sh [BUILD_DIR] (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -d "$build" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target window_probe window_latency >/dev/null
probe=$build/tests/platform/sdl/window_probe
latency=$build/tests/platform/sdl/window_latency

source scripts/xvfb-session.sh

start_probe() {
  "$probe" "$@" >"$work/probe.out" 2>"$work/probe.err" &
  child_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^CLAYVANE 3D$' | head -n1)
  xdotool windowfocus --sync "$window"
  for _ in $(seq 100); do grep -q '^ready$' "$work/probe.out" && break; sleep 0.1; done
}

stop_probe() {
  kill "$child_pid" 2>/dev/null || true
  wait "$child_pid" 2>/dev/null || true
  child_pid=
}

# User plus system time of all the probe's threads, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

echo "== idle: a screen waiting for input for 10 s"
start_probe
sleep 1
ticks_per_s=$(getconf CLK_TCK)
before=$(cpu_ticks "$child_pid")
start_ns=$(date +%s%N)
sleep 10
after=$(cpu_ticks "$child_pid")
end_ns=$(date +%s%N)
awk -v t=$((after - before)) -v hz="$ticks_per_s" -v ns=$((end_ns - start_ns)) 'BEGIN {
  cpu = t / hz; wall = ns / 1e9
  printf "CPU %.3f s over %.2f s: %.2f%% of one core (goal: at most 2%%)\n", cpu, wall, 100 * cpu / wall
}'

echo "== latency: input sent to the window until its picture changes (goal: at most 17 ms)"
"$latency" "$window" key 20
stop_probe
start_probe --clicks
"$latency" "$window" click 20
stop_probe

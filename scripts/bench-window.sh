#!/usr/bin/env bash
# Figures of the SDL2 window under a private Xvfb: the CPU time of a screen waiting for input
# over 10 seconds, and the time from a key press or a click sent to the window until its
# picture changes. Each goal line says "met" or "NOT met", and a last line names the missed
# goals; a missed goal does not fail the script. Usage: scripts/bench-window.sh [BUILD_DIR]
# (default: build; the benchmarks' helpers are built there, in bench/window).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(bash scripts/jobs.sh)
if [ ! -d "$build" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAYVANE_BENCH=ON >/dev/null
fi
cmake --build "$build" -j"$jobs" --target bench_window_probe window_latency >/dev/null
probe=$build/bench/window/window_probe
latency=$build/bench/window/window_latency
missed=()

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
line=$(awk -v t=$((after - before)) -v hz="$ticks_per_s" -v ns=$((end_ns - start_ns)) 'BEGIN {
  cpu = t / hz; wall = ns / 1e9; share = 100 * cpu / wall
  printf "CPU %.3f s over %.2f s: %.2f%% of one core (goal: at most 2%%: %s)\n", cpu, wall, share,
    share <= 2 ? "met" : "NOT met"
}')
echo "$line"
[[ $line != *"NOT met"* ]] || missed+=("idle at most 2% of one core")

# latency_goal KIND: the latency line of window_latency with its goal, on the median.
latency_goal() {
  local line
  line=$("$latency" "$window" "$1" 20)
  line=$(awk '{ median = $0; sub(/.*median /, "", median); median += 0
                printf "%s (goal: median at most 17 ms: %s)\n", $0, median <= 17 ? "met" : "NOT met" }' \
    <<<"$line")
  echo "$line"
  [[ $line != *"NOT met"* ]] || missed+=("$1 to picture: median at most 17 ms")
}

echo "== latency: input sent to the window until its picture changes"
latency_goal key
stop_probe
start_probe --clicks
latency_goal click
stop_probe
summary=$(printf '%s; ' "${missed[@]}")
echo "missed goals: ${summary%; }" | sed 's/: $/: none/'

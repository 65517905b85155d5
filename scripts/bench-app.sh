#!/usr/bin/env bash
# Figures of the real program, clayvane, under a private Xvfb: the time from start until its
# window is mapped, and the CPU time it takes while it waits for input, at the About panel and
# in the MAIN MENU, over 10 seconds each. Each goal line says "met" or "NOT met", and a last
# line names the missed goals; a missed goal does not fail the script. Usage:
# scripts/bench-app.sh [BUILD_DIR] (default: build; the start timer is built there, in
# bench/window).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(bash scripts/jobs.sh)
if [ ! -d "$build" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLAYVANE_BENCH=ON >/dev/null
fi
cmake --build "$build" -j"$jobs" --target clayvane startup_timer >/dev/null
app=$(realpath "$build/src/cli/clayvane")
missed=()

source scripts/xvfb-session.sh

# User plus system time of all the program's threads, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks_per_s=$(getconf CLK_TCK)

idle() {
  local before after start_ns end_ns line
  before=$(cpu_ticks "$child_pid")
  start_ns=$(date +%s%N)
  sleep 10
  after=$(cpu_ticks "$child_pid")
  end_ns=$(date +%s%N)
  line=$(awk -v t=$((after - before)) -v hz="$ticks_per_s" -v ns=$((end_ns - start_ns)) -v what="$1" 'BEGIN {
    cpu = t / hz; wall = ns / 1e9; share = 100 * cpu / wall
    printf "idle in %s: CPU %.3f s over %.2f s: %.2f%% of one core (goal: at most 2%%: %s)\n",
           what, cpu, wall, share, share <= 2 ? "met" : "NOT met"
  }')
  echo "$line"
  [[ $line != *"NOT met"* ]] || missed+=("idle in $1 at most 2% of one core")
}

# Presses and releases an X button over a page pixel of the 1280 x 960 window (2 window
# columns and 960/350 rows a pixel).
click_page() {
  local x=$(($1 * 2 + 1)) y=$((($2 * 960 + 480) / 350))
  xdotool mousemove --sync --window "$window" "$x" "$y"
  sleep 0.1
  xdotool mousedown "$3"
  sleep 0.15
  xdotool mouseup "$3"
  sleep 0.3
}

# Start to the About panel in the window: five fresh starts, each timed by an X client that
# reads a pixel of the panel.
cd "$work"
timer=$(realpath "$OLDPWD/$build/bench/window/startup_timer")
line=$(for _ in 1 2 3 4 5; do "$timer" "$app"; done | sort -n -k2 | awk '
  { window[NR] = $1; panel[NR] = $2 }
  END { printf "start to the About panel on the screen: min %.1f ms, median %.1f ms, max %.1f ms" \
               " (the window itself after %.1f ms in the median run; goal: median at most 100 ms: %s)\n",
               panel[1], panel[3], panel[5], window[3], panel[3] <= 100 ? "met" : "NOT met" }')
echo "$line"
[[ $line != *"NOT met"* ]] || missed+=("start to the About panel: median at most 100 ms")

start_ns=$(date +%s%N)
"$app" >"$work/app.out" 2>"$work/app.err" &
child_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^CLAYVANE 3D$' | head -n1)
end_ns=$(date +%s%N)
awk -v ns=$((end_ns - start_ns)) 'BEGIN { printf "start until xdotool finds the window: %.1f ms\n", ns / 1e6 }'
xdotool windowfocus --sync "$window"
sleep 1

idle "the About panel"
click_page 400 300 3   # dismiss About with the right button
sleep 1
idle "the MAIN MENU"

# FILE, Quit, Yes.
click_page 50 20 1
click_page 50 68 1
click_page 280 111 1
status=0
for _ in $(seq 50); do kill -0 "$child_pid" 2>/dev/null || break; sleep 0.1; done
wait "$child_pid" || status=$?
child_pid=
echo "exit status after FILE, Quit, Yes: $status"
summary=$(printf '%s; ' "${missed[@]}")
echo "missed goals: ${summary%; }" | sed 's/: $/: none/'
[ "$status" -eq 0 ] || { echo "error: the program ended with status $status" >&2; exit 1; }

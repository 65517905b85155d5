#!/usr/bin/env bash
# Checks scripts/deps.sh around apt: with nothing missing, or told to install nothing, it never
# runs apt-get; and while another package manager holds dpkg's lock or the package lists' lock,
# it waits for the lock and then installs. The waiting runs the real apt-get as root, on an
# installed package and with empty package lists of its own (no sources, nothing fetched), while
# a helper holds the real /var/lib/dpkg/lock-frontend; without root or that lock file it is
# skipped (exit 77).
# Usage: deps_lock_check.sh SOURCE_DIR
set -euo pipefail
deps=$1/scripts/deps.sh
work=$(mktemp -d)
holder_pid=
cleanup() {
  [ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# apt-get and sudo stand-ins that only note that they ran.
mkdir "$work/bin"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/apt.log"\nexit 1\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
quiet_apt() {
  [ ! -s "$work/apt.log" ] || fail "$1 ran: $(cat "$work/apt.log")"
}

PATH=$work/bin:$PATH bash "$deps" bash >"$work/out" 2>&1 || fail "deps.sh bash: $(cat "$work/out")"
quiet_apt "with bash installed, apt"
missing=clayvane-no-such-package
if PATH=$work/bin:$PATH CLAYVANE_DEPS_CHECK_ONLY=1 bash "$deps" bash "$missing" >"$work/out" 2>&1; then
  fail "CLAYVANE_DEPS_CHECK_ONLY=1 with $missing missing succeeded"
fi
grep -q "Missing Debian packages: $missing " "$work/out" || fail "no message naming $missing: $(cat "$work/out")"
quiet_apt "with CLAYVANE_DEPS_CHECK_ONLY=1, apt"
echo "ok: nothing missing or nothing to install runs no apt-get"

frontend=/var/lib/dpkg/lock-frontend
if [ "$(id -u)" -ne 0 ] || [ ! -f "$frontend" ] || ! command -v apt-get >/dev/null ||
  ! command -v python3 >/dev/null; then
  echo "skipped the lock: it needs root, apt-get, python3 and $frontend"
  exit 77
fi

# apt's own package lists and cache, empty and without sources: "apt-get update" fetches
# nothing, "apt-get install bash" finds bash installed. dpkg's lock stays the machine's.
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources"
cat >"$work/apt/apt.conf" <<EOF
Dir::State::Lists "$work/apt/lists";
Dir::Cache "$work/apt/cache";
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$work/apt/sources";
EOF
lists_lock=$work/apt/lists/lock
touch "$lists_lock"

# hold LOCK SECONDS: holds LOCK (apt's fcntl lock) in the background for SECONDS, writing
# $work/released just before it lets go; returns once the lock is held. Exits 77 when another
# package manager holds it already.
hold() {
  rm -f "$work/held" "$work/released"
  python3 - "$1" "$2" "$work" <<'EOF' &
import fcntl, os, sys, time
lock, seconds, work = sys.argv[1], float(sys.argv[2]), sys.argv[3]
fd = os.open(lock, os.O_RDWR)
try:
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
except OSError:
    sys.exit(3)
open(os.path.join(work, "held"), "w").close()
time.sleep(seconds)
open(os.path.join(work, "released"), "w").close()
EOF
  holder_pid=$!
  while [ ! -e "$work/held" ]; do
    if ! kill -0 "$holder_pid" 2>/dev/null; then
      echo "skipped the lock: another package manager holds $1"
      exit 77
    fi
    sleep 0.05
  done
}

# waits_for LOCK: deps.sh, told to install bash, runs while LOCK is held for 3 s; it must succeed,
# and not before the lock was let go.
waits_for() {
  hold "$1" 3
  APT_CONFIG=$work/apt/apt.conf CLAYVANE_DEPS_FORCE=1 bash "$deps" bash >"$work/out" 2>&1 ||
    fail "deps.sh with $1 held: $(cat "$work/out")"
  [ -e "$work/released" ] || fail "deps.sh ended while $1 was still held"
  wait "$holder_pid" || true
  holder_pid=
  echo "ok: deps.sh waited for $1, then installed"
}
waits_for "$frontend"
waits_for "$lists_lock"

#!/usr/bin/env bash
# Checks that the ctest names of a build are plain test names: no printed parameter values
# (whose raw bytes differ from build to build), no comments, no quotes.
# Usage: ctest_names_check.sh BUILD_DIR
set -euo pipefail
names=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "FAIL: no tests listed in $1"; exit 1; }
bad=$(grep -E 'GetParam|byte object|#|"| ' <<<"$names" || true)
if [ -n "$bad" ]; then
  echo "FAIL: test names carrying more than a name:"
  echo "$bad"
  exit 1
fi
echo "ok: $(wc -l <<<"$names") plain test names"

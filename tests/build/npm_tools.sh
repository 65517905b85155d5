#!/usr/bin/env bash
# Installs a folder's pinned npm test tools from its package-lock.json with npm ci, when its
# node_modules is missing or older than the lock file; the ctest fixture of the tests that run
# them. Runs of other build trees wait for each other on the lock file.
# Usage: npm_tools.sh FOLDER
set -euo pipefail
cd "$1"
[ -f package-lock.json ] || { echo "no package-lock.json in $1"; exit 1; }
installed() {
  [ -f node_modules/.package-lock.json ] && [ ! package-lock.json -nt node_modules/.package-lock.json ]
}
exec 9<package-lock.json
flock 9
if installed; then
  echo "up to date: $1/node_modules"
  exit 0
fi
command -v npm >/dev/null || { echo "npm not found: install it (bash scripts/deps.sh)"; exit 1; }
npm ci --prefer-offline --no-audit --no-fund --loglevel=error
installed || { echo "npm ci left no node_modules/.package-lock.json in $1"; exit 1; }
echo "installed: $1/node_modules"

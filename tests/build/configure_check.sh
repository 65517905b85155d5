#!/usr/bin/env bash
# Configures copies of the source tree that lack one thing each (a test fixture, a source file
# the build lists, Coin3D) and checks that every such configure run fails and names what is
# missing; the intact copy must configure, so the failures come from what was taken away.
# Usage: configure_check.sh SOURCE_DIR COIN_CONFIG_DIR
set -euo pipefail
source_dir=$1
coin_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the tracked layout, without build folders.
tree="$work/tree"
mkdir "$tree"
tar -C "$source_dir" --exclude='./build*' --exclude='./.git' --exclude='./Testing' -cf - . |
  tar -C "$tree" -xf -
chmod -R u+w "$tree"

# configure NAME [CMAKE ARGS...]: configures $tree into a fresh folder; output in $work/NAME.log.
configure() {
  local name=$1
  shift
  cmake -S "$tree" -B "$work/build-$name" -DCLAYVANE_BENCH=OFF "$@" >"$work/$name.log" 2>&1
}

# expect_failure NAME TEXT [CMAKE ARGS...]: the configure run fails and its output holds TEXT.
expect_failure() {
  local name=$1 text=$2
  shift 2
  if configure "$name" "$@"; then
    echo "FAIL: configure succeeded without $text"
    exit 1
  fi
  if ! grep -qF -- "$text" "$work/$name.log"; then
    echo "FAIL: configure without $text failed without naming it:"
    cat "$work/$name.log"
    exit 1
  fi
  echo "ok: configure fails naming $text"
}

# hide FILE: moves FILE of the copy aside until restore.
hide() {
  hidden=$1
  mv "$tree/$hidden" "$work/hidden"
}
restore() {
  mv "$work/hidden" "$tree/$hidden"
}

if ! configure intact; then
  echo "FAIL: the intact copy does not configure:"
  cat "$work/intact.log"
  exit 1
fi
echo "ok: the intact copy configures"

for file in tests/fixtures/real48/FRACTS.txt tests/fixtures/real48/VASE.POT \
            src/cli/export_main.cpp src/cli/export_io.cpp; do
  hide "$file"
  expect_failure "$(basename "$file")" "$(basename "$file")"
  restore
done

# Coin3D's package configuration out of CMake's sight, as on a machine without it. With /lib a
# link to /usr/lib, CMake reaches the same folder by both names.
coin_dir=$(realpath "$coin_dir")
ignored="$coin_dir;${coin_dir#/usr}"
expect_failure no-coin "Coin3D not found" -DCMAKE_IGNORE_PATH="$ignored"

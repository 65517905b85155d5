#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the three programs, the desktop entry
# and its icon arrive, that the entry starts the installed program and names the icon, and that
# the icon is a 48 x 48 PNG with transparency.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in clayvane clayvane-replay clayvane-export; do
  [ -x "$prefix/bin/$program" ] || { echo "missing bin/$program"; exit 1; }
done
entry="$prefix/share/applications/clayvane.desktop"
[ -f "$entry" ] || { echo "missing the desktop entry"; exit 1; }
grep -qx 'Exec=clayvane' "$entry" || { echo "the desktop entry does not start clayvane"; exit 1; }
grep -qx 'Type=Application' "$entry" || { echo "the desktop entry is not an application"; exit 1; }
grep -qx 'Icon=clayvane' "$entry" || { echo "the desktop entry does not name the clayvane icon"; exit 1; }
icon="$prefix/share/icons/hicolor/48x48/apps/clayvane.png"
[ -f "$icon" ] || { echo "missing the icon in the hicolor theme"; exit 1; }
# The PNG signature, then the IHDR chunk: width, height, bit depth 8, colour type 6 (RGBA).
header=$(od -An -tx1 -N26 "$icon" | tr -d ' \n')
[ "$header" = "89504e470d0a1a0a0000000d4948445200000030000000300806" ] ||
  { echo "the icon is not a 48 x 48 RGBA PNG: $header"; exit 1; }
"$prefix/bin/clayvane-replay" --help | grep -q '^usage: clayvane-replay SCRIPT' ||
  { echo "installed clayvane-replay does not run"; exit 1; }
echo "install ok"

#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that the three programs and the desktop
# entry arrive, and that the entry starts the installed program.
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
"$prefix/bin/clayvane-replay" --help | grep -q '^usage: clayvane-replay SCRIPT' ||
  { echo "installed clayvane-replay does not run"; exit 1; }
echo "install ok"

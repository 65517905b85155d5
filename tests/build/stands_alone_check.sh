#!/usr/bin/env bash
# The repository stands alone: no source, build file, script or test names a folder beside the
# repository (one or more levels up) from which it would read data, so a clone works wherever
# it is.
# Usage: stands_alone_check.sh SOURCE_DIR
set -euo pipefail
cd "$1"
# A path that climbs out of the tree into a sibling folder of data, or the machine's own copy.
sibling=shared
pattern="\\.\\./(\\.\\./)*${sibling}\\b|/work/${sibling}"
# The files of the repository: the tracked ones, or without git every file but build output.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files() { git ls-files -z --cached --others --exclude-standard; }
else
  files() { find . -path './build*' -prune -o -path '*/node_modules' -prune -o -type f -print0; }
fi
found=$(files | grep -zvE '(^|/)stands_alone_check\.sh$|\.(md|png|POT|WRL)$|^tests/fixtures/' |
  xargs -0 grep -nIE "$pattern" -- 2>/dev/null || true)
if [ -n "$found" ]; then
  echo "FAIL: files that read from outside the repository:"
  echo "$found"
  exit 1
fi
echo "ok: nothing reads from beside the repository"

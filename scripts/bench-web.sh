#!/usr/bin/env bash
# Prints the figures of the page (build-web/page, built by scripts/web.sh) in Debian's chromium,
# headless: size, load to the About panel, input to canvas, idle cost in the MAIN MENU.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh >/dev/null
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    chromium >/dev/null
fi
cd tests/browser
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --ignore-scripts >/dev/null
node bench-web.js

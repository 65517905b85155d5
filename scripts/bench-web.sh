#!/usr/bin/env bash
# Prints the figures of the page (build-web/page, built by scripts/web.sh) in Debian's chromium,
# headless: size, load to the About panel, input to canvas, idle cost in the MAIN MENU.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh >/dev/null
bash scripts/deps.sh chromium
cd tests/browser
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --ignore-scripts >/dev/null
node bench-web.js

#!/usr/bin/env bash
# Runs the browser tests of the page in build-web/page (built by scripts/web.sh) in Debian's
# chromium, headless, driven by puppeteer-core as pinned in tests/browser/package-lock.json.
# Installs chromium when missing and the test tools with npm ci when they are not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-web/page/index.html ]; then
  echo "no page in build-web/page: run bash scripts/web.sh first" >&2
  exit 1
fi
bash scripts/deps.sh chromium
cd tests/browser
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --ignore-scripts >/dev/null
fi
# Each test file starts its own browser with a fresh profile.
node --test ./*.test.js

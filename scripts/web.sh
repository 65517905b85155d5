#!/usr/bin/env bash
# Builds CLAYVANE 3D for the browser with Debian's emscripten (installed when missing) into
# build-web/: the page in build-web/page/ and the replay program for node in
# build-web/src/cli/. The host tools of the build (the font table generator) are built natively
# first; the page's vase icons are written by the icon tool built for node, and its service
# worker (offline use) names its cache by a hash of the page's files. Nothing is fetched at
# build time: the web build uses no emscripten ports.
#   bash scripts/web.sh          build, and print where the page is
#   bash scripts/web.sh serve    build, then serve the page on http://127.0.0.1:8080/ only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-web
jobs=$(bash scripts/jobs.sh)
mode=${1:-build}
case "$mode" in
  build | serve) ;;
  *)
    echo "usage: bash scripts/web.sh [serve]" >&2
    exit 2
    ;;
esac

# emscripten's own dependencies (node-acorn, binaryen, clang, lld) come with it.
bash scripts/deps.sh emscripten libstb-dev libtinygltf-dev libfmt-dev nlohmann-json3-dev console-setup-linux zlib1g-dev g++ cmake make python3

# emscripten runs its JavaScript tools with the machine's node, which may be another build
# than Debian's and then does not look in Debian's module folder (where acorn is).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Host tools, natively.
mkdir -p "$out/host"
fontgen=$out/host/clayvane_fontgen
if [ ! -x "$fontgen" ] || [ tools/fontgen/fontgen.cpp -nt "$fontgen" ]; then
  c++ -std=c++20 -O2 -Wall -Wextra -Werror tools/fontgen/fontgen.cpp -lz -o "$fontgen"
fi

# The program, with the browser toolchain.
if [ ! -f "$out/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DCLAYVANE_HOST_FONTGEN="$fontgen" \
    >/dev/null
fi
cmake --build "$out" -j"$jobs"

page=$out/page
if [ -f "$page/index.html" ]; then
  echo "The page is in $page (serve it with: bash scripts/web.sh serve)"
fi
echo "The replay program for node is $out/src/cli/clayvane-replay.js"

if [ "$mode" = serve ]; then
  [ -f "$page/index.html" ] || { echo "no page was built" >&2; exit 1; }
  echo "Serving $page on http://127.0.0.1:8080/"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$page"
fi

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing; with package
# names as arguments, those instead (the browser build's toolchain, chromium).
set -euo pipefail
if [ $# -gt 0 ]; then
  packages=("$@")
else
  packages=(build-essential cmake pkg-config git ca-certificates googletest libgtest-dev
  libbenchmark-dev libsdl2-dev libx11-dev libpng-dev zlib1g-dev libcoin-dev clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils console-setup-linux libtinygltf-dev admesh)
  # Node.js and npm run the glTF validator of the tests; a machine that has them from elsewhere
  # keeps its own, since Debian's npm would replace that Node.js.
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
  fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

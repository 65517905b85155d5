#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing; with package
# names as arguments, those instead (the browser build's toolchain, chromium). Nothing missing:
# apt is not run at all. While another package manager holds apt's or dpkg's lock, it waits up
# to 10 minutes for it, then goes on.
#   CLAYVANE_DEPS_CHECK_ONLY=1  installs nothing: a missing package is named and fails the run
#                               (the tests' builds, which must not change the machine)
#   CLAYVANE_DEPS_FORCE=1       runs apt-get for the packages even when they are installed
#                               (the test of the waiting)
set -euo pipefail
if [ $# -gt 0 ]; then
  packages=("$@")
else
  packages=(build-essential cmake pkg-config git ca-certificates googletest libgtest-dev
  libbenchmark-dev libsdl2-dev libx11-dev libpng-dev zlib1g-dev libcoin-dev clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils console-setup-linux libtinygltf-dev nlohmann-json3-dev libfmt-dev admesh)
  # Node.js and npm run the glTF validator of the tests; a machine that has them from elsewhere
  # keeps its own, since Debian's npm would replace that Node.js.
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
  fi
fi
missing=()
for p in "${packages[@]}"; do
  if [ "${CLAYVANE_DEPS_FORCE:-}" = 1 ] ||
    ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -gt 0 ] || exit 0
if [ "${CLAYVANE_DEPS_CHECK_ONLY:-}" = 1 ]; then
  echo "Missing Debian packages: ${missing[*]} (install them with: bash scripts/deps.sh ${missing[*]})" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
lock_wait=600
# apt-get waits for dpkg's lock itself, for as long as this option says.
apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get
  -o "DPkg::Lock::Timeout=$lock_wait")

# apt-get update takes the lock of the package lists, which that option does not cover (another
# update holds it): tried again every second while it is held, for as long.
deadline=$((SECONDS + lock_wait))
said=
until output=$("${apt[@]}" update -qq 2>&1); do
  if ! grep -q "Could not get lock" <<<"$output" || [ "$SECONDS" -ge "$deadline" ]; then
    printf '%s\n' "$output" >&2
    exit 1
  fi
  [ -n "$said" ] || echo "Waiting for another package manager to finish (at most 10 minutes)"
  said=1
  sleep 1
done
[ -z "$output" ] || printf '%s\n' "$output" >&2
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

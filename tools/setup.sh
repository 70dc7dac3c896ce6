#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Driftwood need.
# Idempotent: packages already installed are skipped, and the package lists are only
# refreshed when something has to be installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3 clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libsimdjson-dev libstb-dev
  libsdl2-dev libsdl2-ttf-dev libharfbuzz-dev libfontconfig-dev
  libgl-dev libgl1-mesa-dri xvfb xauth
  fonts-noto-core fonts-noto-cjk fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"

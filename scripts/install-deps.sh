#!/usr/bin/env bash
# Installs everything the project needs to build, run and test, from Debian 12
# packages only. Safe to run again: it does nothing when all is in place.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev libgl-dev
  libpng-dev libwebp-dev nlohmann-json3-dev
  libbenchmark-dev libmuparser-dev time libmpfr-dev
  xvfb xauth xdotool fonts-dejavu-core python3
  clang-14 libclang-rt-14-dev
  g++-aarch64-linux-gnu qemu-user googletest
  help2man desktop-file-utils man-db dpkg-dev
  lintian appstream bash-completion
  libfast-float-dev libfmt-dev
  emscripten node-acorn python3
  chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

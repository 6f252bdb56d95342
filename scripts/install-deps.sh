#!/usr/bin/env bash
# Installs, from Debian 12 packages only, what one kind of work needs:
#
#   bash scripts/install-deps.sh run       build and run both programs (scripts/run.sh)
#   bash scripts/install-deps.sh web       the above and the web page (scripts/web.sh)
#   bash scripts/install-deps.sh package   the above and the Debian package (scripts/package.sh)
#   bash scripts/install-deps.sh test      everything every test needs (scripts/test.sh)
#   bash scripts/install-deps.sh --list SET    prints the set's packages, installs nothing
#
# Safe to run again: it does nothing when all is in place. What each set
# costs on a fresh machine is in the README.
set -euo pipefail

# The compiler, CMake, Qt and the libraries the two programs link or include
# (cairo draws PDF pictures, lib3mf makes and reads 3MF meshes); the panel's
# font; help2man makes the manual pages at build time.
run=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core
  libpng-dev libwebp-dev libcairo2-dev lib3mf-dev nlohmann-json3-dev libfast-float-dev libfmt-dev
  help2man
)
# The core compiled to WebAssembly; emscripten's optimizer needs acorn, and
# the page is put together by a Python script.
web=("${run[@]}" emscripten node-acorn python3)
package=("${web[@]}" dpkg-dev)
test=(
  "${package[@]}"
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev libmuparser-dev time libmpfr-dev
  xvfb xauth xdotool
  clang-14 libclang-rt-14-dev
  g++-aarch64-linux-gnu qemu-user
  desktop-file-utils man-db lintian appstream bash-completion
  chromium chromium-driver python3-selenium poppler-utils admesh
  pngcheck webp
)

usage() {
  echo "usage: install-deps.sh run|web|package|test   (or --list SET)" >&2
  exit 2
}
list=false
if [ "${1:-}" = --list ]; then list=true; shift; fi
[ $# -eq 1 ] || usage
case "$1" in
  run) packages=("${run[@]}") ;;
  web) packages=("${web[@]}") ;;
  package) packages=("${package[@]}") ;;
  test) packages=("${test[@]}") ;;
  *) usage ;;
esac
if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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

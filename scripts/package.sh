#!/usr/bin/env bash
# Builds the Debian package, velmora_<version>_amd64.deb, in build/package/
# (a release build of its own), and prints its name.
#
#   bash scripts/package.sh
#
# Install it with: sudo apt install ./build/package/velmora_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_WEB=ON
cmake --build build/package
(cd build/package && cpack -G DEB)
ls -1 build/package/velmora_*_amd64.deb

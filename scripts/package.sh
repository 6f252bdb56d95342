#!/usr/bin/env bash
# Builds the Debian package, velmora_<version>_amd64.deb, in build/package/
# (a release build of its own), and prints its name.
#
#   bash scripts/package.sh
#
# Install it with: sudo apt install ./build/package/velmora_<version>_amd64.deb
#
# The package is reproducible: the same commit gives the same bytes in any
# folder and under any umask (scripts/check-reproducible.sh shows it).
#   - Every date in it (the files' times, the manual pages' month) is
#     SOURCE_DATE_EPOCH: the last commit's date unless it is set already.
#   - Debian's build flags (dpkg-buildflags: hardening, and
#     -ffile-prefix-map mapping this folder, the build folder within it, to
#     "." in the binaries).
#   - no path of the source or build tree is compiled in
#     (VELMORA_BUILD_TREE_PATHS=OFF);
#   - cpack runs under umask 022: it writes the package's own ar members
#     with the modes the umask gives them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh package

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null)" ||
    { echo "package.sh: not a git checkout: set SOURCE_DATE_EPOCH to the release's date" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
case "$cxxflags" in
  *-ffile-prefix-map="$PWD"=.*) ;;
  *) cxxflags+=" -ffile-prefix-map=$PWD=." ;;
esac

cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_WEB=ON -DVELMORA_BUILD_TREE_PATHS=OFF \
  "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags"
cmake --build build/package
(cd build/package && umask 022 && cpack -G DEB)
ls -1 build/package/velmora_*_amd64.deb

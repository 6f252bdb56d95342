#!/usr/bin/env bash
# Builds the Debian package of one commit twice, in two different folders and
# under umask 022 and 002, and checks that the two .deb files are the same
# bytes. Prints both checksums; on a difference, what differs (diffoscope
# when it is installed, else the packages' listings).
#
#   bash scripts/check-reproducible.sh [COMMIT]      (default HEAD)
#
# Two release builds of both programs: some minutes. Not part of the test
# suite for that reason.
set -euo pipefail
cd "$(dirname "$0")/.."

commit="$(git rev-parse "${1:-HEAD}")"
SOURCE_DATE_EPOCH="$(git log -1 --format=%ct "$commit")"
export SOURCE_DATE_EPOCH
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

build() {  # FOLDER UMASK
  mkdir -p "$1"
  git archive "$commit" | tar -x -C "$1"
  (cd "$1" && umask "$2" && bash scripts/package.sh >"$1.log" 2>&1) ||
    { tail -20 "$1.log" >&2; echo "check-reproducible.sh: the build in $1 failed" >&2; exit 1; }
  ls "$1"/build/package/velmora_*_amd64.deb
}
first="$(build "$work/one" 022)"
second="$(build "$work/elsewhere/two" 002)"
sha256sum "$first" "$second" | sed "s|$work/||"
if cmp -s "$first" "$second"; then
  echo "reproducible: $(git log -1 --format='%h %s' "$commit" | cut -c1-60)"
  exit 0
fi
if command -v diffoscope >/dev/null; then
  diffoscope "$first" "$second" || true
else
  diff <(dpkg-deb -c "$first") <(dpkg-deb -c "$second") || true
fi
echo "check-reproducible.sh: the two packages differ" >&2
exit 1

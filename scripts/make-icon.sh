#!/usr/bin/env bash
# Draws the program's icon, packaging/velmora.png: the trefoil knot of the
# gallery at 256 x 256, its background made transparent.
#
#   bash scripts/make-icon.sh [VELMORA_RENDER]
#
# Without an argument it builds velmora-render with the default preset. It
# needs ImageMagick's convert and installs Debian's imagemagick package (with
# apt-get, through sudo when not root) when convert is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

render="${1:-}"
if [ -z "$render" ]; then
  bash scripts/install-deps.sh
  cmake --preset default
  cmake --build --preset default --target velmora-render
  render=build/default/tools/velmora-render/velmora-render
fi
if ! command -v convert >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends imagemagick
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# No noise: at this size it would only speckle the edges.
"$render" --scene scenes/trefoil-knot.velmora.json --size 256x256 --rough 0 -o "$work/icon.png"
# The background the run clears to, (255, 255, 230), becomes transparent.
convert "$work/icon.png" -transparent 'rgb(255,255,230)' "PNG32:$work/velmora.png"
mv -f "$work/velmora.png" packaging/velmora.png
echo "packaging/velmora.png: $(stat -c %s packaging/velmora.png) bytes"

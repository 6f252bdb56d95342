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

source scripts/picture-tools.sh
velmora_render_tool "${1:-}"
render="$RENDER"
if ! command -v convert >/dev/null; then install_imagemagick; fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# No noise: at this size it would only speckle the edges.
"$render" --scene scenes/trefoil-knot.velmora.json --size 256x256 --rough 0 -o "$work/icon.png"
# The background the run clears to, (255, 255, 230), becomes transparent;
# no date in the file, so the same picture gives the same bytes.
convert "$work/icon.png" -transparent 'rgb(255,255,230)' -define png:exclude-chunks=date,time "PNG32:$work/velmora.png"
mv -f "$work/velmora.png" packaging/velmora.png
echo "packaging/velmora.png: $(stat -c %s packaging/velmora.png) bytes"

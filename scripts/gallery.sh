#!/usr/bin/env bash
# Draws every scene of scenes/ with velmora-render and tiles the pictures,
# each titled with its scene's "title", into docs/gallery.png.
#
#   bash scripts/gallery.sh [VELMORA_RENDER]
#
# Without an argument it builds velmora-render with the default preset. It
# needs ImageMagick's montage and installs Debian's imagemagick package (with
# apt-get, through sudo when not root) when montage is missing. The gallery is
# replaced only once it has been made whole.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/picture-tools.sh
velmora_render_tool "${1:-}"
render="$RENDER"

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if ! command -v montage >/dev/null || [ ! -f "$font" ]; then install_imagemagick fonts-dejavu-core; fi

work="$(mktemp -d)"
out=docs/gallery.png
partial="docs/.gallery.png.tmp-$$"
trap 'rm -rf "$work" "$partial"' EXIT

# The title of a scene as the scene writer lays it out: one key to a line.
title_of() {
  sed -n 's/^ *"title": *"\(.*\)",\{0,1\} *$/\1/p' "$1" | sed 's/\\"/"/g; s/\\\\/\\/g'
}

tiles=()
for scene in scenes/*.velmora.json; do
  name="$(basename "$scene" .velmora.json)"
  "$render" --scene "$scene" -o "$work/$name.png"
  title="$(title_of "$scene")"
  tiles+=(-label "${title:-$name}" "$work/$name.png")
done

# Pictures drawn at 500 x 500 and shown at 250 x 250: the scaling evens out
# the noise, which keeps the file small.
montage -font "$font" -pointsize 15 -background white -fill '#202020' \
  -geometry 250x250+6+6 -tile 4x "${tiles[@]}" "PNG24:$partial"
mv -f "$partial" "$out"
echo "$out: $(( $(stat -c %s "$out") / 1024 )) KiB, $(( ${#tiles[@]} / 3 )) scenes"

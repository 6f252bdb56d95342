#!/usr/bin/env bash
# Draws every scene of scenes/ with velmora-render and tiles the pictures,
# each titled with its scene's "title", into docs/gallery.png: the still
# scenes first, then a row of those that move (a scene with "params"), each
# drawn at its parameters' values. For each moving scene it also makes
# docs/animations/NAME.webp with velmora-render --animate, sweeping the
# scene's first parameter over its slider's range.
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

# "NAME=FROM:TO" for a scene's first parameter, from its slider's range;
# nothing for a scene without parameters.
sweep_of() {
  /usr/bin/python3 -c '
import json, sys
params = json.load(open(sys.argv[1])).get("params", {})
for name, texts in params.items():
    print(name + "=" + texts.get("from", "0") + ":" + texts.get("to", "1"))
    break
' "$1"
}

still=() moving=()
for scene in scenes/*.velmora.json; do
  if [ -n "$(sweep_of "$scene")" ]; then moving+=("$scene"); else still+=("$scene"); fi
done

tiles=()
for scene in "${still[@]}" "${moving[@]}"; do
  name="$(basename "$scene" .velmora.json)"
  "$render" --scene "$scene" -o "$work/$name.png"
  title="$(title_of "$scene")"
  tiles+=(-label "${title:-$name}" "$work/$name.png")
done

# The animations: small and without the roughness's noise, which lossless
# WebP cannot squeeze; 24 frames in the file, there and back for all but
# the periodic sweeps, whose last frame is (nearly) their first.
mkdir -p docs/animations
for scene in "${moving[@]}"; do
  name="$(basename "$scene" .velmora.json)"
  loop=forward-and-back frames=13
  case "$(sweep_of "$scene")" in *=0:6.28) loop=forward frames=24 ;; esac
  "$render" --scene "$scene" --rough 0 --size 200x200 --animate "$(sweep_of "$scene")" --frames "$frames" \
    --loop "$loop" --frame-ms 80 -o "docs/animations/$name.webp"
done

# Pictures drawn at 500 x 500 and shown at 250 x 250: the scaling evens out
# the noise, which keeps the file small.
montage -font "$font" -pointsize 15 -background white -fill '#202020' \
  -geometry 250x250+6+6 -tile 4x "${tiles[@]}" "PNG24:$partial"
mv -f "$partial" "$out"
echo "$out: $(( $(stat -c %s "$out") / 1024 )) KiB, $(( ${#tiles[@]} / 3 )) scenes, ${#moving[@]} of them moving"

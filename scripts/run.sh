#!/usr/bin/env bash
# Installs what is needed, builds, and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset default
cmake --build --preset default --target velmora velmora-render

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to show the windows on (DISPLAY is not set)." >&2
  echo "Without one, draw the surface with the command-line renderer, e.g.:" >&2
  echo "  build/default/tools/velmora-render/velmora-render -o surface.png --json" >&2
  exit 1
fi
exec build/default/src/ControlPanel/desktop/velmora

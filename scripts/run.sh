#!/usr/bin/env bash
# Installs what building and running needs (no test tools), builds the two
# programs (preset "app": no tests, no benchmarks), and starts the desktop
# program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run

cmake --preset app
cmake --build --preset app --target velmora velmora-render

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display to show the windows on (DISPLAY is not set)." >&2
  echo "Without one, draw the surface with the command-line renderer, e.g.:" >&2
  echo "  build/app/tools/velmora-render/velmora-render -o surface.png --json" >&2
  exit 1
fi
exec build/app/src/ControlPanel/desktop/velmora

#!/usr/bin/env bash
# Builds the web page (the core compiled by emscripten, preset "web") and
# serves it on http://127.0.0.1:PORT/ (default 8000) until Ctrl+C.
#
#   bash scripts/web.sh [PORT]
#
# The self-contained page, which needs no server, is build/web/web/velmora.html.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-8000}"

bash scripts/install-deps.sh web

# emscripten's optimizer needs Debian's acorn on node's path.
export NODE_PATH=/usr/share/nodejs
emcmake cmake --preset web -DVELMORA_TESTS=OFF >/dev/null
cmake --build --preset web --target velmora_page
echo "Velmora on http://127.0.0.1:$port/ (self-contained: build/web/web/velmora.html)"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build/web/web/page "$port"

#!/usr/bin/env bash
# Regenerates src/Graph3d_2005/maths/tables.cpp (needs libmpfr-dev).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -I"$root/src" "$here/make_tables.cpp" -lmpfr -lgmp -o "$tmp/make_tables"
"$tmp/make_tables" > "$root/src/Graph3d_2005/maths/tables.cpp"

#!/usr/bin/env bash
# velmora-render with the panel's defaults, writing the PNG, as a whole
# process: instructions executed (callgrind, the same on any load), peak
# memory (GNU time) and the mean wall time of repeated runs.
#
#   bash bench/measure_render.sh [path/to/velmora-render]
#
# Needs valgrind and GNU time (/usr/bin/time, Debian package "time").
set -euo pipefail
cd "$(dirname "$0")/.."

render="${1:-build/default/tools/velmora-render/velmora-render}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
  "$render" -o "$work/out.png" 2>"$work/callgrind.txt"
instructions="$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind.txt")"

/usr/bin/time -v "$render" -o "$work/out.png" 2>"$work/time.txt"
peak="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")"

# GNU time counts in hundredths of a second; the mean of many runs says more.
runs=50
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$render" -o "$work/out.png"; done
end=$(date +%s%N)
mean_us=$(( (end - start) / runs / 1000 ))

echo "instructions (callgrind):  $instructions"
echo "wall time, mean of $runs:     $((mean_us / 1000)).$(printf %03d $((mean_us % 1000))) ms"
echo "peak resident memory:      ${peak} KiB"
echo "PNG size:                  $(stat -c %s "$work/out.png") bytes"

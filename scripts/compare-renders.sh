#!/usr/bin/env bash
# Renders the same random scenes with two builds of velmora-render and
# compares the PNGs and JSON reports byte for byte: the check that a change
# meant to keep every picture did keep them.
#
#   bash scripts/compare-renders.sh OLD_VELMORA_RENDER NEW_VELMORA_RENDER [COUNT [SEED]]
#
# Prints one line per scene that differs and a count at the end; exits 1 when
# any differ.
set -euo pipefail
old="$1" new="$2" count="${3:-50}"
RANDOM="${4:-2005}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

xs=("sin(r)*(4+2*cos(s))" "r*cos(s)" "(2+cos(s))*cos(r)" "r" "sin(r)*cos(s)*3" "r^2-s" "ln(r+1)*s")
ys=("cos(r)*(4+2*cos(s))" "r*sin(s)" "(2+cos(s))*sin(r)" "s" "sin(r)*sin(s)*3" "s^3/10" "exp(r/5)")
zs=("2*sin(s)" "r" "sin(s)" "r*s/4" "cos(r)*3" "sqr(r)-sqr(s)" "abs(r-s)")
pick() { local -n a=$1; echo "${a[RANDOM % ${#a[@]}]}"; }
angle() { echo "$(( RANDOM % 720 - 360 )).$(( RANDOM % 10 ))"; }

differ=0
for ((i = 0; i < count; i++)); do
  args=(--x "$(pick xs)" --y "$(pick ys)" --z "$(pick zs)"
        --alfa "$(angle)" --beta "$(( RANDOM % 89 + 1 ))" --dist "$(( RANDOM % 30 + 5 ))"
        --alfa-light "$(angle)" --beta-light "$(angle)"
        --r1 "-$(( RANDOM % 4 ))" --r2 "$(( RANDOM % 7 )).$(( RANDOM % 100 ))"
        --s1 "-$(( RANDOM % 4 ))" --s2 "$(( RANDOM % 7 ))"
        --x1 "-$(( RANDOM % 9 + 1 ))" --x2 "$(( RANDOM % 9 + 1 ))" --y1 "-$(( RANDOM % 9 + 1 ))"
        --rough "$(( RANDOM % 120 ))")
  if (( RANDOM % 2 )); then args+=(--disp); fi
  "$old" "${args[@]}" -o "$work/old.png" --json >"$work/old.json" 2>&1 || true
  "$new" "${args[@]}" -o "$work/new.png" --json >"$work/new.json" 2>&1 || true
  if ! cmp -s "$work/old.png" "$work/new.png" || ! cmp -s "$work/old.json" "$work/new.json"; then
    differ=$((differ + 1))
    printf 'differs:'; printf ' %q' "${args[@]}"; printf '\n'
  fi
done
echo "$count scenes, $differ differ"
[ "$differ" -eq 0 ]

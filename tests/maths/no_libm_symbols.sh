#!/usr/bin/env bash
# The core calls no transcendental function of the system libm: none of
# sin, cos, tan, atan, exp, log, pow or sincos, in any spelling (float, long
# double, _Float128, __*_finite, versioned), is left undefined in its objects.
#   no_libm_symbols.sh NM LIBVELMORA_CORE.A
set -euo pipefail
nm="$1" lib="$2"
# An nm that cannot read the objects must fail the test, not pass it empty:
# binutils' nm, given WebAssembly objects, says so on stderr and exits 0.
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
listing=$("$nm" -u "$lib" 2>"$errors") || { cat "$errors" >&2; echo "$nm could not read $lib" >&2; exit 1; }
if [ -s "$errors" ]; then
  cat "$errors" >&2
  echo "$nm could not read every object of $lib" >&2
  exit 1
fi
# Only symbol lines ("U name"), not the archive's member names.
undefined=$(printf '%s\n' "$listing" | awk 'NF >= 2 && $(NF-1) == "U" {print $NF}' | sed 's/@.*//' | sort -u)
[ -n "$undefined" ] || { echo "no undefined symbols read from $lib by $nm" >&2; exit 1; }
pattern='^_*(sin|cos|tan|atan|atan2|exp|expm1|exp2|exp10|log|log1p|log2|log10|pow|sincos)(f|l|f128|f64|f32x|f64x)?(_finite)?$'
found=$(printf '%s\n' "$undefined" | grep -E "$pattern" || true)
if [ -n "$found" ]; then
  echo "libm functions still called by the core:" >&2
  printf '  %s\n' $found >&2
  exit 1
fi
echo "$(printf '%s\n' "$undefined" | wc -l) undefined symbols, none from libm's transcendental functions"

#!/usr/bin/env bash
# The long check of the maths library against GNU MPFR: COUNT random
# arguments per function (default 10^9; an hour on this machine reaches
# about 10^8 per function), in the mix of tests/maths/arguments.h, every
# result compared bit for bit. Builds the checker in the default build.
#
#   bash scripts/maths-long-check.sh [COUNT [SEED]]
#
# Prints each mismatch and one summary line per function; exits 1 on any.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-1000000000}" seed="${2:-1}"
cmake --preset default >/dev/null
cmake --build --preset default --target maths_long_check >/dev/null
status=0
for f in exp ln sin cos atan; do
  build/default/tests/maths/maths_long_check "$f" "$count" "$seed" || status=1
done
exit $status

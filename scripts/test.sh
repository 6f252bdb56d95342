#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test through CTest:
#   1. the default build, with the web page (VELMORA_WEB): the core's tests
#      also built with emscripten and run under node, the page in headless
#      Chromium;
#   2. the core tests built without the SSE2 fast paths (their portable
#      references), and built with every fast path's plain reference, so
#      the pinned pictures are shown to come out the same either way;
#   3. the same tests as 1 built with AddressSanitizer and
#      UndefinedBehaviorSanitizer, any report failing its test;
#   4. the core tests cross-built for AArch64 and run under qemu (label
#      `core`: no wall-clock limits, no programs that need libpng or Qt);
#   5. the fuzz targets (clang, libFuzzer), each replaying its committed corpus
#      once (the long fuzzing runs are done by hand, see fuzz/README.md).
# The expensive checks (label `expensive`) run in the default build only.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

cmake --preset default -DVELMORA_WEB=ON
cmake --build --preset default
ctest --preset default

for preset in simd-off reference; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

# The sanitize test preset prints stack traces for undefined behaviour and
# suppresses, by library name only, leaks that system libraries keep until
# exit (D-Bus under Xvfb).
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

cmake --preset aarch64
cmake --build --preset aarch64
ctest --preset aarch64

cmake --preset fuzz
cmake --build --preset fuzz
ctest --test-dir build/fuzz/fuzz --output-on-failure --no-tests=error

#!/usr/bin/env bash
# Sets up, builds and runs every test suite.
#   bash tools/test.sh              # the suites' build (CI's)
#   PRESET=asan bash tools/test.sh  # with AddressSanitizer and UBSan
#   PRESET=debug bash tools/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

PRESET="${PRESET:-check}"
JOBS="${JOBS:-$(nproc)}"

bash tools/setup.sh
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j "$JOBS"

export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
# Each suite runs once: a failure that comes and goes is a fault to find.
ctest --preset "$PRESET" -j "$JOBS"

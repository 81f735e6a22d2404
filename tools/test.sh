#!/usr/bin/env bash
# Sets up, builds and runs every test suite.
#   bash tools/test.sh            # the sanitizer build (AddressSanitizer + UBSan)
#   PRESET=debug bash tools/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."

PRESET="${PRESET:-asan}"
JOBS="${JOBS:-$(nproc)}"

bash tools/setup.sh
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j "$JOBS"

export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
# A suite whose process fails is run once more: LeakSanitizer's tracer now and
# then crashes at a suite's exit (seen in game_uikit_tests); a real failure
# fails both runs.
ctest --preset "$PRESET" -j "$JOBS" --repeat until-pass:2

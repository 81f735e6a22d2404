#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while over
# its seed corpus.
#   bash tools/fuzz.sh [seconds per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET="${1:-20}"

bash tools/setup.sh
# Only the engine and the host layer are built (and the few game files the
# .sam loader needs), in unity batches with precompiled headers; line tables
# are all a finding's stack needs.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
  -DMARLWICK_UNITY=ON -DMARLWICK_PCH=ON \
  -DMARLWICK_FUZZ=ON -DMARLWICK_TESTS=OFF >/dev/null
cmake --build build/fuzz --target image_fuzzer studio_fuzzer sam_fuzzer save_fuzzer land_layout_fuzzer -j "${JOBS:-$(nproc)}"

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
corpus=build/fuzz/corpus/image
mkdir -p "$corpus"
build/fuzz/tests/fuzz/image_fuzzer -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus" tests/fixtures/images
echo "fuzz: image_fuzzer ran ${SECONDS_PER_TARGET}s without a finding"

corpus=build/fuzz/corpus/studio
mkdir -p "$corpus"
# Mesa and fontconfig keep a little memory to the end: the suite's suppressions.
LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0 \
build/fuzz/tests/fuzz/studio_fuzzer -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/studio- "$corpus" tests/fixtures/studio/gui tests/fixtures/studio/armature
echo "fuzz: studio_fuzzer ran ${SECONDS_PER_TARGET}s without a finding"

corpus=build/fuzz/corpus/sam
mkdir -p "$corpus"
build/fuzz/tests/fuzz/sam_fuzzer -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus" Resources/Animations
echo "fuzz: sam_fuzzer ran ${SECONDS_PER_TARGET}s without a finding"

corpus=build/fuzz/corpus/save
mkdir -p "$corpus"
# The target writes its seeds (saves made by the game's own writer) into the corpus first.
MARLWICK_SAVE_SEEDS="$corpus" \
build/fuzz/tests/fuzz/save_fuzzer -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/save- "$corpus"
echo "fuzz: save_fuzzer ran ${SECONDS_PER_TARGET}s without a finding"

corpus=build/fuzz/corpus/land
mkdir -p "$corpus"
build/fuzz/tests/fuzz/land_layout_fuzzer -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix=build/fuzz/land- "$corpus" Resources/Land tests/fixtures/land
echo "fuzz: land_layout_fuzzer ran ${SECONDS_PER_TARGET}s without a finding"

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
cmake --build build/fuzz --target image_fuzzer studio_fuzzer sam_fuzzer save_fuzzer server_reply_fuzzer land_layout_fuzzer -j "${JOBS:-$(nproc)}"

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
mkdir -p build/fuzz/corpus/image build/fuzz/corpus/studio build/fuzz/corpus/sam build/fuzz/corpus/save build/fuzz/corpus/server build/fuzz/corpus/land build/fuzz/logs

# fuzz NAME TARGET [corpus folders...]: one target for the given time; its
# output goes to build/fuzz/logs/NAME.log, shown when it fails.
fuzz() {
  local name=$1 target=$2
  shift 2
  if build/fuzz/tests/fuzz/"$target" -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=4096 \
       -print_final_stats=1 -artifact_prefix=build/fuzz/"$name"- "$@" >build/fuzz/logs/"$name".log 2>&1; then
    echo "fuzz: $target ran ${SECONDS_PER_TARGET}s without a finding"
  else
    tail -n 60 build/fuzz/logs/"$name".log
    echo "fuzz: $target found a fault (build/fuzz/logs/$name.log, artifacts build/fuzz/$name-*)"
    return 1
  fi
}

# The targets run side by side (each is one process on one core).
pids=()
fuzz image image_fuzzer build/fuzz/corpus/image tests/fixtures/images & pids+=($!)
# Mesa and fontconfig keep a little memory to the end: the suite's suppressions.
LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0 \
  fuzz studio studio_fuzzer build/fuzz/corpus/studio tests/fixtures/studio/gui tests/fixtures/studio/armature & pids+=($!)
fuzz sam sam_fuzzer build/fuzz/corpus/sam Resources/Animations & pids+=($!)
# The target writes its seeds (saves made by the game's own writer) into the corpus first.
MARLWICK_SAVE_SEEDS=build/fuzz/corpus/save fuzz save save_fuzzer build/fuzz/corpus/save & pids+=($!)
fuzz server server_reply_fuzzer build/fuzz/corpus/server tests/fixtures/server-replies & pids+=($!)
fuzz land land_layout_fuzzer build/fuzz/corpus/land Resources/Land tests/fixtures/land & pids+=($!)
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit "$failed"

#!/usr/bin/env bash
# The game played through by touches alone, from a fresh data folder, in the
# coverage build: its reach report is build/playthrough/reach.txt, whose last
# line says where the run ended and how much of the game it ran.
#   bash tools/playthrough.sh                 # the whole content
#   bash tools/playthrough.sh --until first-village --seed 7
# Other arguments go to the playthrough (--verbose for its screenshots and log).
set -euo pipefail
cd "$(dirname "$0")/.."

PRESET="${PRESET:-playthrough}"
JOBS="${JOBS:-$(nproc)}"
BUILD="build/$PRESET"
RUN="$BUILD/run"

bash tools/setup.sh
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j "$JOBS" --target playthrough

# The coverage counts of this run only.
find "$BUILD" -name '*.gcda' -delete

status=0
"$BUILD/tests/playthrough" --out "$RUN" "$@" || status=$?
# A second player, to the end of the first village: a child of nine on a
# German phone (the terms' answer below the age criteria, the child-safe
# mode, Germany's rules and the game in German). Its functions count with
# the first player's.
SECOND="$BUILD/run-child-de"
"$BUILD/tests/playthrough" --out "$SECOND" --until first-village --seed 7 --age 9 --locale de_DE.UTF-8 || status=$?
# A third player, to the end of the first village: a grown-up on a Chinese
# phone (China's rules: its age of 16 and the health advisory's notice, and
# the game in simplified Chinese). Its functions count too.
THIRD="$BUILD/run-adult-cn"
"$BUILD/tests/playthrough" --out "$THIRD" --until first-village --seed 7 --locale zh_CN.UTF-8 || status=$?
if command -v gcovr >/dev/null && find "$BUILD" -name '*.gcno' -print -quit | grep -q .; then
  python3 tools/playthrough_reach.py --build "$BUILD" --run "$RUN" --out "$BUILD/reach.txt" \
    --also "a child of nine on a German phone=$SECOND" \
    --also "a grown-up on a Chinese phone=$THIRD"
else
  cp "$RUN/reach.txt" "$BUILD/reach.txt"
  tail -n 1 "$BUILD/reach.txt"
fi
exit "$status"

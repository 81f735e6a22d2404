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

# The other players, beside the main road (each line: who, its run folder
# under the build, its arguments). Their functions count with the main
# player's. A child of nine on a German phone: the terms' answer below the
# age criteria, the child-safe mode, Germany's rules and the game in German.
# A grown-up on a Chinese phone: China's rules (its age of 16 and the health
# advisory's notice) and the game in simplified Chinese. A socialite, who
# does more in the social book (the whole content): its first Facebook offer
# closed, a friend invited, a quest's participant looked at and a quest
# abandoned, Facebook logged out and in again from the options.
PLAYERS=(
  "a child of nine on a German phone|run-child-de|--until first-village --seed 7 --age 9 --locale de_DE.UTF-8"
  "a grown-up on a Chinese phone|run-adult-cn|--until first-village --seed 7 --locale zh_CN.UTF-8"
  "a socialite in the social book|run-socialite|--player socialite --seed 7"
)

# They play side by side (the coverage counts merge as each ends); the main
# road's report goes to the terminal, theirs to their folders' output files.
status=0
pids=()
also=()
for line in "${PLAYERS[@]}"; do
  IFS='|' read -r who folder args <<<"$line"
  # shellcheck disable=SC2086
  "$BUILD/tests/playthrough" --out "$BUILD/$folder" $args >"$BUILD/$folder.out" 2>&1 &
  pids+=("$!")
  also+=(--also "$who=$BUILD/$folder")
done
"$BUILD/tests/playthrough" --out "$RUN" "$@" || status=$?
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    IFS='|' read -r who folder _ <<<"${PLAYERS[$i]}"
    echo "playthrough: $who: $(tail -n 1 "$BUILD/$folder.out")" >&2
  fi
done
if command -v gcovr >/dev/null && find "$BUILD" -name '*.gcno' -print -quit | grep -q .; then
  python3 tools/playthrough_reach.py --build "$BUILD" --run "$RUN" --out "$BUILD/reach.txt" "${also[@]}"
else
  cp "$RUN/reach.txt" "$BUILD/reach.txt"
  tail -n 1 "$BUILD/reach.txt"
fi
exit "$status"

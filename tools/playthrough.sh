#!/usr/bin/env bash
# The game played through by touches alone, from a fresh data folder, in the
# coverage build: its reach report is build/playthrough/reach.txt, whose last
# line says where the run ended and how much of the game it ran.
#   bash tools/playthrough.sh                 # the whole content
#   bash tools/playthrough.sh --until first-village --seed 7
#   PLAYERS_ONLY="run-leaver run-reader" bash tools/playthrough.sh
#     (the main road with only these other players beside it: quicker, but its
#     report then counts as unrun what the players left out run)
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
# player's; each makes other choices at moments where the main road takes
# one way (tests/playthrough/Player.cpp names them).
PLAYERS=(
  # The terms' answer below the age criteria, the child-safe mode, Germany's
  # rules and the game in German.
  "a child of nine on a German phone|run-child-de|--until first-village --seed 7 --age 9 --locale de_DE.UTF-8"
  # China's rules (its age of 16 and the health advisory's notice) and the
  # game in simplified Chinese.
  "a grown-up on a Chinese phone|run-adult-cn|--until first-village --seed 7 --locale zh_CN.UTF-8"
  # The first village's buildings swapped and painted by hand (both parts,
  # with the colours its painter sells), the notice board's word without an ad.
  "a builder who swaps and paints the first village's buildings by hand|run-builder|--until first-village --player builder --seed 7"
  # Runes and coins paid where the main road goes without (the fields'
  # doubled year, the mine's moves and deeper tier, the take-back, a tool put
  # back), with the store's runes where the purse falls short.
  "a spender who buys what the road goes without|run-spender|--player spender --seed 7"
  # A phone whose store declines one payment: the store opened in the first
  # village and from a board, a boost, runes packs, every extra and a level's
  # offer bought.
  "a shopper whose phone's store declines a payment|run-shopper|--player shopper --until first-village --seed 7"
  # A phone whose locale names no region (the terms' strictest age): the
  # terms' documents read from the age gate and the store's question for a
  # grown-up.
  "a minor of fifteen on a phone of no region|run-minor|--player minor --until first-village --seed 7 --age 15 --locale C.UTF-8"
  # Every page of her own book touched where it explains itself (a research
  # sped up, the challenges page's rows), and every friend's book read.
  "a reader of every page of the books|run-reader|--player reader --seed 7"
  # The same road with other seeds (other deals on their boards: seed 3's
  # mines ripen gas, seed 5's stages show other rows), taking the tools they
  # have where the main road keeps them, those that wait for targets first.
  "a wanderer with seed 3 and its own tools|run-wanderer-3|--player wanderer --seed 3"
  "a wanderer with seed 5 and its own tools|run-wanderer-5|--player wanderer --seed 5"
  # The keyboard's Escape on scenes, popups and a notice, crosses and "no"
  # where the road takes the buttons, a long press on the kingdom's map.
  "a player who leaves screens by their other ways (the back key, crosses, no)|run-leaver|--player leaver --seed 7"
  # More in the social book: its first Facebook offer closed, a friend
  # invited, a quest's participant looked at and a quest abandoned, Facebook
  # logged out and in again from the options.
  "a socialite in the social book|run-socialite|--player socialite --seed 7"
  # The kingdom's map travelled otherwise: the intro watched through, the
  # caravan's popup closed once and obstacles skipped for runes (in the
  # popup, then in the board's book), a village's end cancelled to play on,
  # the herald's taxes notice touched,
  # the kingdom renamed later, relaunches mid-board on a mine and a sea and
  # on the map (the caravan waiting, driving, a barrier's pass unpaid).
  "a traveller who crosses the kingdom's map otherwise|run-traveller|--player traveller --seed 7"
)

# They play side by side (the coverage counts merge as each ends); the main
# road's report goes to the terminal, theirs to their folders' output files.
status=0
pids=()
also=()
if [[ -n "${PLAYERS_ONLY:-}" ]]; then
  chosen=()
  for line in "${PLAYERS[@]}"; do
    IFS='|' read -r _ folder _ <<<"$line"
    [[ " $PLAYERS_ONLY " == *" $folder "* ]] && chosen+=("$line")
  done
  PLAYERS=("${chosen[@]}")
fi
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

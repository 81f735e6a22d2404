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
# marlwick2 too: its own entry (main.cpp) counts among the functions never run
cmake --build --preset "$PRESET" -j "$JOBS" --target playthrough marlwick2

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
  # back), with the store's runes where the purse falls short; at the first
  # lift, its lesson waiting, a piece bought in the book opened over it and
  # the village left by the back key over the piece's discovery.
  "a spender who buys what the road goes without|run-spender|--player spender --seed 7"
  # The main road, but a board's rescue bought the first time the fields and
  # the mine offer it (the mill's village's boards: more moves at the mine's
  # end, the harvest saved at the fields').
  "a rescuer who buys the fields' and the mine's rescue once|run-rescuer|--player rescuer --seed 7"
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
  # invited, a quest's participant looked at and a quest abandoned (the
  # server fails her first abandon: it is sent again later), Facebook
  # logged out and in again from the options (Facebook, slow once she has
  # logged out, answers that log-in only after the login has given up: she
  # waits on its popup).
  "a socialite in the social book|run-socialite|--player socialite --seed 7"
  # The socialite's road where her friends leave her first quest to her:
  # the quest she abandons still runs on the server as her book's list is
  # built (she gets its tenth, and her road goes on otherwise); the server
  # fails her first collection of a finished quest's reward of her own: her
  # next quest starts over the server's old copy.
  "a gadabout, the socialite whose friends leave her first quest|run-gadabout|--player gadabout --seed 7"
  # A look round what the first village offers once its lessons are over:
  # the market's pane held and its list dragged, every piece of the
  # puzzlepedia's list looked at (its picture and research mark touched,
  # their bubbles left to go by themselves) and a piece the book sells
  # bought; the store's tiles read where its runes "+" shows.
  "a browser of the market, the store and the puzzlepedia|run-browser|--player browser --until first-village --seed 7"
  # The social book's road, and back as a gift messenger is nearly home and
  # just before the royal quests' day turns, in the book while they do (the
  # counter's and the day's timers), a friend's call for help read; a
  # friend's present collected just before the messenger is home, its
  # answer slow to come (the tab busy as he comes).
  "a courtier who waits in the book for its timers|run-courtier|--player courtier --seed 7"
  # Each tool it can take on each kind of board, its targets chosen among the
  # pieces the tool lights; every chain drawn back over its last piece and on
  # again (its first chain from a joker, back to the joker); chains of
  # kinds that join where the board deals them.
  "a tinkerer with the board's tools|run-tinkerer|--player tinkerer --seed 7"
  # The first village's sea sailed before its story ends (its bonus island
  # and its rescue), and every sea for what it holds: voyages through chests,
  # the isles' moves used first, chains drawn back, a relaunch mid-voyage.
  "a sailor who sails the seas for what they hold|run-sailor|--player sailor --seed 7"
  # The other things a screen offers touched: the heroine, a quest's notice
  # sent off by the back key, a village shared, a walker's quest bubble, the
  # day's next prize, a question away from its buttons, a purchase's answer
  # by the back key, the rating, a crest's bubble left, a drop kept over a
  # relaunch.
  "a fidget who touches what the road leaves alone|run-fidget|--player fidget --seed 7"
  # A phone of no region set up to ask a geo-IP service (the world's, which
  # answers China): its first lookup fails and is retried from the age gate,
  # and the phone is put down at the gate and picked up again an hour later.
  "a warden whose phone asks a geo-IP service|run-warden|--player warden --until first-village --seed 7 --locale C.UTF-8"
  # A phone never pointed at a game server (the game as installed): its Game
  # Center logs in, and every request for the server is refused on the
  # phone and answered at once with nothing; the first piece discovered
  # watched hovering on its popup before it is touched away.
  "a hermit whose phone knows no game server|run-hermit|--player hermit --until first-village --seed 7"
  # The first village's hunt boards played with a tool each until three
  # have gone (its first endless tier's goal of tools): the tier claimed and
  # the next one handed out.
  "a huntsman who takes tools in the first village's hunt|run-huntsman|--player huntsman --seed 7"
  # The huntsman's road, but the game quit on the board while the notice of
  # his first endless tier's last goal shows, before it claims itself (the
  # village's challenges page claims it, and the village hands out the next
  # tier while it shows); each castle part the castle's shop lists alone
  # bought and placed with quick touches, the bar's castle button touched
  # before the bar slides away (after the last part, the shop opens on an
  # empty list and its panel's buy button is pressed).
  "a falconer who leaves his tier's last claim to the village|run-falconer|--player falconer --seed 7"
  # Another start: the hero's choice closed once, then the heroine; the
  # intro watched through; the game closed as the first building goes up;
  # the fields' price looked at after each purchase (their popup closed) and
  # the cave's popup closed once before it is entered.
  "a newcomer who starts in another way|run-newcomer|--player newcomer --seed 7"
  # The kingdom's map travelled otherwise: the intro watched through, the
  # caravan's popup closed once and obstacles skipped for runes (in the
  # popup, then in the board's book), a village's end cancelled to play on,
  # the herald's taxes notice touched,
  # the kingdom renamed later, relaunches mid-board on a mine and a sea and
  # on the map (the caravan waiting, driving, a barrier's pass unpaid).
  "a traveller who crosses the kingdom's map otherwise|run-traveller|--player traveller --seed 7"
  # A grown-up on a German phone whose calls cancel the finger that is down:
  # mid-chain on her first two boards (two pieces in, then one short of the
  # chain's end), mid-drag on the village's map (then flung back), on a tile
  # of the market's list, on a tab of the book and on a site of the kingdom's
  # map held; the options and their legal notice looked at in German after
  # the first relaunch.
  "a caller whose calls cancel the finger that is down|run-caller|--player caller --until first-village --seed 7 --locale de_DE.UTF-8"
  # Runs short of coins: its purse spent down (the tools' room, its buy-more
  # button; the first village, once ended: the pieces its book sells for
  # gold, the grass among them, and its market's goods) below
  # the prices of the second village's fields and cave; the lesson that
  # sends it to the market met at the cave (the game quit there) and at the
  # fields (the village left there by the back key over the choice of a
  # field's piece, then the fields again); then it sells there and goes on.
  "a pauper who runs short of coins|run-pauper|--player pauper --seed 7"
  # The book studied: a popup opened under the influence lesson's finger, the
  # book closed under the research lesson's finger and opened again, a
  # research sped up for runes (a runes pack bought where the purse falls
  # short), research costs touched at their edge, the kingdom page's paint
  # button and colours bought from the coat of arms' add cell.
  "a scholar who studies the book|run-scholar|--player scholar --seed 7"
  # A phone with no Game Center: Facebook logged out in the options (the
  # server's sign-out, every social login gone), the book then offering it
  # once the server's time comes back. More royal quests once the road's are
  # done: back the next quests' day, a friend's quest (her two merged on the
  # list) gone as it is joined (the tab's warning), her next one whose join
  # the server holds (the tab's waiting popup), the game quit while it
  # waits, the quest then played from the tab's call to play it.
  "a quester of the friends' royal quests|run-quester|--player quester --seed 7"
  # The quester's road in his world, but back the next quests' day he plays
  # his ended village's fields three times before he looks into the book:
  # the village's notice, due on one of those returns, looks among his
  # friend's quests for one he has not seen on the list.
  "a farmhand, the quester who plays his fields before the book|run-farmhand|--player farmhand --seed 7"
  # A phone with no Game Center in a world whose friend runs a royal quest
  # from the start: once the book has shown it (no quest played), the game
  # quit and Facebook logged out in the menu's options; Facebook's graph
  # then fails her record twice: her log-in from the book gets no server
  # id, and the book, its next offer closed, shows its pages without one.
  "a stray who logs out before her first royal quest|run-stray|--player stray --seed 7"
  # The kingdom's map looked over at other moments: relaunches at the
  # castle's stop with its lesson said, on a site the caravan has just
  # reached and with its name popup up; the first village's name typed anew
  # key by key; the map shared while the caravan calls; the hint bar closed
  # while a castle part waits for its spot; back to the map from a village
  # that goes on; a touch on the map the phone cancels.
  "a surveyor who looks the kingdom's map over at other moments|run-surveyor|--player surveyor --seed 7"
  # The boards played otherwise: the harvest's slot touched as its lesson
  # asks, the first village's seas sailed early (the first left before its
  # lesson on the ship's moves) and a chest there touched alone, a chain's
  # touch cancelled by the phone, the board left where a lesson asks to hold
  # a tool, and the first village's fields played again while the castle's
  # gatehouse is the kingdom's next part (its old map), then its sea in its
  # endless play (no loading passed): the lantern's map, the map's chain
  # over the hunt's path and the chest touched alone, with no pirate about.
  "a skipper who plays the boards otherwise|run-skipper|--player skipper --seed 7"
  # The first fields left by the back key while the lesson on the harvest's
  # slot waits for its touch (the skipper touches the slot).
  "a truant who leaves the first fields mid-lesson|run-truant|--until first-village --player truant --seed 7"
  # The first village's seas sailed before its story ends while it has goods
  # to load (those that bring the most moves), to leave the ship with no way
  # out: the isles' moves spent first, on the islands beside the ship (and
  # the sea's coins and runes there), then away from it, the voyages kept;
  # then each voyage but the last sailed where the fewest isles and chests
  # would lie beside the ship. Its own seed: only the sea's draws can leave
  # no isle beside the ship (with seed 312 a sea of the first village, its
  # isles spent, leaves none there once its last coins are chained).
  "a castaway who leaves the ship with no way out|run-castaway|--player castaway --until first-village --seed 312"
  # The first village's seas sailed before its story ends (as the sailor
  # does); on the first, the back key pressed as its first island chain's
  # finger lifts: the board's question is up as the sea comes to rest and
  # the ship's lesson asks for its popup; the question answered yes once the
  # sea is at rest, the lesson met again on the next sea.
  "an islander who meets the sea's lessons at other moments|run-islander|--player islander --until first-village --seed 7"
  # The first village's seas sailed before its story ends (as the sailor
  # does); the first by voyages alone, its isles left, and the game quit as
  # its last chain is offered: the sea comes back at its end, where the
  # lesson on the ship's moves (no island chain came to rest) waits for the
  # board to clean up after that chain's move.
  "a helmsman who comes back to her first sea at its end|run-helmsman|--player helmsman --until first-village --seed 7"
  # The main road, but a caravan's board played only the morning after its
  # popup shows (the game left open), until a sea is met: the day's reward
  # shows as each of those boards opens, and on the first sea (a
  # caravan's) the popup on the isles' moves waits behind it.
  "a dawdler who plays a caravan's board the next morning|run-dawdler|--player dawdler --seed 7"
  # The first village's sea sailed before its story ends by voyages alone
  # (as the helmsman sails it, without her relaunch), its isles left; then
  # the main road, but each sea caravan's stop skipped for runes (a runes
  # pack bought where the purse is short), so that the hollow's sea is the
  # first after the isles' lesson. There the loaded ship's popup is left
  # open an hour, until the herald's taxes fall due: their record waits
  # under it and sails with her. Her own seed: the hollow's sea starts
  # with a pirate whose lesson her first sea told, whose line shows as the
  # sea comes; the herald's record waits behind it as the lesson on the
  # ship's moves starts, and the lesson's popup waits for the line to go.
  "a lookout who leaves the ship's popup open for the herald's taxes|run-lookout|--player lookout --seed 2"
  # Comes back day after day: the next morning, by turns with the game left
  # open and closed, for seven days, claiming the day's reward each day (its
  # fifth claim, a special prize); the experience boost bought in the
  # store's visit, the game left open over a board for its hour, the boost
  # bought again from the offer its end brings and the game left open in the
  # village for that hour.
  "a regular who comes back day after day|run-regular|--player regular --seed 7"
  # Leaves the first board by the back key while the badge's lesson holds its
  # finger on the book (only the book takes a touch), answering the board's
  # question yes; the lesson comes again in the village, and she plays on.
  "a pupil who leaves a lesson's way|run-pupil|--until first-village --player pupil --seed 7"
  # Plays the first board as the road does until the rake's lesson is over,
  # then leaves it by the back key (its question answered yes), short of the
  # second level by less than the camp's drop; in the village she watches
  # the camp's star fly into the bar before she touches the influence
  # lesson's counter, so that the level it brings opens its popup over the
  # lesson's finger, which shows again once the popup has gone.
  "an apprentice who leaves the first board after the rake's lesson|run-apprentice|--until first-village --player apprentice --seed 7"
  # Leaves the first village's first board by the back key before a chain
  # and its cave after its first chain (their questions answered yes), and
  # shops only after them: her second level comes from the first building
  # she buys, whose challenge and star come into the bar while the road has
  # the ship's boxes open; over a box, the bar showing that level (its popup
  # waiting behind the ship's, its lesson waiting for that popup), she
  # presses the back key: the village goes for the kingdom's map, and she
  # comes back to it from there.
  "a stroller who leaves the village over the ship's box as her level comes|run-stroller|--until first-village --player stroller --seed 7"
  # A grown-up on an old German phone (an iPhone 3GS, whose village halts its
  # animations under a popup) whose touches go astray in the first village:
  # a touch on the book under a lesson's finger cancelled by the phone, a tap
  # where two buildings' pictures overlap, a building swapped onto a free
  # spot, the notice board's ad declined at its question (tapped while the
  # influence lesson's finger waits, where its mark shows then).
  "a fumbler on an old phone whose touches go astray|run-fumbler|--player fumbler --until first-village --seed 7 --locale de_DE.UTF-8 --device-machine iPhone3,1"
  # Plays the main road on an older phone (an iPhone 5, the middle
  # performance class): the mine's lit pieces are drawn with one light each.
  # Uses her take-backs on the boards as she goes, and buys one on the spot
  # for runes once they have run out.
  "an elder on an older phone|run-elder|--player elder --seed 7 --device-machine iPhone5,2"
  # The delver plays the main road, but quits in the middle of a mine
  # once a rune stone shows among its pieces and comes back to it (the
  # mine's save brings its stones back).
  "a delver who quits a mine by its rune stones|run-delver|--player delver --seed 7"
  # The later villages' tools taken once on each kind of board where each
  # shows, when the board shows what it works on: the mine's lodestone and
  # charcoal kiln, the sea's hourglass, its spyglass on the sea map the
  # lantern brings and its grappling hook on the chest the spyglass raises.
  "a toolmaker with the later villages' tools|run-toolmaker|--player toolmaker --seed 7"
  # The same with a seed of her own, whose seas bring two whirls in one line
  # to the ship: the farther, its way blocked by the nearer, steps aside.
  "a toolmaker with seed 11|run-toolmaker-11|--player toolmaker --seed 11"
  # The first village as the main road plays it, but in the shop a lesson
  # opens on the building it asks for, that building's tile (already
  # chosen) touched before the panel's purchase the finger points at;
  # and on its first board at rest, the back key's question touched away
  # from its buttons before it is answered no.
  "a prodder who touches the lesson's tile in its shop|run-prodder|--player prodder --until first-village --seed 7"
  # Reads the book at moments the road does not: on the first board, where
  # the badge's lesson has opened it before the barley's long chains bring
  # spelt, the puzzlepedia's page of the spelt on its way (its discovery's
  # bubble touched and left to go by itself); later, over the fields' entry
  # popup, the book opened by the bottom bar and a group's other piece made
  # its active one, then the first put back; and on a board that shows "No
  # chain left!", the book opened at once on its badges' page (the board
  # collects all its pieces a second later, which the page counts).
  "a gleaner who reads the book at other moments|run-gleaner|--player gleaner --seed 7"
  # The first village as the main road plays it, but with a seed of her
  # own (a short search over seeds for boards that block as the badges'
  # and trophies' counts stand near their ends): on each board that shows
  # "No chain left!" she opens the book at once and watches a page while
  # the board collects all its pieces a second later. On the first, the
  # badges' page, where she takes the pieces' badge's waiting reward (its
  # next tier is then filled by the harvest); later the achievements' page
  # (where she leaves the book, so it opens there next), where she touches
  # the first row's trophy furthest from its end (its own page shows as
  # its count moves); one harvest finishes the 500 pieces' trophy there.
  "a watcher of the book's pages on blocked boards|run-watcher|--player watcher --until first-village --seed 17"
  # Plays the main road, but touches the first chest of the fields or a
  # mine alone and holds it (its bubble shows the map that opens it), and on
  # a mine leaves a map or chest that lies in the lava's way (its column or
  # one beside it, below the lava) or beside the gas where it lies: no chain
  # takes the treasure, the gas or the lava while the board offers another.
  "a prospector who leaves the mine's treasure to its lava|run-prospector|--player prospector --seed 7"
  # Plays the main road, but at the mine's lift raises its tier for runes
  # as the spender does (two tiers a look, runes bought in the store where
  # short: the lava comes from the second tier on), and on the deeper mine
  # leaves its treasure in the lava's way and its gas and lava alone as the
  # prospector does. His own seed: on seed 11 a cave's map and chest left
  # beside its gas are blown up with it (on seed 7 no treasure came near
  # the lava or a ripe gas group).
  "a lavaman who digs deeper mines for their lava|run-lavaman|--player lavaman --seed 11"
  # Plays the main road, but until the third village's fields leaves the
  # presents where they lie: no chain of hers takes one, and a board that
  # offers no other chain is left by the back key (its question answered
  # yes); and she buys no piece in the book. The present her barley's first
  # long chain brings holds the spelt, so it stays locked to the third
  # village, whose fields deal it in its bushes until its discovery popup
  # closes.
  "a hedger who leaves the fields' presents unopened|run-hedger|--player hedger --seed 7"
  # Plays the main road, but leaves the game for an hour as the kingdom asks
  # the fifth village's name: the herald's call for the taxes greets him as
  # the village opens, and he touches its scroll, which takes him to the map
  # with the trade port's lesson's line still waiting behind the herald.
  "a bailiff who follows the herald's call to the map|run-bailiff|--player bailiff --seed 7"
  # Plays the lavaman's road, but at the lift loads all the food it takes
  # (the longer board reaches the deeper tiers), digs on for many more
  # boards once the village has ended (its fields played for the miners'
  # food when the lift cannot be filled), and on a mine with lava and gas
  # draws the chain that lets the gas fall nearest to the lava's sides
  # (left, right, below). His own seed, the lavaman's: on seed 11 the lava
  # meets gas twice in one move, late in his digging (on seed 7 only ever
  # once a move).
  "a collier who brings the mine's gas to its lava|run-collier|--player collier --seed 11"
  # Plays the main road's first village, but quits the game on the first
  # board while the badge's lesson holds its finger on the book; Continue
  # takes her back onto the board, and as the calendar's page flies to the
  # bar (the board and its lessons start once it lands) she opens the book
  # with quick touches and takes the badge's reward herself: the lesson,
  # started again as the page lands, finds it taken and is over.
  "a snatcher who takes the badge's reward as the calendar flies|run-snatcher|--until first-village --player snatcher --seed 7"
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
if command -v gcov >/dev/null && find "$BUILD" -name '*.gcno' -print -quit | grep -q .; then
  python3 tools/playthrough_reach.py --build "$BUILD" --run "$RUN" --out "$BUILD/reach.txt" "${also[@]}"
else
  cp "$RUN/reach.txt" "$BUILD/reach.txt"
  tail -n 1 "$BUILD/reach.txt"
fi
exit "$status"

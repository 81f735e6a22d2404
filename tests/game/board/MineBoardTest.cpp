// The mine board: built from the mine tables by the board factory, played
// by touches through the state machine, its tiers deciding when a rune
// morpher is placed, its refill around a chained morpher, and its lights.
#include "MineBoardFixture.h"

#include "Board/LightSource.h"
#include "Board/PuzzleFactory.h"
#include "kiln/2d/Sprite.h"

using boardtest::EventLog;
using boardtest::MineBoardFixture;

namespace {
// Coal in the bottom rows, earth above: coal chains are always there.
const std::vector<std::string> kCoalBoard = {
    "11 11 11 11 11 11",
    "11 11 11 11 11 11",
    "13 13 13 13 13 13",
    "13 13 13 13 13 13",
    "13 13 13 13 13 13",
    "13 13 13 13 13 13",
};
} // namespace

// Each test builds a mine over a set of rules, moves the bar to a chosen point of a tier with
// layOutTiers, then either asks the board directly or lets the virtual clock run its state
// machine. The position in a tier comes from the bar's used moves: with tiers of 10, 10 and 10, 20
// used is the third tier's first move and 29 its last. Rules point into the fixture's _mine, which
// makeMineRules replaces, so only the newest rules may be used, and a test that needs others sets
// them before makeMine.
class MineBoardTest : public MineBoardFixture {
protected:
    void SetUp() override
    {
        MineBoardFixture::SetUp();
        _rules = makeMineRules(mineKinds(), 30);
    }

    // The chance sits in the shared definitions store, not in the board. Set it before the board
    // is made, because by the end of BuildGrid the board has already rolled on it.
    void setRuneProbability(float p) { DefinitionsManager::getInstance()->mine_rune_probability = p; }

    // Owns what the board receives as a raw pointer, so it has to stay in place for as long as the
    // board is played.
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(MineBoardTest, TheFactoryBuildsASixBySixMineWithItsStoneFrameFromTheMineSet)
{
    MineBoard* board = makeMine(_rules.get());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetBoardKind(), BOARD_TYPE_MINE);
    EXPECT_EQ(board->GetColumnCount(), 6);
    EXPECT_EQ(board->GetRowCount(), 6);
    EXPECT_EQ(board->GetGridOffset(), kiln::Vec2::ZERO);
    const std::vector<std::string>& maps = board->GetLoadedNormalMaps();
    EXPECT_NE(std::find(maps.begin(), maps.end(), "NormalMaps/mine_puzzle_coal_n.png"), maps.end());
    board->BuildGrid();
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r) {
            // kindAt gives 0 for an empty cell, so this check also fails on a hole in the grid.
            const int kind = kindAt(c, r);
            EXPECT_TRUE(kind == 11 || kind == 13) << "only the drawn kinds fill the grid, got " << kind;
        }
    // The frame: four borders on an empty backdrop above the pieces, each
    // with one to five stones.
    kiln::Node* backdrop = nullptr;
    // The backdrop is found by its draw order of 110, the one trait that the test relies on to
    // tell it from the board's other children.
    for (kiln::Node* child : board->getChildren())
        if (child->getLocalZOrder() == 110)
            backdrop = child;
    ASSERT_NE(backdrop, nullptr);
    ASSERT_EQ(backdrop->getChildrenCount(), 4u);
    for (kiln::Node* border : backdrop->getChildren()) {
        EXPECT_GE(border->getChildrenCount(), 1u);
        EXPECT_LE(border->getChildrenCount(), 5u);
    }
}

TEST_F(MineBoardTest, AScriptedMineMovePassesEveryStepAndCountsOnTheMineBar)
{
    ASSERT_NE(makeMine(_rules.get()), nullptr);
    ASSERT_TRUE(layOutMine(kCoalBoard));
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EventLog events({kORVEventPuzzlesCollected, kORVEventPuzzlesMoveDone});
    // Taken after start(), so whatever was saved while the board came up does not count towards
    // the move's single save.
    const int saves = _board->GetSaveCount();
    // The board prints its state changes to standard output. Capturing starts only now, so the
    // list holds this move's states and none from the start.
    testing::internal::CaptureStdout();
    // Cells are column then row, with row 0 at the bottom, so this is three coal pieces of the
    // last row laid out: exactly coal's minimum chain of 3.
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    const std::vector<std::string> states = statesIn(testing::internal::GetCapturedStdout());
    const std::vector<std::string> expected = {
        "BOARD_STATE_SPAWNING_NEW_PUZZLES",       "BOARD_STATE_DISCOVERING_NEW_PUZZLES",
        "BOARD_STATE_UPDATING_OBSTACLES_IMMOVABLES", "BOARD_STATE_UPDATING_MORPHERS",
        "BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS", "BOARD_STATE_UPDATING_OBSTACLES_CHANGERS",
        "BOARD_STATE_CLEANUP_OBSTACLES",          "BOARD_STATE_UPDATING_OBSTACLES_GAS_EXPLODING",
        "BOARD_STATE_UPDATING_OBSTACLES_GAS_COLORIZING", "BOARD_STATE_SHUFFLE_BOARD_IF_NEEDED",
        "BOARD_STATE_NO_MORE_MOVES",              "BOARD_STATE_CLEANUP_AFTER_MOVE",
        "BOARD_STATE_WAITING_FOR_INPUT"};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(events.seen, (std::vector<int>{kORVEventPuzzlesCollected, kORVEventPuzzlesMoveDone}));
    EXPECT_EQ(_mineBar->GetMovesUsed(), 1);
    EXPECT_EQ(_board->GetSaveCount(), saves + 1);
    // Straight falls refill the three emptied cells; the grid is whole.
    EXPECT_EQ(kindsOnBoard().size(), 36u);
    // An empty pool shows that the refill made just as many pieces as the move emptied cells.
    EXPECT_TRUE(_board->GetPuzzleFactory()->GetPool().empty());
}

TEST_F(MineBoardTest, WithoutTheRuneChanceNoMorpherIsEverPlaced)
{
    setRuneProbability(0.0f);
    MineBoard* board = makeMine(_rules.get(), {10, 10, 10}, 20);
    ASSERT_NE(board, nullptr);
    board->BuildGrid();
    EXPECT_FALSE(board->IsMorpherRolled());
    // These are the last tier's first move, its middle and its last move. The last one would be
    // certain for a mine that had rolled a morpher, so a false there shows that the failed roll
    // overrules it.
    for (int used : {20, 25, 29}) {
        layOutTiers({10, 10, 10}, used);
        EXPECT_FALSE(board->ShouldSpawnMorpher()) << used;
    }
    EXPECT_FALSE(board->IsMorpherDecided());
    EXPECT_EQ(board->CountPuzzlesOfKind(254) + board->CountPuzzlesOfKind(255), 0);
}

TEST_F(MineBoardTest, TheLastTierDecidesAtItsFirstMoveAndIsCertainOnItsLastWhileNoMorpherIsThere)
{
    setRuneProbability(1.0f);
    // Built in the middle of the first tier: rolled, nothing decided (the
    // decision is taken only at a tier's first move).
    MineBoard* board = makeMine(_rules.get(), {10, 10, 10}, 5);
    ASSERT_NE(board, nullptr);
    board->BuildGrid();
    ASSERT_TRUE(board->IsMorpherRolled());
    EXPECT_FALSE(board->IsMorpherDecided());
    // 25 used moves less the 20 of the first two tiers is 5 into the last tier, so neither its
    // first move nor its last.
    layOutTiers({10, 10, 10}, 25);
    EXPECT_FALSE(board->ShouldSpawnMorpher());
    EXPECT_FALSE(board->IsMorpherDecided()) << "no roll inside a tier";
    // The last tier's first move: always decided.
    layOutTiers({10, 10, 10}, 20);
    // The result is left unchecked on purpose: deciding that the tier gets a morpher and placing
    // it on this very move are separate answers, and only the first is certain here.
    board->ShouldSpawnMorpher();
    EXPECT_TRUE(board->IsMorpherDecided());
    // Its last move (9 made of 10): certain.
    layOutTiers({10, 10, 10}, 29);
    // 29 used less the 20 of the earlier tiers gives 9, and 9 + 1 reaches the tier's length of 10,
    // which makes this the last move.
    EXPECT_EQ(board->GetMovesIntoTier(), 9);
    EXPECT_EQ(board->GetTierLength(), 10);
    EXPECT_TRUE(board->ShouldSpawnMorpher());
    // Not while a morpher is on the board.
    Puzzle* piece = board->GetPuzzle(0, 0);
    piece->ChangeType(254);
    board->AddMorpher(piece);
    EXPECT_FALSE(board->ShouldSpawnMorpher());
    EXPECT_TRUE(board->IsMorpherDecided()) << "once decided it stays";
}

TEST_F(MineBoardTest, AnEarlierTierDecidesAboutThreeTimesInTenAndAnUndecidedOneIsAskedAgain)
{
    setRuneProbability(1.0f);
    int decided = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        // Five moves used puts the build inside the first tier, so BuildGrid takes no decision
        // that would spoil the count.
        MineBoard* board = makeMine(_rules.get(), {10, 10, 10}, 5);
        board->BuildGrid();
        // Seeded after the grid is built, so that the draws for the pieces do not use up numbers
        // and the decision depends on the seed alone.
        GameRandom::Seed(seed);
        layOutTiers({10, 10, 10}, 10); // the second tier's first move
        board->ShouldSpawnMorpher();
        if (board->IsMorpherDecided()) {
            ++decided;
        } else {
            layOutTiers({10, 10, 10}, 20);
            board->ShouldSpawnMorpher();
            EXPECT_TRUE(board->IsMorpherDecided()) << "asked again at the next tier, the last";
        }
        // The scene holds the board, so without this a hundred boards would pile up in it. The
        // fixture's pointer is cleared along with it, as the removed board must not be used again.
        board->removeFromParentAndCleanup(true);
        _board = nullptr;
    }
    // Three in ten over 100 seeds is 30 on average with a spread of about 4.6, so the accepted
    // range of 16 to 47 lies more than three spreads to either side.
    EXPECT_GT(decided, 15);
    EXPECT_LT(decided, 48);
}

TEST_F(MineBoardTest, TheTutorialMorpherTurnsToEarthAndItsFlagGoesEvenWithoutOne)
{
    Profile::create();
    setRuneProbability(1.0f);
    // A single tier of 10 with nothing used makes tier 1 the current one, where a mineral that
    // turns into earth (11) exists.
    MineBoard* board = makeMine(_rules.get(), {10}, 0);
    ASSERT_NE(board, nullptr);
    Profile::getInstance()->ShouldSpawnTutorialMorpher = true;
    MineralDefinition* tutorial = board->ChooseMineral();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->jumpTargetId, 11);
    // One choice uses the flag up, so the next call picks a mineral in the ordinary way.
    EXPECT_FALSE(Profile::getInstance()->ShouldSpawnTutorialMorpher);
    // Tier 2 has no mineral that becomes earth: the flag goes all the same.
    layOutTiers({10, 10, 10}, 10);
    Profile::getInstance()->ShouldSpawnTutorialMorpher = true;
    MineralDefinition* other = board->ChooseMineral();
    ASSERT_NE(other, nullptr);
    // The pick among tier 2's minerals is random, so the test checks what holds for whichever
    // comes out and not a certain id.
    EXPECT_NE(other->jumpTargetId, 11);
    EXPECT_EQ(other->tier, 2);
    EXPECT_FALSE(Profile::getInstance()->ShouldSpawnTutorialMorpher);
}

TEST_F(MineBoardTest, AOneMoveMineGetsItsMorpherInTheGridForCertainAndRemembersItsMineral)
{
    setRuneProbability(1.0f);
    // One tier, the last, of the mine's one move: decided at its first move,
    // and that move is its last, so the grid gets a rune for certain.
    _rules = makeMineRules(mineKinds(), 1);
    MineBoard* board = makeMine(_rules.get(), {1}, 0);
    ASSERT_NE(board, nullptr);
    board->BuildGrid();
    ASSERT_EQ(board->CountPuzzlesOfKind(254), 1);
    ASSERT_EQ(board->GetMorphers().size(), 1u);
    // Asserted before the lookup below, because at() throws on a missing key.
    ASSERT_TRUE(board->GetMorphersTable().count(254));
    EXPECT_EQ(board->GetMorphersTable().at(254)->id, 1);
    EXPECT_TRUE(board->HasMorphersPresent());
    EXPECT_EQ(board->GetMorphers().front()->GetObstacleCounter(), 3) << "a new rune sleeps with its countdown of 3";
    // The table goes into the snapshot and comes back with it.
    board->SaveBoardState();
    // The snapshot keeps the rune's kind and the mineral's id, here 254 to 1, not the mineral
    // itself.
    EXPECT_EQ(board->GetCurrentSnapshot()->Morphers, (std::map<int, int>{{254, 1}}));
    ASSERT_TRUE(board->RestoreFromStateSave(nullptr));
    ASSERT_TRUE(board->GetMorphersTable().count(254));
    // Still one and not two: restoring rebuilds the list of morphers and does not add to the one
    // from before.
    EXPECT_EQ(board->GetMorphers().size(), 1u);
}

TEST_F(MineBoardTest, AChainedMorpherStaysInItsCellLeavesNoHoleAndExplodesAtTheMorpherStep)
{
    MineBoard* board = makeMine(_rules.get());
    ASSERT_TRUE(layOutMine({
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
        "13 13 13 13 13 13",
        "13 13 13 13 13 13",
        "13 13 13 13 13 13",
        "254 13 13 13 13 13",
    }));
    // The entry ties every rune of kind 254 to mineral 1. Without it the rune would have no result
    // to explode into.
    board->AddMorpherMineral(254, DefinitionsManager::getInstance()->GetMineralDefinition(1));
    start();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    Puzzle* rune = board->GetPuzzle(0, 0);
    std::vector<Puzzle*> chain = {rune, board->GetPuzzle(1, 0), board->GetPuzzle(2, 0)};
    // Called directly and not by a drag: this chain has three pieces, and a dragged chain from a
    // rune with mineral 1 is cancelled unless it has more than three.
    board->CollectPuzzles(chain, 1, 1);
    // The morpher kept its cell; only the two coal cells were refilled.
    EXPECT_EQ(board->GetPuzzle(0, 0), rune);
    // Collecting only marks the rune. It changes kind later, when the state machine reaches the
    // morpher step during the three seconds that follow.
    EXPECT_TRUE(rune->mExplodeNext);
    advance(3.0);
    // The same piece object is still there, so the explosion changes the rune's kind in place and
    // does not swap in a new piece.
    EXPECT_EQ(board->GetPuzzle(0, 0), rune);
    EXPECT_EQ(rune->GetPuzzleId(), 13) << "mineral 1 explodes into coal";
    EXPECT_TRUE(board->GetMorphers().empty());
    EXPECT_EQ(kindsOnBoard().size(), 36u);
    EXPECT_TRUE(board->GetPuzzleFactory()->GetPool().empty()) << "no piece left over for a hole never made";
}

TEST_F(MineBoardTest, LitPiecesLightTheirOwnAndNextColumnsWithin150Points)
{
    MineBoard* board = makeMine(_rules.get());
    ASSERT_TRUE(layOutMine({
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
        "11 11 264 11 11 11",
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
    }));
    Puzzle* lava = board->GetPuzzle(2, 2);
    ASSERT_NE(lava->GetOwnLight(), nullptr) << "lava carries a light on a capable device";
    board->RefreshLights();
    // Looks for the lava's own light among the lights a piece has taken, by pointer, so a light
    // from elsewhere would not count.
    auto lit = [&](int c, int r) {
        const std::vector<LightSource*>& lights = board->GetPuzzle(c, r)->GetLights();
        return std::find(lights.begin(), lights.end(), lava->GetOwnLight()) != lights.end();
    };
    // Direct neighbours and diagonals of the lava at (2, 2): one cell away is within reach both
    // across and up.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 3}, {1, 2}, {3, 2}, {2, 3}})
        EXPECT_TRUE(lit(c, r)) << c << "," << r;
    // All two cells away. (0, 2) and (4, 2) lie beyond the next column, while (2, 4) and (2, 0)
    // share the lava's column, so there only the distance rules them out.
    for (auto [c, r] : std::vector<std::pair<int, int>>{{0, 2}, {4, 2}, {2, 4}, {2, 0}})
        EXPECT_FALSE(lit(c, r)) << c << "," << r;
    EXPECT_TRUE(lava->GetLights().empty()) << "a lit piece takes no lights";
    // Its light going away leaves no piece pointing at it.
    lava->ChangeType(11);
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 6; ++r)
            EXPECT_TRUE(board->GetPuzzle(c, r)->GetLights().empty()) << c << "," << r;
}

TEST_F(MineBoardTest, OnTheWeakestDevicesTheMineNeitherListensForLightsNorLightsItsPieces)
{
    // Set before the board is made, so that the board comes up on a device of the weak class.
    Settings::getInstance()->miDevicePerformanceClass = 2;
    MineBoard* board = makeMine(_rules.get());
    ASSERT_TRUE(layOutMine(kCoalBoard));
    ORVEvent recalculate("Recalculate Lights", kORVEventRecalculateLights);
    // A false answer means that the board did not take the event.
    EXPECT_FALSE(board->HandleEvent(&recalculate));
    board->GetPuzzle(3, 3)->ChangeType(264);
    board->RefreshLights();
    // (3, 2) lies right under the new lava and would be lit on a capable device. The refresh is
    // asked for explicitly, so the empty list does not come from a missing call.
    EXPECT_TRUE(board->GetPuzzle(3, 2)->GetLights().empty());
}

TEST_F(MineBoardTest, OresGlitterInTheirListedOrderOnlyWhenUnlocked)
{
    Profile::create();
    MineBoard* board = makeMine(_rules.get());
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->GetGlitterKinds().empty());
    for (int kind : {19, 14, 16})
        Profile::getInstance()->UnlockPuzzle(kind, false);
    // The result follows neither the order of unlocking (19, 14, 16) nor the numbers, so the order
    // is the board's own and must be kept when kinds are added.
    EXPECT_EQ(board->GetGlitterKinds(), (std::vector<int>{16, 14, 19}));
}

TEST_F(MineBoardTest, RefillsAreDrawnByTheWeightsOfTheCurrentTier)
{
    // Earth only in the first tier, coal only in the second.
    auto rules = std::make_unique<VillageRules>(nullptr, 0);
    // The rules are put together by hand because makeMineRules gives a kind the same weight in all
    // four tiers. The mine settings from SetUp are reused.
    rules->Mine = _mine.get();
    rules->AllPuzzlesAvailable = true;
    for (auto [id, weights] : std::vector<std::pair<int, std::array<float, 4>>>{{11, {1, 0, 0, 0}},
                                                                               {13, {0, 1, 0, 0}}}) {
        auto record = std::make_unique<PuzzleBoardSettings>();
        record->id = id;
        record->seasonProbabilities = weights;
        record->minChainLength = 3;
        record->isActivePuzzle = true;
        rules->MinePuzzles.push_back(std::move(record));
    }
    rules->ActivateBoardPuzzles();
    MineBoard* board = makeMine(rules.get(), {10, 10}, 0);
    ASSERT_NE(board, nullptr);
    auto drawn = [&] {
        PuzzleFactory* factory = board->GetPuzzleFactory();
        // The pool holds a reference to each waiting piece, so they are released before it is
        // cleared. Pieces left from the first tier would otherwise show up in the second tier's
        // set.
        for (Puzzle* piece : factory->GetPool())
            piece->release();
        factory->GetPool().clear();
        // Kind 0 asks for no particular kind and leaves all twelve to the weighted draw.
        factory->CreatePuzzles(12, 0, false);
        std::set<int> kinds;
        for (Puzzle* piece : factory->GetPool())
            kinds.insert(piece->GetPuzzleId());
        return kinds;
    };
    EXPECT_EQ(drawn(), (std::set<int>{11}));
    layOutTiers({10, 10}, 10); // the second tier begins
    // Tiers count from 1 here while the weights are indexed from 0, so tier 2 reads the second
    // weight: 0 for earth and 1 for coal.
    EXPECT_EQ(_mineBar->GetCurrentSeason(), 2);
    EXPECT_EQ(drawn(), (std::set<int>{13}));
}

TEST_F(MineBoardTest, AMineThatStaysBlockedAfterItsRefillsFinishesInsteadOfRefillingForever)
{
    // Only bedrock, which never chains: every refill is blocked again.
    _rules = makeMineRules({{37, 1.0f, 99}}, 30);
    ASSERT_NE(makeMine(_rules.get()), nullptr);
    ASSERT_TRUE(layOutMine(std::vector<std::string>(6, "37 37 37 37 37 37")));
    EventLog events({kORVEventBoardBlocked});
    _board->ChangeState(BOARD_STATE_STARTED);
    // The cap of 30 virtual seconds turns a board that refills forever into a failed check and not
    // a test that hangs.
    for (int second = 0; second < 30 && _board->GetState() != BOARD_STATE_FINISHED; ++second)
        advance(1.0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_FINISHED);
    // One event for the first block and one after each allowed refill, the last of which ends the
    // mine.
    EXPECT_EQ(events.count(kORVEventBoardBlocked), Board::kMaxBlockedRefills + 1);
}

TEST_F(MineBoardTest, WithOneOreKindUnlockedItsPiecesGlitterOnAboutHalfTheTicks)
{
    Profile::create();
    _rules = makeMineRules({{11, 0.5f, 3}, {13, 0.5f, 3}, {14, 0.0f, 3}, {15, 0.0f, 3}}, 30);
    MineBoard* board = makeMine(_rules.get());
    ASSERT_TRUE(layOutMine({
        "11 11 11 11 11 11",
        "11 14 11 11 15 11",
        "13 13 13 13 13 13",
        "13 13 13 13 13 13",
        "13 13 13 14 13 13",
        "13 13 13 13 13 13",
    }));
    Puzzle* copper = board->GetPuzzle(1, 4);
    Puzzle* silver = board->GetPuzzle(4, 4);
    // Reports a shine and takes it off again, so that the next tick starts without one. A second
    // call on the same piece in one tick would therefore give false.
    auto shines = [](Puzzle* piece) {
        kiln::Node* shine = piece->getChildByTag(Puzzle::kShineTag);
        if (shine)
            shine->removeFromParentAndCleanup(true);
        return shine != nullptr;
    };
    Profile::getInstance()->UnlockPuzzle(14, false);
    int ticks = 0;
    for (int i = 0; i < 200; ++i) {
        board->GlitterOres();
        const bool lit = shines(copper);
        EXPECT_EQ(shines(board->GetPuzzle(3, 1)), lit) << "every piece of the kind glitters together";
        ticks += lit ? 1 : 0;
    }
    // Half of 200 ticks is 100 with a spread of about 7, so the limits of 70 and 130 leave about
    // four spreads on either side.
    EXPECT_GT(ticks, 70);
    EXPECT_LT(ticks, 130);
    // With two kinds, every tick picks one of them.
    Profile::getInstance()->UnlockPuzzle(15, false);
    for (int i = 0; i < 20; ++i) {
        board->GlitterOres();
        // Unequal answers mean exactly one of the two shines: never both and never neither.
        EXPECT_NE(shines(copper), shines(silver));
    }
}

TEST_F(MineBoardTest, AFreeTierTakesItsLengthFromTheBarAndNeverDividesByZero)
{
    setRuneProbability(1.0f);
    // All tiers cost 0, so the cost cannot serve as the tier's length or as a divisor.
    _rules = makeMineRules(mineKinds(), 30, {0, 0, 0, 0});
    MineBoard* board = makeMine(_rules.get(), {10, 10, 10}, 5);
    ASSERT_NE(board, nullptr);
    board->BuildGrid();
    layOutTiers({10, 10, 10}, 20);
    EXPECT_EQ(board->GetTierLength(), 10) << "the stretch the bar gives the tier";
    board->ShouldSpawnMorpher();
    ASSERT_TRUE(board->IsMorpherDecided());
    // 9 moves into a length of 10 taken from the bar. With the cost of 0 as the length, no move
    // could be found to be the last.
    layOutTiers({10, 10, 10}, 29);
    EXPECT_TRUE(board->ShouldSpawnMorpher()) << "its last move is still certain";
}

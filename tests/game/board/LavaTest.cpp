// Lava's mine rules: its flare (whatever the resting emission rate, never a
// division by zero, always back to rest), the gas groups it sets off, and
// the tuning table's limit on how much lava the factory makes.
#include <cmath>

#include "MineBoardFixture.h"

#include "Board/PuzzleFactory.h"
#include "UI/ORVParticle.h"

using boardtest::MineBoardFixture;

// A mine is laid out with one lava piece beside gas, and the board's lava steps are called
// directly instead of through a player's move. Flares are read from the emission rate of the
// lava's particle while time advances; gas groups are first queued and then exploded in a separate
// call. The factory tests replace the rules and build a new mine, so that lava's weight and the
// tuning limit alone decide what is made.
class LavaTest : public MineBoardFixture {
protected:
    void SetUp() override
    {
        MineBoardFixture::SetUp();
        _rules = makeMineRules(mineKinds(), 30);
        ASSERT_NE(makeMine(_rules.get()), nullptr);
        // The first string is row 5. Gas at (1,4), (2,4) and (1,3) forms one group around the lava
        // at (2,3), while the gas at (4,3) is two columns from its nearest member and stays
        // separate.
        ASSERT_TRUE(layOutMine({
            "11 11 11 11 11 11",
            "11 36 36 11 11 11",
            "11 36 264 11 36 11",
            "13 13 13 13 13 13",
            "13 13 13 13 13 13",
            "13 13 13 13 13 13",
        }));
    }

    std::unique_ptr<VillageRules> _rules;
};

TEST_F(LavaTest, TheFlareRisesTo200AndFallsBackToRestForAnyRestingRate)
{
    Puzzle* lava = _board->GetPuzzle(2, 3);
    ORVParticle* particle = lava->GetParticle();
    ASSERT_NE(particle, nullptr) << "lava carries its glow on a capable device";
    // The rates lie below, between and above 190 and 200, and on 200 itself, where the distance to
    // fall back would be zero.
    for (float rest : {50.0f, 190.0f, 195.0f, 200.0f, 250.0f}) {
        SCOPED_TRACE(rest);
        particle->setEmissionRate(rest);
        _board->FlareLava(lava);
        EXPECT_EQ(particle->getEmissionRate(), 200.0f);
        float lowest = 200.0f;
        for (int i = 0; i < 9; ++i) {
            frame(0.05);
            const float rate = particle->getEmissionRate();
            ASSERT_TRUE(std::isfinite(rate));
            lowest = std::min(lowest, rate);
        }
        EXPECT_LT(lowest, 200.0f) << "it falls";
        // For a rest of 50 the floor is 40; for 250 it is 180, because even a rate resting above
        // the peak dips first and then returns.
        EXPECT_GE(lowest, std::min(rest, 190.0f) - 10.0f) << "never far below where it rests";
        advance(0.2);
        EXPECT_EQ(particle->getEmissionRate(), rest);
    }
}

TEST_F(LavaTest, OnTheWeakestDevicesLavaDoesNotFlare)
{
    Puzzle* lava = _board->GetPuzzle(2, 3);
    ORVParticle* particle = lava->GetParticle();
    ASSERT_NE(particle, nullptr);
    particle->setEmissionRate(40.0f);
    // The class is set before the flare is asked for, and the rate must stay at 40 throughout.
    Settings::getInstance()->miDevicePerformanceClass = 2;
    _board->FlareLava(lava);
    advance(0.3);
    EXPECT_EQ(particle->getEmissionRate(), 40.0f);
}

TEST_F(LavaTest, TouchedGasQueuesItsWholeGroupOnceAndItExplodesWhenTheQueueIsEmptied)
{
    Puzzle* left = _board->GetPuzzle(1, 3);
    Puzzle* lone = _board->GetPuzzle(4, 3);
    // Queuing takes the whole group of the given piece, so the second call finds its gas already
    // taken and the queue holds one group of three.
    _board->QueueGasGroupOf(left);
    _board->QueueGasGroupOf(_board->GetPuzzle(1, 4)); // same group: already taken
    _board->QueueGasGroupOf(_board->GetPuzzle(0, 0)); // not gas
    ASSERT_EQ(_board->GetQueuedGasGroups().size(), 1u);
    EXPECT_EQ(_board->GetQueuedGasGroups().front().size(), 3u);
    _board->ExplodeQueuedGasGroups();
    EXPECT_TRUE(_board->GetQueuedGasGroups().empty());
    advance(1.0);
    EXPECT_EQ(_board->GetPuzzle(2, 3)->GetPuzzleId(), 264) << "the lava stays";
    EXPECT_EQ(lone->GetPuzzleId(), 36) << "gas of another group is not set off";
    for (int c : {0, 1, 2}) {
        const int kind = _board->GetPuzzle(c, 2)->GetPuzzleId();
        EXPECT_TRUE(kind == 11 || kind == 37 || kind == 36) << "the coal below was blown up: " << kind;
    }
}

TEST_F(LavaTest, TheFactoryMakesNoMoreLavaThanTheTuningTableAllows)
{
    // Refills would be all lava if they could.
    _rules = makeMineRules({{11, 0.01f, 3}, {264, 1.0f, 99}}, 30);
    ASSERT_NE(makeMine(_rules.get()), nullptr);
    ASSERT_TRUE(layOutMine({
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
        "11 11 264 11 11 11",
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
    }));
    // The board and the pool are each held below the limit.
    struct Case {
        // The board already holds one lava. A limit of 1 is thus reached before the pool gets any,
        // while a limit of 3 lets the pool take three of its own, four in all: the two counts are
        // not added together.
        int limit;
        int lavaInPool;
    };
    for (const Case& test : {Case{1, 0}, Case{3, 3}}) {
        SCOPED_TRACE(test.limit);
        DefinitionsManager::getInstance()->changer_264_limit = test.limit;
        PuzzleFactory* factory = _board->GetPuzzleFactory();
        // The pool holds raw pointers with a reference each, so clearing the list alone would leak
        // the pieces.
        for (Puzzle* piece : factory->GetPool())
            piece->release();
        factory->GetPool().clear();
        factory->CreatePuzzles(10, 0, false);
        int lava = 0;
        for (Puzzle* piece : factory->GetPool())
            lava += piece->GetPuzzleId() == 264 ? 1 : 0;
        EXPECT_EQ(lava, test.lavaInPool);
        EXPECT_EQ(factory->GetPool().size(), 10u);
    }
}

TEST_F(LavaTest, WhenEveryWeightedKindIsRefusedTheFactoryStillMakesAnOrdinaryPiece)
{
    // Lava is the only kind with weight, and the table allows none.
    _rules = makeMineRules({{11, 0.0f, 3}, {264, 1.0f, 99}}, 30);
    ASSERT_NE(makeMine(_rules.get()), nullptr);
    // With a limit of 0 lava is refused from the first piece on, and kind 11 has zero weight, so a
    // weighted draw alone could never succeed. The factory must still return six pieces and no
    // null among them.
    DefinitionsManager::getInstance()->changer_264_limit = 0;
    PuzzleFactory* factory = _board->GetPuzzleFactory();
    const std::vector<Puzzle*> made = factory->CreatePuzzles(6, 0, false);
    ASSERT_EQ(made.size(), 6u);
    for (Puzzle* piece : made) {
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->GetPuzzleId(), 11);
    }
}


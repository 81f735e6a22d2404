// A hay bale lying under a clover goes with the clover when the player takes
// it, and the caravan's goals count it: the running challenges add the bale
// to what was taken before anyone else hears of it. While no challenges run,
// the bale counts for nothing.
#include "ToolAndObstacleFixture.h"

#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Events/ORVEventData.h"
#include "game/support/ChallengePlay.h"

using boardtest::FarmRuleFixture;

namespace {

class BaleUnderCloverChallengeTest : public FarmRuleFixture {
protected:
    void SetUp() override
    {
        FarmRuleFixture::SetUp();
        _board->removeFromParentAndCleanup(true);
        _rules = makeRules(5, 4, {{1, 0.0f, 3}, {2, 0.0f, 3}, {3, 1.0f, 3}, {5, 0.0f, 3}, {263, 0.0f, 3}});
        ASSERT_NE(makeBoard(_rules.get()), nullptr);
        // A clover on a hay bale and a bare haystack beside it.
        play({"3 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "1 3 5 3 3"},
             [](BoardSave& save) { save.BackgroundPuzzles.push_back({263, 0, 0}); });
        ASSERT_EQ(_board->GetBackgroundPieces().size(), 1u) << "the bale lies beneath the clover";
        // A caravan leg asking for hay bales and haystacks.
        _bales = gametest::registerChallenge(97001, 3, 977, 2, 263, 5);
        _stacks = gametest::registerChallenge(97002, 3, 977, 2, 3, 5);
        ASSERT_NE(gametest::reachCaravanStop(977), nullptr);
    }

    // The clover (on its bale) and a haystack are taken; how many the game
    // heard of after the challenges had theirs.
    size_t collect()
    {
        size_t seen = 0;
        runOnEvent(kORVEventPuzzlesCollected, [&](const ORVEvent* event) {
            if (const auto* data = event->GetDataAs<PuzzlesCollectedData>())
                seen = data->mPuzzles.size();
            return true;
        });
        dispatchEvent(new ORVEvent("Puzzles Collected", kORVEventPuzzlesCollected,
                                   new PuzzlesCollectedData({at(0, 0), at(1, 0)}, false, false)));
        return seen;
    }

    ChallengeDefinition* _bales = nullptr;
    ChallengeDefinition* _stacks = nullptr;
};

TEST_F(BaleUnderCloverChallengeTest, TheCaravansGoalsCountTheBaleUnderTheCloverAndTheGameHearsOfIt)
{
    EXPECT_EQ(collect(), 3u) << "two collected, one stacked beneath";
    EXPECT_EQ(_bales->CurrentCount, 1);
    EXPECT_EQ(_stacks->CurrentCount, 1);
}

TEST_F(BaleUnderCloverChallengeTest, WhileNoChallengesRunTheBaleCountsForNothing)
{
    dispatchEvent(new ORVEvent("activate given challenge manager", kORVEventActivateGivenChallengeManager,
                               new ORVEventData<int>(-1)));
    EXPECT_EQ(collect(), 2u);
    EXPECT_EQ(_bales->CurrentCount, 0);
    EXPECT_EQ(_stacks->CurrentCount, 0);
}

} // namespace

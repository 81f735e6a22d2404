// The bubble over a chain in a running board scene, and a discovery on a
// board whose scene cannot open the discovery popup: the board's choices
// reach the scene's real bubble, and the kind is unlocked with input back.
#include "BoardScene/MWCounter.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

class BubbleOverChainTest : public BoardSceneFixture {};

TEST_F(BubbleOverChainTest, TheScenesBubbleShowsWhatTheChainYieldsAndGoesWithTheTouch)
{
    ASSERT_NE(enter(farmRules({10, 10, 10, 10}), 1,
                    {"3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "1 1 1 1 5 5"}),
              nullptr);
    press(0, 0);
    EXPECT_EQ(_scene->GetNextCollectibleBubble(), nullptr);
    slide(1, 0);
    NextCollectibleBubble* bubble = _scene->GetNextCollectibleBubble();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetType(), 0);
    ASSERT_NE(bubble->GetCounter(), nullptr);
    EXPECT_EQ(bubble->GetCounter()->GetValue(), 0);
    slide(2, 0);
    EXPECT_EQ(_scene->GetNextCollectibleBubble(), bubble) << "the same bubble counts on";
    EXPECT_EQ(bubble->GetCounter()->GetValue(), 1);
    frame();
    release(2, 0);
    EXPECT_EQ(_scene->GetNextCollectibleBubble(), nullptr);
}

TEST_F(BubbleOverChainTest, ADiscoveryWaitsForItsPopupThenIsUnlockedAndGivesTheInputBack)
{
    VillageRules* rules = farmRules({10, 10, 10, 10});
    rules->TracksDiscoveries = true;
    ASSERT_FALSE(Profile::getInstance()->IsPuzzleUnlocked(9));
    ASSERT_NE(enter(rules, 1, {"3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "3 3 3 3 3 3", "9 1 1 5 5 3"}),
              nullptr);
    advance(2.0);
    Board* board = _scene->GetBoard();
    ASSERT_NE(_scene->FindPopup(16), nullptr) << "the discovery shows its popup";
    EXPECT_FALSE(board->IsTouchEnabled()) << "the board waits for the popup";
    tapThroughDiscoveries();
    EXPECT_EQ(_scene->FindPopup(16), nullptr);
    EXPECT_TRUE(Profile::getInstance()->IsPuzzleUnlocked(9));
    EXPECT_FALSE(board->HasPendingDiscoveries());
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(board->IsTouchEnabled());
}

} // namespace
} // namespace boardscenetest

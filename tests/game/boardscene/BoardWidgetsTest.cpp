// The small nodes around the board: the counter badge, the next-collectible
// bubble and the time bar's tooltips.
#include "BoardScene/MWCounter.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "BoardScene/TimeBarInfoNode.h"
#include "BoardSceneFixture.h"
#include "kiln/2d/Sprite.h"

namespace boardscenetest {
namespace {

// Drives the nodes on their own, in an empty scene without a board, and reads their state back
// through their accessors. The counter and the tooltip node are hung under _root because their
// checks let time pass, while the bubbles are only created, set and measured. Times in the checks
// add up from one advance to the next, so inserting or lengthening a step shifts the later
// expectations.
class BoardWidgetsTest : public BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        _root = kiln::Scene::create();
        kiln::Director::getInstance()->runWithScene(_root);
        // One frame lets the director make the new scene the running one before a test adds nodes
        // to it.
        frame();
    }
    // Run by the director and not owned here, so the fixture never releases it.
    kiln::Scene* _root = nullptr;
};

TEST_F(BoardWidgetsTest, ACounterChangedWithItsDifferenceFloatsTheDifferenceAway)
{
    MWCounter* counter = MWCounter::create(5, 0, MWCounter::DefaultFontConfig());
    ASSERT_NE(counter, nullptr);
    _root->addChild(counter);
    const kiln::Size before = counter->getContentSize();
    counter->SetValue(5, 2);
    EXPECT_EQ(counter->getContentSize(), before) << "the same value changes nothing";
    EXPECT_EQ(counter->GetText(), "5");

    // The badge takes the new value at once; only the difference, 12 - 5 = 7, is animated.
    counter->ChangeValue(12, 0, 0);
    EXPECT_EQ(counter->GetValue(), 12);
    EXPECT_EQ(counter->GetText(), "12");
    MWCounter* floating = nullptr;
    // The floating difference is itself an MWCounter added as a child, so it is found by its type.
    for (kiln::Node* child : counter->getChildren())
        if (auto* badge = dynamic_cast<MWCounter*>(child))
            floating = badge;
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->GetText(), "7");
    const float startY = floating->getPositionY();
    // The badge leaves its parent when its flight ends, and its position and parent are read after
    // that; without this reference the pointer would dangle.
    floating->retain();
    advance(0.4);
    EXPECT_GT(counter->GetContainer()->getScale(), 1.0f) << "the badge bumps";
    // 0.4 + 0.5 = 0.9 s in all, just past the flight's end, so the badge has covered its full rise
    // of twice its own height.
    advance(0.5);
    EXPECT_NEAR(floating->getPositionY() - startY, 2 * floating->getContentSize().height, 0.5f);
    EXPECT_EQ(floating->getParent(), nullptr) << "gone after 0.8 s";
    floating->release();

    // Now 3 - 12 = -9: the difference counts from the last value, and a fall keeps its sign.
    counter->ChangeValue(3, 0, 0);
    for (kiln::Node* child : counter->getChildren())
        if (auto* badge = dynamic_cast<MWCounter*>(child)) {
            EXPECT_EQ(badge->GetText(), "-9");
        }
    // A long number widens the badge.
    MWCounter* wide = MWCounter::create(1234567, 0, MWCounter::DefaultFontConfig());
    MWCounter* narrow = MWCounter::create(1, 0, MWCounter::DefaultFontConfig());
    EXPECT_GT(wide->getContentSize().width, narrow->getContentSize().width);
}

TEST_F(BoardWidgetsTest, BubblesAreMadeOnlyForTheirOwnTypes)
{
    // The last argument is the bubble's type. This factory refuses 2 and 7 but takes 8, as the end
    // of the test shows.
    EXPECT_EQ(NextCollectibleBubble::create(nullptr, 1, 2), nullptr);
    EXPECT_EQ(NextCollectibleBubble::create(nullptr, 1, 7), nullptr);
    EXPECT_EQ(NextCollectibleBubble::createForSeaIsle(nullptr, 0), nullptr);
    EXPECT_EQ(NextCollectibleBubble::createForGoal(nullptr, nullptr, 1, 0), nullptr);
    EXPECT_EQ(NextCollectibleBubble::create(nullptr, 987654, 0), nullptr) << "an undefined puzzle has no next";
    // The morpher factory refuses type 4 here; the next test makes its bubble with type 6.
    NextCollectibleBubble::Morpher morpher{1, 5, 2};
    EXPECT_EQ(NextCollectibleBubble::createForMorpher(nullptr, &morpher, 1, 4), nullptr);

    // Types 7 and 8 have the narrow body; the others tried, even the unknown 42, get the wide one.
    for (const auto& [type, width] : std::vector<std::pair<int, float>>{{7, 91}, {8, 91}})
        EXPECT_FLOAT_EQ(NextCollectibleBubble::BodyWidthForType(type), width);
    for (int type : {1, 3, 4, 5, 6, 42})
        EXPECT_FLOAT_EQ(NextCollectibleBubble::BodyWidthForType(type), 232.0f) << type;

    NextCollectibleBubble* isle = NextCollectibleBubble::createForSeaIsle(nullptr, 7);
    ASSERT_NE(isle, nullptr);
    EXPECT_TRUE(isle->IsTemporary());
    EXPECT_TRUE(isle->IsChainBubble());
    NextCollectibleBubble* minimum = NextCollectibleBubble::create(nullptr, 1, 8);
    ASSERT_NE(minimum, nullptr);
    EXPECT_TRUE(minimum->IsTemporary());
}

TEST_F(BoardWidgetsTest, AMorpherCountNeverShowsBelowZeroAndTheTailStaysOnTheBody)
{
    // The middle number, 5, is the count the bubble starts with. The bubble is given a pointer to
    // this local, which therefore stays in scope for the whole test.
    NextCollectibleBubble::Morpher morpher{1, 5, 2};
    NextCollectibleBubble* bubble = NextCollectibleBubble::createForMorpher(nullptr, &morpher, 1, 6);
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->GetCounter(), nullptr);
    EXPECT_EQ(bubble->GetCounter()->GetValue(), 5);
    bubble->SetCount(-2);
    EXPECT_EQ(bubble->GetCounter()->GetValue(), 0);
    // Sets the count and does not add to it: after the -2 that showed as 0, the result is 3.
    bubble->SetCount(3);
    EXPECT_EQ(bubble->GetCounter()->GetValue(), 3);

    // The tail moves sideways but stops 10 points plus half its width from
    // the body's edge.
    kiln::Sprite* tail = bubble->GetTail();
    const float bw = bubble->getContentSize().width;
    const float half = tail->getContentSize().width / 2;
    // The offset is measured from the body's centre, so 0 puts the tail in the middle.
    bubble->MoveTail(0);
    EXPECT_FLOAT_EQ(tail->getPositionX(), bw / 2);
    bubble->MoveTail(10000);
    // With a body 200 wide and a tail 20 wide the limits are 180 and 20. On a body only 30 wide
    // they would cross (10 and 20), and the max and min then hold the tail at the centre, 15.
    EXPECT_FLOAT_EQ(tail->getPositionX(), std::max(bw / 2, bw - half - 10));
    bubble->MoveTail(-10000);
    EXPECT_FLOAT_EQ(tail->getPositionX(), std::min(bw / 2, half + 10));
}

TEST_F(BoardWidgetsTest, TooltipsOfTheTimeBarShowOneAtATime)
{
    TimeBarInfoNode* info = TimeBarInfoNode::create();
    ASSERT_NE(info, nullptr);
    _root->addChild(info);
    info->AddFreeMoveInfo({{1, 2}, {3, -1}});
    info->AddFreeMoveInfo({{1, 1}});
    EXPECT_TRUE(info->IsShowing());
    // The tooltip being shown still counts as queued; it leaves the queue only after it has slid
    // back.
    EXPECT_EQ(info->GetQueueLength(), 2u);
    advance(1.0);
    EXPECT_EQ(info->GetQueueLength(), 2u) << "the second waits";
    advance(0.6);
    EXPECT_EQ(info->GetQueueLength(), 1u) << "the first slid back after about 1.4 s";
    EXPECT_TRUE(info->IsShowing());
    advance(1.6);
    EXPECT_FALSE(info->IsShowing());

    info->AddNextPuzzleInfo(1);
    info->AddFreeMoveInfo({{1, 1}});
    // Twice as long as a free-move tooltip lasts, yet nothing moves: the next-piece tooltip has no
    // time limit and holds up whatever is queued behind it until it is hidden.
    advance(3.0);
    EXPECT_TRUE(info->IsShowingNextPuzzle()) << "a next-piece tooltip stays";
    EXPECT_EQ(info->GetQueueLength(), 2u);
    info->HideNextPuzzleInfo();
    // Time for the hidden tooltip to slide away and the waiting one to take its place.
    advance(0.4);
    EXPECT_TRUE(info->IsShowing());
    EXPECT_FALSE(info->IsShowingNextPuzzle()) << "the free-move one follows";
    info->HideNextPuzzleInfo();
    EXPECT_EQ(info->GetQueueLength(), 1u) << "hiding the next piece leaves a free-move tooltip alone";
    // The free-move tooltip, untouched by the hide call, runs out by itself and empties the queue.
    advance(2.0);
    EXPECT_EQ(info->GetQueueLength(), 0u);
}

} // namespace
} // namespace boardscenetest

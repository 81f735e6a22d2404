// The chest-opened popup: step sizes, the count-up as the copies land, the
// skipping tap and the closing tap, a chest whose animation is missing, and
// the factory that opens it on a board only (the village and the farm
// reached from the main menu).
#include <gtest/gtest.h>

#include <vector>

#include "Data/TreasureDefinition.h"
#include "BoardScene/MWCounter.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "UI/ChestOpenedPopup.h"
#include "UI/ChestOpenedPopupData.h"
#include "UI/ParticleCache.h"
#include "game/foundation/GameSceneFixture.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/GLView.h"

namespace {

// Opens the popup by hand on a bare test scene, then drives it with touches sent through the GL
// view and with counted frames. The popup is handed a pointer to _treasure, so the record is a
// fixture member and outlives the open() call that fills it.
class ChestOpenedPopupTest : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        gametest::GameSceneFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        _scene = showTestScene();
    }

    void TearDown() override
    {
        // The base fixture goes down before the two singletons, so whatever it still does on its
        // way out finds the caches in place.
        gametest::GameSceneFixture::TearDown();
        ParticleCache::destroyInstance();
        kiln::SpriteFrameCache::destroyInstance();
    }

    // Opened on the scene's stack, as the factory does; the chest kind 9 has
    // no animation files.
    ChestOpenedPopup* open(int amount)
    {
        _treasure.chestImageNumber = 9;
        _treasure.rewardType = 1;
        _treasure.rewardId = 1;
        _treasure.amount = amount;
        ChestOpenedPopup* popup = ChestOpenedPopup::create(_scene, &_treasure, nullptr, -1, 0);
        EXPECT_NE(popup, nullptr);
        popup->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        popup->setPosition(480, 320);
        // Two registrations are needed: addChild makes the popup a node of the scene, while
        // PushPopup puts it on the popup stack. The tests later ask FindPopup whether it has gone.
        _scene->addChild(popup, 40, MWScene::kPopupTag);
        _scene->PushPopup(popup);
        popup->ShowPopup(0.2f);
        return popup;
    }

    void tap()
    {
        // Begin and end carry the same id, so they make one finger's tap. Both go in without a
        // frame between them, which lets a test check the state straight after the call.
        intptr_t ids[] = {1};
        float xs[] = {480};
        float ys[] = {320};
        _glView->handleTouchesBegin(1, ids, xs, ys);
        _glView->handleTouchesEnd(1, ids, xs, ys);
    }

    // The counter's values as they change, frame by frame, for the seconds.
    std::vector<int> watchCounter(ChestOpenedPopup* popup, double seconds)
    {
        // The list starts with the value before any frame has run, and later frames add to it only
        // on a change. Steady stretches therefore collapse to one entry, and the result doesn't
        // depend on how many frames a step lasts.
        std::vector<int> values{popup->GetCounter()->GetValue()};
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            frame();
            if (popup->GetCounter()->GetValue() != values.back())
                values.push_back(popup->GetCounter()->GetValue());
        }
        return values;
    }

    TreasureDefinition _treasure;
    gametest::TestScene* _scene = nullptr;
};

} // namespace

TEST_F(ChestOpenedPopupTest, AmountsCountUpInAtMostFifteenSteps)
{
    struct Case {
        int amount, size, count;
    };
    // Size times count may fall short of the amount: 47 gives 4 steps of 10, which is 40, and the
    // last step has to bring the other 7. 150 sits right on the limit with 15 steps of 10, and a
    // zero amount still counts as one step.
    for (const Case& c : {Case{12, 1, 12}, Case{47, 10, 4}, Case{25, 25, 1}, Case{300, 100, 3}, Case{5, 1, 5},
                          Case{150, 10, 15}, Case{0, 0, 1}, Case{2000000000, 2000000000, 1}}) {
        int size = 0;
        int count = 0;
        ChestOpenedPopup::ComputeSteps(c.amount, size, count);
        EXPECT_EQ(size, c.size) << c.amount;
        EXPECT_EQ(count, c.count) << c.amount;
    }
}

TEST_F(ChestOpenedPopupTest, AMissingChestAnimationGoesOnAndTheCopiesCountTheAmountUp)
{
    ChestOpenedPopup* popup = open(47);
    EXPECT_EQ(popup->GetState(), ChestOpenedPopup::kOpening);
    const std::vector<int> shown = watchCounter(popup, 3.0);
    // The first entry is 10, not 0, because the counter already shows one step when the popup
    // opens. The last change, from 30 to 47, is a step of 10 plus the remainder of 7, so the four
    // values match the four steps.
    EXPECT_EQ(shown, (std::vector<int>{10, 20, 30, 47}));
    EXPECT_EQ(popup->GetState(), ChestOpenedPopup::kWaiting);

    tap();
    advance(0.5);
    EXPECT_EQ(_scene->FindPopup(ChestOpenedPopup::kType), nullptr) << "the tap at the end closes it";
}

TEST_F(ChestOpenedPopupTest, ATapDuringTheCountShowsTheWholeAmountWhenTheCopyInFlightLands)
{
    ChestOpenedPopup* popup = open(150);
    advance(1.1); // risen: the steps run
    // An amount of 150 needs the full 15 steps, so the count is still under way at 1.1 seconds.
    // Without this state the tap below would test something else, so the test stops here if it is
    // missing.
    ASSERT_EQ(popup->GetState(), ChestOpenedPopup::kStepping);
    tap();
    // The state changes inside the touch call itself, while the counter reaches 150 only in the
    // frames that follow.
    EXPECT_EQ(popup->GetState(), ChestOpenedPopup::kWaiting);
    advance(0.5);
    EXPECT_EQ(popup->GetCounter()->GetValue(), 150);
    EXPECT_NE(_scene->FindPopup(ChestOpenedPopup::kType), nullptr) << "the skipping tap does not close";
    tap();
    advance(0.5);
    EXPECT_EQ(_scene->FindPopup(ChestOpenedPopup::kType), nullptr);
}

TEST_F(ChestOpenedPopupTest, ASingleStepRewardWaitsForTheClosingTapAtOnce)
{
    ChestOpenedPopup* popup = open(25);
    // The same 1.1 seconds that leave 150 in the middle of its steps are enough here: 25 is one
    // step of 25, so there is no count to skip.
    advance(1.1);
    EXPECT_EQ(popup->GetCounter()->GetValue(), 25);
    EXPECT_EQ(popup->GetState(), ChestOpenedPopup::kWaiting);
}

namespace {

class ChestOpenedPopupRoadTest : public gametest::GameRoad {};

} // namespace

TEST_F(ChestOpenedPopupRoadTest, TheFactoryMakesItOnABoardOnly)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    letNoticesPass();
    TreasureDefinition* treasure = DefinitionsManager::getInstance()->GetTreasureDefinition(1);
    ASSERT_NE(treasure, nullptr);

    // The village refuses it, a whole record or not.
    const int before = village->GetPopupCount();
    EXPECT_FALSE(village->TryToAddPopup(ChestOpenedPopup::kType, new ChestOpenedPopupData(treasure, nullptr, -1, 0), false));
    EXPECT_FALSE(village->TryToAddPopup(ChestOpenedPopup::kType, new ChestOpenedPopupData(nullptr, nullptr, -1, 0), false));
    // Compared with the earlier count, not with zero, since the village may have popups of its own
    // open.
    EXPECT_EQ(village->GetPopupCount(), before);
    EXPECT_EQ(village->FindPopup(ChestOpenedPopup::kType), nullptr);

    // The farm's board opens it from a whole record only.
    BoardScene* board = enterTheFarm(village);
    ASSERT_NE(board, nullptr);
    runFor(2.0);
    // Entering the farm can bring up a lesson and dialog lines. They are cleared first so that a
    // refusal below comes from the record and not from something already open.
    closeLessonPopup(board);
    tapAwayDialogLines(3.0);
    letNoticesPass();
    EXPECT_FALSE(board->TryToAddPopup(ChestOpenedPopup::kType, new ChestOpenedPopupData(nullptr, nullptr, -1, 0), false));
    ASSERT_TRUE(board->TryToAddPopup(ChestOpenedPopup::kType, new ChestOpenedPopupData(treasure, nullptr, -1, 1), false))
        << noticeState(board);
    // The cast checks the object's real class as well as its presence, as a null from FindPopup
    // stays null through it.
    EXPECT_NE(dynamic_cast<ChestOpenedPopup*>(board->FindPopup(ChestOpenedPopup::kType)), nullptr);
}

// The gift messenger counter: the pool at home over all of it, and the time
// to the next return while a messenger is on its way.
#include <gtest/gtest.h>

#include "Data/DefinitionsManager.h"
#include "Gifts/GiftMessengerCounter.h"
#include "Gifts/GiftMessengerManager.h"
#include "Host/WallClock.h"
#include "Time/TimeManager.h"
#include "UI/TimerLabel.h"
#include "game/foundation/GameSceneFixture.h"

namespace gametest {
namespace {

class GiftCounterTest : public GameSceneFixture {
protected:
    void SetUp() override
    {
        GameSceneFixture::SetUp();
        host::WallClock::set(1'800'000'000);
        if (!DefinitionsManager::getInstance())
            DefinitionsManager::create();
        DefinitionsManager::getInstance()->ambasadors = 3;
        DefinitionsManager::getInstance()->ambasador_timer = 3600;
        TimeManager::create();
    }
    void TearDown() override
    {
        GiftMessengerManager::destroy();
        TimeManager::destroy();
        host::WallClock::clear();
        GameSceneFixture::TearDown();
    }
};

TEST_F(GiftCounterTest, ShowsThePoolAndTheTimeToTheNextReturn)
{
    // One messenger out, home in 100 seconds.
    TimeManager::getInstance()->StartEventEndingAt(host::WallClock::now() + 100, GiftMessengerManager::MessengerTag(0));
    GiftMessengerManager::create();
    showTestScene();
    GiftMessengerCounter* counter = GiftMessengerCounter::create();
    ASSERT_NE(counter, nullptr);
    _director->getRunningScene()->addChild(counter);
    counter->Refresh();
    EXPECT_EQ(counter->GetCountLabel()->getString(), "2/3");
    EXPECT_TRUE(counter->GetNextInLabel()->isVisible());
    EXPECT_TRUE(counter->GetTimer()->isVisible());
    EXPECT_NEAR(counter->GetTimer()->GetRemaining(), 100, 1);
    EXPECT_FLOAT_EQ(counter->getContentSize().width, 85);

    // All home: the count alone, in the middle.
    counter->SetState(0, 3, 3);
    EXPECT_EQ(counter->GetCountLabel()->getString(), "3/3");
    EXPECT_FALSE(counter->GetNextInLabel()->isVisible());
    EXPECT_FALSE(counter->GetTimer()->isVisible());
    EXPECT_EQ(counter->GetCountLabel()->getAnchorPoint(), kiln::Vec2(0.5f, 0.5f));
}

} // namespace
} // namespace gametest

// Scene switches through the deferred-load transitions: no input reaches
// either scene while the switch runs, the old scene is gone before the next
// is built, the fade's timings, the wait for an ad (and its end), and the
// landing on the main menu when the next scene cannot be built.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "Scenes/MainMenuScene.h"
#include "Scenes/TransitionClouds.h"
#include "Scenes/TransitionCloudsZoomIn.h"
#include "Scenes/TransitionDefferedFade.h"
#include "Scenes/TransitionDissolveClouds.h"
#include "kiln/2d/Layer.h"
#include "kiln/base/EventDispatcher.h"

using namespace gametest;

namespace {

// The zone of the switch from the kingdom to a village.
constexpr const char* kKingdomToVillageZone = "2c33f4f3";

class SceneTransitionTest : public GameSceneFixture {
protected:
    // The scene to switch to, held by the test (the switch builds it only
    // after frames have passed).
    TestScene* nextScene()
    {
        TestScene* scene = TestScene::create(2);
        scene->retain();
        held_.push_back(scene);
        return scene;
    }
    void TearDown() override
    {
        for (TestScene* scene : held_)
            scene->release();
        GameSceneFixture::TearDown();
    }
    std::vector<TestScene*> held_;

    bool inputOn() const { return _director->getEventDispatcher()->isEnabled(); }

    // Frames until the running scene is the one asked for (at most ten
    // seconds of them); the seconds it took.
    double runUntilRunning(kiln::Scene* scene, double step = 1.0 / 60)
    {
        double elapsed = 0;
        while (_director->getRunningScene() != scene && elapsed < 12) {
            frame(step);
            elapsed += step;
            if (_director->getRunningScene() != scene) {
                EXPECT_FALSE(inputOn()) << "input during the switch at " << elapsed;
            }
        }
        return elapsed;
    }
};

TEST_F(SceneTransitionTest, NoInputReachesEitherSceneDuringTheSwitch)
{
    TestScene* from = showTestScene(1);
    from->retain(); // kept to ask it whether it still runs
    TestScene* to = nextScene();
    bool oldSceneWasGone = false;
    EventRecorder events({kORVEventSceneChanging, kORVEventSceneChanged, kORVEventSceneChangedAfterAchievementCheck});
    auto* fade = TransitionDefferedFade::create(kiln::Color3B(0, 0, 0), [&]() -> kiln::Scene* {
        oldSceneWasGone = !from->isRunning();
        EXPECT_FALSE(inputOn());
        EXPECT_EQ(events.seen, std::vector<int>{kORVEventSceneChanging});
        return to;
    }, 0.6f);
    _director->replaceScene(fade);
    runUntilRunning(to);
    from->release();

    EXPECT_TRUE(oldSceneWasGone) << "the old scene exits before the next is built";
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(events.seen, (std::vector<int>{192, 191, 278}));
    EXPECT_FALSE(CloudSaveManager::getInstance()->isInSceneTransitionTransaction())
        << "the switch's save transaction closes when the new scene has arrived";
}

TEST_F(SceneTransitionTest, AFadeTakesHalfItsTimeEachWay)
{
    showTestScene(1);
    TestScene* to = nextScene();
    double builtAt = -1;
    double elapsed = 0;
    auto* fade = TransitionDefferedFade::create(kiln::Color3B(0, 0, 0), [&]() -> kiln::Scene* {
        builtAt = elapsed;
        return to;
    }, 0.6f);
    _director->replaceScene(fade);
    const double step = 0.01;
    frame(step); // the transition takes over; its first frame has no time
    kiln::LayerColor* colour = fade->GetColourLayer();
    while (_director->getRunningScene() != to && elapsed < 2) {
        frame(step);
        elapsed += step;
        if (std::abs(elapsed - 0.15) < step / 2) {
            EXPECT_NEAR(colour->getOpacity(), 128, 12) << "half way to black";
        }
    }
    EXPECT_NEAR(builtAt, 0.3, 0.03) << "black after half the time";
    EXPECT_NEAR(elapsed, 0.6, 0.04) << "back after the whole time";
}

// A part of a scene that notes when the scene starts to go (the kingdom's
// map slides its bars away then).
class LeaveListener : public kiln::Node {
public:
    static LeaveListener* create(int* heard)
    {
        auto* node = new LeaveListener(heard);
        node->init();
        node->autorelease();
        return node;
    }
    void onExitTransitionDidStart() override
    {
        kiln::Node::onExitTransitionDidStart();
        ++*heard_;
    }

private:
    explicit LeaveListener(int* heard) : heard_(heard) {}
    int* heard_;
};

TEST_F(SceneTransitionTest, TheOldScenesPartsHearItStartToGo)
{
    // Replaced at once, and through a deferred fade.
    for (const bool faded : {false, true}) {
        TestScene* from = showTestScene(1);
        int heard = 0;
        kiln::Node* holder = kiln::Node::create();
        from->addChild(holder);
        holder->addChild(LeaveListener::create(&heard));
        TestScene* to = nextScene();
        EventRecorder events({kORVEventSceneChanging});
        if (faded)
            _director->replaceScene(
                TransitionDefferedFade::create(kiln::Color3B(0, 0, 0), [to]() -> kiln::Scene* { return to; }, 0.6f));
        else
            _director->replaceScene(to);
        runUntilRunning(to);
        EXPECT_EQ(heard, 1) << (faded ? "faded" : "at once") << ": a part two levels down hears it once";
        EXPECT_EQ(events.seen, std::vector<int>{kORVEventSceneChanging}) << (faded ? "faded" : "at once")
                                                                         << ": the scene itself still tells it";
    }
}

TEST_F(SceneTransitionTest, ASceneThatCannotBeBuiltLandsOnTheMainMenu)
{
    showTestScene(1);
    auto* clouds = TransitionClouds::create([]() -> kiln::Scene* { return nullptr; });
    _director->replaceScene(clouds);
    double elapsed = 0;
    while (!dynamic_cast<MainMenuScene*>(_director->getRunningScene()) && elapsed < 10) {
        frame();
        elapsed += 1.0 / 60;
    }
    auto* menu = dynamic_cast<MainMenuScene*>(_director->getRunningScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(menu->IsMenuShown()) << "the menu at once, without loading again";
}

TEST_F(SceneTransitionTest, TheRevealWaitsForTheAdToClose)
{
    // The kingdom preloads its zones as it starts; the service has an ad for
    // the way into the village, which stays until the player closes it.
    gametest::openAnalytics();
    gametest::adsService().setZone(kKingdomToVillageZone, {true, host::AdsAnalyticsService::Preload::Now,
                                                           host::AdsAnalyticsService::AdEnd::StaysOpen, {}});
    showTestScene(1);
    TestScene* to = nextScene();
    auto* fade = TransitionDefferedFade::create(kiln::Color3B(0, 0, 0), [&] { return to; }, 0.6f);
    _director->replaceScene(fade);
    advance(2.0);
    ASSERT_EQ(gametest::analyticsLines("Show "), std::vector<std::string>{std::string("Show ") + kKingdomToVillageZone});
    EXPECT_EQ(_director->getRunningScene(), fade) << "still behind the curtain while the ad shows";
    EXPECT_TRUE(to->isRunning()) << "the new scene is built and entered under the ad";
    EXPECT_FALSE(inputOn());

    gametest::adsService().closeAd();
    advance(0.5);
    EXPECT_EQ(_director->getRunningScene(), to);
    EXPECT_TRUE(inputOn());
}

TEST_F(SceneTransitionTest, AnAdThatNeverClosesIsGivenUp)
{
    gametest::openAnalytics();
    gametest::adsService().setZone(kKingdomToVillageZone, {true, host::AdsAnalyticsService::Preload::Now,
                                                           host::AdsAnalyticsService::AdEnd::StaysOpen, {}});
    showTestScene(1);
    TestScene* to = nextScene();
    auto* clouds = TransitionDissolveClouds::create([&] { return to; });
    _director->replaceScene(clouds);
    advance(TransitionDeferredLoad::kAdWaitTimeout - 1);
    EXPECT_EQ(_director->getRunningScene(), clouds);
    advance(4);
    EXPECT_EQ(_director->getRunningScene(), to);
    EXPECT_TRUE(inputOn());
}

TEST_F(SceneTransitionTest, AnAdClosedWithoutAnAdOfTheSwitchChangesNothing)
{
    showTestScene(1);
    TestScene* to = nextScene();
    auto* fade = TransitionDefferedFade::create(kiln::Color3B(0, 0, 0), [&] { return to; }, 0.6f);
    _director->replaceScene(fade);
    advance(0.1);
    dispatchEvent(new ORVEvent("ad closed", kORVEventAdClosed, nullptr));
    EXPECT_EQ(_director->getRunningScene(), fade);
    runUntilRunning(to);
    EXPECT_EQ(_director->getRunningScene(), to);
}

TEST_F(SceneTransitionTest, AZoomOnTheWindowCentreOnlyScales)
{
    showTestScene(1);
    const kiln::Size win = _director->getWinSize();
    auto* zoom = TransitionCloudsZoomIn::create([] { return TestScene::create(2); },
                                                kiln::Vec2(win.width / 2, win.height / 2), 5);
    EXPECT_EQ(zoom->ZoomOffset(), kiln::Vec2(0, 0));
    auto* offCentre = TransitionCloudsZoomIn::create([] { return TestScene::create(2); }, kiln::Vec2(0, 0), 5);
    EXPECT_EQ(offCentre->ZoomOffset(), kiln::Vec2(win.width / 2 * 5, win.height / 2 * 5));
}

} // namespace

// The top bar: element sets per scene mode, placement as siblings in the
// interface layer, refresh by the profile's values, and the z orders it
// keeps per open popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Tutorial/TutorialManager.h"
#include "UI/MWScaleBar.h"
#include "UI/TooltipsManager.h"
#include "UI/TopBar.h"
#include "UI/ParticleCache.h"
#include "game/foundation/GameSceneFixture.h"
#include "game/support/Analytics.h"
#include "game/support/TutorialState.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Layer.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/AutoreleasePool.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

// Tests run against a live scene: the bar sits in _layer, a child of the test scene at z 10, and
// takes its numbers from the Profile singleton and its element set from _village. Each test writes
// those inputs directly, builds a bar with makeBar, then drives it by Refresh, events, popups,
// taps or hand-made update steps.
class TopBarTest : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        gametest::GameSceneFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        // TearDown destroys the frame cache, so the interface atlas has to be loaded again for
        // every test, and before a bar is made from it.
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        Profile::create();
        _profile = Profile::getInstance();
        // The fixture owns the village and hands out raw pointers to it. gtest destroys the
        // members after TearDown has run, so the village outlives the scene and the bars made from
        // it.
        _village = std::make_unique<VillageDefinition>(2, 1, "", "", 1, 0, 0, 0, std::vector<int>{},
                                                       std::vector<int>{}, 0, std::vector<ActionData>{},
                                                       std::vector<ActionData>{}, std::vector<int>{}, 1);
        // The experience bar is built only with this rule on. Tests that read the progress bar or
        // the experience text rely on it; the element-set test overrides it per case.
        _village->GetRules()->GrantsExperience = true;
        _scene = showTestScene();
        _layer = kiln::Layer::create();
        _scene->addChild(_layer, 10);
    }

    // The order matters: the tooltips go before the base fixture ends, the particle and frame
    // caches after it, once the base has taken down what it set up.
    void TearDown() override
    {
        TooltipsManager::destroyInstance();
        gametest::GameSceneFixture::TearDown();
        ParticleCache::destroyInstance();
        kiln::SpriteFrameCache::destroyInstance();
    }

    // Builds the bar, places it at the origin and puts it in the layer at z 30, the height later
    // tests expect its groups to return to. The layer keeps the bar, so the returned pointer is
    // borrowed. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    TopBar* makeBar(int mode, VillageDefinition* village)
    {
        TopBar* bar = TopBar::create(_scene, village, mode);
        EXPECT_NE(bar, nullptr);
        bar->setPosition(0, 0);
        _layer->addChild(bar, 30, MWScene::kTopBarTag);
        return bar;
    }

    Profile* _profile = nullptr;
    std::unique_ptr<VillageDefinition> _village;
    gametest::TestScene* _scene = nullptr;
    kiln::Layer* _layer = nullptr;
};

} // namespace

TEST_F(TopBarTest, EachSceneModeBuildsItsElementSet)
{
    VillageDefinition* noExperience = nullptr;
    // One row per scene mode: the first three fields are what the bar is given, the next four what
    // it must build. enablesWorkers comes last with a default, so a row names it only to turn the
    // workers off.
    struct Case {
        int mode;
        bool village;
        bool grantsExperience;
        bool influence, workers, experienceBar, levelBadge;
        bool enablesWorkers = true;
    };
    // Mode 0 has no village and still shows influence and the level badge. In mode 1 the workers
    // need both rules: they are missing with EnablesWorkers off, and missing again with
    // GrantsExperience off although EnablesWorkers is then true. Mode 2 keeps coins and runes
    // alone, and mode 7 stands for a value outside 0 to 2, which builds none of these elements.
    for (const Case& c : {Case{0, false, false, true, false, false, true}, Case{1, true, true, true, true, true, true},
                          Case{1, true, true, true, false, true, true, false},
                          Case{1, true, false, true, false, false, true}, Case{2, true, true, false, false, false, false},
                          Case{7, false, false, false, false, false, false}}) {
        // Both rules are written on every pass, since all cases share one village and would
        // otherwise inherit the last case's flags. They must be set before makeBar, because the
        // element set is checked with no refresh in between.
        _village->GetRules()->GrantsExperience = c.grantsExperience;
        _village->GetRules()->EnablesWorkers = c.enablesWorkers;
        TopBar* bar = makeBar(c.mode, c.village ? _village.get() : noExperience);
        EXPECT_EQ(TopBar::GetCurrent(), bar);
        const bool anything = c.mode >= 0 && c.mode <= 2;
        EXPECT_EQ(bar->GetCoinsGroup() != nullptr, anything) << c.mode;
        EXPECT_EQ(bar->GetRunesGroup() != nullptr, anything) << c.mode;
        EXPECT_EQ(bar->GetInfluenceGroup() != nullptr, c.influence) << c.mode;
        EXPECT_EQ(bar->GetWorkersGroup() != nullptr, c.workers) << c.mode << ", workers flag " << c.enablesWorkers;
        EXPECT_EQ(bar->GetProgressBar() != nullptr, c.experienceBar) << c.mode;
        EXPECT_EQ(bar->GetExperienceText() != nullptr, c.experienceBar) << c.mode;
        EXPECT_EQ(bar->GetExperiencePlus() != nullptr, c.experienceBar) << c.mode;
        EXPECT_EQ(bar->GetLevelLabel() != nullptr, c.levelBadge) << c.mode;
        // True for mode 0 and for mode 1 without experience. The frame is still built there, as
        // the badge's surroundings, but its middle is fully transparent.
        if (c.levelBadge && !c.experienceBar) {
            EXPECT_EQ(bar->GetExperienceFrame()->GetMiddle()->getOpacity(), 0) << "the badge alone";
        }
        // With no influence group there is no icon to locate, so modes 2 and 7 get the zero vector
        // instead of a null access.
        if (!c.influence) {
            EXPECT_EQ(bar->GetInfluenceIconWorldPosition(), kiln::Vec2::ZERO);
        }
        // Removal drops the layer's reference, but no frame has run, so the autorelease pool still
        // holds the bar and GetCurrent still returns it. The next pass then expects its own new
        // bar there while this one is still alive.
        bar->removeFromParentAndCleanup(true);
        EXPECT_EQ(TopBar::GetCurrent(), bar) << "still alive in the pool";
    }
}

TEST_F(TopBarTest, GroupsJoinTheLayerAsSiblingsAndFollowTheBar)
{
    // Set before the bar is built, because the visibility checks below follow creation directly,
    // without a refresh.
    _profile->GoldUnlocked = true;
    _profile->RunesUnlocked = false;
    TopBar* bar = makeBar(1, _village.get());
    // The cast gives the braced list a single element type: the back menu is of another pointer
    // type than the groups, and the list's type cannot be deduced from a mix.
    for (kiln::Node* group : {static_cast<kiln::Node*>(bar->GetBackMenu()), bar->GetCoinsGroup(), bar->GetRunesGroup(),
                              bar->GetInfluenceGroup(), bar->GetWorkersGroup(), bar->GetExperienceGroup()}) {
        EXPECT_EQ(group->getParent(), _layer);
        EXPECT_EQ(group->getLocalZOrder(), 30);
    }
    EXPECT_TRUE(bar->GetCoinsGroup()->isVisible());
    EXPECT_FALSE(bar->GetRunesGroup()->isVisible()) << "built but hidden until revealed";
    EXPECT_NE(bar->GetRunesIconWorldPosition(), kiln::Vec2::ZERO);

    // A sibling inherits neither position nor visibility from the bar, so the bar has to pass both
    // on itself. Without that, the groups would stay behind when the bar moves or hides.
    bar->setPosition(5, -3);
    EXPECT_EQ(bar->GetExperienceGroup()->getPosition(), kiln::Vec2(5, -3));
    bar->setVisible(false);
    EXPECT_FALSE(bar->GetCoinsGroup()->isVisible());
    EXPECT_FALSE(bar->GetBackMenu()->isVisible());

    // The layer held just the bar and its groups, so a count of zero proves that the bar takes its
    // siblings along. A group left behind would stay on screen with no bar to drive it.
    bar->removeFromParentAndCleanup(true);
    EXPECT_EQ(_layer->getChildrenCount(), 0u);
}

// A player who never had a rune has no runes counter, so no "+" to tap: the
// plus keeps its own flags while its counter is hidden (the in-app shop is
// open), and a tap where it would stand asks for nothing. Once the player
// has had runes, the same tap asks for the runes' shop.
TEST_F(TopBarTest, ARunesPlusUnderAHiddenCounterTakesNoTap)
{
    _profile->InAppsUnlocked = true;
    _profile->RunesUnlocked = false;
    _profile->Runes = 0;
    TopBar* bar = makeBar(1, _village.get());
    // The refresh gives the bar a chance to show the counter from the current profile; it must
    // stay hidden with no runes and RunesUnlocked false.
    bar->Refresh(TopBar::kRunesElement, false);
    ASSERT_FALSE(bar->GetRunesGroup()->isVisible()) << "no runes counter";
    EXPECT_TRUE(bar->GetRunesPlus()->isEnabled()) << "the plus's own flags say it may be tapped";
    gametest::EventRecorder asked({kORVEventShowPopupForCurrency});
    tap(bar->GetRunesPlus());
    EXPECT_EQ(asked.count(kORVEventShowPopupForCurrency), 0) << "nothing shows there to tap";

    // This is the one change between the two taps, so the difference in the result comes from the
    // counter's visibility. The recorder keeps counting from the start, so a total of 1 below also
    // confirms that the first tap added nothing.
    _profile->SetRunes(3);
    bar->Refresh(TopBar::kRunesElement, false);
    ASSERT_TRUE(bar->GetRunesGroup()->isVisible()) << "the counter shows once the player has had runes";
    tap(bar->GetRunesPlus());
    EXPECT_EQ(asked.count(kORVEventShowPopupForCurrency), 1) << "the same tap asks for the runes' shop";
}

TEST_F(TopBarTest, RefreshShowsTheProfilesValuesByElementBits)
{
    // Turned off before the bar is made, so the plus buttons checked after the coins refresh have
    // to be both hidden and disabled.
    _profile->InAppsUnlocked = false;
    TopBar* bar = makeBar(1, _village.get());
    // The label shows gold plus the pending change: 1234 - 34 = 1200. Experience is shown relative
    // to the level: 150 - 100 = 50 gained of 300 - 100 = 200, which gives the text 50/200 and a
    // bar at 25 percent.
    _profile->Gold = 1234;
    _profile->PendingGoldChange = -34;
    _profile->ExpLevelStart = 100;
    _profile->ExpNextLevel = 300;
    _profile->ExpCurrent = 150;
    _profile->FreeWorkers = 7;
    _profile->GoldUnlocked = true;

    bar->Refresh(0, true);
    EXPECT_EQ(bar->GetCoinsLabel()->getString(), "0") << "elements 0 change nothing";

    bar->Refresh(TopBar::kCoinsElement, false);
    EXPECT_EQ(bar->GetCoinsLabel()->getString(), "1200");
    EXPECT_TRUE(bar->GetCoinsGroup()->isVisible()) << "revealed by the refresh";
    EXPECT_FALSE(bar->GetCoinsPlus()->isVisible());
    EXPECT_FALSE(bar->GetCoinsPlus()->isEnabled());
    EXPECT_EQ(bar->GetWorkersLabel()->getString(), "0") << "other bits untouched";

    // The bits combine in one call, and an element whose bit is missing keeps its old text. That
    // is why the workers label still read 0 after the coins refresh although FreeWorkers was
    // already 7.
    bar->Refresh(TopBar::kExperienceBarElement | TopBar::kExperienceTextElement | TopBar::kWorkersElement, false);
    EXPECT_FLOAT_EQ(bar->GetProgressBar()->getPercentage(), 25.0f);
    EXPECT_EQ(bar->GetExperienceText()->getString(), "50/200");
    EXPECT_EQ(bar->GetWorkersLabel()->getString(), "7");

    // The level badge changes only once the level differs from the one recorded.
    const std::string badge = bar->GetLevelLabel()->getString();
    bar->Refresh(TopBar::kLevelElement, false);
    EXPECT_EQ(bar->GetLevelLabel()->getString(), badge);
    _profile->Level = 12;
    bar->Refresh(TopBar::kLevelElement, false);
    EXPECT_EQ(bar->GetLevelLabel()->getString(), "12");

    // The same through the event, and the lock event re-reads the in-app flag.
    _profile->InAppsUnlocked = true;
    dispatchEvent(new ORVEvent("UpdateTopBar", kORVEventUpdateTopBar, new UpdateTopBarData(TopBar::kRunesElement, false)));
    EXPECT_TRUE(bar->GetRunesPlus()->isVisible());
    // The runes event above carried only the runes bit. This one reaches the coins and experience
    // plus buttons too, and they come on because InAppsUnlocked is now true, whatever the event's
    // name suggests.
    dispatchEvent(new ORVEvent("LockInAppButton", kORVEventLockInAppButton, new ORVEventData<bool>(true)));
    EXPECT_TRUE(bar->GetCoinsPlus()->isEnabled());
    EXPECT_TRUE(bar->GetExperiencePlus()->isVisible());
}

TEST_F(TopBarTest, ExperienceSpansAreSignedAndWideAndAnEmptySpanNeverDivides)
{
    // Signed 64-bit fields, so that a current value below the start and values beyond 32-bit
    // signed range can both be written down.
    struct Case {
        int64_t current, start, end;
        float percent;
    };
    // The result is (current - start) / (end - start) * 100. So 50 in 100..300 gives -50 / 200, or
    // -25 percent, and 4000000000 of 4294967295 gives about 93.13. The empty span 100..100 counts
    // as full, 100 percent, because there is nothing to divide by.
    for (const Case& c : {Case{150, 100, 300, 25}, Case{300, 100, 300, 100}, Case{100, 100, 100, 100},
                          Case{50, 100, 300, -25}, Case{4000000000LL, 0, 4294967295LL, 93.13225746f}}) {
        EXPECT_NEAR(TopBar::ExperiencePercentage(c.current, c.start, c.end), c.percent, 0.001f)
            << c.current << " in " << c.start << ".." << c.end;
    }
    TopBar* bar = makeBar(1, _village.get());
    _profile->ExpLevelStart = 500;
    _profile->ExpNextLevel = 500;
    // Here both edge cases meet. The text keeps the sign, 400 - 500 = -100, where 32-bit unsigned
    // arithmetic would show 4294967196, and the empty span still fills the bar.
    _profile->ExpCurrent = 400; // below the level's start: a signed span, not a wrapped one
    bar->Refresh(TopBar::kExperienceBarElement | TopBar::kExperienceTextElement, false);
    EXPECT_EQ(bar->GetExperienceText()->getString(), "-100/0");
    EXPECT_FLOAT_EQ(bar->GetProgressBar()->getPercentage(), 100.0f);
}

TEST_F(TopBarTest, PopupsLiftTheirCountersAndEachDestroyedPopupTakesOnlyItsOwnRecord)
{
    TopBar* bar = makeBar(1, _village.get());
    _profile->InAppsUnlocked = true;
    bar->RefreshAll(false);
    // Taken after the full refresh, so the closing comparison covers the popups' effect and not
    // that of the refresh.
    const TopBarZOrders initial = bar->GetZOrders();

    ASSERT_TRUE(_scene->TryToAddPopup(17, nullptr, false)); // almanac: all five counters
    MWPopup* almanac = _scene->GetTopPopup();
    // A lifted counter sits one above its popup, so it is drawn over it. The height is read from
    // the popup rather than fixed, since it depends on how the scene stacks its popups.
    const int almanacZ = almanac->getLocalZOrder() + 1;
    for (kiln::Node* group : {bar->GetCoinsGroup(), bar->GetRunesGroup(), bar->GetInfluenceGroup(),
                              bar->GetWorkersGroup(), bar->GetExperienceGroup()})
        EXPECT_EQ(group->getLocalZOrder(), almanacZ);
    EXPECT_EQ(bar->GetBackMenu()->getLocalZOrder(), 30) << "the back button is never lifted";
    EXPECT_FALSE(bar->GetBackMenu()->isEnabled());
    EXPECT_TRUE(bar->GetCoinsPlus()->isEnabled());

    // The second popup lifts just the counters it needs. Coins now carry two lifts, the almanac's
    // under the shop's, while influence, workers and experience keep the almanac's.
    ASSERT_TRUE(_scene->TryToAddPopup(10, nullptr, false)); // in-app shop: coins and runes, plus buttons off
    MWPopup* inApps = _scene->GetTopPopup();
    const int inAppsZ = inApps->getLocalZOrder() + 1;
    EXPECT_EQ(bar->GetCoinsGroup()->getLocalZOrder(), inAppsZ);
    EXPECT_EQ(bar->GetInfluenceGroup()->getLocalZOrder(), almanacZ);
    EXPECT_FALSE(bar->GetCoinsPlus()->isEnabled());

    // A popup the bar never saw open changes nothing when it goes.
    {
        new gametest::TestPopup(_scene, 3); // autoreleased, never shown
        // Clearing the pool releases the popup at once, so its destruction reaches the bar while
        // both real popups are open. The bar must match it to a record of its own and not simply
        // drop the latest one.
        kiln::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    EXPECT_EQ(bar->GetCoinsGroup()->getLocalZOrder(), inAppsZ);
    EXPECT_EQ(bar->GetExperienceGroup()->getLocalZOrder(), almanacZ);

    // The almanac goes first: the in-app popup's lift stays, the almanac's goes.
    _scene->HidePopup(almanac);
    // Gives the hidden popup time to be destroyed, which is when its record goes. Its record lies
    // beneath the shop's, so it has to be taken out of the middle: coins stay at the shop's height
    // and experience falls back to 30.
    advance(0.5);
    EXPECT_EQ(bar->GetCoinsGroup()->getLocalZOrder(), inAppsZ);
    EXPECT_EQ(bar->GetExperienceGroup()->getLocalZOrder(), 30);
    EXPECT_FALSE(bar->GetBackMenu()->isEnabled()) << "the in-app popup is still open";

    _scene->HidePopup(inApps);
    advance(0.5);
    // Coins return straight to their first height and not to the almanac's, whose record is
    // already gone.
    EXPECT_EQ(bar->GetZOrders(), initial);
    EXPECT_TRUE(bar->GetBackMenu()->isEnabled());
    EXPECT_TRUE(bar->GetCoinsPlus()->isEnabled());
    bar->PopZOrders(); // nothing left to pop
    EXPECT_EQ(bar->GetZOrders(), initial);
}

TEST_F(TopBarTest, CollectionMovesAShareOfThePoolEachFrameAndALevelUpPausesAndQueuesThePopup)
{
    TopBar* bar = makeBar(1, _village.get());
    // Otherwise the scheduler could add steps of its own and the exact numbers below would not
    // hold.
    bar->unscheduleUpdate(); // the test steps the bar itself
    _profile->ExpLevelStart = 0;
    _profile->ExpCurrent = 0;
    _profile->ExpNextLevel = 250;
    _profile->ExpPool = 600;
    const int level = _profile->Level;

    // A frame of 1/60 s moves a sixth of the pool, rounded down. 600 gives 100, leaving 500; that
    // gives 83, so 183 collected and 417 left; that gives 69, so 252 against a level end of 250.
    // The 2 over go back: 417 - 69 + 2 = 350.
    bar->update(1.0f / 60);
    EXPECT_EQ(_profile->ExpCurrent, 100u);
    bar->update(1.0f / 60);
    EXPECT_EQ(_profile->ExpCurrent, 183u);
    EXPECT_FLOAT_EQ(bar->GetProgressBar()->getPercentage(), 183.0f / 250 * 100);
    bar->update(1.0f / 60); // 69 more: the level's end is passed
    EXPECT_EQ(_profile->Level, level + 1);
    EXPECT_EQ(_profile->ExpPool, 350u) << "the overflow goes back to the pool";
    EXPECT_FALSE(bar->IsCollecting());
    // The popup may still wait in the queue or be open already, and either will do.
    EXPECT_TRUE(_scene->IsPopupTypeQueued(6) || _scene->FindPopup(6));

    const unsigned pool = _profile->ExpPool;
    bar->update(1.0f / 60);
    EXPECT_EQ(_profile->ExpPool, pool) << "paused until the level-up popup goes";
}

TEST_F(TopBarTest, ALevelUpIsToldToAnalyticsWithTheBalancesThePlayerSees)
{
    gametest::openAnalytics();
    TopBar* bar = makeBar(1, _village.get());
    bar->unscheduleUpdate();
    _profile->ExpLevelStart = 0;
    _profile->ExpCurrent = 240;
    _profile->ExpNextLevel = 250;
    _profile->ExpPool = 100;
    _profile->Runes = 40;
    // The logged rune balance includes the reserved price: 40 - 5 = 35. Gold has no pending change
    // here, so it is logged as 300.
    _profile->PendingRunesChange = -5; // a price reserved, not yet paid
    _profile->Gold = 300;
    const int level = _profile->Level;

    // The first step already passes the end: a sixth of 100 is 16, and 240 + 16 = 256 is over 250.
    // The second finds collection paused, so a single log line also shows that the level-up is not
    // told twice.
    bar->update(1.0f / 60);
    bar->update(1.0f / 60);
    ASSERT_EQ(_profile->Level, level + 1);
    const std::string next = std::to_string(level + 1);
    const std::vector<std::string> logged = gametest::analyticsLines("Log Level up ");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Log Level up New level=" + next + " Coins balance=300;Number of started villages=" +
                             std::to_string(_profile->GetStartedVillagesCount()) + ";Rune balance=35;");
    // A level-up writes a second, shorter line as well.
    EXPECT_EQ(gametest::analyticsLines("Level "), (std::vector<std::string>{"Level " + next}));

    bar->update(1.0f / 60); // paused behind the level-up popup: nothing more is told
    EXPECT_EQ(gametest::analyticsLines("Log Level up ").size(), 1u);
    gametest::closeAnalytics();
}

// The second level's lesson is asked for by the level-up that reaches it,
// and by no other; once played it is not asked for again. This scene is no
// village, so the lesson cannot start here: it waits in the queue.
TEST_F(TopBarTest, OnlyTheLevelUpToTheSecondLevelAsksForItsLessonOnce)
{
    // level is the one being left, so the row with 1 reaches the second level. asked is expected
    // of both the request and the queue.
    struct Case {
        const char* what;
        int level;
        bool played;
        bool asked;
    };
    const Case cases[] = {
        {"the first level left", 1, false, true},
        {"the second level left", 2, false, false},
        {"the lesson already played", 1, true, false},
    };
    // Created once for all cases and destroyed after the loop; the reset at the top of each case
    // clears what the one before left behind.
    TutorialManager::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.played)
            gametest::resetTutorials({TopBar::kSecondLevelTutorial});
        else
            gametest::resetTutorials();
        TopBar* bar = makeBar(1, _village.get());
        bar->unscheduleUpdate();
        _profile->Level = c.level;
        _profile->ExpLevelStart = 0;
        _profile->ExpCurrent = 240;
        _profile->ExpNextLevel = 250;
        _profile->ExpPool = 100;

        bar->update(1.0f / 60);
        bar->update(1.0f / 60);
        ASSERT_EQ(_profile->Level, c.level + 1);
        TutorialManager* tutorials = TutorialManager::getInstance();
        const std::vector<int> requests = gametest::tutorialRequests();
        // An exact count, so a lesson asked for twice fails as surely as one not asked for.
        // Requests and queue are checked apart, because a request could be made and still not be
        // queued.
        EXPECT_EQ(std::count(requests.begin(), requests.end(), TopBar::kSecondLevelTutorial), c.asked ? 1 : 0);
        const std::vector<int>& queue = tutorials->GetQueue();
        EXPECT_EQ(std::count(queue.begin(), queue.end(), TopBar::kSecondLevelTutorial), c.asked ? 1 : 0);
        bar->removeFromParent();
    }
    TutorialManager::destroy();
}

TEST_F(TopBarTest, TheShopPausesCollectionAndInstantCollectionEmptiesThePoolThenAsksForTheEndPopup)
{
    TopBar* bar = makeBar(1, _village.get());
    bar->unscheduleUpdate();
    _profile->ExpLevelStart = 0;
    _profile->ExpCurrent = 0;
    // Far above the 1001 points collected here, so no level-up can pause the bar and blur the
    // causes being tested.
    _profile->ExpNextLevel = 100000;
    // A sixth of 1, or less at this shorter step, rounds down to nothing. At least 1 point has to
    // move, or the last point would stay in the pool for good.
    _profile->ExpPool = 1;
    bar->update(1.0f / 600);
    EXPECT_EQ(_profile->ExpCurrent, 1u) << "a pool of 1 moves exactly 1";

    _profile->ExpPool = 1000;
    ASSERT_TRUE(_scene->TryToAddPopup(1, nullptr, false));
    bar->update(1.0f / 60);
    EXPECT_FALSE(bar->IsCollecting());
    EXPECT_EQ(_profile->ExpPool, 1000u);
    _scene->HidePopup(_scene->GetTopPopup());
    // The bar resumes by itself once the shop is gone. Its update is unscheduled, so these frames
    // collect nothing and the pool still holds 1000 for the instant collection.
    advance(0.5);
    EXPECT_TRUE(bar->IsCollecting()) << "the shop's going resumes it";

    bar->StartInstantExperienceCollection();
    EXPECT_FALSE(bar->GetBackMenu()->isEnabled());
    // One step moves the whole pool, 1 + 1000 = 1001. The end popup is asked for a step later,
    // when the bar finds the pool empty, so it must not be queued yet.
    bar->update(1.0f / 60);
    EXPECT_EQ(_profile->ExpPool, 0u);
    EXPECT_EQ(_profile->ExpCurrent, 1001u);
    EXPECT_FALSE(_scene->IsPopupTypeQueued(11));
    bar->update(1.0f / 60);
    EXPECT_FALSE(bar->IsCollecting());
    EXPECT_TRUE(_scene->IsPopupTypeQueued(11) || _scene->FindPopup(11));
    // Instant collection ends with collecting off and the back button still to be given back;
    // resuming restores both.
    bar->ResumeExperienceCollection();
    EXPECT_TRUE(bar->IsCollecting());
    EXPECT_TRUE(bar->GetBackMenu()->isEnabled());
}

TEST_F(TopBarTest, ACounterTappedAfterTheBarSlidInShowsItsTooltip)
{
    _profile->InfluenceUnlocked = true;
    TopBar* bar = makeBar(1, _village.get());
    // The village hides its interface for building: the bar slides up out of
    // sight and hides; then it shows again out of sight and slides back down.
    bar->runAction(kiln::Sequence::create(kiln::MoveBy::create(0.3f, kiln::Vec2(0, 150)),
                                          kiln::CallFunc::create([bar] { bar->setVisible(false); }), nullptr));
    advance(0.5);
    bar->setVisible(true);
    // The opposite of the first move, so the bar ends where it began. The groups have to follow
    // every step of both slides, even while hidden, or the counters would be tapped away from
    // their place.
    bar->runAction(kiln::MoveBy::create(0.3f, kiln::Vec2(0, -150)));
    advance(0.5);
    ASSERT_EQ(bar->GetInfluenceGroup()->getPosition(), kiln::Vec2::ZERO);

    const struct {
        int id;
        kiln::Node* counter;
    } cases[] = {{1, bar->GetInfluenceGroup()->getChildren().front()}, {3, bar->GetLevelBadge()}};
    for (const auto& c : cases) {
        ASSERT_NE(c.counter, nullptr) << c.id;
        ASSERT_TRUE(c.counter->isVisible()) << c.id;
        // The second pass taps another counter while the first bubble may still be up, so the
        // shown tooltip has to change from 1 to 3.
        tap(c.counter);
        TooltipsManager::TooltipNode* shown = TooltipsManager::getInstance()->GetShownTooltip();
        ASSERT_NE(shown, nullptr) << "a tap on counter " << c.id << " shows its tooltip";
        EXPECT_EQ(shown->GetId(), c.id);
    }
    tap(bar->GetLevelBadge()); // the second tap takes the bubble away
    advance(0.3);
}

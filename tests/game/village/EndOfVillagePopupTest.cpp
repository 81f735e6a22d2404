// The end-of-village popup as the top bar opens it over the first village:
// the question, the count of influence, tools and workers into the wagon,
// and continue granting the influence once.
#include "Data/EntityDefinition.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "Village/VillagePopupData.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "Kingdom/KingdomScene.h"
#include "Village/EndOfVillagePopup.h"
#include "Challenges/AchievementManager.h"
#include "Village/VillageScene.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "VillagePopupFixture.h"
#include "game/support/TutorialState.h"

namespace villagepopuptest {
namespace {

class EndOfVillagePopupTest : public VillagePopupFixture {
protected:
    EndOfVillagePopup* openEnd()
    {
        // The village's welcome was said on an earlier visit.
        gametest::markDialogsSeen({1});
        if (!openVillage())
            return nullptr;
        return openPopup<EndOfVillagePopup>(11, new VillagePopupData(0, _village, false));
    }

    // Hires workers of the kind as the shop does; the village lists them.
    void hire(int worker, int count)
    {
        Profile::getInstance()->AddWorkers(worker, count);
        _village->RefreshEntityLists();
    }

    // Tools of the kind as a purchase leaves them; the village lists them.
    void ownTools(int tool, int count)
    {
        Profile* profile = Profile::getInstance();
        profile->UnlockTool(tool);
        profile->SetToolCount(tool, count);
        _village->RefreshAvailableTools();
    }


    static std::string text(kiln::Label* label) { return label ? label->getString() : std::string("(none)"); }
};

// The wagon is the one of the village's caravan: a carriage where the
// caravan waits on a walk path, the trail's wagon where it waits on a trail
// (the third village).
TEST_F(EndOfVillagePopupTest, TheWagonIsTheOneOfTheVillagesCaravan)
{
    gametest::markDialogsSeen({1});
    const struct {
        int village;
        const char* wagon;
    } cases[] = {{1, "wagon_icon.png"}, {3, "wagon_icon_02.png"}};
    ASSERT_NE(openVillage(1), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.village);
        auto* scene = VillageScene::create(DefinitionsManager::getInstance()->GetVillageDefinition(c.village), 0, 0,
                                           nullptr);
        ASSERT_NE(scene, nullptr);
        kiln::Director::getInstance()->replaceScene(scene);
        advance(0.5);
        _villageScene = scene;
        _village = scene->GetVillageDefinition();
        // What the village presents on arrival (Stonereach's kind) is seen first.
        for (int i = 0; i < 5 && scene->GetTopPopup(); ++i) {
            scene->ClosePopup(scene->GetTopPopup()->GetPopupType());
            advance(0.5);
        }
        auto* popup = openPopup<EndOfVillagePopup>(11, new VillagePopupData(0, _village, false));
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->GetWagon(), nullptr);
        EXPECT_TRUE(popup->GetWagon()->isFrameDisplayed(
            kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.wagon)));
    }
}

TEST_F(EndOfVillagePopupTest, CancelClosesAndTellsTheGameOnce)
{
    EndOfVillagePopup* popup = openEnd();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup->GetMessageLabel()), KitText("t_leave_village"));
    EventLog events({kORVEventEndOfVillageCancelled, kORVAchievementEventVillageFinished});
    const int influence = Profile::getInstance()->GetCurrencyAmount(3);
    ASSERT_NE(popup->GetCloseButton(), nullptr);
    // The village stops taking touches while its end is asked for.
    auto* scene = dynamic_cast<VillageScene*>(_villageScene);
    ASSERT_NE(scene, nullptr);
    scene->SetInteractive(false);
    // Read after it has closed, as the scene reads it: held till then.
    popup->retain();
    tap(worldCentre(popup->GetCloseButton()));
    advance(1.0);
    EXPECT_TRUE(scene->IsInteractive()) << "a cancelled end gives the village back";
    EXPECT_EQ(_village->GetVillageState(), 1) << "still played";
    EXPECT_EQ(events.count(kORVEventEndOfVillageCancelled), 1);
    EXPECT_EQ(events.count(kORVAchievementEventVillageFinished), 0);
    EXPECT_FALSE(popup->IsAccepted());
    EXPECT_FALSE(popup->IsLocked());
    popup->release();
    EXPECT_EQ(_villageScene->FindPopup(11), nullptr);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(3), influence) << "nothing granted";
}

TEST_F(EndOfVillagePopupTest, WorkersAreCountedInShareIconsAndTheCounterEndsAtTheirTotal)
{
    struct Case {
        int workers;
        int free;
        int freeIcons;
        int workerIcons;
    };
    // Above 20 workers each kind flies in shares of 20 icons; up to 20, one
    // icon each.
    for (const Case& c : {Case{30, 10, 5, 15}, Case{3, 0, 0, 3}, Case{0, 0, 0, 0}, Case{1, 25, 19, 1}}) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.free << " free");
        float total = 0;
        const std::vector<int> items = EndOfVillagePopup::WorkerItems({{2130, c.workers}, {-1, c.free}}, total);
        EXPECT_EQ(total, static_cast<float>(c.workers + c.free));
        EXPECT_EQ(std::count(items.begin(), items.end(), -1), c.freeIcons);
        EXPECT_EQ(std::count(items.begin(), items.end(), 2130), c.workerIcons);
        if (!items.empty()) {
            EXPECT_EQ(items.front(), c.free > 0 ? -1 : 2130) << "the free workers fly first";
        }
    }
}

TEST_F(EndOfVillagePopupTest, TheSequenceCountsTheVillageAndContinueGrantsTheInfluenceOnce)
{
    EndOfVillagePopup* popup = openEnd();
    ASSERT_NE(popup, nullptr);
    constexpr int kFarmhand = 2130;
    hire(kFarmhand, 30);
    ASSERT_FALSE(_village->GetWorkers().empty()) << "the first village's farmhands";
    Profile* profile = Profile::getInstance();
    profile->FreeWorkers = 10;
    const int influenceBefore = profile->GetCurrencyAmount(3);
    const int reward = _village->value22;
    ASSERT_GT(reward, 0);
    // The achievement manager keeps the village-finished event to itself: it
    // steps aside while the posts are counted.
    removeEventListenerFromAllTypes(AchievementManager::getInstance());
    EventLog events({kORVAchievementEventVillageFinished, kORVEventEndOfVillageCancelled});

    tap(worldCentre(popup->GetYesButton()));
    advance(0.1);
    EXPECT_TRUE(popup->IsLocked());
    EXPECT_EQ(popup->GetCloseButton(), nullptr) << "no way back once said yes";
    EXPECT_EQ(text(popup->GetSecondLabel()), KitText("end_village_workers")) << "no tools: the workers at once";
    ASSERT_EQ(popup->GetWorkerItems().size(), 20u);
    EXPECT_EQ(std::count(popup->GetWorkerItems().begin(), popup->GetWorkerItems().end(), -1), 5);
    ASSERT_NE(popup->GetContinueButton(), nullptr);
    EXPECT_FALSE(popup->GetContinueButton()->isVisible());

    advance(8.0);
    EXPECT_EQ(popup->GetInfluenceValue(), static_cast<float>(reward));
    EXPECT_EQ(text(popup->GetInfluenceLabel()), "+" + std::to_string(reward));
    EXPECT_EQ(popup->GetWorkersValue(), 40.0f);
    EXPECT_EQ(text(popup->GetTotalLabel()), "40");
    EXPECT_EQ(events.count(kORVAchievementEventVillageFinished), 1);
    EXPECT_TRUE(popup->GetContinueButton()->isVisible());
    kiln::Image image;
    ASSERT_TRUE(screenshot("end_of_village.png", image));

    const kiln::Vec2 at = worldCentre(popup->GetContinueButton());
    // The village goes once it is left; held while it is asked.
    MWScene* village = _villageScene;
    village->retain();
    popup->retain();
    tap(at);
    tap(at);
    advance(1.0);
    EXPECT_TRUE(popup->IsAccepted());
    popup->release();
    EXPECT_EQ(_villageScene->FindPopup(11), nullptr);
    EXPECT_EQ(profile->GetCurrencyAmount(3), influenceBefore + reward) << "granted once";
    EXPECT_EQ(events.count(kORVEventEndOfVillageCancelled), 0);
    // The first village may always be left for the next: done, and the
    // player goes on to the kingdom.
    EXPECT_TRUE(_villageScene->CanTravelToAnotherVillage());
    EXPECT_EQ(_village->GetVillageState(), 3);
    EXPECT_TRUE(profile->PlayerOnKingdom);
    kiln::Scene* next = nullptr;
    for (int i = 0; i < 600 && !dynamic_cast<KingdomScene*>(next); ++i) {
        advance(1.0 / 60);
        next = kiln::Director::getInstance()->getRunningScene();
    }
    EXPECT_NE(dynamic_cast<KingdomScene*>(next), nullptr) << "the village was left for the kingdom";
    village->release();
    _villageScene = nullptr;
    EXPECT_EQ(reloadProfile()->GetCurrencyAmount(3), influenceBefore + reward) << "and saved";
}

TEST_F(EndOfVillagePopupTest, ToolsFlyFirstAndTheTextTurnsToTheWorkers)
{
    EndOfVillagePopup* popup = openEnd();
    ASSERT_NE(popup, nullptr);
    constexpr int kScythe = 1040;
    ownTools(kScythe, 3);
    ASSERT_FALSE(_village->GetBuildableEntities().empty()) << "the first village's scythes";
    Profile* profile = Profile::getInstance();
    profile->FreeWorkers = 2;
    tap(worldCentre(popup->GetYesButton()));
    advance(0.1);
    EXPECT_EQ(text(popup->GetSecondLabel()), KitText("end_village_tools"));
    ASSERT_EQ(popup->GetTools().size(), 1u);
    advance(2.2);
    EXPECT_EQ(popup->GetToolsCounted(), 1.0f) << "one kind of tool";
    kiln::Image image;
    ASSERT_TRUE(screenshot("end_of_village_tools.png", image));
    advance(6.0);
    EXPECT_EQ(text(popup->GetSecondLabel()), KitText("end_village_workers"));
    EXPECT_EQ(popup->GetWorkersValue(), 2.0f);
    EXPECT_TRUE(popup->GetContinueButton()->isVisible());
}

} // namespace
} // namespace villagepopuptest

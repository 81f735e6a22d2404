// The surfer's ride as the player takes it, started as marlwick2 starts it:
// in Stonereach, whose stream it rides, the surf shack is bought in the shop
// and placed on its spot; a tap on it sends the surfer down the stream to
// the ride's music while the walkers dance. The first ride clears the
// interface away until it ends; each ride counts once in the profile, saved
// when it ends; a tap during a ride starts no second one. And a portal left
// in a village the player has moved on from sleeps: its tap only says why.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Audio/AudioData.h"
#include "Audio/AudioManager.h"
#include "Audio/AudioManagerImplApple.h"
#include "Data/DialogDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "UI/BottomMenuBar.h"
#include "UI/TopBar.h"
#include "Village/MapPath.h"
#include "Village/PathSurfer.h"
#include "Village/PathWalker.h"
#include "Village/WalkerLaborOffice.h"
#include "game/support/GameEventLog.h"
#include "game/support/ShowsText.h"
#include "game/village/PortalRoad.h"

namespace wipeout_road {

constexpr int kStonereach = 3;
constexpr int kSurfShack = 183;
constexpr int kFormerPortal = 182;
constexpr int kRideMusic = 11;

class WipeoutRoadTest : public gametest::PortalRoad {
protected:
    // Stonereach reached by a player who has moved on to it.
    VillageScene* stonereach()
    {
        VillageScene* village = reachALaterVillage(kStonereach);
        if (!village)
            return nullptr;
        letNoticesPass();
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        letTheRewardPass(village);
        return village;
    }

    // The shack bought and placed on the first spot the build mode marks.
    MapSlotDefinition* buildTheShack(VillageScene* village)
    {
        // Its gold, bought where the purse is short of it.
        if (!haveThePriceOf(village, DefinitionsManager::getInstance()->GetEntityDefinition(kSurfShack)))
            return nullptr;
        buyBuilding(village, kSurfShack);
        // The village's swipe lesson may speak first.
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        MapSlotDefinition* slot = markedSlot(village);
        EXPECT_NE(slot, nullptr) << "the shack fits a spot of the village";
        if (!slot)
            return nullptr;
        placeOn(village, slot);
        letTheRewardPass(village);
        EXPECT_EQ(slot->GetCurrentEntityId(), kSurfShack) << "the shack stands on spot " << slot->id;
        return slot;
    }

    static std::vector<PathSurfer*> surfers(VillageScene* village)
    {
        std::vector<PathSurfer*> out;
        for (kiln::Node* child : village->GetMapNode()->getChildren())
            if (auto* surfer = dynamic_cast<PathSurfer*>(child))
                out.push_back(surfer);
        return out;
    }

    // How far the point is from the village's riding streams (the jumps
    // between their pieces rise 20 points above them).
    static float distanceFromTheStreams(VillageScene* village, kiln::Vec2 point)
    {
        float best = std::numeric_limits<float>::max();
        for (const MapPath& stream : village->GetLayout().enabledStreams)
            for (const MapPathSegment& segment : stream.segments)
                for (int i = 0; i <= 100; ++i)
                    best = std::min(best, segment.GetPoint(i / 100.0f).distance(point));
        return best;
    }

    static std::string playingMusic()
    {
        AudioManager* audio = AudioManager::getInstance();
        auto* platform = audio ? dynamic_cast<AudioManagerImplApple*>(audio->GetImplementation()) : nullptr;
        return platform && platform->CurrentMusic() ? platform->CurrentMusic()->file : std::string("none");
    }

    static std::string rideMusic()
    {
        AudioManager* audio = AudioManager::getInstance();
        const auto* variants = audio ? audio->MusicVariants(kRideMusic) : nullptr;
        return variants && !variants->empty() ? variants->front()->file : std::string("no music 11");
    }

    // The bars out of the way (or back) once their slide is over.
    static void expectInterfaceShown(VillageScene* village, bool shown)
    {
        EXPECT_EQ(village->IsInterfaceVisible(), shown);
        ASSERT_NE(village->GetTopBar(), nullptr);
        EXPECT_EQ(village->GetTopBar()->isVisible(), shown);
        ASSERT_NE(village->GetBottomMenuBar(), nullptr);
        EXPECT_EQ(village->GetBottomMenuBar()->GetShowState(), shown ? BottomMenuBar::kShown : BottomMenuBar::kHidden);
    }

    // The ride followed to its end (a minute at most); whether it ended.
    bool rideToTheEnd(VillageScene* village)
    {
        for (int i = 0; i < 120 && !surfers(village).empty(); ++i)
            runFor(0.5);
        return surfers(village).empty();
    }
};

TEST_F(WipeoutRoadTest, TheShacksSurferRidesTheStreamOnceATapAndTheProfileCountsAndKeepsEachRide)
{
    VillageScene* village = stonereach();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kStonereach);
    ASSERT_FALSE(village->GetLayout().enabledStreams.empty()) << "Stonereach has a stream to ride";
    MapSlotDefinition* shack = buildTheShack(village);
    ASSERT_NE(shack, nullptr);
    ASSERT_EQ(Profile::getInstance()->WipeoutPlayCount, 0);
    gametest::EventLog events({kORVAchievementSurferActivated});
    ASSERT_TRUE(surfers(village).empty());

    // The first ride: the interface clears away for it.
    tapBuilding(village, shack);
    std::vector<PathSurfer*> riding = surfers(village);
    ASSERT_EQ(riding.size(), 1u) << "a tap on the shack sends its surfer";
    PathSurfer* surfer = riding.front();
    EXPECT_TRUE(village->IsWipeoutRunning());
    EXPECT_TRUE(surfer->isVisible());
    EXPECT_EQ(events.count(kORVAchievementSurferActivated), 1);
    EXPECT_EQ(playingMusic(), rideMusic()) << "the ride has its own music";
    expectInterfaceShown(village, false);
    EXPECT_EQ(village->GetBuildingMenu(), nullptr) << "the shack's tap opens no menu";
    for (PathWalker* walker : village->GetLaborOffice()->GetBusyWalkers())
        EXPECT_TRUE(walker->IsWorking()) << "the walkers dance as the ride starts";
    const kiln::Vec2 from = surfer->getPosition();
    EXPECT_LT(distanceFromTheStreams(village, from), 21.0f) << "the ride is on the stream";
    runFor(3.0);
    EXPECT_NE(surfer->getPosition(), from) << "the surfer rides";
    EXPECT_LT(distanceFromTheStreams(village, surfer->getPosition()), 21.0f) << "on the stream";

    // With the interface away the map takes no taps: a second tap on the
    // shack starts nothing.
    tapBuilding(village, shack);
    EXPECT_EQ(surfers(village).size(), 1u);
    EXPECT_EQ(events.count(kORVAchievementSurferActivated), 1);
    EXPECT_EQ(village->GetBuildingMenu(), nullptr);
    EXPECT_EQ(Profile::getInstance()->WipeoutPlayCount, 0) << "a ride counts when it ends";

    ASSERT_TRUE(rideToTheEnd(village)) << "the ride ends";
    runFor(1.0);
    EXPECT_FALSE(village->IsWipeoutRunning());
    expectInterfaceShown(village, true);
    EXPECT_NE(playingMusic(), rideMusic()) << "the village's music comes back";
    EXPECT_EQ(Profile::getInstance()->WipeoutPlayCount, 1);
    for (PathWalker* walker : village->GetLaborOffice()->GetBusyWalkers())
        EXPECT_FALSE(walker->IsWorking()) << "the dance is over";

    // The count was saved as the ride ended: a game that dies at once still
    // has it.
    const int shackSlot = shack->id;
    kill();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Profile::getInstance()->WipeoutPlayCount, 1) << "the ride's count reached the disk";
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    closeTheOffers(village);
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    letTheRewardPass(village);
    shack = village->GetLayout().GetSlot(shackSlot);
    ASSERT_NE(shack, nullptr);
    ASSERT_EQ(shack->GetCurrentEntityId(), kSurfShack);

    // The next rides leave the interface up, and a tap on the shack while
    // one runs is an ordinary building's tap: its menu, no second ride.
    gametest::EventLog again({kORVAchievementSurferActivated});
    tapBuilding(village, shack);
    ASSERT_EQ(surfers(village).size(), 1u);
    EXPECT_EQ(again.count(kORVAchievementSurferActivated), 1);
    EXPECT_EQ(playingMusic(), rideMusic());
    expectInterfaceShown(village, true);
    EXPECT_EQ(village->GetBuildingMenu(), nullptr);
    tapBuilding(village, shack);
    EXPECT_EQ(surfers(village).size(), 1u) << "one ride at a time";
    EXPECT_EQ(again.count(kORVAchievementSurferActivated), 1);
    EXPECT_NE(village->GetBuildingMenu(), nullptr) << "the tap during the ride opens the shack's menu";
    EXPECT_EQ(village->GetContextMenuSlot(), shack);
    ASSERT_TRUE(rideToTheEnd(village));
    runFor(1.0);
    expectInterfaceShown(village, true);
    EXPECT_EQ(Profile::getInstance()->WipeoutPlayCount, 2) << "each ride counts once";
}

TEST_F(WipeoutRoadTest, APortalLeftInAVillageThePlayerMovedOnFromSleepsAndItsTapSaysWhy)
{
    ASSERT_NE(buildThePortal(), nullptr);
    quit();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    // The player has moved on to the second village and comes back to see
    // the first.
    Profile* profile = Profile::getInstance();
    profile->SetVillageStatus(1, 3);
    profile->SetVillageStatus(2, 1);
    profile->CurrentVillage = 1;
    tap(menu->GetStartItem());
    VillageScene* village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), 1);
    runFor(2.0);
    closeTheOffers(village);
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    letTheRewardPass(village);

    MapSlotDefinition* slot = village->GetLayout().GetSlot(kPortalSlot);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->GetCurrentEntityId(), kFormerPortal) << "the portal left behind sleeps";
    ASSERT_NE(slot->graphics, nullptr) << "and shows";
    EXPECT_EQ(village->GetMapIcon(VillageScene::kPortalIconTag), nullptr) << "a sleeping portal opens no shop";

    gametest::EventLog events({kORVEventDisplayDialog});
    tapBuilding(village, slot);
    EXPECT_EQ(events.count(kORVEventDisplayDialog), 1);
    auto* line = dynamic_cast<DialogNotification*>(PNManager::getInstance()->GetCurrentNotification());
    ASSERT_NE(line, nullptr) << "the tap brings a line";
    ASSERT_NE(line->GetDialog(), nullptr);
    EXPECT_EQ(line->GetDialog()->GetId(), VillageScene::kFormerPortalDialog);
    EXPECT_TRUE(gametest::showsText(line, LocalisationManager::getInstance()->GetText("dlg_former_portal")))
        << "the line says why the portal sleeps";
    EXPECT_EQ(village->GetBuildingMenu(), nullptr) << "the sleeping portal opens no menu";
}

} // namespace wipeout_road

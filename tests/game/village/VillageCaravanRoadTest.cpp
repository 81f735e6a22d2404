// The end of a village as the player meets it: the first village done, its
// caravan waits on its path; a tap on it collects what is ready and the
// challenges done, the top bar asks whether to end the village, and
// accepted the player is saved as on the kingdom before the caravan drives
// off. The kingdom shows when the caravan has arrived; a game quit on the
// way opens in the kingdom too. The port's ships sail the village's trails
// and fade away while the player builds.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include "Data/VillageDefinition.h"
#include "Kingdom/KingdomScene.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "UI/MWButton.h"
#include "UI/TopBar.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/MapSlotDefinition.h"
#include "Village/TrailShip.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"
#include "Village/WalkerLaborOffice.h"
#include "game/support/GameRoad.h"
#include "game/support/ForgetTheSaves.h"
#include "game/village/EndOfVillageRoad.h"

namespace {

class VillageCaravanRoadTest : public gametest::EndOfVillageRoad {
protected:
    // The first village reached and done, then Continue taken into it again.
    VillageScene* reachTheFinishedFirstVillage()
    {
        MainMenuScene* menu = atTheMenuWithTheFirstVillageBuilt(launchForAKeptRoad());
        if (!menu)
            return nullptr;
        tap(menu->GetStartItem());
        VillageScene* village = runUntil<VillageScene>(10.0);
        if (village)
            runFor(2.0);
        if (village && gametest::dialogLineWaiting())
            tapAwayDialogLines();
        return village;
    }

    static kiln::Scene* running() { return kiln::Director::getInstance()->getRunningScene(); }
};

TEST_F(VillageCaravanRoadTest, TheCaravanOfTheFinishedVillageTakesThePlayerToTheKingdom)
{
    enum Ending { kArrives, kQuitOnTheWay };
    for (Ending ending : {kArrives, kQuitOnTheWay}) {
        SCOPED_TRACE(ending == kArrives ? "the caravan arrives" : "the game is quit on the way");
        VillageScene* village = reachTheFinishedFirstVillage();
        ASSERT_NE(village, nullptr);
        VillageCaravan* caravan = village->GetCaravan();
        ASSERT_NE(caravan, nullptr) << "a done village's caravan waits on its path";
        EXPECT_EQ(caravan->getParent(), village->GetMapNode());
        EXPECT_EQ(caravan->GetPath(), &village->GetLayout().paths[static_cast<size_t>(
                                          village->GetLayout().caravanStart.pathIndex)]);
        EXPECT_FALSE(caravan->IsWalking());

        EndOfVillagePopup* end = tapTheCaravan(village);
        ASSERT_NE(end, nullptr) << "the tap leads to the end of the village (" << noticeState(village) << ")";
        EXPECT_FALSE(village->IsInteractive()) << "the village rests while its end is asked for";
        // Yes, then the count of what goes into the wagon, then continue.
        ASSERT_NE(end->GetYesButton(), nullptr);
        tap(end->GetYesButton());
        for (int i = 0; i < 60 * 15 && !(end->GetContinueButton() && end->GetContinueButton()->isVisible()); ++i)
            frame();
        ASSERT_NE(end->GetContinueButton(), nullptr);
        ASSERT_TRUE(end->GetContinueButton()->isVisible());
        Profile* profile = Profile::getInstance();
        const int influence = profile->GetCurrencyAmount(CurrencyInfluence);
        const int reward = village->GetVillageDefinition()->value22;
        ASSERT_GT(reward, 0);
        // Two quick taps on continue: one grant.
        doubleTap(end->GetContinueButton());
        runFor(0.5);
        EXPECT_EQ(profile->GetCurrencyAmount(CurrencyInfluence), influence + reward) << "the influence, granted once";

        EXPECT_EQ(profile->CurrentVillage, -1) << "saved as on the kingdom before the caravan leaves";
        EXPECT_TRUE(profile->PlayerOnKingdom);
        EXPECT_EQ(profile->GetVillageStatus(1), 3) << "the village is completed";
        EXPECT_EQ(running(), village) << "the village shows until the caravan has arrived";
        EXPECT_TRUE(caravan->IsWalking());

        if (ending == kArrives) {
            // While it drives off the village takes no touch: a tap on its
            // fields does not lead the player off the road to the kingdom.
            EXPECT_FALSE(village->IsInteractive());
            kiln::MenuItemSprite* fields = village->GetMapIcon(VillageScene::kFieldsIconTag);
            ASSERT_NE(fields, nullptr);
            tap(fields);
            runFor(1.0);
            EXPECT_EQ(village->FindPopup(3), nullptr) << "the fields' entrance opened";
            EXPECT_NE(runUntil<KingdomScene>(20.0), nullptr) << "the caravan's arrival leads to the kingdom";
            runFor(1.0);
        }
        quit();
        MainMenuScene* menu = start();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Profile::getInstance()->CurrentVillage, -1);
        EXPECT_TRUE(Profile::getInstance()->PlayerOnKingdom);
        EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(CurrencyInfluence), influence + reward) << "and saved";
        tap(menu->GetStartItem());
        EXPECT_NE(runUntil<KingdomScene>(10.0), nullptr) << "Continue opens the kingdom";
        runFor(1.0);
        quit();
        gametest::forgetTheSaves();
    }
}

// The first village is finished the way a player finishes it: the granary,
// the great granary over it, then the bell tower the great granary opens.
// Standing, the tower ends the village's work, and the caravan waits when
// the player next comes into the village.
TEST_F(VillageCaravanRoadTest, TheBellTowerBuiltByThePlayerFinishesTheFirstVillageAndItsCaravanComes)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    buildTheVillageToItsEnd(village, [definition](int) {
        EXPECT_NE(definition->GetVillageState(), 2) << "the village is not done before its tower stands";
    });
    EXPECT_EQ(definition->GetVillageState(), 2) << "the bell tower finishes the village";

    village = continueIntoTheVillage();
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetVillageState(), 2) << "kept across a restart";
    EXPECT_NE(village->GetCaravan(), nullptr) << "the finished village's caravan waits on its path";
}

TEST_F(VillageCaravanRoadTest, AVillageNotYetDoneHasNoCaravan)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->GetCaravan(), nullptr);
    // The tutorial holds the caravan back: none comes while it is not allowed.
    // (Held in the village the builds are made in, the one the farm that
    // pays for them leads back to.)
    buildTheVillageToItsEnd(village, [&village](int) { village->SetCaravanAllowed(false); });
    village->CreateCaravan();
    EXPECT_EQ(village->GetCaravan(), nullptr);
    village->SetCaravanAllowed(true);
    ASSERT_NE(village->GetCaravan(), nullptr) << "allowed again, it comes";
}

TEST_F(VillageCaravanRoadTest, TheShipsSailTheEnabledTrailsAndFadeWhileThePlayerBuilds)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    // The granary bought below is paid with gold the farm brings.
    ASSERT_TRUE(earnTheGoldFor(village, shopEntity(1001)->GetPrice()));
    WalkerLaborOffice* office = village->GetLaborOffice();
    ASSERT_NE(office, nullptr);
    const VillageLayout& layout = village->GetLayout();
    ASSERT_EQ(layout.enabledTrails.size(), 1u) << "the first village opens one of its two trails";
    ASSERT_EQ(office->GetBusyShips().size(), 1u) << "one ship on each enabled trail";
    ASSERT_EQ(office->GetIdleShips().size(), 2u);
    TrailShip* ship = office->GetBusyShips().begin()->second;
    EXPECT_EQ(office->GetBusyShips().begin()->first, layout.enabledTrails.front().id);
    EXPECT_TRUE(ship->isVisible());
    EXPECT_EQ(ship->getParent(), village->GetMapNode());
    EXPECT_EQ(ship->GetPath()->id, layout.enabledTrails.front().id);

    // A building bought in the shop puts the village in build mode: every
    // ship fades away; built, they come back.
    auto opacities = [office] {
        std::vector<int> all;
        for (const auto& [trail, busy] : office->GetBusyShips())
            all.push_back(busy->getOpacity());
        for (TrailShip* idle : office->GetIdleShips())
            all.push_back(idle->getOpacity());
        return all;
    };
    buyBuilding(village, 1001);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    runFor(0.3);
    EXPECT_EQ(opacities(), std::vector<int>(3, 0)) << "no ship while the player builds";
    MapSlotDefinition* slot = layout.GetSlot(1);
    ASSERT_NE(slot, nullptr);
    tapSlot(village, slot);
    tapSlot(village, slot);
    runFor(5.0);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(opacities(), std::vector<int>(3, 255)) << "the ships are back once it is built";

    // A ship at the end of its trail is sent again: the trail never stays empty.
    for (int i = 0; i < 400; ++i)
        frame(0.25);
    EXPECT_EQ(office->GetBusyShips().size(), 1u);
    EXPECT_EQ(office->GetBusyShips().size() + office->GetIdleShips().size(), 3u);
}

// While the end of the village is only asked for, the back key answers no
// as the close button does: the village stays, usable again. Once the
// summary runs nothing but its continue ends it.
TEST_F(VillageCaravanRoadTest, TheBackKeyClosesTheQuestionOfTheEndButNotTheSummary)
{
    VillageScene* village = reachTheFinishedFirstVillage();
    ASSERT_NE(village, nullptr);
    EndOfVillagePopup* end = tapTheCaravan(village);
    ASSERT_NE(end, nullptr) << noticeState(village);
    village->OnKeyboardKey(kiln::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    runFor(1.5);
    ASSERT_EQ(running(), village) << "the village is not left for the kingdom";
    EXPECT_EQ(village->FindPopup(kEndOfVillagePopup), nullptr) << "the question is closed";
    EXPECT_TRUE(village->IsInteractive()) << "the village is the player's again";
    EXPECT_EQ(village->GetVillageDefinition()->GetVillageState(), 2);

    end = tapTheCaravan(village);
    ASSERT_NE(end, nullptr) << "the caravan asks again";
    ASSERT_NE(end->GetYesButton(), nullptr);
    tap(end->GetYesButton());
    runFor(0.5);
    village->OnKeyboardKey(kiln::EventKeyboard::KeyCode::KEY_BACK, nullptr);
    runFor(1.0);
    EXPECT_EQ(village->FindPopup(kEndOfVillagePopup), end) << "the summary runs on";
    EXPECT_EQ(running(), village);
}

// Continue grants the village's influence and ends the village in one save:
// a game killed right after it (before the popup has closed) finds both,
// opens on the kingdom and grants nothing twice.
TEST_F(VillageCaravanRoadTest, AGameKilledRightAfterContinueFindsTheVillageEndedAndTheInfluenceGrantedOnce)
{
    VillageScene* village = reachTheFinishedFirstVillage();
    ASSERT_NE(village, nullptr);
    EndOfVillagePopup* end = tapTheCaravan(village);
    ASSERT_TRUE(runTheSummary(end)) << noticeState(village);
    Profile* profile = Profile::getInstance();
    const int influence = profile->GetCurrencyAmount(CurrencyInfluence);
    const int reward = village->GetVillageDefinition()->value22;
    tap(end->GetContinueButton());
    kill();

    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->GetVillageStatus(1), 3) << "the village's end saved with the grant";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyInfluence), influence + reward);
    EXPECT_TRUE(profile->PlayerOnKingdom) << "saved as on the kingdom";
    tap(menu->GetStartItem());
    EXPECT_NE(runUntil<KingdomScene>(10.0), nullptr) << "Continue opens the kingdom, not the end again";
    runFor(1.0);
    EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(CurrencyInfluence), influence + reward) << "granted once";
}

} // namespace

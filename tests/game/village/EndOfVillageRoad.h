#pragma once
// The end of the first village as the player reaches it, on the road of
// ShopRoad: the granary, the great granary over it and the bell tower built
// from the shop; the caravan that comes tapped; the end of the village
// accepted and its summary run to its continue; and the kingdom's map,
// where the village is tapped to enter it again.
#include <functional>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/KingdomScene.h"
#include "Kingdom/LandLayer.h"
#include "Kingdom/LandVillage.h"
#include "Profile/Profile.h"
#include "UI/MWButton.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageScene.h"
#include "game/village/ShopRoad.h"

namespace gametest {

class EndOfVillageRoad : public ShopRoad {
protected:
    static constexpr int kTownHall = 118;
    static constexpr int kGreatGranary = 1005;
    static constexpr int kBellTower = 1014;
    static constexpr int kEndOfVillagePopup = 11;

    // A new player's first village built to its end (buildTheVillageToItsEnd)
    // and the game quit: the next launch's menu (a road kept per process,
    // upToAQuit).
    MainMenuScene* atTheMenuWithTheFirstVillageBuilt(MainMenuScene* menu)
    {
        return upToAQuit("the first village built to its end", menu, [this](MainMenuScene* firstMenu) {
            VillageScene* first = fromTheMenuIntoTheFirstVillage(firstMenu);
            if (!first) {
                ADD_FAILURE() << "Play leads a new player into the first village";
                return false;
            }
            buildTheVillageToItsEnd(first);
            return true;
        });
    }

    // A village's work done by the player's own builds: a granary on the
    // first slot the build mode marks, the great granary over it, and the
    // bell tower on the first slot marked for it; the tower rings the
    // village done (its caravan comes at the next entry). The gold for it
    // earned first (earnTheGoldFor: the village is the one the farm leads
    // back to). beforeEach looks at the village before each build.
    void buildTheVillageToItsEnd(VillageScene*& village, const std::function<void(int entity)>& beforeEach = nullptr)
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        // A village whose town hall is not standing yet (the moor's) has it
        // put up first: its granary waits for it.
        std::vector<int> builds = {kGranary, kGreatGranary, kBellTower};
        if (village->GetVillageDefinition()->GetEntityCount(kTownHall) == 0)
            builds.insert(builds.begin(), kTownHall);
        int price = 0;
        for (int entity : builds)
            price += definitions->GetEntityDefinition(entity)->GetPrice();
        ASSERT_TRUE(earnTheGoldFor(village, price));
        letNoticesPass();
        MapSlotDefinition* granarySlot = nullptr;
        for (int entity : builds) {
            SCOPED_TRACE(entity);
            ASSERT_TRUE(haveThePriceOf(village, definitions->GetEntityDefinition(entity)));
            if (beforeEach)
                beforeEach(entity);
            MapSlotDefinition* slot = buildFromTheShop(village, entity, entity == kGreatGranary ? granarySlot : nullptr);
            ASSERT_NE(slot, nullptr);
            if (entity == kGranary)
                granarySlot = slot;
        }
    }

    // Yes on the question, then the summary run until its continue shows;
    // false when it does not.
    bool runTheSummary(EndOfVillagePopup* end)
    {
        if (!end || !end->GetYesButton())
            return false;
        tap(end->GetYesButton());
        for (int i = 0; i < 60 * 15 && !(end->GetContinueButton() && end->GetContinueButton()->isVisible()); ++i)
            frame();
        return end->GetContinueButton() && end->GetContinueButton()->isVisible();
    }

    // The first village built to its end, ended from its caravan after a
    // restart, and the caravan's drive: the kingdom it leads to, or null.
    KingdomScene* endTheFirstVillage()
    {
        VillageScene* village = reachTheFirstVillage();
        if (!village)
            return nullptr;
        buildTheVillageToItsEnd(village);
        if (village->GetVillageDefinition()->GetVillageState() != 2) {
            ADD_FAILURE() << "the bell tower finishes the village";
            return nullptr;
        }
        village = continueIntoTheVillage();
        if (!village)
            return nullptr;
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        EndOfVillagePopup* end = tapTheCaravan(village);
        if (!end || !runTheSummary(end)) {
            ADD_FAILURE() << "the caravan leads to the end of the village (" << noticeState(village) << ")";
            return nullptr;
        }
        tap(end->GetContinueButton());
        KingdomScene* kingdom = runUntil<KingdomScene>(30.0);
        if (!kingdom) {
            ADD_FAILURE() << "the caravan takes the player to the kingdom";
            return nullptr;
        }
        runFor(2.0);
        return kingdom;
    }

    // The village the caravan took the player from, tapped on the kingdom's
    // map once its lines and notices have gone; the village entered, or null.
    VillageScene* enterFromTheKingdom(KingdomScene* kingdom, int spot)
    {
        tapAwayDialogLines();
        letNoticesPass();
        for (int i = 0; i < 20 && kingdom->GetTopPopup(); ++i)
            if (!closeTheTopPopup(kingdom)) {
                ADD_FAILURE() << "popup " << kingdom->GetTopPopup()->GetPopupType()
                              << " shows a button that closes it";
                return nullptr;
            }
        tapAwayDialogLines();
        LandLayer* land = kingdom->GetLandLayer();
        if (!land || !land->mmVillages.count(spot)) {
            ADD_FAILURE() << "the map shows the village of spot " << spot;
            return nullptr;
        }
        tapAt(land->getMapNode()->convertToWorldSpace(land->mmVillages.at(spot)->getPosition()));
        VillageScene* village = runUntil<VillageScene>(10.0);
        if (village)
            runFor(2.0);
        return village;
    }
};

} // namespace gametest

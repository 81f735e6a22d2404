#pragma once
// The road of a player who finished the first village and moved on to the
// second (or the villages before a later one and moved on to it): the first
// village's work done, the caravan taken across the kingdom's map and the
// village, named, entered for the first time; then the offers and the
// tutorial's lines it shows tapped away.
#include <functional>

#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Village/VillageScene.h"
#include "game/support/KingdomRoad.h"

namespace gametest {

class SecondVillageRoad : public KingdomRoad {
protected:
    // `prepare` shapes the player's progress once the village is named,
    // before it is entered.
    VillageScene* reachTheSecondVillage(const std::function<void(Profile*)>& prepare = {})
    {
        return reachALaterVillage(kSecondVillage, prepare);
    }

    // The same road into a later village, those before it finished.
    VillageScene* reachALaterVillage(int villageId, const std::function<void(Profile*)>& prepare = {})
    {
        return settleInto(continueIntoALaterVillage(villageId, prepare));
    }

    // The offers the village shows on arrival, and the tutorial's
    // lines, out of the way.
    VillageScene* settleInto(VillageScene* village)
    {
        if (!village)
            return nullptr;
        closeTheOffers(village);
        // The tutorial's lines (the village's welcome, the boost offer's
        // line) wait for the player's tap; the boost offer follows its line
        // and is closed as the other offers were, and its closing brings the
        // boost lesson's own line, tapped away too.
        for (int round = 0; round < 3 && dialogLineWaiting(); ++round) {
            tapAwayDialogLines();
            runFor(0.5);
            if (village->FindPopup(kBoostOfferPopup))
                closeTheOffers(village);
        }
        return village;
    }

    // The second village as it shows on arrival, before the player has
    // touched anything.
    VillageScene* continueIntoTheSecondVillage(const std::function<void(Profile*)>& prepare = {})
    {
        return continueIntoALaterVillage(kSecondVillage, prepare);
    }

    // Into a later village as a player first reaches it: the first village
    // played, its work done and left by its caravan (after a restart), the
    // caravan taken on across the kingdom's map to the village's site (the
    // villages on the way founded, done and left), and the village named
    // and entered.
    VillageScene* continueIntoALaterVillage(int villageId, const std::function<void(Profile*)>& prepare = {})
    {
        VillageScene* village = byTheCaravanFromTheFirstVillage(villageId, prepare);
        if (!village || village->GetVillageDefinition()->GetId() != villageId) {
            ADD_FAILURE() << "the caravan's road leads into village " << villageId;
            return nullptr;
        }
        return village;
    }

    // The same road from the menu of a player who has been in the first
    // village: Continue leads back into it.
    VillageScene* continueFromTheMenuIntoALaterVillage(MainMenuScene* menu, int villageId,
                                                       const std::function<void(Profile*)>& prepare = {})
    {
        if (!menu)
            return nullptr;
        tap(menu->GetStartItem());
        VillageScene* first = runUntil<VillageScene>(10.0);
        if (!first) {
            ADD_FAILURE() << "Continue leads back into the first village";
            return nullptr;
        }
        runFor(2.0);
        return fromTheFirstVillageIntoALaterVillage(first, villageId, prepare);
    }

    VillageScene* fromTheFirstVillageIntoALaterVillage(VillageScene* first, int villageId,
                                                       const std::function<void(Profile*)>& prepare)
    {
        if (!first)
            return nullptr;
        finishTheVillage(first);
        if (testing::Test::HasFatalFailure())
            return nullptr;
        VillageScene* village = byTheCaravanFromThisFirstVillage(villageId, prepare);
        if (!village || village->GetVillageDefinition()->GetId() != villageId) {
            ADD_FAILURE() << "the caravan's road leads into village " << villageId;
            return nullptr;
        }
        return village;
    }
};

} // namespace gametest

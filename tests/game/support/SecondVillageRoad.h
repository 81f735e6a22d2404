#pragma once
// The road of a player who finished the first village and moved on to the
// second (or the villages before a later one and moved on to it): the first
// village reached, the game quit, and Continue taken into
// the village, with the offers a returning player is shown first
// closed and the tutorial's lines tapped away.
#include <functional>
#include <vector>

#include "Data/DialogDefinition.h"
#include "InAppShop/InAppsPopup.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"

namespace gametest {

class SecondVillageRoad : public GameRoad {
protected:
    static constexpr int kSecondVillage = 2;
    // The special offer popup the experience-boost lesson opens.
    static constexpr int kBoostOfferPopup = 38;

    // `prepare` shapes the player's progress before Continue is tapped.
    VillageScene* reachTheSecondVillage(const std::function<void(Profile*)>& prepare = {})
    {
        return reachALaterVillage(kSecondVillage, prepare);
    }

    // The same road into a later village, those before it finished.
    VillageScene* reachALaterVillage(int villageId, const std::function<void(Profile*)>& prepare = {})
    {
        return settleInto(continueIntoALaterVillage(villageId, prepare));
    }

    // The offers a returning player is shown on arrival, and the tutorial's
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

    VillageScene* continueIntoALaterVillage(int villageId, const std::function<void(Profile*)>& prepare = {})
    {
        return continueFromTheMenuIntoALaterVillage(backAtTheMenuAfterTheFirstVillage(), villageId, prepare);
    }

    // From the menu of a player who has been in the first village.
    VillageScene* continueFromTheMenuIntoALaterVillage(MainMenuScene* menu, int villageId,
                                                       const std::function<void(Profile*)>& prepare = {})
    {
        if (!menu)
            return nullptr;
        Profile* profile = Profile::getInstance();
        for (int earlier = 1; earlier < villageId; ++earlier)
            profile->SetVillageStatus(earlier, 3);
        profile->SetVillageStatus(villageId, 1);
        profile->CurrentVillage = villageId;
        if (prepare)
            prepare(profile);
        tap(menu->GetStartItem());
        VillageScene* village = runUntil<VillageScene>(10.0);
        if (!village)
            return nullptr;
        runFor(2.0);
        return village;
    }

    static constexpr int kInAppShopPopup = 10;

    // The runes "+" of the village's top bar, once the offers a returning
    // player is shown and the notices have gone; null (a failure added)
    // when it does not show or takes no touch.
    kiln::MenuItemSprite* runesPlus(VillageScene* village)
    {
        closeTheOffers(village);
        letNoticesPass();
        EXPECT_EQ(village->GetTopPopup(), nullptr) << noticeState(village);
        TopBar* bar = village->GetTopBar();
        kiln::MenuItemSprite* plus = bar ? bar->GetRunesPlus() : nullptr;
        if (!plus || !bar->GetRunesGroup()->isVisible() || !plus->isVisible() || !plus->isEnabled()) {
            ADD_FAILURE() << "the top bar shows its runes \"+\", enabled: group " << bar->GetRunesGroup()->isVisible()
                          << " plus " << (plus && plus->isVisible()) << " enabled " << (plus && plus->isEnabled())
                          << " in-apps " << Profile::getInstance()->InAppsUnlocked << " runes "
                          << Profile::getInstance()->RunesUnlocked;
            return nullptr;
        }
        return plus;
    }

    // The shop open on the scene, or null.
    static InAppsPopup* inAppShop(VillageScene* village)
    {
        return dynamic_cast<InAppsPopup*>(village->FindPopup(kInAppShopPopup));
    }

    // The offers a returning player is shown, each closed by its own
    // buttons as the player closes it (the cross, the question it may ask,
    // the day's reward claimed), one after the other. A tutorial's line
    // said meanwhile takes every touch, over the popups too: the player
    // reads it and taps it away first. The dialogs of the lines so heard,
    // in order; the line of the dialog `stopAt` is left on screen unread,
    // and the closing ends there.
    std::vector<int> closeTheOffers(VillageScene* village, int stopAt = -1)
    {
        std::vector<int> heard;
        int waited = 0;
        for (int i = 0; i < 40; ++i) {
            // An answer may lead on to another scene (a question's Yes into
            // a board): the village's offers end with it.
            if (kiln::Director::getInstance()->getRunningScene() != village) {
                ADD_FAILURE() << "the village's offers lead nowhere else";
                return heard;
            }
            if (!village->GetTopPopup())
                break;
            PNManager* notices = PNManager::getInstance();
            auto* line = notices ? dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()) : nullptr;
            // One still coming in (or going) takes a touch and does nothing
            // with it: the player waits for it a moment.
            if (line && (line->IsHidden() || line->IsBusy()) && waited < 8) {
                ++waited;
                runFor(0.25);
                continue;
            }
            if (line && !line->IsHidden() && !line->IsBusy()) {
                waited = 0;
                const int dialog = line->GetDialog() ? line->GetDialog()->GetId() : -1;
                if (dialog == stopAt && stopAt >= 0)
                    return heard;
                heard.push_back(dialog);
                tap(line->GetBubble());
                runFor(0.5);
                continue;
            }
            if (!closeTheTopPopup(village)) {
                ADD_FAILURE() << "popup " << village->GetTopPopup()->GetPopupType() << " shows a button that closes it";
                break;
            }
            runFor(0.5);
        }
        return heard;
    }
};

} // namespace gametest

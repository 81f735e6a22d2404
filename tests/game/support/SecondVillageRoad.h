#pragma once
// The road of a player who finished the first village and moved on to the
// second (or the villages before a later one and moved on to it): the first
// village reached, the game quit, and Continue taken into
// the village, with the offers a returning player is shown first
// closed and the tutorial's lines tapped away.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Data/InAppDefinition.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/InAppsTab.h"
#include "UI/MWScaleBar.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "UI/ConfirmationPopup.h"
#include "UI/PopupTab.h"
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

    // The coins "+" of the scene's top bar, once the offers and lines in
    // front and the notices have gone; null (a failure added) when it does
    // not show or takes no touch.
    kiln::MenuItemSprite* coinsPlus(MWScene* scene)
    {
        clearTheWayToTheBar(scene);
        TopBar* bar = scene->GetTopBar();
        kiln::MenuItemSprite* plus = bar ? bar->GetCoinsPlus() : nullptr;
        if (!plus || !bar->GetCoinsGroup()->isVisible() || !plus->isVisible() || !plus->isEnabled()) {
            ADD_FAILURE() << "the top bar shows its coins \"+\", enabled (in-apps "
                          << Profile::getInstance()->InAppsUnlocked << ")";
            return nullptr;
        }
        return plus;
    }

    // What stands before the top bar out of the way: in a village its
    // offers (closeTheOffers), elsewhere the popups on top closed by their
    // own buttons and the lines tapped away; then the notices let pass.
    void clearTheWayToTheBar(MWScene* scene)
    {
        if (auto* village = dynamic_cast<VillageScene*>(scene)) {
            closeTheOffers(village);
        } else {
            for (int i = 0; i < 10 && (scene->GetTopPopup() || dialogLineWaiting()); ++i) {
                if (dialogLineWaiting())
                    tapAwayDialogLines(2.0);
                else if (!closeTheTopPopup(scene))
                    break;
            }
        }
        letNoticesPass();
        EXPECT_EQ(scene->GetTopPopup(), nullptr) << noticeState(scene);
    }

    // The shop open on the scene, or null.
    static InAppsPopup* inAppShop(MWScene* scene)
    {
        return dynamic_cast<InAppsPopup*>(scene->FindPopup(kInAppShopPopup));
    }

    // The shop's packs of runes (paid with money) and of gold (paid with
    // runes).
    static constexpr int kRunesPack = 1;
    static constexpr int kGoldPack = 2;
    // The popup that tells the player how a purchase went.
    static constexpr int kPurchaseAnswerPopup = 21;

    // What a pack puts into the purse, of one currency.
    static int packAmount(int pack, int currency)
    {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const InAppDefinition* product = definitions ? definitions->GetInAppDefinition(pack) : nullptr;
        int amount = 0;
        if (product)
            for (const InAppReward& reward : product->param1)
                if (reward.kind == 1 && reward.type == currency)
                    amount += reward.value;
        return amount;
    }

    // A pack bought in the in-app shop as the player buys it: the top bar's
    // "+" of the currency it brings opens the shop (the other's where the
    // bar shows no counter of it), the player turns to the
    // tab that offers the pack, touches its price, confirms the answer of
    // the store (our simulation of it says yes) and closes the shop by its
    // button. False, with a failure, where the road breaks.
    bool buyThePack(MWScene* village, int pack, int currency)
    {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        InAppDefinition* product = definitions ? definitions->GetInAppDefinition(pack) : nullptr;
        if (!product) {
            ADD_FAILURE() << "our products include pack " << pack;
            return false;
        }
        // A player who never had a rune has no runes counter, and so no
        // runes "+" (nor one who never had gold a coins "+"): the other
        // counter's "+" opens the same shop.
        TopBar* bar = village->GetTopBar();
        const bool runesShown = bar && bar->GetRunesGroup() && bar->GetRunesGroup()->isVisible();
        const bool coinsShown = bar && bar->GetCoinsGroup() && bar->GetCoinsGroup()->isVisible();
        const bool byTheRunes = runesShown && (currency == CurrencyRunes || !coinsShown);
        auto* inAVillage = dynamic_cast<VillageScene*>(village);
        kiln::MenuItemSprite* plus = nullptr;
        if (byTheRunes && inAVillage) {
            plus = runesPlus(inAVillage);
        } else if (byTheRunes) {
            clearTheWayToTheBar(village);
            plus = bar->GetRunesPlus();
        } else {
            plus = coinsPlus(village);
        }
        if (!plus)
            return false;
        Profile* profile = Profile::getInstance();
        const int before = profile->GetCurrencyAmount(currency);
        tap(plus);
        runFor(1.0);
        InAppsPopup* shop = inAppShop(village);
        if (!shop) {
            ADD_FAILURE() << "the \"+\" opens the in-app shop (" << noticeState(village) << ")";
            return false;
        }
        // What each tab looked at offers, for a failure's message.
        std::string offered;
        auto lookForThePack = [&]() -> InAppTableCell* {
            if (!shop->GetTabView())
                return nullptr;
            offered += " tab " + std::to_string(shop->GetTab()) + ":";
            for (const InAppDefinition* each : shop->GetTabView()->GetProducts())
                offered += " " + std::to_string(each ? each->id : -1);
            return shop->GetTabView()->GetCell(product);
        };
        InAppTableCell* cell = lookForThePack();
        for (PopupTab* tab : shop->GetTabButtons()) {
            if (cell)
                break;
            if (!tab || !tab->isVisible() || tab->miTabIndex == shop->GetTab())
                continue;
            tap(tab);
            runFor(1.0);
            cell = lookForThePack();
        }
        if (!cell || !cell->GetPriceButton()) {
            ADD_FAILURE() << "a tab of the shop offers pack " << pack << " (offered:" << offered << ")";
            return false;
        }
        tap(cell->GetPriceButton());
        runFor(1.0);
        auto* answer = dynamic_cast<ConfirmationPopup*>(village->FindPopup(kPurchaseAnswerPopup));
        if (!answer) {
            ADD_FAILURE() << "the player is told how the purchase of pack " << pack << " went";
            return false;
        }
        tap(answer->GetConfirmButton());
        runFor(1.0);
        if (InAppsPopup* open = inAppShop(village)) {
            tap(open->GetCloseButton());
            runFor(1.0);
        }
        if (profile->GetCurrencyAmount(currency) <= before) {
            ADD_FAILURE() << "pack " << pack << " brought its currency";
            return false;
        }
        return true;
    }

    // Runes bought for money, pack after pack, until the purse holds at
    // least the amount.
    bool buyRunes(MWScene* village, int atLeast)
    {
        Profile* profile = Profile::getInstance();
        for (int packs = 0; packs < 10 && profile->GetCurrencyAmount(CurrencyRunes) < atLeast; ++packs)
            if (!buyThePack(village, kRunesPack, CurrencyRunes))
                return false;
        return profile->GetCurrencyAmount(CurrencyRunes) >= atLeast;
    }

    // Gold bought as a player buys it: runes for money where the player has
    // too few for the gold pack, then the gold pack for runes, until the
    // purse holds at least the amount.
    bool buyGold(MWScene* village, int atLeast)
    {
        Profile* profile = Profile::getInstance();
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        const InAppDefinition* gold = definitions ? definitions->GetInAppDefinition(kGoldPack) : nullptr;
        if (!gold || packAmount(kGoldPack, CurrencyGold) <= 0) {
            ADD_FAILURE() << "our products include a pack of gold";
            return false;
        }
        // A pack bought with runes carries its rune price.
        const int runesAsked = std::atoi(gold->param2.c_str());
        for (int packs = 0; packs < 10 && profile->GetCurrencyAmount(CurrencyGold) < atLeast; ++packs) {
            if (!buyRunes(village, runesAsked))
                return false;
            if (!buyThePack(village, kGoldPack, CurrencyGold))
                return false;
        }
        return profile->GetCurrencyAmount(CurrencyGold) >= atLeast;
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

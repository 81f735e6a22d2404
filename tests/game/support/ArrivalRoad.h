#pragma once
// A village as a returning player arrives in it: the offers shown first
// closed and the tutorial's lines tapped away; and the purse filled as the
// player fills it, by the top bar's "+", the in-app shop and the store.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Data/BaseEntity.h"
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
#include "Settings/Settings.h"
#include "UI/ConfirmationPopup.h"
#include "UI/PopupTab.h"
#include "UI/TopBar.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/base/Director.h"

namespace gametest {

class ArrivalRoad : public GameRoad {
protected:
    static constexpr int kSecondVillage = 2;
    // The special offer popup the experience-boost lesson opens.
    static constexpr int kBoostOfferPopup = 38;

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

    // The shop a shortfall opened, or null. A child-safe game asks whether
    // a grown-up is there before it opens the shop: the grown-up says yes.
    InAppsPopup* shopAfterAShortfall(MWScene* scene)
    {
        auto* question = dynamic_cast<ConfirmationPopup*>(scene->FindPopup(kGrownUpQuestionPopup));
        if (question && Settings::getInstance()->meCoppaMode == 2) {
            tap(question->GetConfirmButton());
            runFor(1.0);
        }
        return inAppShop(scene);
    }
    static constexpr int kGrownUpQuestionPopup = 20;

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

    // The in-app shop opened by the top bar's "+" of a currency. A player
    // who never had a rune has no runes counter, and so no runes "+" (nor
    // one who never had gold a coins "+"): the other counter's "+" opens
    // the same shop. False, with a failure, where there is no "+" to tap.
    bool openTheInAppShop(MWScene* village, int currency)
    {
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
        tap(plus);
        runFor(1.0);
        return true;
    }

    // A pack bought in the in-app shop as the player buys it: the top bar's
    // "+" of the currency it brings opens the shop (the other's where the
    // bar shows no counter of it), unless the game opened it already (a
    // price the purse could not pay), the player turns to the
    // tab that offers the pack, touches its price, confirms the answer of
    // the store (our simulation of it says yes) and closes the shop by its
    // button. False, with a failure, where the road breaks.
    bool buyThePack(MWScene* village, int pack, int currency)
    {
        Profile* profile = Profile::getInstance();
        return buyThePackFor(village, pack, currency, [profile, currency] { return profile->GetCurrencyAmount(currency); },
                             "its currency");
    }

    // The same for a pack that brings something else (the free workers of
    // a workers' pack): `brought` counts it, `what` names it for a
    // failure; the shop opened by the "+" of `currency`.
    bool buyThePackFor(MWScene* village, int pack, int currency, const std::function<int()>& brought, const char* what)
    {
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        InAppDefinition* product = definitions ? definitions->GetInAppDefinition(pack) : nullptr;
        if (!product) {
            ADD_FAILURE() << "our products include pack " << pack;
            return false;
        }
        const int before = brought();
        InAppsPopup* shop = inAppShop(village);
        if (!shop && !openTheInAppShop(village, currency))
            return false;
        shop = shop ? shop : inAppShop(village);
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
        if (brought() <= before) {
            ADD_FAILURE() << "pack " << pack << " brought " << what;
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

    // The price of a thing for sale at hand: where the purse is short of
    // it, its currency bought by touches (buyGold, buyRunes). False, with a
    // failure, where the purchase breaks.
    bool haveThePriceOf(MWScene* scene, const BaseEntity* entity)
    {
        if (!entity) {
            ADD_FAILURE() << "the thing for sale is among our tables";
            return false;
        }
        const int price = entity->GetPrice();
        if (Profile::getInstance()->GetCurrencyAmountForEntity(entity) >= price)
            return true;
        if (entity->priceCurrency == CurrencyGold)
            return buyGold(scene, price);
        if (entity->priceCurrency == CurrencyRunes)
            return buyRunes(scene, price);
        ADD_FAILURE() << "entity " << entity->id << " is priced in a currency the in-app shop sells";
        return false;
    }

    // Where the purse could not pay a price, the game opens the in-app
    // shop: the player buys a pack there (for gold, the shop closed and
    // gold bought as buyGold buys it) and the shop is closed, ready for the
    // price to be touched again. False when no shop opened or the purchase
    // failed.
    bool buyWhereTheShopOpened(MWScene* scene, int currency)
    {
        InAppsPopup* shop = inAppShop(scene);
        if (!shop)
            return false;
        if (currency != CurrencyGold)
            return buyThePack(scene, kRunesPack, CurrencyRunes);
        tap(shop->GetCloseButton());
        runFor(1.0);
        return buyGold(scene, Profile::getInstance()->GetCurrencyAmount(CurrencyGold) + 1);
    }

    // The offers a returning player is shown, each closed by its own
    // buttons as the player closes it (the cross, the question it may ask,
    // the day's reward claimed), one after the other. A tutorial's line
    // said meanwhile takes every touch, over the popups too: the player
    // reads it and taps it away first. The dialogs of the lines so heard,
    // in order; the line of the dialog `stopAt` is left on screen unread,
    // and the closing ends there, as it ends at a popup `leave` picks (one
    // the test answers itself).
    std::vector<int> closeTheOffers(VillageScene* village, int stopAt = -1,
                                    const std::function<bool(MWPopup*)>& leave = {})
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
            if (!village->GetTopPopup() || (leave && leave(village->GetTopPopup())))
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

// The in-game shop as the player meets it, started as marlwick2 starts it:
// a village's bottom bar opens the shop on its workers or tools, a tap on
// one shows it in the panel, and its buy button pays gold or runes for it.
// A fast double tap buys one at a time, each paid once; the game killed
// right after a purchase finds debit, worker and tool saved; a purchase the
// purse is short of offers the in-app shop instead; the notice board's
// rewarded ad pays once and is reported once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "App/AppController.h"
#include "Host/AdsAnalyticsService.h"
#include "UI/ConfirmationPopup.h"
#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Village/MapSlotDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "InAppShop/InAppsPopup.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Scenes/MainMenuScene.h"
#include "Settings/Settings.h"
#include "Shop/ShopDataSource.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "UI/BottomMenuBar.h"
#include "UI/ChooseSexPopup.h"
#include "UI/EntityTableCell.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "game/support/SecondVillageRoad.h"
#include "game/village/ShopRoad.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace {

constexpr int kFarmhand = 2130;
constexpr int kTakeBack = 1039;

class ShopRoadTest : public gametest::SecondVillageRoad {
protected:
    // The second village as its player comes back to it: its farm's field
    // map met, which opened the take-back, and the game quit there (the road
    // kept once per process); Continue leads back in, and what shows on
    // arrival is answered. The village, or null (a failure added).
    VillageScene* backInTheSecondVillageWithTheTakeBackOpen()
    {
        VillageScene* village =
            settleInto(continueFromTheMenu<VillageScene>(atTheMenuWithTheFieldMapMet(launchForAKeptRoad())));
        if (!village || village->GetVillageDefinition()->GetId() != kSecondVillage) {
            ADD_FAILURE() << "Continue leads back into the second village";
            return nullptr;
        }
        letNoticesPass();
        return village;
    }
};

// In the second village: the farmhand is for hire there, and the take-back
// among the tools once the field map has opened it. The purse the road
// leaves pays for each twice, or the rest is bought in the in-app shop.
TEST_F(ShopRoadTest, AWorkerForGoldAndAToolForRunesArePaidOnceAndSavedWithTheirPrice)
{
    VillageScene* village = backInTheSecondVillageWithTheTakeBackOpen();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();

    struct Case {
        int entity;
        int currency;
        bool closesShop;
    };
    // The farmhand costs gold, the take-back runes.
    for (const Case& c : {Case{kFarmhand, CurrencyGold, true}, Case{kTakeBack, CurrencyRunes, false}}) {
        SCOPED_TRACE(c.entity);
        Profile* profile = Profile::getInstance();
        ASSERT_NE(shopEntity(c.entity), nullptr);
        const int price = shopEntity(c.entity)->GetPrice();
        ASSERT_GT(price, 0);
        // Enough for two.
        if (profile->GetCurrencyAmount(c.currency) < 2 * price) {
            ASSERT_TRUE(c.currency == CurrencyGold ? buyGold(village, 2 * price) : buyRunes(village, 2 * price));
        }
        ShopPopup* shop = c.closesShop ? openWorkersShop(village) : openToolsShop(village);
        ASSERT_NE(shop, nullptr) << "the bottom bar opens the shop";
        EXPECT_EQ(shop->GetMode(), c.closesShop ? kShopModeWorkers : kShopModeTools);
        ASSERT_TRUE(selectEntity(shop, c.entity)) << "the entity is in the shop and a tap selects it";
        const EntityDefinition* entity = shop->GetSelectedEntity();
        ASSERT_EQ(entity->priceCurrency, c.currency);
        ASSERT_EQ(entity->GetPrice(), price);
        const int owned = definition->GetEntityCount(c.entity);
        ASSERT_GE(definition->GetEntityLimit(c.entity), owned + 1) << "room for one more";
        const int balance = profile->GetCurrencyAmount(c.currency);
        ASSERT_GE(balance, 2 * price);
        MWButton* buy = shop->GetInfoPanel()->GetBuyButton();
        ASSERT_NE(buy, nullptr);
        ASSERT_TRUE(buy->isVisible());
        doubleTap(buy);
        runFor(0.5);
        EXPECT_EQ(village->FindPopup(1) == nullptr, c.closesShop) << "a worker bought closes the shop";
        EXPECT_EQ(definition->GetEntityCount(c.entity), owned + 1) << "one for two fast taps";
        EXPECT_EQ(profile->GetCurrencyAmount(c.currency), balance - price) << "paid once";
        if (!c.closesShop) {
            tap(shop->GetCloseButton());
            runFor(0.5);
        }
    }

    // Killed at once: the purchases were saved with their price.
    Profile* profile = Profile::getInstance();
    const int gold = profile->Gold;
    const int runes = profile->Runes;
    const int farmhands = profile->GetWorkerCount(kFarmhand);
    const int takeBacks = profile->GetToolCount(kTakeBack);
    kill();
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    profile = Profile::getInstance();
    EXPECT_EQ(profile->Gold, gold);
    EXPECT_EQ(profile->Runes, runes);
    EXPECT_EQ(profile->GetWorkerCount(kFarmhand), farmhands);
    EXPECT_EQ(profile->GetToolCount(kTakeBack), takeBacks);
}

// A new player arrives in the first village with an empty purse: the
// granary, the first thing for sale, is short of its whole price, and its
// buy button (the one the workers' and tools' shops pay through) buys
// nothing and offers more gold instead. Exactly one coin short is not a
// purse a player brings about by touches, nor is a worker short of gold: the
// farmhand is offered once the granary stands, and the purse that paid for
// it still holds her wage many times over. A purchase that reaches the
// village after the purse can no longer cover it is VillageSceneTest's.
TEST_F(ShopRoadTest, APurchaseShortOfItsPriceOffersMoreGoldAndBuysNothing)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_EQ(profile->GetCurrencyAmount(CurrencyGold), 0) << "a new player's purse is empty";
    ShopPopup* shop = openBuildingsShop(village);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(selectEntity(shop, gametest::kGranary)) << "the buildings shop offers the granary";
    ASSERT_EQ(shop->GetSelectedEntity()->priceCurrency, CurrencyGold);
    ASSERT_GT(shop->GetSelectedEntity()->GetPrice(), 0);
    VillageDefinition* definition = village->GetVillageDefinition();
    const int owned = definition->GetEntityCount(gametest::kGranary);
    MWButton* buy = shop->GetInfoPanel()->GetBuyButton();
    ASSERT_NE(buy, nullptr);
    ASSERT_TRUE(buy->isVisible());
    tap(buy);
    runFor(0.6);
    EXPECT_EQ(definition->GetEntityCount(gametest::kGranary), owned);
    EXPECT_NE(village->GetInteractionMode(), VillageScene::kBuildMode) << "nothing to place";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), 0);
    InAppsPopup* store = shopAfterAShortfall(village);
    ASSERT_NE(store, nullptr) << "the in-app shop offers more gold";
    EXPECT_EQ(store->GetTab(), 2) << "on its coins tab";
}

TEST_F(ShopRoadTest, TheBottomBarSwitchesTheOpenShopsCategoryAndItsCloseButtonClosesIt)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_NE(buildTheGranary(village), nullptr) << "its unlock offers the farmhand";
    ShopPopup* shop = openToolsShop(village);
    ASSERT_NE(shop, nullptr);
    tap(village->GetBottomMenuBar()->GetWorkersButton());
    runFor(0.3);
    EXPECT_EQ(village->FindPopup(1), shop) << "the same shop";
    EXPECT_EQ(shop->GetMode(), kShopModeWorkers);
    EXPECT_EQ(shop->GetDataSource()->GetEntities(), village->GetVillageDefinition()->GetWorkers());
    tap(shop->GetCloseButton());
    runFor(0.5);
    EXPECT_EQ(village->FindPopup(1), nullptr);
}

// Before the first worker is unlocked the workers' list is empty: the bar's
// workers button is dimmed and a tap on it opens no empty shop. The
// granary the player builds offers the farmhand, which lights it, and it
// opens the shop on her.
TEST_F(ShopRoadTest, TheWorkersButtonIsDimmedUntilAWorkerIsOfferedThenOpensTheShopOnHer)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(village->GetVillageDefinition()->GetWorkers().empty()) << "no worker for hire on arrival";
    BottomMenuBar* bar = village->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    BottomBarButtonSprite* workers = bar->GetWorkersButton();
    ASSERT_NE(workers, nullptr);
    runFor(0.5);
    EXPECT_FALSE(workers->isEnabled()) << "nothing to hire: the button is inert";
    EXPECT_EQ(workers->getOpacity(), 100) << "and dimmed";
    EXPECT_TRUE(bar->GetBuildingsButton()->isEnabled()) << "the buildings are for sale";
    tap(workers);
    runFor(0.5);
    EXPECT_EQ(village->FindPopup(1), nullptr) << "no empty shop opens";

    // The granary's gold is earned on the farm first: the village the
    // player builds it in is the one the farm leads back to.
    ASSERT_NE(buildTheGranary(village), nullptr);
    workers = village->GetBottomMenuBar()->GetWorkersButton();
    ASSERT_NE(workers, nullptr);
    EXPECT_TRUE(workers->isEnabled()) << "the granary's farmhand lights the button";
    EXPECT_EQ(workers->getOpacity(), 255);
    ShopPopup* shop = openWorkersShop(village);
    ASSERT_NE(shop, nullptr) << "the lit button opens the shop";
    EXPECT_EQ(shop->GetMode(), kShopModeWorkers);
    ASSERT_NE(shop->GetSelectedEntity(), nullptr) << "the panel shows a worker";
    EXPECT_EQ(shop->GetSelectedEntity()->id, 2130);
    EXPECT_NE(entityCell(shop, 2130), nullptr) << "her cell in the list";
}

// The notice board's rewarded ad through the host's ads simulation: the
// village asks for its zone on entering and marks the board; a tap shows
// the ad, whose reward comes back as a dialog; its collect button drops
// the runes at the board. A second report of the same reward, and an ad
// closed before its reward, pay nothing.
TEST_F(ShopRoadTest, TheNoticeBoardsRewardedAdIsPaidOncePerAd)
{
    host::AdsAnalyticsService& ads = host::AdsAnalyticsService::instance();
    ads.reset();
    host::AdsAnalyticsService::Zone zone;
    zone.available = true;
    zone.end = host::AdsAnalyticsService::AdEnd::Rewards;
    zone.reward.rewardItem = "Runes";
    zone.reward.rewardAmount = 2;
    ads.setZone(FuseboxxHelper::kVillageRewardedAdZone, zone);

    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    MapSlotDefinition* board = nullptr;
    for (const auto& [id, slot] : village->GetLayout().slots)
        if (slot->GetCurrentEntityId() == VillageScene::kNoticeBoardEntity)
            board = slot.get();
    ASSERT_NE(board, nullptr) << "the first village has its notice board";
    ASSERT_NE(board->graphics, nullptr);
    EXPECT_TRUE(village->IsAdRewardAvailable()) << "the zone's ad is ready";
    dragUntilShown(board->graphics);
    ASSERT_TRUE(onScreen(board->graphics));

    Profile* profile = Profile::getInstance();
    const int runes = profile->Runes;
    const int watched = profile->WatchedRewardAds;
    tapAt(board->graphics->convertToWorldSpace(kiln::Vec2(board->graphics->getContentSize().width / 2, 40)));
    runFor(1.0);
    EXPECT_EQ(ads.lines("Show " + std::string(FuseboxxHelper::kVillageRewardedAdZone)).size(), 1u);
    EXPECT_EQ(profile->WatchedRewardAds, watched + 1);
    auto* dialog = dynamic_cast<DialogNotification*>(village->getChildByTag(PNManager::GetNotificationTag()));
    ASSERT_NE(dialog, nullptr) << "the reward is told by a dialog notice";
    EXPECT_EQ(dialog->GetTypeId(), PNManager::kAdRewardDialog);
    tap(dialog->GetBubble());
    runFor(4.0);
    EXPECT_EQ(village->getChildByTag(PNManager::GetNotificationTag()), nullptr) << "a tap dismisses it";
    EXPECT_EQ(profile->Runes, runes + 2) << "the runes dropped at the board are collected";
    // Reported as viewed by the player's level and by the village (whether
    // it is closed goes with the village only), and the runes as gained
    // from an ad.
    const std::vector<std::string> byLevel = ads.lines("Log Ad viewed Level=");
    ASSERT_EQ(byLevel.size(), 1u);
    EXPECT_EQ(byLevel[0], "Log Ad viewed Level=" + std::to_string(profile->Level));
    const std::vector<std::string> byVillage = ads.lines("Log Ad viewed Village ID=");
    ASSERT_EQ(byVillage.size(), 1u);
    EXPECT_EQ(byVillage[0], "Log Ad viewed Village ID=1 Is village closed?=0;");
    const std::vector<std::string> gained = ads.lines("Log Currency gained Currency type=Runes ");
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_NE(gained[0].find("Ad reward=2;"), std::string::npos) << gained[0];

    // The same reward reported again: nothing more.
    ads.repeatLastReward();
    runFor(2.0);
    EXPECT_EQ(village->getChildByTag(PNManager::GetNotificationTag()), nullptr);
    EXPECT_EQ(profile->Runes, runes + 2);
    EXPECT_EQ(profile->WatchedRewardAds, watched + 1);
    EXPECT_EQ(ads.lines("Log Ad viewed").size(), 2u) << "one ad, reported once";

    // The next ad closes without its reward (the player left it early):
    // shown, nothing paid.
    zone.end = host::AdsAnalyticsService::AdEnd::Closes;
    ads.setZone(FuseboxxHelper::kVillageRewardedAdZone, zone);
    ASSERT_TRUE(village->IsAdRewardAvailable()) << "the zone was preloaded again after the first ad";
    dragUntilShown(board->graphics);
    tapAt(board->graphics->convertToWorldSpace(kiln::Vec2(board->graphics->getContentSize().width / 2, 40)));
    runFor(2.0);
    EXPECT_EQ(ads.lines("Show " + std::string(FuseboxxHelper::kVillageRewardedAdZone)).size(), 2u);
    EXPECT_EQ(village->getChildByTag(PNManager::GetNotificationTag()), nullptr);
    EXPECT_EQ(profile->Runes, runes + 2);
    EXPECT_EQ(profile->WatchedRewardAds, watched + 1);
}

// A preload whose answer never comes: the board shows no ad, and its tap
// shows none (the query counts as unavailable after its time-out).
TEST_F(ShopRoadTest, WithoutAnAnswerForItsZoneTheNoticeBoardShowsNoAd)
{
    host::AdsAnalyticsService& ads = host::AdsAnalyticsService::instance();
    ads.reset();
    host::AdsAnalyticsService::Zone zone;
    zone.available = true;
    zone.preload = host::AdsAnalyticsService::Preload::Never;
    zone.end = host::AdsAnalyticsService::AdEnd::Rewards;
    zone.reward.rewardItem = "Money";
    zone.reward.rewardAmount = 100;
    ads.setZone(FuseboxxHelper::kVillageRewardedAdZone, zone);

    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    runFor(Fuseboxx::kQueryTimeoutSeconds + 1.0);
    EXPECT_FALSE(village->IsAdRewardAvailable());
    EXPECT_FALSE(Fuseboxx::getInstance()->IsQueryInProgress()) << "the unanswered query was given up";
    MapSlotDefinition* board = nullptr;
    for (const auto& [id, slot] : village->GetLayout().slots)
        if (slot->GetCurrentEntityId() == VillageScene::kNoticeBoardEntity)
            board = slot.get();
    ASSERT_NE(board, nullptr);
    dragUntilShown(board->graphics);
    const int gold = Profile::getInstance()->Gold;
    tapAt(board->graphics->convertToWorldSpace(kiln::Vec2(board->graphics->getContentSize().width / 2, 40)));
    runFor(1.0);
    EXPECT_TRUE(ads.lines("Show ").empty());
    EXPECT_EQ(Profile::getInstance()->Gold, gold);
}

} // namespace

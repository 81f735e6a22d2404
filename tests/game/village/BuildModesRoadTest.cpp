// Building, upgrading and swapping in the first village as the player does
// it, started as marlwick2 starts it: the shop's buy button starts the build
// mode with markers over the slots that fit; a first tap on a slot previews
// the building, a second one builds it, with the village locked for the
// build's animation. The debit, the building and the save happen before the
// animation, once; an upgrade keeps the paint; a swap is paid on its second
// tap (free back onto its own slot) and, short of gold, offers the in-app
// shop and stays in swap mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "BoardScene/MWCounter.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/VillageDefinition.h"
#include "Events/ORVEvents.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "InAppShop/InAppsPopup.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/NotificationBar.h"
#include "Notifications/PNManager.h"
#include "Notifications/WorkerBoughtNotification.h"
#include "Shop/ShopMode.h"
#include "UI/LevelUpPopup.h"
#include "UI/MWButton.h"
#include "Village/MapSlotDefinition.h"
#include "Village/VillageBuildingMenu.h"
#include "Village/VillageEntityInfoNode.h"
#include "Village/VillageSceneDocument.h"
#include "Village/PathWalker.h"
#include "Village/WalkerLaborOffice.h"
#include "game/support/GameEventLog.h"
#include "game/support/InTheLongestLanguages.h"
#include "game/support/WorldBox.h"
#include "game/village/NoticeBoardRoad.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/base/EventKeyboard.h"

namespace {

using gametest::kGranary;
constexpr int kGreatGranary = 1005;
// The lane the great granary opens; closed until then.
constexpr int kGranaryLane = 3;

class BuildModesRoadTest : public gametest::NoticeBoardRoad {
protected:
    // The mode bar is up, showing the hint, with its close button.
    static void expectModeBar(VillageScene* village, int hint)
    {
        NotificationBar* bar = village->GetModeBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(village->GetShownModeHint(), hint);
        EXPECT_EQ(bar->getState(), NotificationBar::kShown);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->getLiveContent(), village->GetModeHint(hint));
        EXPECT_TRUE(bar->getCloseButton()->isVisible());
    }

    static void expectModeBarGone(VillageScene* village)
    {
        EXPECT_EQ(village->GetShownModeHint(), -1);
        EXPECT_EQ(village->GetModeBar()->getState(), NotificationBar::kHidden);
        EXPECT_FALSE(village->GetModeBar()->isVisible());
    }

    // The device's back key.
    static void pressBack()
    {
        kiln::EventKeyboard key(kiln::EventKeyboard::KeyCode::KEY_BACK, false);
        kiln::Director::getInstance()->getEventDispatcher()->dispatchEvent(&key);
    }

    // How many directions of the path walkers may take.
    static int enabledWays(VillageScene* village, int path)
    {
        const std::vector<MapPath>& enabled = village->GetLayout().enabledPaths;
        return static_cast<int>(
            std::count_if(enabled.begin(), enabled.end(), [path](const MapPath& way) { return way.id == path; }));
    }

    static std::string savedDocument(int village)
    {
        return CloudSaveManager::getInstance()->readSave(VillageSceneDocument::DocumentName(village));
    }
};

TEST_F(BuildModesRoadTest, AGranaryIsPreviewedThenBuiltWithTheVillageLockedAndPaidOnceBeforeItsAnimation)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(profile->IsBuildingAllowedInCurrentVillage()) << "the first village has its builder from the start";
    const EntityDefinition* granary = shopEntity(kGranary);
    ASSERT_NE(granary, nullptr);
    ASSERT_EQ(granary->priceCurrency, CurrencyGold);
    ASSERT_TRUE(earnTheGoldFor(village, granary->GetPrice() * 2));
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    gametest::EventLog events({kORVEventBuildModeStarted, kORVEventBuildModeEnded, kORVEventBuildModeCancelled,
                               kORVEventBuildingBuilt, kORVEventSelectedBuildingSlot});

    buyBuilding(village, kGranary);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_EQ(events.count(kORVEventBuildModeStarted), 1);
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold) << "paid when it is built, not when bought";
    // The free open slots of the granary's kind are marked; the locked one is not.
    VillageLayout& layout = village->GetLayout();
    for (int id : {1, 2, 6})
        EXPECT_NE(village->GetSlotMarker(layout.GetSlot(id)), nullptr) << id;
    EXPECT_EQ(village->GetSlotMarker(layout.GetSlot(5)), nullptr) << "a locked slot";
    EXPECT_EQ(village->GetSlotMarkerCount(), 3u);

    // A first tap previews; a first tap on another slot moves the preview.
    MapSlotDefinition* first = layout.GetSlot(1);
    MapSlotDefinition* second = layout.GetSlot(2);
    tapSlot(village, first);
    EXPECT_EQ(village->GetPreviewedSlot(), first);
    ASSERT_NE(village->GetPreviewGhost(), nullptr);
    EXPECT_TRUE(village->GetPreviewGhost()->isVisible());
    EXPECT_TRUE(first->IsFree());
    tapSlot(village, second);
    EXPECT_EQ(village->GetPreviewedSlot(), second) << "the preview moves instead of building";
    EXPECT_TRUE(first->IsFree());
    EXPECT_TRUE(second->IsFree());
    EXPECT_EQ(events.count(kORVEventSelectedBuildingSlot), 2);

    // The second tap on the previewed slot builds: paid, recorded and saved
    // at once; the village is locked while the animation plays.
    tapSlot(village, second);
    EXPECT_TRUE(village->IsBuildInProgress());
    EXPECT_FALSE(village->IsInteractive());
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold - granary->GetPrice());
    EXPECT_EQ(second->entityHistory, std::vector<int>{kGranary});
    EXPECT_NE(savedDocument(1).find(std::to_string(kGranary)), std::string::npos) << "saved before the animation";
    EXPECT_EQ(events.count(kORVEventBuildingBuilt), 1);

    // Taps and the back key while it builds change nothing.
    tapAt(village->GetMapNode()->convertToWorldSpace(first->position + kiln::Vec2(0, 30)));
    pressBack();
    runFor(0.5);
    EXPECT_TRUE(first->IsFree());
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_EQ(events.count(kORVEventBuildModeCancelled), 0);

    // 2.8 s after the tap the building stands and the mode is over.
    runFor(3.0);
    EXPECT_FALSE(village->IsBuildInProgress());
    EXPECT_TRUE(village->IsInteractive());
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    ASSERT_NE(second->graphics, nullptr);
    EXPECT_TRUE(second->graphics->isVisible());
    EXPECT_EQ(village->GetSlotMarkerCount(), 0u);
    EXPECT_EQ(village->GetPreviewGhost(), nullptr);
    EXPECT_EQ(events.count(kORVEventBuildModeEnded), 1);
    EXPECT_EQ(events.count(kORVEventBuildingBuilt), 1) << "one build, one event";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold - granary->GetPrice()) << "one build, one charge";
    EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(kGranary), 1);
    // The history holds the lessons' builds before it (the camp, the
    // signpost), and the granary once, last.
    const std::vector<int>& history = village->GetVillageDefinition()->GetBuildingsHistory();
    EXPECT_EQ(std::count(history.begin(), history.end(), kGranary), 1) << "one record";
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back(), kGranary);
}

TEST_F(BuildModesRoadTest, AGameKilledDuringTheBuildAnimationKeepsTheBuildingAndItsPrice)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(earnTheGoldFor(village, 500));
    buyBuilding(village, kGranary);
    MapSlotDefinition* slot = village->GetLayout().GetSlot(1);
    tapSlot(village, slot);
    tapSlot(village, slot);
    ASSERT_TRUE(village->IsBuildInProgress());
    const int gold = profile->Gold;
    runFor(0.5);
    kill();

    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Profile::getInstance()->Gold, gold) << "the debit was saved";
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    runFor(2.0);
    EXPECT_EQ(village->GetLayout().GetSlot(1)->entityHistory, std::vector<int>{kGranary}) << "and so was the granary";
    EXPECT_NE(village->GetLayout().GetSlot(1)->graphics, nullptr);
    EXPECT_EQ(village->GetVillageDefinition()->GetEntityCount(kGranary), 1);
}

TEST_F(BuildModesRoadTest, TheBackKeyCancelsABuildModeWithNothingPaid)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(earnTheGoldFor(village, 500));
    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    gametest::EventLog events({kORVEventBuildModeEnded, kORVEventBuildModeCancelled, kORVEventBuildingBuilt});
    buyBuilding(village, kGranary);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    tapSlot(village, village->GetLayout().GetSlot(1));
    pressBack();
    runFor(0.5);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(events.count(kORVEventBuildModeCancelled), 1);
    EXPECT_EQ(events.count(kORVEventBuildModeEnded), 0);
    EXPECT_EQ(events.count(kORVEventBuildingBuilt), 0);
    EXPECT_TRUE(village->GetLayout().GetSlot(1)->IsFree());
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold);
    EXPECT_EQ(village->GetPreviewGhost(), nullptr);
    EXPECT_EQ(village->GetSlotMarkerCount(), 0u);
    // The village answers taps again: its map icons are back.
    EXPECT_TRUE(village->GetMapIcon(VillageScene::kFieldsIconTag)->isVisible());
}

TEST_F(BuildModesRoadTest, AnUpgradeStandsOnlyOnWhatItReplacesAndKeepsThePaint)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(earnTheGoldFor(village, 1000));
    buyBuilding(village, kGranary);
    MapSlotDefinition* slot = village->GetLayout().GetSlot(2);
    tapSlot(village, slot);
    tapSlot(village, slot);
    runFor(3.5);
    ASSERT_EQ(slot->GetCurrentEntityId(), kGranary);
    letTheRewardPass(village);

    EXPECT_EQ(enabledWays(village, kGranaryLane), 0);

    // The granary painted, as the paint popup reports it for its slot.
    const kiln::Color3B primary(12, 34, 56);
    const EntityDefinition* upgrade = shopEntity(kGreatGranary);
    ASSERT_NE(upgrade, nullptr);
    const kiln::Color3B secondary = slot->secondaryColor;
    ASSERT_EQ(secondary, upgrade->GetSecondaryColor()) << "the granary's own secondary colour, the upgrade's too";
    dispatchEvent(new ORVEventBuildingPainted(primary, secondary, slot->id));
    runFor(2.0);
    letTheRewardPass(village);

    const int gold = profile->GetCurrencyAmount(CurrencyGold);
    buyBuilding(village, kGreatGranary);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    EXPECT_EQ(village->GetShownModeHint(), VillageScene::kUpgradeHint);
    EXPECT_EQ(village->GetSlotMarkerCount(), 1u) << "only the granary's slot";
    ASSERT_NE(village->GetSlotMarker(slot), nullptr);
    tapSlot(village, slot);
    EXPECT_FALSE(slot->graphics->isVisible()) << "the old building gives way to the preview";
    tapSlot(village, slot);
    runFor(3.5);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(slot->entityHistory, (std::vector<int>{kGranary, kGreatGranary}));
    EXPECT_EQ(slot->primaryColor, primary) << "the paint stays";
    EXPECT_EQ(slot->secondaryColor, upgrade->GetSecondaryColor()) << "an unpainted colour is the new building's";
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold - upgrade->GetPrice());
    ASSERT_NE(slot->graphics, nullptr);
    EXPECT_TRUE(slot->graphics->isVisible());
    EXPECT_EQ(enabledWays(village, kGranaryLane), 2) << "the great granary opens its lane, both ways";
    quit();

    // Continued later: the lane is open again, once, whatever ran the
    // great granary's actions again on the way.
    MainMenuScene* menu = start();
    ASSERT_NE(menu, nullptr);
    tap(menu->GetStartItem());
    village = runUntil<VillageScene>(10.0);
    ASSERT_NE(village, nullptr);
    runFor(1.0);
    EXPECT_EQ(village->GetLayout().GetSlot(2)->entityHistory, (std::vector<int>{kGranary, kGreatGranary}));
    EXPECT_EQ(village->GetLayout().GetSlot(2)->primaryColor, primary);
    EXPECT_EQ(enabledWays(village, kGranaryLane), 2);
}

// A swap paid as the player pays it: the granary moved from slot to slot
// while the purse the farm's gold left holds the price, each swap paid once
// on its second tap; then, the purse short of it, the second tap offers the
// in-app shop and the swap waits. With the notice board's gold it is paid
// again, and back onto its own slot it is free. (One coin short, and the
// last coin paying it, is SwapPurseTest's: no touch leaves a purse exactly
// one coin short of a swap.)
TEST_F(BuildModesRoadTest, ASwapIsPaidOnItsSecondTapFreeBackOntoItsOwnSlotAndWaitsForGoldWhenShort)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    const auto gold = [profile] { return static_cast<int>(profile->GetCurrencyAmount(CurrencyGold)); };
    EntityDefinition* granary = shopEntity(kGranary);
    ASSERT_NE(granary, nullptr);
    ASSERT_TRUE(earnTheGoldFor(village, granary->GetPrice()));
    buyBuilding(village, kGranary);
    VillageLayout& layout = village->GetLayout();
    MapSlotDefinition* source = layout.GetSlot(1);
    MapSlotDefinition* target = layout.GetSlot(2);
    tapSlot(village, source);
    tapSlot(village, source);
    runFor(3.5);
    ASSERT_EQ(source->GetCurrentEntityId(), kGranary);
    letTheRewardPass(village);
    gametest::EventLog events({kORVEventSwapModeStarted, kORVEventSwapModeEnded});

    // The granary's menu has its swap button.
    const auto openTheSwap = [&](MapSlotDefinition* from) {
        tapBuilding(village, from);
        VillageBuildingMenu* menu = village->GetBuildingMenu();
        ASSERT_NE(menu, nullptr) << "a tap on the granary opens its menu";
        ASSERT_TRUE(menu->getSwapButton()->isVisible());
        tap(menu->getSwapButton());
        runFor(0.5);
        ASSERT_EQ(village->GetInteractionMode(), VillageScene::kSwapMode);
        EXPECT_EQ(village->GetPreviewedSlot(), from) << "the building's own slot first";
        EXPECT_EQ(village->GetSwapPrice(from), 0);
    };
    ASSERT_NO_FATAL_FAILURE(openTheSwap(source));
    EXPECT_EQ(events.count(kORVEventSwapModeStarted), 1);

    // Another slot: its price shows; the second tap pays it at once.
    const int price = village->GetSwapPrice(target);
    ASSERT_GT(price, 0);
    tapSlot(village, target);
    EXPECT_EQ(village->GetPreviewedSlot(), target);
    EXPECT_NE(village->GetPriceBar(), nullptr);
    int purse = gold();
    ASSERT_GE(purse, price) << "the farm's gold pays a swap";
    EXPECT_EQ(gold(), purse) << "a preview costs nothing";
    tapSlot(village, target);
    EXPECT_EQ(gold(), purse - price) << "paid at once";
    EXPECT_EQ(target->GetCurrentEntityId(), kGranary) << "exchanged and saved before the animation";
    EXPECT_TRUE(source->IsFree());
    EXPECT_FALSE(village->IsInteractive());
    pressBack();
    runFor(3.5);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(events.count(kORVEventSwapModeEnded), 1);
    ASSERT_NE(target->graphics, nullptr);
    EXPECT_TRUE(target->graphics->isVisible());
    EXPECT_EQ(source->graphics, nullptr);
    EXPECT_EQ(gold(), purse - price) << "paid once";
    std::swap(source, target);

    // Moved back and forth while the purse holds the price, each paid once.
    for (int swaps = 0; swaps < 20 && gold() >= price; ++swaps) {
        ASSERT_NO_FATAL_FAILURE(openTheSwap(source));
        purse = gold();
        tapSlot(village, target);
        tapSlot(village, target);
        runFor(3.5);
        ASSERT_EQ(target->GetCurrentEntityId(), kGranary);
        ASSERT_EQ(gold(), purse - price);
        std::swap(source, target);
    }

    // Short of the price, the second tap offers gold.
    ASSERT_NO_FATAL_FAILURE(openTheSwap(source));
    const int shortPurse = gold();
    ASSERT_LT(shortPurse, price);
    tapSlot(village, target);
    ASSERT_EQ(village->GetPreviewedSlot(), target);
    tapSlot(village, target);
    runFor(0.5);
    auto* store = dynamic_cast<InAppsPopup*>(village->FindPopup(InAppsPopup::kType));
    ASSERT_NE(store, nullptr) << "short of gold: the in-app shop";
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kSwapMode) << "the mode stays";
    EXPECT_EQ(source->GetCurrentEntityId(), kGranary);
    EXPECT_TRUE(target->IsFree());
    EXPECT_EQ(gold(), shortPurse) << "nothing paid";
    tap(store->GetCloseButton());
    runFor(0.5);
    ASSERT_EQ(village->FindPopup(InAppsPopup::kType), nullptr);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kSwapMode);

    // The swap closed from its bar, and the gold the board's ad pays.
    tap(village->GetModeBar()->getCloseButton());
    runFor(1.0);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(gold(), shortPurse);
    ASSERT_GT(goldFromTheBoardsAd(village), 0);
    purse = gold();
    ASSERT_GE(purse, price);

    // With the gold, the second tap pays once and swaps.
    ASSERT_NO_FATAL_FAILURE(openTheSwap(source));
    tapSlot(village, target);
    tapSlot(village, target);
    EXPECT_EQ(gold(), purse - price) << "paid at once";
    EXPECT_EQ(target->GetCurrentEntityId(), kGranary);
    runFor(3.5);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);

    // Swapped back onto its own slot: free, nothing moves.
    const int ended = events.count(kORVEventSwapModeEnded);
    ASSERT_NO_FATAL_FAILURE(openTheSwap(target));
    tapSlot(village, target);
    runFor(3.5);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(target->GetCurrentEntityId(), kGranary);
    EXPECT_EQ(gold(), purse - price);
    EXPECT_EQ(events.count(kORVEventSwapModeEnded), ended + 1);
}

// A worker hired in the shop is announced by the worker-bought notice (the
// farmhand needs one piece fewer of its group per resource: the count goes
// down by one); when the notice hides its picture, the worker flies from it
// onto the middle of a walk path and walks there.
TEST_F(BuildModesRoadTest, AHiredWorkerIsAnnouncedThenFliesOntoTheMiddleOfAPathAndWalks)
{
    constexpr int kFarmhand = 2130;
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    // The granary the player builds first offers her for hire.
    ASSERT_NE(buildTheGranary(village), nullptr);
    ASSERT_TRUE(earnTheGoldFor(village, 500));
    WalkerLaborOffice* office = village->GetLaborOffice();
    ASSERT_NE(office, nullptr);
    const std::set<PathWalker*> before = office->GetBusyWalkers();
    gametest::EventLog events({kORVEventCreateWorkerBoughtNotification});

    ShopPopup* shop = openWorkersShop(village);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(selectEntity(shop, kFarmhand));
    tap(shop->GetInfoPanel()->GetBuyButton());
    frame();
    EXPECT_EQ(events.count(kORVEventCreateWorkerBoughtNotification), 1) << "the notice is asked for";
    EXPECT_EQ(profile->GetWorkerCount(kFarmhand), 1);
    auto* notice = dynamic_cast<WorkerBoughtNotification*>(PNManager::getInstance()->GetCurrentNotification());
    ASSERT_NE(notice, nullptr) << "the worker-bought notice shows";
    EXPECT_EQ(notice->getParent(), village);
    EXPECT_EQ(notice->GetTypeId(), 1000);
    kiln::Node* figure = notice->GetPointer()->getChildByTag(WorkerBoughtNotification::kWorkerSpriteTag);
    ASSERT_NE(figure, nullptr) << "the farmhand's own picture";
    std::vector<MWCounter*> counters;
    for (kiln::Node* child : notice->GetContent()->getChildren())
        if (auto* counter = dynamic_cast<MWCounter*>(child))
            counters.push_back(counter);
    ASSERT_EQ(counters.size(), 2u) << "N pieces -> one resource";
    const PuzzleDefinition* worked = DefinitionsManager::getInstance()->GetActivePuzzleOfGroup(4);
    ASSERT_NE(worked, nullptr);
    const int now = worked->GetPiecesPerResource();
    EXPECT_EQ(counters[0]->GetValue(), now + 1) << "the pieces per resource before the farmhand";
    EXPECT_EQ(counters[1]->GetValue(), 1);
    runFor(1.0);
    EXPECT_EQ(counters[0]->GetValue(), now) << "counted down on screen";
    EXPECT_EQ(office->GetBusyWalkers(), before) << "not there while the notice shows";

    // The notice hides its worker: the flight of 0.4 s ends on a path.
    runFor(1.0);
    PathWalker* arrived = nullptr;
    for (PathWalker* walker : office->GetBusyWalkers())
        if (!before.count(walker) && !walker->IsBaseWorker())
            arrived = walker;
    ASSERT_NE(arrived, nullptr) << "the farmhand walks";
    float nearest = 1e9f;
    for (const MapPath& path : village->GetLayout().enabledPaths)
        if (!path.segments.empty())
            nearest = std::min(nearest, arrived->getPosition().distance(path.segments[path.segments.size() / 2].start));
    EXPECT_LT(nearest, 40.0f) << "landed on the middle of a walk path";
}

// Each mode hint the bar shows keeps to the bar, clear of its close button
// and of the screen's left edge, in every language the options offer (the
// swap hints ran under the close button even in English).
TEST_F(BuildModesRoadTest, EveryModeHintKeepsClearOfTheBarsCloseButtonInEveryLanguage)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    NotificationBar* bar = village->GetModeBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getCloseButton(), nullptr);
    LocalisationManager* texts = LocalisationManager::getInstance();
    const char* const rows[][3] = {{"spot_choose_1", "map_marker_build.png", "spot_choose_2"},
                                   {"spot_upgrade_1", "map_marker_upgrade.png", "spot_upgrade_2"},
                                   {"spot_swap_1", "map_marker_swap.png", "spot_swap_2"},
                                   {"spot_confirm", nullptr, nullptr},
                                   {"spot_swap_confirm", nullptr, nullptr}};
    gametest::inEveryOfferedLanguage([&](LocalisationManager*) {
        for (const auto& row : rows) {
            kiln::Node* hint = NotificationBar::CreateHintRow(row[0], row[1], row[2]);
            ASSERT_NE(hint, nullptr);
            hint->retain();
            bar->setInteractiveContent(hint);
            runFor(0.6); // the snapshot's fade hands over to the row
            const kiln::Rect drawn = gametest::worldBox(hint);
            EXPECT_LE(drawn.getMaxX(), gametest::worldBox(bar->getCloseButton()).getMinX())
                << "\"" << texts->GetText(row[0]) << "\" under the close button";
            EXPECT_GE(drawn.getMinX(), 0.0f) << texts->GetText(row[0]);
            bar->setInteractiveContent(nullptr);
            runFor(0.6);
            hint->release();
        }
    });
}

// The mode bar tells what a tap does in each step of a build: where the
// building may go, then that a second tap builds; its close button ends the
// build with nothing paid. In swap mode, where the back key does nothing,
// the bar's close is the way out, with nothing paid and nothing moved.
TEST_F(BuildModesRoadTest, TheModeBarHintsEachStepAndItsCloseEndsABuildOrASwapWithNothingPaid)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_TRUE(earnTheGoldFor(village, 1000));
    ASSERT_NE(village->GetModeBar(), nullptr);
    expectModeBarGone(village);
    for (int hint = 0; hint < VillageScene::kModeHintCount; ++hint) {
        kiln::Node* node = village->GetModeHint(hint);
        ASSERT_NE(node, nullptr) << hint;
        EXPECT_GT(node->getContentSize().width, 0.0f) << hint << ": its text is laid out";
    }
    gametest::EventLog events({kORVEventBuildModeEnded, kORVEventBuildModeCancelled, kORVEventBuildingBuilt,
                               kORVEventSwapModeEnded});
    VillageLayout& layout = village->GetLayout();
    MapSlotDefinition* first = layout.GetSlot(1);
    MapSlotDefinition* second = layout.GetSlot(2);

    // A build closed from the bar.
    int gold = profile->GetCurrencyAmount(CurrencyGold);
    buyBuilding(village, kGranary);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    expectModeBar(village, VillageScene::kBuildHint);
    tapSlot(village, first);
    runFor(0.6);
    expectModeBar(village, VillageScene::kConfirmHint);
    tap(village->GetModeBar()->getCloseButton());
    runFor(0.6);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(events.count(kORVEventBuildModeCancelled), 1);
    EXPECT_EQ(events.count(kORVEventBuildingBuilt), 0);
    EXPECT_TRUE(first->IsFree());
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold);
    EXPECT_EQ(village->GetSlotMarkerCount(), 0u);
    expectModeBarGone(village);

    // Built: the bar goes with the first frame of the build.
    buyBuilding(village, kGranary);
    tapSlot(village, first);
    tapSlot(village, first);
    EXPECT_EQ(village->GetShownModeHint(), -1);
    runFor(3.5);
    ASSERT_EQ(first->GetCurrentEntityId(), kGranary);
    EXPECT_EQ(events.count(kORVEventBuildModeEnded), 1);
    expectModeBarGone(village);
    letTheRewardPass(village);

    // A swap closed from the bar once its target is chosen.
    tapBuilding(village, first);
    ASSERT_NE(village->GetBuildingMenu(), nullptr);
    tap(village->GetBuildingMenu()->getSwapButton());
    runFor(0.6);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kSwapMode);
    expectModeBar(village, VillageScene::kSwapHint);
    pressBack();
    runFor(0.5);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kSwapMode) << "the back key leaves the swap as it is";
    gold = profile->GetCurrencyAmount(CurrencyGold);
    tapSlot(village, second);
    runFor(0.6);
    EXPECT_EQ(village->GetPreviewedSlot(), second);
    expectModeBar(village, VillageScene::kSwapConfirmHint);
    tap(village->GetModeBar()->getCloseButton());
    runFor(0.6);
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(events.count(kORVEventSwapModeEnded), 1);
    EXPECT_EQ(first->GetCurrentEntityId(), kGranary) << "nothing moved";
    ASSERT_NE(first->graphics, nullptr);
    EXPECT_TRUE(first->graphics->isVisible());
    EXPECT_TRUE(second->IsFree());
    EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), gold) << "nothing paid";
    EXPECT_EQ(village->GetPriceBar(), nullptr);
    expectModeBarGone(village);
    // And the village answers taps again.
    EXPECT_TRUE(village->GetMapIcon(VillageScene::kFieldsIconTag)->isVisible());
}

// Closed right after it started, while the bar still slides in: the bar
// still goes once it is in, and is back for the next build.
TEST_F(BuildModesRoadTest, ABuildEndedWhileTheBarSlidesInTakesTheBarAwayAndTheNextBringsItBack)
{
    VillageScene* village = reachTheFirstVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_TRUE(earnTheGoldFor(village, 1000));
    ShopPopup* shop = openBuildingsShop(village);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(selectEntity(shop, kGranary));
    tap(shop->GetInfoPanel()->GetBuyButton());
    for (int i = 0; i < 60 && village->GetInteractionMode() != VillageScene::kBuildMode; ++i)
        frame();
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    ASSERT_EQ(village->GetModeBar()->getState(), NotificationBar::kShowing);
    pressBack();
    EXPECT_EQ(village->GetInteractionMode(), VillageScene::kNormalMode);
    runFor(1.5);
    expectModeBarGone(village);

    buyBuilding(village, kGranary);
    ASSERT_EQ(village->GetInteractionMode(), VillageScene::kBuildMode);
    expectModeBar(village, VillageScene::kBuildHint);
}

} // namespace

// The trade port as a player reaches it, started as marlwick2 starts it:
// past the first village, Continue leads into the second village, whose
// port shows its icon; its window lists the offers, one is bought with the
// village's goods, and after a restart the purchase and the replacement
// offer are still there; offers that ran out while the game was closed
// are replaced when it opens again.
#include <gtest/gtest.h>

#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Host/WallClock.h"
#include "Data/TradeOfferDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "game/support/GameEventLog.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Profile/Profile.h"
#include "Scenes/MainMenuScene.h"
#include "Time/TimeManager.h"
#include "Trade/TradeOfferCell.h"
#include "Trade/TradeOffersPopup.h"
#include "Trade/TradePort.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "Village/VillageScene.h"
#include "game/support/SecondVillageRoad.h"
#include "BoardScene/MWCounter.h"
#include "Data/EntityDefinition.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

constexpr int kPortRoadVillage = 2;

class TradePortRoadTest : public gametest::SecondVillageRoad {
protected:
    // The offers' timers run on the wall clock, which the test moves.
    void SetUp() override
    {
        SecondVillageRoad::SetUp();
        host::WallClock::set(1800000000);
    }
    void TearDown() override
    {
        SecondVillageRoad::TearDown();
        host::WallClock::clear();
    }

    // A new launch, Continue into the village the profile names: its
    // scene, or null.
    VillageScene* launchAndContinue()
    {
        MainMenuScene* menu = start();
        if (!menu)
            return nullptr;
        tap(menu->GetStartItem());
        VillageScene* village = runUntil<VillageScene>(10.0);
        runFor(1.0);
        return village;
    }

    // The port's map icon, brought on screen and tapped: its offers' window,
    // or null.
    TradeOffersPopup* openThePort(VillageScene* village)
    {
        kiln::MenuItemSprite* icon = village->GetMapIcon(VillageScene::kPortIconTag);
        if (!icon)
            return nullptr;
        dragUntilShown(icon);
        tap(icon);
        runFor(0.6);
        return dynamic_cast<TradeOffersPopup*>(village->FindPopup(TradeOffersPopup::kType));
    }

    // Moves enough for the farm's crop an offer asks (twenty at most).
    static constexpr int kHarvestMoves = 40;

    // Whether the resource is a crop of the farm (not of the mine or the sea).
    static bool bringsTheFarm(int resourceId)
    {
        const ResourceDefinition* resource = DefinitionsManager::getInstance()->GetResourceDefinition(resourceId);
        return resource && resource->boardType == 1;
    }

    static std::vector<int> shownIds(const TradePort* port)
    {
        std::vector<int> ids;
        for (const TradeOfferDefinition* offer : port->GetCurrentOffers())
            ids.push_back(offer->Id);
        return ids;
    }
};

TEST_F(TradePortRoadTest, FromContinueTheSecondVillagesPortTradesOnceKeepsItOverARestartAndRefillsAfterItsOffersRanOut)
{
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(definition->GetId(), kPortRoadVillage);
    TradePort* port = definition->GetTradePort();
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->GetCurrentOffers().size(), 3u) << "the port's three slots are filled";

    // The first offer priced in a crop of the village's farm, and what it
    // asks harvested there.
    const TradeOfferDefinition* wanted = nullptr;
    for (const TradeOfferDefinition* offer : port->GetCurrentOffers())
        if (offer->CostKind == TradePort::kVillageResourcePrice && bringsTheFarm(offer->CostId)) {
            wanted = offer;
            break;
        }
    ASSERT_NE(wanted, nullptr) << "the port asks for a crop of the farm";
    // A visit's moves may bring less than that: the farm is played again.
    for (int visit = 0; visit < 4 && village && village->GetVillageDefinition()->GetResourceQuantity(wanted->CostId) <
                                                    wanted->CostAmount;
         ++visit) {
        village = harvest(village, wanted->CostId, wanted->CostAmount, kHarvestMoves);
        if (village)
            village = dynamic_cast<VillageScene*>(answerTheVillage());
    }
    ASSERT_NE(village, nullptr) << "the farm is left for the village";
    definition = village->GetVillageDefinition();
    const int held = definition->GetResourceQuantity(wanted->CostId);
    ASSERT_GE(held, wanted->CostAmount) << "the farm brought what the offer asks";

    // The port's icon opens its window.
    TradeOffersPopup* popup = openThePort(village);
    ASSERT_NE(popup, nullptr) << "the port's icon opens its window";
    TradeOfferCell* row = nullptr;
    for (TradeOfferCell* shown : popup->GetShownRows())
        if (shown->GetOffer() == wanted)
            row = shown;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetBuyButton()->GetStyle(), TradeOfferCell::kAffordableStyle);
    tap(row->GetBuyButton());
    runFor(1.5);
    EXPECT_EQ(definition->GetResourceQuantity(wanted->CostId), held - wanted->CostAmount) << "paid";
    const std::vector<int> after = shownIds(port);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(std::count(after.begin(), after.end(), wanted->Id), 0) << "replaced";
    EXPECT_TRUE(popup->IsTouchEnabled());
    const int wantedId = wanted->Id;
    const int paidResource = wanted->CostId;
    const int left = held - wanted->CostAmount;
    quit();

    // Started again: the same offers, and the bought one not among them.
    village = launchAndContinue();
    ASSERT_NE(village, nullptr);
    port = village->GetVillageDefinition()->GetTradePort();
    std::vector<int> again = shownIds(port);
    std::vector<int> expected = after;
    std::sort(again.begin(), again.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(again, expected);
    EXPECT_EQ(village->GetVillageDefinition()->GetResourceQuantity(paidResource), left);
    EXPECT_FALSE(TimeManager::getInstance()->HasEvent(TradePort::OfferTag(kPortRoadVillage, wantedId)));
    quit();

    // Three hours later every offer has run out while the game was closed:
    // the village finds three fresh ones, each with its timer running.
    host::WallClock::advance(3 * 3600);
    village = launchAndContinue();
    ASSERT_NE(village, nullptr);
    port = village->GetVillageDefinition()->GetTradePort();
    ASSERT_EQ(port->GetCurrentOffers().size(), 3u);
    for (const TradeOfferDefinition* offer : port->GetCurrentOffers())
        EXPECT_TRUE(TimeManager::getInstance()->IsEventRunning(TradePort::OfferTag(kPortRoadVillage, offer->Id)))
            << offer->Id;
}

TEST_F(TradePortRoadTest, OffersThatComeWhileThePlayerIsThereAreAnnouncedOneAfterTheOtherOverThePort)
{
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kPortRoadVillage);
    TradePort* port = village->GetVillageDefinition()->GetTradePort();
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->GetCurrentOffers().size(), 3u);
    EXPECT_EQ(village->GetTradeOfferBubble(), nullptr) << "the offers found on arrival are not announced";
    gametest::EventLog events({kORVEventNewTradeOffer});

    // Every offer runs out while the player looks on: three new ones come
    // at once and their bubbles follow each other over the port.
    host::WallClock::advance(3 * 3600);
    for (int i = 0; i < 600 && events.count(kORVEventNewTradeOffer) < 3; ++i)
        frame();
    ASSERT_EQ(events.count(kORVEventNewTradeOffer), 3);
    const size_t figures = village->GetFigureLayer()->getChildrenCount();
    kiln::Node* first = village->GetTradeOfferBubble();
    ASSERT_NE(first, nullptr) << "the first is shown at once";
    // Held, so that the next bubble cannot be made at the first's freed
    // address and pass for it.
    first->retain();
    struct Release {
        kiln::Node* node;
        ~Release() { node->release(); }
    } holdFirst{first};
    EXPECT_EQ(first->getParent(), village->GetFigureLayer());
    EXPECT_EQ(village->GetWaitingTradeOfferCount(), 2u);
    runFor(1.0);
    EXPECT_NEAR(first->getScale(), 1.0f, 0.01f) << "grown";
    // Over the port's building.
    kiln::Node* portBuilding = nullptr;
    for (auto& [id, slot] : village->GetLayout().slots)
        if (slot->spotType == TradePort::kSpotType)
            portBuilding = slot->graphics;
    ASSERT_NE(portBuilding, nullptr);
    const kiln::Rect box = portBuilding->getBoundingBox();
    const kiln::Vec2 at = first->getPosition() + kiln::Vec2(70.0f, -20.0f);
    EXPECT_TRUE(box.containsPoint(at)) << at.x << "," << at.y;
    // What the offer gives and takes is drawn inside the bubble's frame.
    kiln::Node* border = nullptr;
    kiln::Node* content = nullptr;
    for (kiln::Node* child : first->getChildren()) {
        if (dynamic_cast<MWScale9Node*>(child))
            border = child;
        else if (!dynamic_cast<kiln::Sprite*>(child))
            content = child;
    }
    ASSERT_NE(border, nullptr);
    ASSERT_NE(content, nullptr);
    ASSERT_FALSE(content->getChildren().empty());
    for (kiln::Node* part : content->getChildren()) {
        const kiln::Vec2 centre = first->convertToNodeSpace(part->convertToWorldSpace(
            kiln::Vec2(part->getContentSize().width / 2, part->getContentSize().height / 2)));
        EXPECT_TRUE(border->getBoundingBox().containsPoint(centre)) << centre.x << "," << centre.y;
    }

    runFor(2.4);
    kiln::Node* second = village->GetTradeOfferBubble();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "3.2 s later the next one";
    EXPECT_EQ(first->getParent(), nullptr) << "in place of the first";
    EXPECT_EQ(village->GetWaitingTradeOfferCount(), 1u);
    runFor(3.2);
    EXPECT_EQ(village->GetWaitingTradeOfferCount(), 0u);
    ASSERT_NE(village->GetTradeOfferBubble(), nullptr);
    runFor(3.2);
    EXPECT_EQ(village->GetTradeOfferBubble(), nullptr) << "the last one has gone";
    EXPECT_EQ(village->GetFigureLayer()->getChildrenCount(), figures - 1) << "and no bubble stays behind";

    // With the port's window open, new offers are listed there, not announced.
    ASSERT_NE(openThePort(village), nullptr);
    host::WallClock::advance(3 * 3600);
    for (int i = 0; i < 600 && events.count(kORVEventNewTradeOffer) < 6; ++i)
        frame();
    ASSERT_EQ(events.count(kORVEventNewTradeOffer), 6);
    runFor(0.5);
    EXPECT_EQ(village->GetTradeOfferBubble(), nullptr);
    EXPECT_EQ(village->GetWaitingTradeOfferCount(), 0u);
}

// An offer paid in gold shows the coin and the gold it asks in its tile, red
// and refused while the purse is short; with the gold it is bought once. The
// rerolls that bring it round are paid in runes bought where the game opens
// the shop for them, and the gold is bought by touches.
TEST_F(TradePortRoadTest, AnOfferPaidInGoldShowsTheGoldItAsksAndTakesItOnce)
{
    VillageScene* village = reachTheSecondVillage();
    ASSERT_NE(village, nullptr);
    VillageDefinition* definition = village->GetVillageDefinition();
    ASSERT_EQ(definition->GetId(), kPortRoadVillage);
    TradePort* port = definition->GetTradePort();
    ASSERT_NE(port, nullptr);
    Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    TradeOffersPopup* popup = nullptr;
    const auto goldRow = [&popup]() -> TradeOfferCell* {
        for (TradeOfferCell* row : popup->GetShownRows())
            if (row->GetOffer() && row->GetOffer()->CostKind == TradePort::kCurrencyPrice && row->GetOffer()->CostId == 1)
                return row;
        return nullptr;
    };
    // Rerolls until the offer paid in gold shows; a reroll the runes cannot
    // pay opens the shop, where the player buys runes, and is touched again.
    const auto rerollToTheGoldOffer = [&]() -> TradeOfferCell* {
        for (int i = 0; i < 20 && !goldRow() && !HasFatalFailure(); ++i) {
            const int gold = profile->Gold;
            tap(popup->GetRerollButton());
            runFor(1.5);
            if (inAppShop(village)) {
                EXPECT_TRUE(buyWhereTheShopOpened(village, definitions->skip_trade_offer_currency));
                EXPECT_EQ(village->GetTopPopup(), popup) << "the port's window is back on top";
            } else {
                EXPECT_EQ(profile->Gold, gold) << "a reroll is paid in runes";
            }
        }
        return goldRow();
    };

    popup = openThePort(village);
    ASSERT_NE(popup, nullptr) << "the port's icon opens its window";
    TradeOfferCell* row = rerollToTheGoldOffer();
    ASSERT_NE(row, nullptr) << "rerolls bring the offer paid in gold";
    // The gold the road brought spent on it while the purse holds its
    // price, each time once, and the offer rerolled round again.
    for (int bought = 0; bought < 3 && row && profile->Gold >= row->GetOffer()->CostAmount; ++bought) {
        const int gold = profile->Gold;
        const int price = row->GetOffer()->CostAmount;
        EXPECT_EQ(row->GetBuyButton()->GetStyle(), TradeOfferCell::kAffordableStyle);
        tap(row->GetBuyButton());
        runFor(1.5);
        ASSERT_EQ(profile->Gold, gold - price) << "paid once";
        row = rerollToTheGoldOffer();
        ASSERT_NE(row, nullptr) << "rerolls bring the offer paid in gold round again";
    }
    ASSERT_NE(row, nullptr);
    const TradeOfferDefinition* offer = row->GetOffer();
    const int purse = profile->Gold;
    ASSERT_LT(purse, offer->CostAmount) << "the purse is short of the offer";

    kiln::SpriteFrame* coin = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("puzzle_coin.png");
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(row->GetPriceIcon()->isFrameDisplayed(coin)) << "the coin in the tile";
    EXPECT_TRUE(row->GetPriceIcon()->isVisible());
    ASSERT_NE(row->GetPriceCounter(), nullptr) << "the gold asked";
    EXPECT_EQ(row->GetPriceCounter()->GetText(), std::to_string(offer->CostAmount));
    EXPECT_EQ(row->GetPriceCounter()->GetStyle(), 2) << "red while the purse is short";
    EXPECT_EQ(row->GetBuyButton()->GetStyle(), TradeOfferCell::kUnaffordableStyle);
    tap(row->GetBuyButton());
    runFor(1.5);
    EXPECT_EQ(profile->Gold, purse) << "nothing bought without the gold";
    EXPECT_EQ(row->GetOffer(), offer);

    // With the gold, the window opened again shows the price in its usual
    // ink and sells the offer once.
    tap(popup->GetCloseButton());
    runFor(0.6);
    ASSERT_EQ(village->FindPopup(TradeOffersPopup::kType), nullptr);
    ASSERT_TRUE(buyGold(village, offer->CostAmount));
    const int bought = profile->Gold;
    const int toolsBefore = offer->RewardKind == 3 ? profile->GetToolCount(offer->RewardId) : 0;
    popup = openThePort(village);
    ASSERT_NE(popup, nullptr);
    row = nullptr;
    for (TradeOfferCell* shown : popup->GetShownRows())
        if (shown->GetOffer() == offer)
            row = shown;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetPriceCounter(), nullptr);
    EXPECT_EQ(row->GetPriceCounter()->GetStyle(), 1);
    EXPECT_EQ(row->GetBuyButton()->GetStyle(), TradeOfferCell::kAffordableStyle);
    tap(row->GetBuyButton());
    runFor(1.5);
    EXPECT_EQ(profile->Gold, bought - offer->CostAmount) << "paid once";
    if (offer->RewardKind == 3) {
        EXPECT_EQ(profile->GetToolCount(offer->RewardId), toolsBefore + offer->RewardAmount);
    }
    const std::vector<int> after = shownIds(port);
    EXPECT_EQ(std::count(after.begin(), after.end(), offer->Id), 0) << "replaced";
}

} // namespace

// The sea trade port of the second village (its port stands from the
// start): the offers drawn when the village opens, a purchase through the
// port's window paid from the village's stock and replaced by exactly one
// new offer, the window's touches returning after the rows have slid, an
// offer of weight 0 never drawn, and rerolls that avoid the offers shown.
#include "VillagePopupFixture.h"

#include <algorithm>
#include <set>

#include "Data/TradeOfferDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "BoardScene/MWCounter.h"
#include "Trade/TradeOfferCell.h"
#include "UI/MWButton.h"
#include "UI/TimerLabel.h"
#include "Trade/TradeOffersPopup.h"
#include "Trade/TradePort.h"
#include "kiln/2d/MenuItem.h"

using gametest::EventLog;
using villagepopuptest::VillagePopupFixture;

namespace {

constexpr int kPortTestVillage = 2;
constexpr int kNeverDrawnOffer = 6; // weight 0

class TradePortTest : public VillagePopupFixture {
protected:
    TradePort* port() const { return _village ? _village->GetTradePort() : nullptr; }

    std::vector<int> shownIds() const
    {
        std::vector<int> ids;
        for (const TradeOfferDefinition* offer : port()->GetCurrentOffers())
            ids.push_back(offer->Id);
        return ids;
    }

    // The port's icon on the village map, tapped: its window.
    TradeOffersPopup* openPortWindow()
    {
        auto* scene = dynamic_cast<VillageScene*>(_villageScene);
        kiln::MenuItemSprite* icon = scene ? scene->GetMapIcon(VillageScene::kPortIconTag) : nullptr;
        if (!icon)
            return nullptr;
        // A player past the first village is first shown the special
        // offers not yet seen; they are closed.
        for (int i = 0; i < 20 && scene->GetTopPopup(); ++i) {
            scene->ClosePopup(scene->GetTopPopup()->GetPopupType());
            advance(0.5);
        }
        // The first boost offer's tutorial then says its line, which takes
        // every touch until the player taps it away.
        if (gametest::dialogLineWaiting())
            tapAwayDialogLines();
        scene->ScrollToNode(icon, 0);
        advance(1.0);
        tap(icon->getParent()->convertToWorldSpace(icon->getPosition()));
        advance(0.6);
        return dynamic_cast<TradeOffersPopup*>(scene->FindPopup(TradeOffersPopup::kType));
    }

    static kiln::Vec2 centreOf(kiln::Node* node)
    {
        return node->convertToWorldSpace(
            kiln::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }
};

} // namespace

TEST(TradePortTagTest, TagsPackOfferVillageAndKind)
{
    EXPECT_EQ(TradePort::OfferTag(2, 3), 0x0003000200000006ull);
    EXPECT_EQ(TradePort::OfferTag(0x10002, 0xFFFF), 0xFFFF000200000006ull) << "16 bits each";
}

TEST_F(TradePortTest, TheVillageOpensItsPortWithThreeOffersAndNeverTheOneOfWeightZero)
{
    EventLog log({kORVEventNewTradeOffer, kORVEventRefreshTradeOfferList});
    ASSERT_NE(openVillage(kPortTestVillage), nullptr);
    ASSERT_NE(port(), nullptr);
    EXPECT_TRUE(port()->IsStarted());
    EXPECT_EQ(port()->GetOfferSlots(), 3);
    EXPECT_EQ(port()->GetCategories(), (std::vector<int>{1, 2}));
    ASSERT_EQ(port()->GetCurrentOffers().size(), 3u);
    EXPECT_EQ(log.count(kORVEventNewTradeOffer), 3);
    EXPECT_EQ(log.count(kORVEventRefreshTradeOfferList), 1);
    TimeManager* time = TimeManager::getInstance();
    float previous = 1e9f;
    for (const TradeOfferDefinition* offer : port()->GetCurrentOffers()) {
        EXPECT_NE(offer->Id, kNeverDrawnOffer);
        const uint64_t tag = TradePort::OfferTag(kPortTestVillage, offer->Id);
        ASSERT_TRUE(time->IsEventRunning(tag));
        EXPECT_LE(time->GetRemainingTime(tag), previous) << "longest first";
        previous = time->GetRemainingTime(tag);
    }
    // Many rerolls: the offer of weight 0 never comes, and each new set
    // avoids the offers just shown while others are left.
    for (int i = 0; i < 40; ++i) {
        const std::vector<int> before = shownIds();
        dispatchEvent(new ORVEvent("Reroll all trade offers", kORVEventRerollAllTradeOffers,
                                   new ORVEventData<int>(kPortTestVillage)));
        const std::vector<int> after = shownIds();
        ASSERT_FALSE(after.empty());
        for (int id : after) {
            EXPECT_NE(id, kNeverDrawnOffer);
            EXPECT_EQ(std::count(before.begin(), before.end(), id), 0) << "offer " << id << " shown again";
        }
        // Another village's reroll leaves this port alone.
        dispatchEvent(new ORVEvent("Reroll all trade offers", kORVEventRerollAllTradeOffers,
                                   new ORVEventData<int>(kPortTestVillage + 1)));
        EXPECT_EQ(shownIds(), after);
        // An offer running out brings one replacement each time, so the
        // port fills up again.
        while (port()->GetCurrentOffers().size() < 3) {
            const size_t size = port()->GetCurrentOffers().size();
            time->FinishEventNow(TradePort::OfferTag(kPortTestVillage, port()->GetCurrentOffers().back()->Id));
            if (port()->GetCurrentOffers().size() <= size)
                break;
        }
    }
}

TEST_F(TradePortTest, ABoughtOfferIsPaidOnceAndReplacedByOneAndTouchesReturnAfterTheSlide)
{
    ASSERT_NE(openVillage(kPortTestVillage), nullptr);
    TradeOffersPopup* popup = openPortWindow();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetShownRows().size(), 3u);
    // The village can pay the first offer priced in its resources.
    TradeOfferCell* row = nullptr;
    for (TradeOfferCell* candidate : popup->GetShownRows())
        if (candidate->GetOffer()->CostKind == TradePort::kVillageResourcePrice) {
            row = candidate;
            break;
        }
    ASSERT_NE(row, nullptr);
    TradeOfferDefinition* offer = row->GetOffer();
    _village->SetResourceQuantity(offer->CostId, offer->CostAmount + 3, false, false);
    ASSERT_TRUE(popup->CanAfford(offer));
    // The rows read the stock as they are drawn again.
    popup->RefreshList();
    advance(0.1);
    EXPECT_EQ(row->GetBuyButton()->GetStyle(), TradeOfferCell::kAffordableStyle);
    const std::vector<int> before = shownIds();
    const int gold = Profile::getInstance()->GetCurrencyAmount(1);
    const int runes = Profile::getInstance()->GetCurrencyAmount(2);

    EventLog log({kORVEventBuyTradeOffer, kORVEventFinishTradeOffer, kORVEventNewTradeOffer});
    tap(centreOf(row->GetBuyButton()));
    frame();
    EXPECT_EQ(log.count(kORVEventBuyTradeOffer), 1);
    EXPECT_EQ(log.count(kORVEventFinishTradeOffer), 1);
    EXPECT_EQ(log.count(kORVEventNewTradeOffer), 1) << "one replacement";
    EXPECT_EQ(_village->GetResourceQuantity(offer->CostId), 3) << "paid once";
    if (offer->RewardKind == 1 && offer->RewardId == 2) {
        EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(2), runes + offer->RewardAmount);
    } else if (offer->RewardKind == 1) {
        EXPECT_EQ(Profile::getInstance()->GetCurrencyAmount(1), gold + offer->RewardAmount);
    }
    EXPECT_FALSE(TimeManager::getInstance()->HasEvent(TradePort::OfferTag(kPortTestVillage, offer->Id)));
    const std::vector<int> after = shownIds();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(std::count(after.begin(), after.end(), offer->Id), 0);
    // Touches stay off while the rows slide (0.35 s out, 0.35 s on, 0.35 s in).
    EXPECT_FALSE(popup->IsTouchEnabled());
    advance(1.0);
    EXPECT_FALSE(popup->IsTouchEnabled());
    advance(0.2);
    EXPECT_TRUE(popup->IsTouchEnabled());
    // A second tap on a row the village cannot pay buys nothing.
    for (TradeOfferCell* shown : popup->GetShownRows())
        if (!popup->CanAfford(shown->GetOffer())) {
            tap(centreOf(shown->GetBuyButton()));
            frame();
            EXPECT_EQ(log.count(kORVEventBuyTradeOffer), 1);
            break;
        }
    (void)before;
}

TEST_F(TradePortTest, AnOfferRunningOutRefreshesTheOpenWindowAfterItsDelay)
{
    ASSERT_NE(openVillage(kPortTestVillage), nullptr);
    TradeOffersPopup* popup = openPortWindow();
    ASSERT_NE(popup, nullptr);
    // The window draws over the village: its frame at its own centre.
    kiln::Image shot;
    ASSERT_TRUE(screenshot("trade_offers.png", shot));
    EXPECT_NE(pixelAt(shot, centreOf(popup)), pixelAt(shot, kiln::Vec2(4, 4)));
    TradeOfferDefinition* leaving = port()->GetCurrentOffers().back();
    TimeManager::getInstance()->FinishEventNow(TradePort::OfferTag(kPortTestVillage, leaving->Id));
    // The port has its replacement at once; the rows follow 1.15 s later.
    EXPECT_EQ(port()->GetCurrentOffers().size(), 3u);
    bool stillShown = false;
    for (TradeOfferCell* row : popup->GetShownRows())
        stillShown = stillShown || row->GetOffer() == leaving;
    EXPECT_TRUE(stillShown);
    advance(1.1);
    stillShown = false;
    for (TradeOfferCell* row : popup->GetShownRows())
        stillShown = stillShown || row->GetOffer() == leaving;
    EXPECT_TRUE(stillShown) << "not before the delay";
    advance(1.5);
    for (TradeOfferCell* row : popup->GetShownRows())
        EXPECT_NE(row->GetOffer(), leaving);
    EXPECT_TRUE(popup->IsTouchEnabled());
}

TEST_F(TradePortTest, OnlyVillagePricedOffersAreCheckedAgainstTheVillagesStock)
{
    ASSERT_NE(openVillage(kPortTestVillage), nullptr);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // Offer 3 asks 400 gold: the village's stock of resource 1 does not pay it.
    const TradeOfferDefinition* goldOffer = definitions->GetTradeOfferDefinition(3);
    ASSERT_NE(goldOffer, nullptr);
    ASSERT_EQ(goldOffer->CostKind, TradePort::kCurrencyPrice);
    std::map<int, int> stock{{goldOffer->CostId, 10000}};
    Profile::getInstance()->Gold = 10;
    EXPECT_FALSE(TradePort::CanPay(&stock, goldOffer));
    Profile::getInstance()->Gold = 400;
    EXPECT_TRUE(TradePort::CanPay(&stock, goldOffer));
    // Offer 1 asks 20 of resource 1 from the village.
    const TradeOfferDefinition* resourceOffer = definitions->GetTradeOfferDefinition(1);
    ASSERT_NE(resourceOffer, nullptr);
    std::map<int, int> poor{{1, 19}};
    std::map<int, int> rich{{1, 20}};
    EXPECT_FALSE(TradePort::CanPay(&poor, resourceOffer));
    EXPECT_TRUE(TradePort::CanPay(&rich, resourceOffer));
    EXPECT_FALSE(TradePort::CanPay(nullptr, resourceOffer));
    // A purchase the village cannot pay, posted anyway, changes nothing.
    _village->SetResourceQuantity(1, 5, false, false);
    EventLog log({kORVEventFinishTradeOffer});
    dispatchEvent(new ORVEvent("Buy trade offer", kORVEventBuyTradeOffer,
                               new TradeOfferData(kPortTestVillage, const_cast<TradeOfferDefinition*>(resourceOffer))));
    EXPECT_EQ(_village->GetResourceQuantity(1), 5);
    EXPECT_EQ(log.count(kORVEventFinishTradeOffer), 0);
    // A payload that is no offer of the table is ignored.
    int notAnOffer = 0;
    dispatchEvent(new ORVEvent("Buy trade offer", kORVEventBuyTradeOffer, new TradeOfferData(kPortTestVillage, &notAnOffer)));
    EXPECT_EQ(log.count(kORVEventFinishTradeOffer), 0);
}

TEST_F(TradePortTest, PortActionsChangeCategoriesAndSlots)
{
    ASSERT_NE(openVillage(kPortTestVillage), nullptr);
    TradePort* p = port();
    ASSERT_NE(p, nullptr);
    struct Case {
        int code;
        float first, second;
        bool taken;
        std::vector<int> categories;
        int slots;
    };
    const Case cases[] = {
        {74, 5, 1, true, {1, 2, 5}, 3},
        {74, 5, 1, true, {1, 2, 5}, 3},   // present already
        {74, 9, 0, true, {1, 2, 5}, 3},   // absent: nothing to remove
        {74, 1.9f, 0, true, {2, 5}, 3},   // truncated toward zero
        {75, -1.7f, 0, true, {2, 5}, 2},
        {76, 1, 1, false, {2, 5}, 2},     // not the port's
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p->HandleAction(c.code, c.first, c.second), c.taken) << c.code;
        EXPECT_EQ(p->GetCategories(), c.categories);
        EXPECT_EQ(p->GetOfferSlots(), c.slots);
    }
}

TEST_F(TradePortTest, ARowShowsHeldAgainstAskedItsShipAndTheWarningColour)
{
    ASSERT_NE(openVillage(kPortTestVillage), nullptr);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int warning = definitions->trade_offer_warning_time;
    // Offer 1 asks 20 of resource 1.
    TradeOfferDefinition* offer = definitions->GetTradeOfferDefinition(1);
    ASSERT_NE(offer, nullptr);
    ASSERT_EQ(offer->CostAmount, 20);
    struct Case {
        int held;
        float remaining;
        const char* counter;
        int counterStyle;
        bool affordable;
        bool warned;
    };
    const Case cases[] = {{12, static_cast<float>(warning) + 600, "12/20", 2, false, false},
                          {20, static_cast<float>(warning), "20/20", 1, true, true},
                          {25, 0, "25/20", 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        std::map<int, int> stock{{offer->CostId, c.held}};
        TradeOfferCell* row = TradeOfferCell::create(kiln::Size(464, 105), &stock);
        ASSERT_NE(row, nullptr);
        EXPECT_GE(row->getContentSize().width, 464);
        _villageScene->addChild(row);
        EXPECT_FALSE(row->Setup(nullptr, true, 10)) << "no offer, no change";
        ASSERT_TRUE(row->Setup(offer, TradePort::CanPay(&stock, offer), c.remaining));
        ASSERT_NE(row->GetPriceCounter(), nullptr);
        EXPECT_EQ(row->GetPriceCounter()->GetText(), c.counter);
        EXPECT_EQ(row->GetPriceCounter()->GetStyle(), c.counterStyle);
        EXPECT_EQ(row->GetBuyButton()->GetStyle(),
                  c.affordable ? TradeOfferCell::kAffordableStyle : TradeOfferCell::kUnaffordableStyle);
        ASSERT_NE(row->GetRewardCounter(), nullptr);
        EXPECT_EQ(row->GetRewardCounter()->GetText(), std::to_string(offer->RewardAmount));
        advance(0.1);
        const kiln::Color3B colour = row->GetTimer()->getColor();
        EXPECT_EQ(colour == TradeOfferCell::kTimerWarning, c.warned);
        row->removeFromParentAndCleanup(true);
    }
    // The ships take turns by the offer's id: 3, 6 the first, 1, 4 the
    // second, 2, 5 the third.
    std::map<int, int> stock;
    TradeOfferCell* row = TradeOfferCell::create(kiln::Size(464, 105), &stock);
    ASSERT_NE(row, nullptr);
    for (const auto& [id, ship] : std::map<int, const char*>{{3, "01"}, {6, "01"}, {1, "02"}, {4, "02"}, {2, "03"},
                                                              {5, "03"}}) {
        ASSERT_TRUE(row->Setup(definitions->GetTradeOfferDefinition(id), false, 100));
        EXPECT_EQ(row->GetShipFile(), std::string("Animations/trade_port_ship_") + ship + ".sam") << id;
    }
    // A row that never stood in a scene: its timer and turns are stopped
    // here, as a table stops the rows it lets go.
    row->cleanup();
}

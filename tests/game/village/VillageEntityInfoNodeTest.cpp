// The shop's detail panel of a village entity on the first village's screen,
// with the village's counts, the profile's level and influence, and touches
// on its resource cells; the tool room's buy-more and its upgrade, bought
// through the host's store simulation.
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Data/InAppDefinition.h"
#include "InApp/InApp.h"
#include "InAppShop/InAppTableCell.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Profile/Profile.h"
#include "Shop/ShopMode.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "UI/BottomMenuBar.h"
#include "UI/ConfirmationPopup.h"
#include "UI/EntityTableCell.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "Village/EntityBubble.h"
#include "Village/VillageEntityInfoNode.h"
#include "kiln/2d/Label.h"
#include "VillagePopupFixture.h"
#include "game/support/ForgetTheStore.h"
#include "game/support/TutorialState.h"

namespace villagepopuptest {
namespace {

constexpr int kScythe = 1040;
// The resource id under which influence stands in a cost map. It is apart from an entity's own
// influence field, which the panel shows among the requirements and not in a resource cell.
constexpr int kInfluence = 32;

// Two kinds of panel are tested here: one made by panel() and laid straight on the village scene,
// whose purchase callbacks only count, and the one a real ShopPopup shows, reached through the
// bottom bar. Most cases need only the first; the store case needs the second, as the shop has to
// stay open through the purchase.
class VillageEntityInfoNodeTest : public VillagePopupFixture {
protected:
    void SetUp() override
    {
        VillagePopupFixture::SetUp();
        // The village's welcome was said on an earlier visit: its line
        // would take every touch meant for the panel.
        gametest::markDialogsSeen({1});
        // A fatal failure in SetUp keeps the test body from running, so the cases below can use
        // the village and its scene without checking them again.
        ASSERT_NE(openVillage(), nullptr);
    }

    // Gives back null when the panel could not be made, which each caller has to check. The short
    // wait lets the new panel settle in the running scene before it is read or touched. What the
    // panel shows depends on the profile and village at that time, so set the counts first or call
    // Refresh after changing them.
    VillageEntityInfoNode* panel(EntityDefinition* entity)
    {
        VillageEntityInfoNode* made = VillageEntityInfoNode::create(
            _village, entity, [this] { ++_builds; }, [this] { ++_buys; }, kiln::Size(400, 460));
        if (made) {
            made->setPosition(280, 100);
            _villageScene->addChild(made, 30);
            advance(0.2);
        }
        return made;
    }

    // This is the shared definition that the rest of the game reads. A test that wants other costs
    // or requirements copies it first, as in *entity(1001), and changes the copy; writing through
    // this pointer would reach whatever reads the definition next.
    static EntityDefinition* entity(int id) { return DefinitionsManager::getInstance()->GetEntityDefinition(id); }

    // Every label text of a node and its children.
    static void collectTexts(kiln::Node* node, std::vector<std::string>& texts)
    {
        // A parent's text comes before its children's, and texts are appended to what the vector
        // already holds. Clear the vector before using it for a second node, or the counts of
        // texts will be wrong.
        if (auto* label = dynamic_cast<kiln::Label*>(node))
            texts.push_back(label->getString());
        for (kiln::Node* child : node->getChildren())
            collectTexts(child, texts);
    }

    // The scythe at the tool limit the village gives it, in a player's
    // hands who may shop; that limit.
    int scytheAtItsLimit()
    {
        Profile* profile = Profile::getInstance();
        profile->InAppsUnlocked = true;
        profile->UnlockTool(kScythe);
        // The limit is asked of the village and not written as a number, so the tests still put
        // the tool exactly at its limit when the shipped tables change.
        const int limit = _village->GetEntityLimit(kScythe);
        profile->SetToolCount(kScythe, limit);
        return limit;
    }

    // The upgrade's offer the village scene opens for a tap on the buy-more,
    // or null.
    SpecialOfferPopup* offerOpenedBy(MWButton* buyMore)
    {
        // A missing, hidden or disabled button gives null without a tap, so the caller's check on
        // the offer fails cleanly instead of the touch landing on whatever lies at that place.
        if (!buyMore || !buyMore->isVisible() || !buyMore->isEnabled())
            return nullptr;
        tap(worldCentre(buyMore));
        advance(1.0);
        return dynamic_cast<SpecialOfferPopup*>(_villageScene->FindPopup(SpecialOfferPopup::kType));
    }

    // The tool limit multiplier a product grants for good (effect 3), or 0.
    static int toolLimitMultiplierOf(const InAppDefinition* product)
    {
        // The first fitting reward decides. Callers ask for at least 2: 0 means the product has no
        // such reward, and a multiplier of 1 would leave the limit as it was.
        if (product)
            for (const InAppReward& reward : product->param1)
                if (reward.kind == 4 && reward.type == 3)
                    return reward.value;
        return 0;
    }

    // The tool's cell in the open shop's list, or null.
    static EntityTableCell* toolCell(ShopPopup* shop, int tool)
    {
        // Only the cells the table has in use are searched, and hidden ones are passed over. Look
        // the cell up again for every tap and don't keep the pointer, since the list may be filled
        // anew after a purchase.
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                for (size_t column = 0; column < row->GetCells().size(); ++column)
                    if (EntityTableCell* cell = row->GetEntityCell(column);
                        cell && cell->isVisible() && cell->GetEntity() && cell->GetEntity()->id == tool)
                        return cell;
        return nullptr;
    }

    // Raised by the callbacks panel() hands over, the build callback first and the buy callback
    // second. Each test gets its own fixture object, so both start at 0.
    int _builds = 0;
    int _buys = 0;
};

// The tool room's buy-more offers the upgrade of the tool room: a product
// of our shop table that multiplies the tool limit, not another upgrade.
TEST_F(VillageEntityInfoNodeTest, TheToolRoomsBuyMoreOffersAnUpgradeThatRaisesTheToolLimit)
{
    // Called for the state it leaves, not for the number: buy-more is offered when the count has
    // reached the limit and the profile may use the shop.
    scytheAtItsLimit();
    VillageEntityInfoNode* shown = panel(entity(kScythe));
    ASSERT_NE(shown, nullptr);
    SpecialOfferPopup* offer = offerOpenedBy(shown->GetBuyMoreButton());
    ASSERT_NE(offer, nullptr) << "the buy-more opens its product's offer";
    ASSERT_NE(offer->GetRow(), nullptr);
    const InAppDefinition* product = offer->GetRow()->GetDefinition();
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->id, VillageEntityInfoNode::ToolRoomOfferId());
    EXPECT_GE(toolLimitMultiplierOf(product), 2) << "product " << product->id << " raises no tool limit";
    EXPECT_EQ(product->category, 3) << "a permanent upgrade";
    EXPECT_TRUE(product->downloadable) << "a store product";
}

// Bought from the offer the tools shop's buy-more opens, through the store
// simulation: the shop's panel shows the tool's limit multiplied and no
// more offer, and the store sells it once.
TEST_F(VillageEntityInfoNodeTest, TheToolRoomsUpgradeBoughtThroughTheStoreMultipliesTheLimitThePanelShows)
{
    // The loading's store step: the store simulation started.
    gametest::forgetTheStore();
    // Carries the store's answer to the profile, where the checks at the end look for the
    // purchase. It is set before the store starts, and it fetches the profile at each call instead
    // of holding a pointer to it.
    InApp::getInstance()->InitializePaymentVerification([](bool verified, InAppDefinition* product) {
        if (Profile* profile = Profile::getInstance())
            profile->HandlePaymentVerification(verified, product);
    });
    InApp::InitializeInApps(true, nullptr);
    const int limit = scytheAtItsLimit();
    ASSERT_GT(limit, 0);
    Profile* profile = Profile::getInstance();
    // The new limit is expected to be the old one times the product's multiplier, which holds only
    // when the count starts from a multiplier of 1.
    ASSERT_EQ(profile->ToolLimitMultiplier, 1);

    BottomMenuBar* bar = _villageScene->GetBottomMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetToolsButton(), nullptr);
    tap(worldCentre(bar->GetToolsButton()));
    advance(1.0);
    auto* shop = dynamic_cast<ShopPopup*>(_villageScene->FindPopup(ShopPopup::kType));
    ASSERT_NE(shop, nullptr) << "the bar's tools button opens the shop";
    ASSERT_EQ(shop->GetMode(), kShopModeTools);
    // Used before and after the purchase. It finds the cell afresh each time and then asks the
    // shop what is selected, so a tap that did not reach the list is noticed here and not in a
    // later check of the panel.
    const auto selectScythe = [&] {
        EntityTableCell* cell = toolCell(shop, kScythe);
        if (cell)
            tap(worldCentre(cell));
        advance(0.5);
        return shop->GetSelectedEntity() && shop->GetSelectedEntity()->id == kScythe;
    };
    ASSERT_TRUE(selectScythe()) << "the scythe is among the tools";
    auto* shown = dynamic_cast<VillageEntityInfoNode*>(shop->GetInfoPanel());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetOwnedLabel(), nullptr);
    EXPECT_EQ(shown->GetOwnedLabel()->getString(), std::to_string(limit) + "/" + std::to_string(limit));

    SpecialOfferPopup* offer = offerOpenedBy(shown->GetBuyMoreButton());
    ASSERT_NE(offer, nullptr) << "the buy-more opens its product's offer";
    // Product and multiplier are taken out now because the offer is gone once the purchase's
    // answer is confirmed. The checks after that must not touch the offer or its row.
    InAppDefinition* product = offer->GetRow()->GetDefinition();
    const int multiplier = toolLimitMultiplierOf(product);
    ASSERT_GE(multiplier, 2) << "product " << product->id;
    ASSERT_NE(offer->GetRow()->GetPriceButton(), nullptr);
    kiln::Image image;
    ASSERT_TRUE(screenshot("tool_room_offer.png", image));
    tap(worldCentre(offer->GetRow()->GetPriceButton()));
    advance(1.0);
    auto* answer = dynamic_cast<ConfirmationPopup*>(_villageScene->FindPopup(21));
    ASSERT_NE(answer, nullptr) << "the purchase's answer";
    tap(worldCentre(answer->GetConfirmButton()));
    advance(1.0);
    EXPECT_EQ(_villageScene->FindPopup(SpecialOfferPopup::kType), nullptr);
    // The simulation logs its calls, so a purchase asked for twice would show as two entries for
    // this product.
    EXPECT_EQ(IAPHelper::getInstance()->store().callsStartingWith("addPayment " + product->productIdentifier).size(),
              1u);
    EXPECT_TRUE(profile->IsNonConsumablePurchased(product->id));
    EXPECT_EQ(profile->ToolLimitMultiplier, multiplier);

    // The shop, still open, shows the new limit and offers no more room.
    ASSERT_EQ(_villageScene->FindPopup(ShopPopup::kType), shop);
    ASSERT_TRUE(selectScythe());
    // Fetched again, since the panel may have been replaced by the purchase or the new selection;
    // the earlier pointer must not be relied on.
    shown = dynamic_cast<VillageEntityInfoNode*>(shop->GetInfoPanel());
    ASSERT_NE(shown->GetOwnedLabel(), nullptr);
    // The owned count stays while the limit grows: with a limit of 3 and a product that doubles
    // it, the badge goes from 3/3 to 3/6.
    EXPECT_EQ(shown->GetOwnedLabel()->getString(), std::to_string(limit) + "/" + std::to_string(limit * multiplier));
    EXPECT_FALSE(shown->GetBuyMoreButton()->isVisible());
    // Which of the two buttons shows depends on how the scythe is paid for, so either will do.
    EXPECT_TRUE(shown->GetBuyButton()->isVisible() || shown->GetBuildButton()->isVisible()) << "one more to buy";
    // Leaves no purchase behind for the next test. An assertion that fails earlier skips this
    // line; the same call at the start covers that.
    gametest::forgetTheStore();
}

TEST_F(VillageEntityInfoNodeTest, AToolAtItsLimitOffersMoreRoomBesideTheLastWayItWasBought)
{
    Profile* profile = Profile::getInstance();
    profile->InAppsUnlocked = true;
    profile->UnlockTool(kScythe);
    const int limit = _village->GetEntityLimit(kScythe);
    ASSERT_GT(limit, 0);
    profile->SetToolCount(kScythe, limit);
    VillageEntityInfoNode* shown = panel(entity(kScythe));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetBuyMoreButton(), nullptr);
    EXPECT_TRUE(shown->GetBuyMoreButton()->isVisible());
    EXPECT_TRUE(shown->GetBuyMoreButton()->isEnabled());
    EXPECT_FALSE(shown->GetBuyButton()->isVisible());
    EXPECT_FALSE(shown->GetBuildButton()->isVisible());
    // With an anchor of x = 1 the button's position is its right edge, with x = 0 its left edge.
    // The anchor therefore tells on which side the button was lined up.
    EXPECT_EQ(shown->GetBuyMoreButton()->getAnchorPoint(), kiln::Vec2(1, 0.5f)) << "after a purchase with resources";

    dispatchEvent(new ORVEventToolBoughtGold());
    shown->Refresh();
    EXPECT_EQ(shown->GetBuyMoreButton()->getAnchorPoint(), kiln::Vec2(0, 0.5f)) << "after a purchase with gold";
    // The anchor is at the left edge here, so the position can be compared directly with the left
    // side of the build button's box.
    EXPECT_FLOAT_EQ(shown->GetBuyMoreButton()->getPositionX(), shown->GetBuildButton()->getBoundingBox().getMinX());

    // Listening starts just before the tap, so only what this tap sends is counted.
    EventLog events({kORVEventBuyMoreButtonPressed});
    tap(worldCentre(shown->GetBuyMoreButton()));
    advance(0.2);
    EXPECT_EQ(events.count(kORVEventBuyMoreButtonPressed), 1);

    // Room bought: no more offer.
    profile->ToolLimitMultiplier = 2;
    shown->Refresh();
    EXPECT_FALSE(shown->GetBuyMoreButton()->isVisible());
}

TEST_F(VillageEntityInfoNodeTest, AnUpgradeListsTheBuildingItReplacesWhileThatIsNotOwnedMore)
{
    EntityDefinition upgrade = *entity(1001);
    upgrade.nameKey = "granary";
    // The town hall becomes the building this copy replaces. The other requirements are emptied
    // below so that its name is the only one the line can hold.
    upgrade.slotVariants = {kTownHall};
    upgrade.requiredEntityIds.clear();
    upgrade.requiredCollectionIds.clear();
    upgrade.influence = 0;
    ASSERT_GE(_village->GetEntityLimit(kTownHall), 1);
    // The village stands with its town hall; the case needs it not owned.
    _village->AddEntity(kTownHall, -_village->GetEntityCount(kTownHall));
    VillageEntityInfoNode* shown = panel(&upgrade);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetFirstLine(), nullptr);
    EXPECT_NE(shown->GetFirstLine()->getString().find(KitText("town_hall")), std::string::npos);
    EXPECT_EQ(shown->GetRequiredLabel()->getString(), KitText("SH_REQUIRED"));
    EXPECT_FALSE(shown->GetBuildButton()->isVisible());

    _village->AddEntity(kTownHall, 1);
    shown->Refresh();
    // With nothing missing there may be no first line at all. The empty text stands for that case
    // and passes the check, as the name is not found in it.
    const std::string first = shown->GetFirstLine() ? shown->GetFirstLine()->getString() : "";
    EXPECT_EQ(first.find(KitText("town_hall")), std::string::npos) << "owned more than the upgrade: not missing";
}

TEST_F(VillageEntityInfoNodeTest, LongRequirementsGoOnTheSecondLineAndTheInfluenceFollowsTheLast)
{
    EntityDefinition demanding = *entity(1001);
    demanding.requiredEntityIds = {1002, 1003, 1004, kTownHall};
    demanding.requiredCollectionIds.clear();
    demanding.slotVariants.clear();
    demanding.influence = 500;
    for (int id : demanding.requiredEntityIds)
        _village->SetEntityLimit(id, 1);
    VillageEntityInfoNode* shown = panel(&demanding);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetFirstLine(), nullptr);
    ASSERT_NE(shown->GetSecondLine(), nullptr) << "four building names do not fit beside the heading";
    // The first line shares its row with the heading, so it gets only the width the heading
    // leaves. The half point allows for rounding.
    const float room = VillageEntityInfoNode::kRequirementWidth - shown->GetRequiredLabel()->getContentSize().width;
    EXPECT_LE(shown->GetFirstLine()->getContentSize().width, room + 0.5f);
    ASSERT_NE(shown->GetInfluenceNode(), nullptr);
    std::vector<std::string> texts;
    collectTexts(shown->GetInfluenceNode(), texts);
    ASSERT_EQ(texts.size(), 1u);
    // The comma belongs to the influence node's own label and not to the line before it, which is
    // why the same 500 reads without it below.
    EXPECT_EQ(texts[0], ", 500") << "text precedes it";
    const kiln::Label* last = shown->GetSecondLine();
    EXPECT_NEAR(shown->GetInfluenceNode()->getBoundingBox().getMinX(),
                last->getPositionX() + last->getContentSize().width, 0.5f);

    // Influence alone: no comma.
    EntityDefinition influential = *entity(1001);
    influential.requiredEntityIds.clear();
    influential.requiredCollectionIds.clear();
    influential.slotVariants.clear();
    influential.influence = 500;
    shown->SetDefinition(&influential);
    ASSERT_NE(shown->GetInfluenceNode(), nullptr);
    texts.clear();
    collectTexts(shown->GetInfluenceNode(), texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "500");
}

TEST_F(VillageEntityInfoNodeTest, TheResourceCellsCountWhatTheVillageHasAndTheInfluenceCellExplainsItself)
{
    EntityDefinition costly = *entity(1001);
    costly.resourceCosts = {{kInfluence, 5}};
    // Takes the first resource in the table other than ids 31 and 32, or -1 if there is none. Its
    // cell shows the owned amount over the price, while the influence cell shows the price alone.
    const int resource = [] {
        for (const auto& [id, definition] : DefinitionsManager::getInstance()->GetResources())
            if (id != kInfluence && id != 31)
                return id;
        return -1;
    }();
    ASSERT_NE(resource, -1);
    costly.resourceCosts[resource] = 3;
    // One owned against a cost set to 3 makes the entity too dear. The expected text takes its
    // price from the village, which has the last word on it: "1/3" if it leaves the cost
    // unchanged.
    _village->SetResourceQuantity(resource, 1, false, false);
    VillageEntityInfoNode* shown = panel(&costly);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->GetResourceCells().size(), 2u);
    std::vector<std::string> texts;
    for (kiln::Node* cell : shown->GetResourceCells())
        collectTexts(cell, texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1/" + std::to_string(_village->GetEntityPrice(resource, &costly))),
              texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(_village->GetEntityPrice(kInfluence, &costly))),
              texts.end());
    EXPECT_FALSE(shown->CanAfford());

    // The influence cell in the first village: the first text.
    kiln::Node* influenceCell = shown->GetResourceCells().back();
    const kiln::Vec2 at = worldCentre(influenceCell);
    // Only the start of a touch is sent, because the bubble lives as long as the finger is down. A
    // full tap would have removed it before it could be read or pictured.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, at);
    frame();
    auto* bubble = dynamic_cast<EntityBubble*>(shown->GetTouchBubble());
    ASSERT_NE(bubble, nullptr);
    std::vector<std::string> bubbleTexts;
    collectTexts(bubble, bubbleTexts);
    EXPECT_NE(std::find(bubbleTexts.begin(), bubbleTexts.end(), KitText("no_influence_t1")), bubbleTexts.end());
    kiln::Image image;
    ASSERT_TRUE(screenshot("entity_info_panel.png", image));
    touch(&kiln::GLViewProtocol::handleTouchesEnd, at);
    frame();
    EXPECT_EQ(shown->GetTouchBubble(), nullptr) << "the bubble goes with the finger";
}

TEST_F(VillageEntityInfoNodeTest, TheOwnedBadgeTurnsGoldAtTheLimitAndFadesAtNothing)
{
    Profile* profile = Profile::getInstance();
    profile->UnlockTool(kScythe);
    const int limit = _village->GetEntityLimit(kScythe);
    struct Case {
        int owned;
        kiln::Color3B colour;
        uint8_t opacity;
    };
    // From none to one the badge gains full opacity, and at the limit it changes colour. The last
    // two cases differ only while the limit is above 1.
    for (const Case& c : {Case{0, kiln::Color3B(243, 231, 217), 76}, Case{1, kiln::Color3B(243, 231, 217), 255},
                          Case{limit, kiln::Color3B(242, 189, 47), 255}}) {
        SCOPED_TRACE(c.owned);
        profile->SetToolCount(kScythe, c.owned);
        VillageEntityInfoNode* shown = panel(entity(kScythe));
        ASSERT_NE(shown->GetOwnedLabel(), nullptr);
        EXPECT_EQ(shown->GetOwnedLabel()->getString(), std::to_string(c.owned) + "/" + std::to_string(limit));
        EXPECT_EQ(shown->GetOwnedLabel()->getColor(), c.colour);
        EXPECT_EQ(shown->GetOwnedLabel()->getOpacity(), c.opacity);
        // Taken away before the next round, so that the panels don't pile up at the same place.
        shown->removeFromParent();
    }
}

TEST_F(VillageEntityInfoNodeTest, ThePurchaseButtonsCallTheShop)
{
    EntityDefinition cheap = *entity(1001);
    cheap.requiredEntityIds.clear();
    cheap.requiredCollectionIds.clear();
    cheap.slotVariants.clear();
    cheap.influence = 0;
    cheap.requiredLevel = 0;
    cheap.resourceCosts.clear();
    // With no resource costs left, a price in currency 1 is all there is to pay, and this brings
    // up the buy button in place of the build button.
    cheap.price = 10;
    cheap.priceCurrency = 1;
    // The first village lets the player build once its builder (worker 3)
    // came.
    Profile::getInstance()->Workers[3] = 1;
    VillageEntityInfoNode* shown = panel(&cheap);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->GetBuyButton()->isVisible()) << "bought with gold only";
    EXPECT_FALSE(shown->GetBuildButton()->isVisible());
    // Puts a pointer on the button in use; the last check wants it gone once the button was
    // pressed.
    shown->PointAtButton();
    tap(worldCentre(shown->GetBuyButton()));
    advance(0.2);
    EXPECT_EQ(_buys, 1);
    EXPECT_EQ(_builds, 0);
    EXPECT_EQ(shown->GetBuyButton()->getChildByTag(VillageEntityInfoNode::kPointerTag), nullptr);
}

} // namespace
} // namespace villagepopuptest

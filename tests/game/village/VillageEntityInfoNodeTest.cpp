// The shop's detail panel of a village entity on the first village's screen,
// with the village's counts, the profile's level and influence, and touches
// on its resource cells.
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "Village/EntityBubble.h"
#include "Village/VillageEntityInfoNode.h"
#include "kiln/2d/Label.h"
#include "VillagePopupFixture.h"
#include "game/support/TutorialState.h"

namespace villagepopuptest {
namespace {

constexpr int kScythe = 1040;
constexpr int kInfluence = 32;

class VillageEntityInfoNodeTest : public VillagePopupFixture {
protected:
    void SetUp() override
    {
        VillagePopupFixture::SetUp();
        // The village's welcome was said on an earlier visit: its line
        // would take every touch meant for the panel.
        gametest::markDialogsSeen({1});
        ASSERT_NE(openVillage(), nullptr);
    }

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

    static EntityDefinition* entity(int id) { return DefinitionsManager::getInstance()->GetEntityDefinition(id); }

    // Every label text of a node and its children.
    static void collectTexts(kiln::Node* node, std::vector<std::string>& texts)
    {
        if (auto* label = dynamic_cast<kiln::Label*>(node))
            texts.push_back(label->getString());
        for (kiln::Node* child : node->getChildren())
            collectTexts(child, texts);
    }

    int _builds = 0;
    int _buys = 0;
};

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
    EXPECT_EQ(shown->GetBuyMoreButton()->getAnchorPoint(), kiln::Vec2(1, 0.5f)) << "after a purchase with resources";

    dispatchEvent(new ORVEventToolBoughtGold());
    shown->Refresh();
    EXPECT_EQ(shown->GetBuyMoreButton()->getAnchorPoint(), kiln::Vec2(0, 0.5f)) << "after a purchase with gold";
    EXPECT_FLOAT_EQ(shown->GetBuyMoreButton()->getPositionX(), shown->GetBuildButton()->getBoundingBox().getMinX());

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
    const float room = VillageEntityInfoNode::kRequirementWidth - shown->GetRequiredLabel()->getContentSize().width;
    EXPECT_LE(shown->GetFirstLine()->getContentSize().width, room + 0.5f);
    ASSERT_NE(shown->GetInfluenceNode(), nullptr);
    std::vector<std::string> texts;
    collectTexts(shown->GetInfluenceNode(), texts);
    ASSERT_EQ(texts.size(), 1u);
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
    const int resource = [] {
        for (const auto& [id, definition] : DefinitionsManager::getInstance()->GetResources())
            if (id != kInfluence && id != 31)
                return id;
        return -1;
    }();
    ASSERT_NE(resource, -1);
    costly.resourceCosts[resource] = 3;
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
    for (const Case& c : {Case{0, kiln::Color3B(243, 231, 217), 76}, Case{1, kiln::Color3B(243, 231, 217), 255},
                          Case{limit, kiln::Color3B(242, 189, 47), 255}}) {
        SCOPED_TRACE(c.owned);
        profile->SetToolCount(kScythe, c.owned);
        VillageEntityInfoNode* shown = panel(entity(kScythe));
        ASSERT_NE(shown->GetOwnedLabel(), nullptr);
        EXPECT_EQ(shown->GetOwnedLabel()->getString(), std::to_string(c.owned) + "/" + std::to_string(limit));
        EXPECT_EQ(shown->GetOwnedLabel()->getColor(), c.colour);
        EXPECT_EQ(shown->GetOwnedLabel()->getOpacity(), c.opacity);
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
    cheap.price = 10;
    cheap.priceCurrency = 1;
    // The first village lets the player build once its builder (worker 3)
    // came.
    Profile::getInstance()->Workers[3] = 1;
    VillageEntityInfoNode* shown = panel(&cheap);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->GetBuyButton()->isVisible()) << "bought with gold only";
    EXPECT_FALSE(shown->GetBuildButton()->isVisible());
    shown->PointAtButton();
    tap(worldCentre(shown->GetBuyButton()));
    advance(0.2);
    EXPECT_EQ(_buys, 1);
    EXPECT_EQ(_builds, 0);
    EXPECT_EQ(shown->GetBuyButton()->getChildByTag(VillageEntityInfoNode::kPointerTag), nullptr);
}

} // namespace
} // namespace villagepopuptest

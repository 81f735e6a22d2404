// The castle shop's pane and tiles on the kingdom map: a castle stage with
// everything in the kingdom's stock, or one resource short; the conditions
// still unmet, in the order the pane lists them; a decoration bought with
// gold and the castle tax it would raise; the tiles' bright and dark looks.
#include "KingdomFixture.h"

#include <algorithm>
#include <array>

#include "BoardScene/MWCounter.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Kingdom/CastleEntityTableCell.h"
#include "Kingdom/CastleInfoNode.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

using kingdomtest::KingdomFixture;

namespace {

constexpr int kKeep = 1;   // a castle part bought with gold, no resources
constexpr int kTower = 2;  // the castle's next stage: resources 1 x 20 and 2 x 10
constexpr int kTowerCollection = 1;

class CastleShopPanelTest : public KingdomFixture {
protected:
    void SetUp() override
    {
        KingdomFixture::SetUp();
        ASSERT_NE(enterKingdom(), nullptr);
    }

    static CastleEntityDefinition* castle(int id)
    {
        return DefinitionsManager::getInstance()->GetCastleEntityDefinition(id);
    }
    static LandDefinition* land() { return DefinitionsManager::getInstance()->GetLandDefinition(1); }

    // Everything the tower asks for: level 3, the keep built and standing on
    // its spot, collection 1 complete, one finished village, and the
    // kingdom's stock of both resources.
    static void meetTheTowersConditions()
    {
        Profile* profile = Profile::getInstance();
        profile->Level = 3;
        landSave()->PlaceDecor(1, kKeep);
        profile->FoundCollectionItems[kTowerCollection].fill(true);
        profile->SetVillageStatus(1, 3);
        profile->SetKingdomResourceQuantity(1, 20);
        profile->SetKingdomResourceQuantity(2, 10);
        profile->Gold = 10000;
    }

    CastleInfoNode* panel(int entity)
    {
        CastleInfoNode* node = CastleInfoNode::create(land(), kiln::Size(400, 420), [this] { ++mCallbacks; });
        EXPECT_NE(node, nullptr);
        if (!node)
            return nullptr;
        mScene->addChild(node);
        node->SetDefinition(castle(entity));
        return node;
    }

    static MWCounter* counterOfCell(kiln::Node* cell)
    {
        for (kiln::Node* child : cell->getChildren())
            if (auto* counter = dynamic_cast<MWCounter*>(child))
                return counter;
        return nullptr;
    }

    int mCallbacks = 0;
};

} // namespace

TEST_F(CastleShopPanelTest, ACastleStageBuildsOnlyWithEveryResourceInStock)
{
    struct Case {
        const char* name;
        int shortResource; // -1: none short
    };
    const Case cases[] = {{"every resource in stock", -1}, {"barley one short", 1}, {"the second one short", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meetTheTowersConditions();
        if (c.shortResource != -1)
            Profile::getInstance()->SetKingdomResourceQuantity(
                c.shortResource, castle(kTower)->GetRequiredResourceCount(c.shortResource) - 1);
        CastleInfoNode* node = panel(kTower);
        ASSERT_NE(node, nullptr);
        const bool ready = c.shortResource == -1;
        EXPECT_TRUE(node->IsAvailable());
        EXPECT_EQ(node->AreResourcesReady(), ready);
        ASSERT_NE(node->GetBuildButton(), nullptr);
        EXPECT_TRUE(node->GetBuildButton()->isVisible());
        EXPECT_EQ(node->GetBuildButton()->isEnabled(), ready);
        EXPECT_FALSE(node->GetBuyButton()->isVisible()) << "a stage is built, not bought";
        EXPECT_EQ(node->GetLockedMarker()->isVisible(), !ready);
        EXPECT_EQ(node->GetTriangle()->isVisible(), !ready);
        EXPECT_TRUE(node->GetFirstLine() && !node->GetFirstLine()->isVisible()) << "nothing unmet";
        // One cell per resource, sorted; the short one's counter is red.
        ASSERT_EQ(node->GetResourceCells().size(), 2u);
        EXPECT_TRUE(node->GetGridLines()->isVisible());
        for (kiln::Node* cell : node->GetResourceCells()) {
            auto* resource = static_cast<ResourceDefinition*>(cell->getUserData());
            MWCounter* counter = counterOfCell(cell);
            ASSERT_NE(counter, nullptr);
            EXPECT_EQ(counter->GetStyle(), resource->GetId() == c.shortResource ? 2 : 1) << resource->GetId();
        }
        // Both buttons call the shop's one callback; touches off and on
        // again re-enable the build only when it can be built.
        node->SetTouchEnabled(false);
        EXPECT_FALSE(node->GetBuildButton()->isEnabled());
        node->SetTouchEnabled(true);
        EXPECT_EQ(node->GetBuildButton()->isEnabled(), ready);
        const int before = mCallbacks;
        node->OnBuildClicked();
        EXPECT_EQ(mCallbacks, before + 1);
        node->removeFromParent();
    }
}

TEST_F(CastleShopPanelTest, UnmetConditionsAreListedCollectionsFirstAndAnEntityOnlyOnce)
{
    // A new player: level 1, nothing built, no collection, no village done.
    CastleInfoNode* node = panel(kTower);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->IsAvailable());
    EXPECT_FALSE(node->GetBuildButton()->isVisible());
    const std::string collection =
        KitText(DefinitionsManager::getInstance()->GetCollectionDefinition(kTowerCollection)->nameKey.c_str());
    const std::string keep = KitText(castle(kKeep)->nameKey.c_str());
    // The keep is both to be built and to stand on a spot: named once.
    const std::vector<std::string> expected = {collection + ", ", KitText("id_lvl") + " 3, ", keep + ", ",
                                               "1 " + KitTextForCount("castle_village_needed", 1)};
    EXPECT_EQ(node->GetRequirementTexts(), expected);
    EXPECT_TRUE(node->GetCaptionLabel()->isVisible());
    EXPECT_TRUE(node->GetFirstLine()->isVisible());
    // What fits beside the caption is the first line, the rest the second.
    std::string all;
    for (const std::string& text : expected)
        all += text;
    EXPECT_EQ(node->GetFirstLine()->getString() + node->GetSecondLine()->getString(), all);
    EXPECT_EQ(node->GetSecondLine()->isVisible(), !node->GetSecondLine()->getString().empty());

    // Only the keep left to stand on its spot: it alone is listed.
    meetTheTowersConditions();
    landSave()->SpotsDecorsHistory.clear();
    landSave()->DecorsCounts[kKeep] = 1;
    node->Refresh();
    EXPECT_EQ(node->GetRequirementTexts(), std::vector<std::string>{keep});
}

TEST_F(CastleShopPanelTest, ADecorationForGoldShowsItsPriceAndTheCastleTaxItWouldRaise)
{
    Profile::getInstance()->Gold = 1000;
    landSave()->PlaceDecor(1, kKeep);
    CastleInfoNode* node = panel(kKeep);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->GetResourceCells().empty());
    EXPECT_FALSE(node->GetGridLines()->isVisible());
    EXPECT_FALSE(node->GetBuildButton()->isVisible());
    EXPECT_FALSE(node->GetBuildButton()->isEnabled());
    ASSERT_NE(node->GetBuyButton(), nullptr);
    EXPECT_TRUE(node->GetBuyButton()->isVisible()) << "available";
    EXPECT_TRUE(node->GetBuyButton()->isEnabled());
    EXPECT_FALSE(node->GetLockedMarker()->isVisible());
    EXPECT_TRUE(node->GetLockOverlay()->isVisible());
    ASSERT_NE(node->GetRuneIcon(), nullptr);
    // In the kingdom: the tax of what stands (one keep) plus one more.
    ASSERT_NE(node->GetTaxCounter(), nullptr);
    EXPECT_EQ(node->GetTaxCounter()->GetValue(), 2 * castle(kKeep)->GetBonus());
    const int before = mCallbacks;
    node->OnBuyClicked();
    EXPECT_EQ(mCallbacks, before + 1);
}

TEST_F(CastleShopPanelTest, ThePaneIgnoresWhatIsNotACastleEntity)
{
    CastleInfoNode* node = CastleInfoNode::create(land(), kiln::Size(400, 420), {});
    ASSERT_NE(node, nullptr);
    mScene->addChild(node);
    // Refreshed before anything is shown, and handed a resource record.
    node->Refresh();
    node->SetDefinition(DefinitionsManager::getInstance()->GetResourceDefinition(1));
    EXPECT_EQ(node->GetCastleEntity(), nullptr);
    EXPECT_TRUE(node->GetResourceCells().empty());
    // The same entity twice builds once.
    node->SetDefinition(castle(kKeep));
    kiln::Node* picture = node->GetPicture();
    node->SetDefinition(castle(kKeep));
    EXPECT_EQ(node->GetPicture(), picture);
    // No callback given: the buttons do nothing.
    node->OnBuyClicked();
}

TEST_F(CastleShopPanelTest, TilesAreBrightOnlyForWhatCanBeHadNow)
{
    struct Case {
        const char* name;
        int entity;
        int gold;
        bool towerResourceShort;
        bool usable;
        const char* corners;
    };
    const Case cases[] = {
        {"a decoration within the balance", kKeep, 1000, false, true, "shop_corner.png"},
        {"a decoration above the balance", kKeep, 10, false, false, "shop_corner_02.png"},
        {"a stage with every resource", kTower, 10000, false, true, ""},
        {"a stage one resource short", kTower, 10000, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meetTheTowersConditions();
        landSave()->SpotsDecorsHistory.clear();
        landSave()->DecorsCounts.clear();
        landSave()->PlaceDecor(1, kKeep);
        if (c.entity == kKeep)
            landSave()->DecorsCounts.clear();
        Profile::getInstance()->Gold = c.gold;
        if (c.towerResourceShort)
            Profile::getInstance()->SetKingdomResourceQuantity(2, 9);
        CastleEntityTableCell* cell = CastleEntityTableCell::create(land(), kiln::Size(120, 120), nullptr);
        ASSERT_NE(cell, nullptr);
        mScene->addChild(cell);
        cell->SetCastleEntity(castle(c.entity));
        EXPECT_EQ(cell->IsUsableTile(), c.usable);
        EXPECT_EQ(cell->GetCornerFrame(), c.corners);
        EXPECT_EQ(cell->CountCorners(), c.entity == kKeep ? 4 : 0);
        ASSERT_NE(cell->GetCountLabel(), nullptr);
        const int built = landSave()->GetDecorCount(c.entity);
        EXPECT_EQ(cell->GetCountLabel()->getString(), std::to_string(built));
        EXPECT_EQ(cell->GetCountLabel()->getOpacity(), built == 0 ? 76 : 255);
        EXPECT_FALSE(cell->GetSelectionBorder()->isVisible());
        cell->SetSelected(true);
        EXPECT_TRUE(cell->GetSelectionBorder()->isVisible());
        // Filled again with the same entity, the tile stays as it was.
        landSave()->DecorsCounts[c.entity] = 7;
        cell->SetCastleEntity(castle(c.entity));
        EXPECT_EQ(cell->GetBuiltCount(), built);
        cell->removeFromParent();
    }
}

// A stage asking for more resources than the pane has cells shows the first
// ones in the resources' order, each in a cell of the grid, and nothing over
// the grid's edge.
TEST_F(CastleShopPanelTest, AStageAskingMoreResourcesThanCellsShowsTheFirstInTheGrid)
{
    CastleEntityDefinition* tower = castle(kTower);
    std::vector<ResourceDefinition*> all;
    for (const auto& [id, resource] : DefinitionsManager::getInstance()->GetResources())
        all.push_back(resource.get());
    std::sort(all.begin(), all.end(), ResourceDefinition::CompareResources);
    tower->requiredResources.clear();
    for (ResourceDefinition* resource : all)
        tower->AddRequiredResource(resource->GetId(), 1);
    CastleInfoNode* node = panel(kTower);
    ASSERT_NE(node, nullptr);
    const std::vector<kiln::Vec2>& origins = node->GetCellOrigins();
    ASSERT_FALSE(origins.empty());
    ASSERT_GT(all.size(), origins.size()) << "more resources than cells";
    const std::vector<kiln::Node*>& cells = node->GetResourceCells();
    ASSERT_EQ(cells.size(), origins.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->getUserData(), all[i]) << i;
        EXPECT_EQ(cells[i]->getPosition(), origins[i]) << i;
    }
}

// Popups 8 and 9 and the sea load bar: the ship's boxes loaded from the
// village's stock slot by slot, the two loads counted on the bar, and the
// sea board sailed with the loads as its moves and isles.
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "BoardScene/SeaLoadBar.h"
#include "Data/ResourceDefinition.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "UI/ConfirmationPopup.h"
#include "UI/MWButton.h"
#include "Village/VillageScene.h"
#include "game/support/VillageMapIcons.h"
#include "game/support/WorldBox.h"
#include "kiln/2d/ClippingNode.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/MenuItem.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

class EnterSeaPopupTest : public BoardSceneFixture {
protected:
    // The village scene puts the village's kinds in play: the resources that
    // can go to sea are those of the active kinds. The richest farm load, and
    // ores that fit the first box (level 2) and that do not.
    void pickResources()
    {
        _farm = _ore = _deepOre = nullptr;
        for (ResourceDefinition* r : EnterSeaResourceLoadPopup::CollectCandidates(1))
            if (!_farm || EnterSeaPopup::SeaLoadOf(r) > EnterSeaPopup::SeaLoadOf(_farm))
                _farm = r;
        for (ResourceDefinition* r : EnterSeaResourceLoadPopup::CollectCandidates(2)) {
            if (!_ore && EnterSeaPopup::SlotLevelOf(r) <= 2)
                _ore = r;
            if (!_deepOre && EnterSeaPopup::SlotLevelOf(r) > 2)
                _deepOre = r;
        }
    }

    VillageScene* showVillage()
    {
        _entry = gametest::firstVillageScene();
        kiln::Director::getInstance()->runWithScene(_entry);
        advance(0.5);
        _village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        pickResources();
        return _entry;
    }

    // The sea icon's popup in a shown village with the given stock.
    EnterSeaPopup* openSea(const std::map<int, int>& stock, bool guided = false)
    {
        if (!_entry)
            showVillage();
        if (!_village)
            return nullptr;
        _village->SetResources(stock);
        for (const auto& [id, amount] : stock)
            Profile::getInstance()->UnlockedResources.insert(id);
        _entry->GoToSea();
        advance(0.6);
        auto* sea = dynamic_cast<EnterSeaPopup*>(_entry->FindPopup(EnterSeaPopup::kType));
        if (sea)
            sea->SetGuidedMode(guided);
        return sea;
    }

    EnterSeaResourceLoadPopup* openBox(EnterSeaPopup* sea, int group, size_t index)
    {
        const std::vector<kiln::MenuItemSprite*> boxes = sea->GetSlotItems(group);
        if (index >= boxes.size())
            return nullptr;
        tap(centreOf(boxes[index]));
        advance(0.5);
        return dynamic_cast<EnterSeaResourceLoadPopup*>(_entry->FindPopup(EnterSeaResourceLoadPopup::kType));
    }

    // The box's popup opened, the resource's tile tapped, the loads counted.
    void load(EnterSeaPopup* sea, int group, size_t index, ResourceDefinition* resource)
    {
        EnterSeaResourceLoadPopup* loading = openBox(sea, group, index);
        ASSERT_NE(loading, nullptr);
        kiln::MenuItemSprite* tile = loading->GetTile(resource->GetId());
        ASSERT_NE(tile, nullptr);
        tap(centreOf(tile));
        advance(0.7);
        EXPECT_EQ(_entry->FindPopup(EnterSeaResourceLoadPopup::kType), nullptr) << "a pick closes the popup";
    }

    VillageScene* _entry = nullptr;
    VillageDefinition* _village = nullptr;
    ResourceDefinition* _farm = nullptr;
    ResourceDefinition* _ore = nullptr;
    ResourceDefinition* _deepOre = nullptr;
};

TEST_F(EnterSeaPopupTest, TheBoxesAreLoadedOneByOneAndTheLoadsCounted)
{
    showVillage();
    ASSERT_TRUE(_farm && _ore && _deepOre) << "our tables send farm goods and ores of both sizes to sea";
    EnterSeaPopup* sea = openSea({{_farm->GetId(), 2}, {_ore->GetId(), 1}, {_deepOre->GetId(), 5}});
    ASSERT_NE(sea, nullptr) << "the sea icon of a village opens the enter-sea popup";
    EXPECT_EQ(sea->GetSlotItems(1).size(), static_cast<size_t>(_village->Sea()->CargoRowA));
    EXPECT_EQ(sea->GetSlotItems(2).size(), static_cast<size_t>(_village->Sea()->CargoRowB));
    ASSERT_GE(sea->GetSlotItems(1).size(), 2u);
    SeaLoadBar* bar = sea->GetLoadBar();
    EXPECT_EQ(bar->GetCapacity(), EnterSeaPopup::SeaLoadOf(_farm) * _village->Sea()->CargoRowA);
    EXPECT_FALSE(sea->GetGoButton()->isEnabled());
    // The greyed button says why, inside the popup and clear of the button.
    kiln::Label* reason = sea->GetGoReason();
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_EQ(reason->getString(), MWScene::GetText("t_sea_needs_both_loads"));
    const kiln::Rect said = gametest::worldBox(reason);
    const kiln::Rect popup = gametest::worldBox(sea);
    const kiln::Rect button = gametest::worldBox(sea->GetGoButton());
    EXPECT_GE(said.getMinX(), popup.getMinX());
    EXPECT_LE(said.getMaxX(), popup.getMaxX());
    EXPECT_GE(said.getMinY(), button.getMaxY()) << "above the button";

    const int value = EnterSeaPopup::SeaLoadOf(_farm);
    load(sea, 1, 0, _farm);
    EXPECT_EQ(bar->GetFarmLoad(), value);
    EXPECT_FALSE(sea->GetGoButton()->isEnabled()) << "the farm load alone does not sail";
    EXPECT_TRUE(reason->isVisible());

    // The second box: one unit is on board already, one is left to load.
    EnterSeaResourceLoadPopup* loading = openBox(sea, 1, 1);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->GetTile(_farm->GetId()), nullptr);
    EXPECT_TRUE(loading->GetTile(_farm->GetId())->isEnabled());
    tap(centreOf(loading->GetTile(_farm->GetId())));
    advance(0.7);
    EXPECT_EQ(bar->GetFarmLoad(), 2 * value);
    EXPECT_EQ(bar->GetDisplayedFarmLoad(), 2 * value) << "the helm has counted up";
    EXPECT_EQ(bar->GetFarmLabel()->getString(), std::to_string(2 * value));
    EXPECT_NEAR(bar->GetShipClip()->getPositionX(), bar->GetEnd().x, 0.5f) << "a full farm row sails to the end";

    // None left: a third look shows the tile dimmed and dead, but the box's own
    // resource stays pickable, and picking it empties the box.
    loading = openBox(sea, 1, 0);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetCurrent(), _farm);
    EXPECT_TRUE(loading->GetTile(_farm->GetId())->isEnabled());
    tap(centreOf(loading->GetTile(_farm->GetId())));
    advance(0.7);
    EXPECT_EQ(bar->GetFarmLoad(), value);
    EXPECT_EQ(sea->GetRecord(sea->GetSlotItems(1)[0])->resource, nullptr);

    // The first ore box takes ores up to level 2; a deeper ore is locked.
    loading = openBox(sea, 2, 0);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->GetTile(_deepOre->GetId()), nullptr);
    EXPECT_FALSE(loading->GetTile(_deepOre->GetId())->isEnabled()) << "too big for the first box";
    tap(centreOf(loading->GetTile(_ore->GetId())));
    advance(0.7);
    EXPECT_EQ(bar->GetMineLoad(), EnterSeaPopup::SeaLoadOf(_ore));
    EXPECT_TRUE(sea->GetGoButton()->isEnabled());
    EXPECT_FALSE(reason->isVisible()) << "nothing to say once it sails";

    // The loading popup's close answers with the box's resource unchanged.
    EventLog picked({kORVEventSeaResourcePicked});
    loading = openBox(sea, 2, 1);
    ASSERT_NE(loading, nullptr);
    tap(centreOf(loading->GetCloseButton()));
    loading->CloseCallback(nullptr); // a second press while it leaves
    advance(0.7);
    EXPECT_EQ(picked.count(kORVEventSeaResourcePicked), 1) << "once";
    EXPECT_EQ(sea->GetRecord(sea->GetSlotItems(2)[1])->resource, nullptr);
    EXPECT_EQ(bar->GetMineLoad(), EnterSeaPopup::SeaLoadOf(_ore));
}

TEST_F(EnterSeaPopupTest, SailingTakesAUnitOfEachLoadOnceAndTheSeaSailsWithTheLoads)
{
    showVillage();
    ASSERT_TRUE(_farm && _ore);
    EnterSeaPopup* sea = openSea({{_farm->GetId(), 2}, {_ore->GetId(), 1}});
    ASSERT_NE(sea, nullptr);
    load(sea, 1, 0, _farm);
    load(sea, 2, 0, _ore);
    const int farm = static_cast<int>(sea->GetLoadBar()->GetFarmLoad());
    const int mine = sea->GetLoadBar()->GetMineLoad();
    EventLog events({kORVEventSeaMovesSet});
    MWButton* go = sea->GetGoButton();
    tap(centreOf(go));
    tap(centreOf(go));
    EXPECT_EQ(events.count(kORVEventSeaMovesSet), 1) << "sails once";
    EXPECT_EQ(_village->GetResourceQuantity(_farm->GetId()), 1);
    EXPECT_EQ(_village->GetResourceQuantity(_ore->GetId()), 0);
    EXPECT_EQ(_village->Sea()->JourneyValues, (std::array<int, 2>{farm, mine}));

    advance(3.0);
    auto* scene = dynamic_cast<BoardScene*>(kiln::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr) << "the sea follows";
    EXPECT_EQ(scene->GetBoardType(), 3);
    EXPECT_EQ(scene->GetEntryMode(), 2);
    EXPECT_EQ(scene->GetTimeFlowBar()->GetMoveLimit(), farm) << "the farm load is the moves";
    EXPECT_EQ(scene->GetTimeFlowBar()->GetSecondaryLimit(), mine) << "the mine load is the isles";
}

TEST_F(EnterSeaPopupTest, ABoxWhoseResourceAnotherPopupSpentIsEmptied)
{
    showVillage();
    ASSERT_TRUE(_farm && _ore);
    EnterSeaPopup* sea = openSea({{_farm->GetId(), 1}, {_ore->GetId(), 1}});
    ASSERT_NE(sea, nullptr);
    load(sea, 1, 0, _farm);
    load(sea, 2, 0, _ore);
    ASSERT_TRUE(sea->GetGoButton()->isEnabled());
    // A question over the ship; meanwhile the ore is spent elsewhere.
    ASSERT_TRUE(_entry->TryToAddPopup(20, new ConfirmationPopupData("", "?", [] {}, [] {}, "", false, ""), false));
    advance(0.5);
    _village->SetResourceQuantity(_ore->GetId(), 0, false, false);
    _entry->ClosePopup(20);
    advance(1.0);
    EXPECT_EQ(sea->GetRecord(sea->GetSlotItems(2)[0])->resource, nullptr);
    EXPECT_EQ(sea->GetRecord(sea->GetSlotItems(1)[0])->resource, _farm) << "what the village still holds stays";
    EXPECT_EQ(sea->GetLoadBar()->GetMineLoad(), 0);
    EXPECT_FALSE(sea->GetGoButton()->isEnabled());
}

TEST_F(EnterSeaPopupTest, AGuidedFirstLoadingMayLoadTheFirstResourceOfAnEmptyVillage)
{
    showVillage();
    ASSERT_NE(_ore, nullptr);
    EnterSeaPopup* sea = openSea({}, true);
    ASSERT_NE(sea, nullptr);
    EnterSeaResourceLoadPopup* loading = openBox(sea, 1, 0);
    ASSERT_NE(loading, nullptr);
    const std::vector<kiln::MenuItemSprite*>& tiles = loading->GetTiles();
    ASSERT_GE(tiles.size(), 2u);
    EXPECT_TRUE(tiles[0]->isEnabled()) << "the guide's first tile";
    for (size_t i = 1; i < tiles.size(); ++i)
        EXPECT_FALSE(tiles[i]->isEnabled()) << i;
    tap(centreOf(tiles[0]));
    advance(0.7);
    ASSERT_NE(sea->GetRecord(sea->GetSlotItems(1)[0])->resource, nullptr);
    // Sailing never takes what the village does not hold.
    load(sea, 2, 0, _ore);
    tap(centreOf(sea->GetGoButton()));
    for (ResourceDefinition* r : {sea->GetRecord(sea->GetSlotItems(1)[0])->resource, _ore})
        EXPECT_EQ(_village->GetResourceQuantity(r->GetId()), 0);
}

TEST_F(EnterSeaPopupTest, TheLoadBarSailsAndCountsEachChange)
{
    kiln::Scene* scene = kiln::Scene::create();
    kiln::Director::getInstance()->runWithScene(scene);
    SeaLoadBar* bar = SeaLoadBar::create(600, 10);
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    advance(0.1);
    const float perUnit = bar->GetPixelsPerUnit();
    ASSERT_GT(perUnit, 0);
    bar->AddFarmLoad(5, true);
    advance(0.25);
    EXPECT_GT(bar->GetDisplayedFarmLoad(), 0);
    EXPECT_LT(bar->GetDisplayedFarmLoad(), 5) << "counting up over half a second";
    // A second change while sailing starts over from where the ship is.
    bar->AddFarmLoad(3, true);
    advance(0.6);
    EXPECT_EQ(bar->GetDisplayedFarmLoad(), 8);
    EXPECT_EQ(bar->GetFarmLabel()->getString(), "8");
    EXPECT_NEAR(bar->GetShipClip()->getPositionX(), bar->GetStart().x + 8 * perUnit, 0.5f);
    bar->AddFarmLoad(-6, true);
    advance(0.6);
    EXPECT_EQ(bar->GetDisplayedFarmLoad(), 2) << "counted down";
    EXPECT_NEAR(bar->GetShipClip()->getPositionX(), bar->GetStart().x + 2 * perUnit, 0.5f);
    bar->AddMineLoad(4, true);
    EXPECT_EQ(bar->GetMineLabel()->getString(), "4") << "at once";

    // Nothing on the farm goes to sea: the ship stays put.
    SeaLoadBar* empty = SeaLoadBar::create(600, 0);
    ASSERT_NE(empty, nullptr);
    scene->addChild(empty);
    EXPECT_EQ(empty->GetPixelsPerUnit(), 0);
    empty->AddFarmLoad(3, false);
    EXPECT_EQ(empty->GetShipClip()->getPosition(), empty->GetStart());
}

// More load than the bar holds (or less than none) never sails the ship off
// its harbour: it stops at the helm, the counter telling the whole load.
TEST_F(EnterSeaPopupTest, TheLoadBarsShipStopsAtTheHelmWhenTheLoadPassesTheCapacity)
{
    kiln::Scene* scene = kiln::Scene::create();
    kiln::Director::getInstance()->runWithScene(scene);
    struct Case {
        int load;
        bool animate;
        bool atEnd;
        const char* label;
    };
    const Case cases[] = {{15, false, true, "15"}, {15, true, true, "15"}, {10, false, true, "10"}, {-4, false, false, "-4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.load << (c.animate ? " sailing" : " at once"));
        SeaLoadBar* bar = SeaLoadBar::create(600, 10);
        ASSERT_NE(bar, nullptr);
        scene->addChild(bar);
        advance(0.1);
        bar->AddFarmLoad(c.load, c.animate);
        advance(0.8);
        EXPECT_NEAR(bar->GetShipClip()->getPositionX(), (c.atEnd ? bar->GetEnd() : bar->GetStart()).x, 0.5f);
        EXPECT_EQ(bar->GetFarmLabel()->getString(), c.label);
        bar->removeFromParent();
    }
}

} // namespace
} // namespace boardscenetest

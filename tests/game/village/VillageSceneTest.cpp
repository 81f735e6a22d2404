// The village scene built from our first village: what it places on its map
// and draws, the way out (drops first, once, locked for good), events held
// until it has entered, purchases it can no longer cover, and the paths its
// buildings switch.
#include "../boardscene/BoardSceneFixture.h"

#include <algorithm>
#include <set>

#include "App/Loading.h"
#include "Data/PuzzleGroup.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Save/SaveGlobals.h"
#include "UI/TopBar.h"
#include "game/support/GameEventLog.h"
#include "Board/BonusDrop.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Events/ORVEventData.h"
#include "Data/VillageDefinition.h"
#include "Save/CloudSaveManager.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "Village/VillageScene.h"
#include "Village/VillageSceneDocument.h"
#include "Village/VillageEntityInfoNode.h"
#include "UI/MWButton.h"
#include "Profile/Profile.h"
#include "Village/WalkerLaborOffice.h"
#include "game/support/PixelsOfNextFrame.h"
#include "game/support/VillageMapIcons.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

using Pixel = gametest::FramePixel;

class VillageSceneTest : public boardscenetest::BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        // The sheets the loading steps load before any game scene.
        Loading::LoadGlobalAtlases();
        Loading::LoadAdditionalAtlases();
    }

    VillageDefinition* firstVillage() { return DefinitionsManager::getInstance()->GetVillageDefinition(1); }

    VillageScene* show(VillageScene* scene)
    {
        if (!scene)
            return nullptr;
        kiln::Director* director = kiln::Director::getInstance();
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        advance(1.0);
        return scene;
    }

    std::vector<Pixel> read(const std::vector<kiln::Vec2>& points)
    {
        return gametest::pixelsOfNextFrame(_eaglView->getWindow(), points, [this] { frame(1e-6); });
    }

    static int entityOn(VillageScene* scene, int slotId)
    {
        MapSlotDefinition* slot = scene->GetLayout().GetSlot(slotId);
        return slot ? slot->GetCurrentEntityId() : -2;
    }
};

TEST_F(VillageSceneTest, TheFirstVillageStandsOnItsMapWithItsPlacesIconsSignpostAndWalkers)
{
    Profile::getInstance()->SetVillageName(1, "Meadowbrook");
    Profile::getInstance()->FreeWorkers = 10;
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetMapNode(), nullptr) << "the layout was read";
    EXPECT_EQ(scene->GetMapNode()->getContentSize(), kiln::Size(2048, 1536)) << "the map takes the ground's size";

    // The village's starting entities, each on the first free slot of its spot type.
    const struct {
        int slot;
        int entity;
        const char* what;
    } placed[] = {{0, 118, "town hall"}, {11, 1010, "fields"}, {12, 1011, "mine entrance"},
                  {13, 1012, "harbour"}, {16, 121, "signpost"}};
    for (const auto& p : placed) {
        EXPECT_EQ(entityOn(scene, p.slot), p.entity) << p.what;
        MapSlotDefinition* slot = scene->GetLayout().GetSlot(p.slot);
        ASSERT_NE(slot, nullptr) << p.what;
        ASSERT_NE(slot->graphics, nullptr) << p.what;
        EXPECT_EQ(slot->graphics->getParent(), scene->GetMapNode()) << p.what;
    }
    EXPECT_EQ(entityOn(scene, 1), -1) << "a free slot stays free";

    // Lower buildings are drawn in front.
    auto* hall = dynamic_cast<EntityGraphicalRepresentation*>(scene->GetLayout().GetSlot(0)->graphics);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->getLocalZOrder(), hall->getDepthBase() - 820);
    EXPECT_EQ(hall->getGraphicsKind(), EntityGraphicalRepresentation::kLayout);

    // Icons lead to the three boards; the signpost names the village.
    for (int tag : {VillageScene::kFieldsIconTag, VillageScene::kMineIconTag, VillageScene::kSeaIconTag}) {
        kiln::MenuItemSprite* icon = scene->GetMapIcon(tag);
        ASSERT_NE(icon, nullptr) << tag;
        EXPECT_TRUE(icon->isVisible()) << tag;
    }
    ASSERT_NE(scene->GetSignpostLabel(), nullptr);
    EXPECT_EQ(scene->GetSignpostLabel()->getString(), "Meadowbrook");

    // Walkers walk the enabled paths.
    ASSERT_NE(scene->GetLaborOffice(), nullptr);
    EXPECT_GT(scene->GetLaborOffice()->GetBusyCount(), 0u);

    // The ground is drawn (green, not the clear colour) and so is the town hall.
    const kiln::Vec2 hallPoint = hall->convertToWorldSpace(kiln::Vec2(hall->getContentSize().width / 2, 40));
    const kiln::Vec2 groundPoint(30, 300);
    const std::vector<Pixel> shown = read({hallPoint, groundPoint});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GT(shown[1][1], shown[1][0]) << "green ground";
    EXPECT_GT(shown[1][1], shown[1][2]) << "green ground";
    hall->setVisible(false);
    const std::vector<Pixel> hidden = read({hallPoint});
    hall->setVisible(true);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_NE(shown[0], hidden[0]) << "the town hall is drawn over the ground";
}

TEST_F(VillageSceneTest, StartingEntitiesAreBuiltOnceAndTheMapComesBackFromItsDocument)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    scene->GetLayout().GetSlot(0)->primaryColor = kiln::Color3B(10, 20, 30);
    scene->Save();
    VillageScene* again = show(gametest::firstVillageScene());
    ASSERT_NE(again, nullptr);
    MapSlotDefinition* hall = again->GetLayout().GetSlot(0);
    EXPECT_EQ(hall->entityHistory, std::vector<int>{118}) << "not built a second time";
    EXPECT_EQ(hall->primaryColor, kiln::Color3B(10, 20, 30)) << "the saved colour";
    auto* graphics = dynamic_cast<EntityGraphicalRepresentation*>(hall->graphics);
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->getPrimaryColor(), kiln::Color3B(10, 20, 30));
    EXPECT_EQ(Profile::getInstance()->CurrentVillage, 1) << "the village shown is where the player is";
}

// A building our tables no longer hold (a save from another version) keeps
// its slot's history, draws nothing and is saved again as it was.
TEST_F(VillageSceneTest, ABuildingWithoutADefinitionKeepsItsHistoryAndDrawsNothing)
{
    const std::string left = R"({"VillageInfo": {"ID": 1, "Slots": [
        {"SlotID": 0, "BuildingHistory": [118]},
        {"SlotID": 1, "BuildingHistory": [1001, 99999], "Colors": [1, 2, 3, 4, 5, 6]}]}})";
    CloudSaveManager::getInstance()->writeSave(VillageSceneDocument::DocumentName(1), left.c_str(),
                                               static_cast<int64_t>(left.size()));
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    MapSlotDefinition* slot = scene->GetLayout().GetSlot(1);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->entityHistory, (std::vector<int>{1001, 99999}));
    EXPECT_EQ(slot->graphics, nullptr) << "nothing is drawn for it";
    EXPECT_EQ(slot->primaryColor, kiln::Color3B(1, 2, 3));
    ASSERT_NE(scene->GetLayout().GetSlot(0)->graphics, nullptr) << "the rest of the map stands";
    scene->Save();
    const std::string saved = CloudSaveManager::getInstance()->readSave(VillageSceneDocument::DocumentName(1));
    EXPECT_NE(saved.find("99999"), std::string::npos) << "saved again with its history";
}

TEST_F(VillageSceneTest, LeavingWithoutDropsReplacesTheSceneAtOnceAndOnlyOnce)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    // The starting buildings' experience is collected first.
    scene->CollectAllBonusDrops(nullptr);
    advance(3.0);
    ASSERT_TRUE(scene->GetBonusDrops().empty());
    EXPECT_TRUE(scene->IsInteractive()) << "collecting without a callback leaves the village open";
    int made = 0;
    kiln::Scene* next = nullptr;
    scene->LeaveVillageAndGoToAnotherScene([&] {
        ++made;
        next = kiln::Scene::create();
        return next;
    });
    EXPECT_EQ(made, 1) << "nothing on the ground: the next scene is made in the same call";
    scene->LeaveVillageAndGoToAnotherScene([&] {
        ++made;
        return kiln::Scene::create();
    });
    EXPECT_EQ(made, 1) << "a second leave is ignored";
    EXPECT_TRUE(scene->IsLeaving());
    scene->SetInteractive(true);
    EXPECT_FALSE(scene->IsInteractive()) << "a village being left stays locked";
    advance(0.5);
    EXPECT_EQ(kiln::Director::getInstance()->getRunningScene(), next);
}

TEST_F(VillageSceneTest, LeavingWithDropsCollectsThemFirstAndWaits)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    // The experience the starting buildings give lies on the ground too.
    scene->SetNotificationsShowing(false);
    const size_t lying = scene->GetBonusDrops().size();
    const int goldBefore = Profile::getInstance()->Gold;
    scene->SpawnBonusDrop(new BonusDropData(kBonusDropGold, 25, kiln::Vec2(1024, 700), "test", -1, 0));
    ASSERT_EQ(scene->GetBonusDrops().size(), lying + 1);
    EXPECT_EQ(firstVillage()->GetBonusDrops().size(), lying + 1) << "the village keeps the drops lying on its ground";
    advance(0.2);
    int made = 0;
    scene->LeaveVillageAndGoToAnotherScene([&] {
        ++made;
        return kiln::Scene::create();
    });
    EXPECT_EQ(made, 0);
    for (BonusDrop* drop : scene->GetBonusDrops())
        EXPECT_GE(drop->GetState(), static_cast<int>(kBonusDropCollect));
    advance(0.8);
    EXPECT_EQ(made, 0) << "at least 0.9 s for the drops to fly";
    advance(2.0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Profile::getInstance()->Gold, goldBefore + 25) << "the drop was granted once";
    EXPECT_TRUE(firstVillage()->GetBonusDrops().empty());
}

TEST_F(VillageSceneTest, ATapOnAReadyBuildingCollectsWhatItProducedAndTheNextTapDoesNot)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    scene->CollectAllBonusDrops(nullptr);
    advance(3.0);
    // The granary, placed as the village places its own buildings, is
    // ready at once.
    EntityDefinition* granary = DefinitionsManager::getInstance()->GetEntityDefinition(1001);
    ASSERT_NE(granary, nullptr);
    MapSlotDefinition* slot = scene->FindSlotForEntity(granary, VillageScene::kFreeSlot);
    ASSERT_NE(slot, nullptr);
    scene->BuildEntity(slot, granary, true, false);
    advance(0.5);
    ASSERT_TRUE(scene->HasReadyMark(slot)) << "the finished production shows its mark";

    // The player scrolls to it and taps it.
    scene->ScrollToNode(slot->graphics, 0);
    advance(1.0);
    const size_t lying = scene->GetBonusDrops().size();
    const kiln::Vec2 at = slot->graphics->convertToWorldSpace(kiln::Vec2(slot->graphics->getContentSize().width / 2, 30));
    tap(at);
    advance(0.2);
    EXPECT_FALSE(scene->HasReadyMark(slot));
    EXPECT_GT(scene->GetBonusDrops().size(), lying) << "its rewards drop on the ground";
    const size_t afterFirst = scene->GetBonusDrops().size();
    tap(at);
    advance(0.2);
    EXPECT_EQ(scene->GetBonusDrops().size(), afterFirst) << "nothing is ready a second time";
}

TEST_F(VillageSceneTest, EventsForTheVillageWaitUntilItHasEntered)
{
    VillageScene* scene = gametest::firstVillageScene();
    ASSERT_NE(scene, nullptr);
    gametest::EventLog log({233, 119});
    scene->PostEventAfterEnter(new ORVEvent("Puzzle Board Finished", 233, new ActionIntIntData(1, 1)));
    EXPECT_EQ(log.count(233), 0);
    show(scene);
    EXPECT_TRUE(scene->HasEntered());
    EXPECT_EQ(log.count(233), 1);
}

// The market's buttons post what the player asked for; one that reaches the
// village after it can no longer be honoured (a repeat the shop's own guard
// did not catch) moves nothing: no gold, no stock, nothing to the castle.
TEST_F(VillageSceneTest, AMarketRequestTheVillageCanNoLongerHonourMovesNothing)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    Profile* profile = Profile::getInstance();
    constexpr int kBarley = 1;
    ResourceDefinition* barley = DefinitionsManager::getInstance()->GetResourceDefinition(kBarley);
    ASSERT_NE(barley, nullptr);
    ASSERT_GT(barley->maxMarketPrice, 1);
    CastleEntityDefinition* barleyStage = nullptr;
    for (const auto& [id, stage] : DefinitionsManager::getInstance()->GetCastleEntities())
        if (stage->GetRequiredResourceCount(kBarley) > 0 && !barleyStage)
            barleyStage = stage.get();
    ASSERT_NE(barleyStage, nullptr) << "a part of the castle wants barley";
    village->resourceBuyingAllowed = true;
    village->resourceSellingAllowed = true;

    struct Case {
        const char* what;
        int type;
        int stock;
        int gold;          // the purse, before the request
        int kingdomHolds;  // the castle's barley already in the kingdom
    };
    const int price = barley->maxMarketPrice;
    const int wanted = barleyStage->GetRequiredResourceCount(kBarley);
    const Case cases[] = {
        {"a sale from an empty stock", kORVEventResourceSold, 0, 500, 0},
        {"a purchase the purse no longer covers", kORVEventResourceBought, 2, price - 1, 0},
        {"a delivery the castle no longer needs", kORVEventSendResourceToCastle, 2, 500, wanted},
        {"a delivery from an empty stock", kORVEventSendResourceToCastle, 0, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        village->SetResourceQuantity(kBarley, c.stock, false, false);
        profile->AddGold(c.gold - profile->GetCurrencyAmount(CurrencyGold), "test");
        profile->AddKingdomResourceQuantity(kBarley, c.kingdomHolds - profile->GetKingdomResourceQuantity(kBarley));
        profile->NextKingdomBuilding = barleyStage;
        ASSERT_EQ(profile->GetCurrencyAmount(CurrencyGold), c.gold);
        dispatchEvent(new ORVEvent("market", c.type, new ORVEventData<ResourceDefinition*>(barley)));
        advance(0.2);
        EXPECT_EQ(village->GetResourceQuantity(kBarley), c.stock);
        EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), c.gold);
        EXPECT_EQ(profile->GetKingdomResourceQuantity(kBarley), c.kingdomHolds);
    }
}

// The workers' and tools' shops post what the player bought; the village
// pays for it as it carries it out. A purchase that reaches it after the
// purse, the barns or the room for it no longer cover it (a second tap on
// its way) grants nothing and takes nothing; one they cover is granted and
// paid once.
TEST_F(VillageSceneTest, AWorkerOrToolPurchaseTheVillageCanNoLongerCoverGrantsNothing)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    VillageDefinition* village = scene->GetVillageDefinition();
    Profile* profile = Profile::getInstance();
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // The farmhand, hired for gold or for barley; the take-back, for runes.
    constexpr int kFarmhand = 2130;
    constexpr int kTakeBack = 1039;
    constexpr int kBarley = 1;
    EntityDefinition* farmhand = definitions->GetEntityDefinition(kFarmhand);
    EntityDefinition* takeBack = definitions->GetEntityDefinition(kTakeBack);
    ASSERT_NE(farmhand, nullptr);
    ASSERT_NE(takeBack, nullptr);
    ASSERT_EQ(farmhand->priceCurrency, CurrencyGold);
    ASSERT_EQ(takeBack->priceCurrency, CurrencyRunes);
    ASSERT_GT(farmhand->GetPrice(), 1);
    ASSERT_GT(takeBack->GetPrice(), 1);
    ASSERT_GT(farmhand->resourceCosts.count(kBarley), 0u) << "the farmhand is hired for barley too";
    const int workerRoom = village->GetEntityLimit(kFarmhand);
    const int toolRoom = village->GetEntityLimit(kTakeBack);
    ASSERT_GE(workerRoom, 1);
    ASSERT_GE(toolRoom, 1);

    struct Case {
        const char* what;
        EntityDefinition* entity;
        int type;
        int gold;     // the purse, before the purchase
        int runes;
        int owned;    // workers or tools of its kind the player has
        int barley;   // the village's stock
        bool granted;
    };
    const int wage = farmhand->GetPrice();
    const int toolPrice = takeBack->GetPrice();
    const Case cases[] = {
        {"a worker the purse covers", farmhand, kORVEventWorkerBoughtGold, wage, 0, 0, 0, true},
        {"a worker the purse no longer covers", farmhand, kORVEventWorkerBoughtGold, wage - 1, 0, 0, 0, false},
        {"a worker the village has no room for", farmhand, kORVEventWorkerBoughtGold, 10 * wage, 0, workerRoom, 0,
         false},
        {"a worker for barley the barns no longer hold", farmhand, kORVEventWorkerBoughtResources, 10 * wage, 0, 0, 0,
         false},
        {"a tool the runes cover", takeBack, kORVEventToolBoughtGold, 0, toolPrice, 0, 0, true},
        {"a tool the runes no longer cover", takeBack, kORVEventToolBoughtGold, 0, toolPrice - 1, 0, 0, false},
        {"a tool the bag has no room for", takeBack, kORVEventToolBoughtGold, 0, 10 * toolPrice, toolRoom, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool isWorker = c.entity == farmhand;
        const auto owned = [&] {
            return isWorker ? profile->GetWorkerCount(c.entity->id) : profile->GetToolCount(c.entity->id);
        };
        if (isWorker)
            profile->AddWorkers(c.entity->id, c.owned - owned());
        else
            profile->AddTools(c.entity->id, c.owned - owned());
        profile->SetGold(c.gold);
        profile->SetRunes(c.runes);
        village->SetResourceQuantity(kBarley, c.barley, false, false);
        ASSERT_EQ(owned(), c.owned);
        dispatchEvent(new ORVEvent("shop", c.type, new ORVEventData<EntityDefinition*>(c.entity)));
        advance(0.2);
        EXPECT_EQ(owned(), c.owned + (c.granted ? 1 : 0));
        const int paid = c.granted ? c.entity->GetPrice() : 0;
        EXPECT_EQ(profile->GetCurrencyAmount(CurrencyGold), c.gold - (isWorker ? paid : 0));
        EXPECT_EQ(profile->GetCurrencyAmount(CurrencyRunes), c.runes - (isWorker ? 0 : paid));
        EXPECT_EQ(village->GetResourceQuantity(kBarley), c.barley);
    }
}

TEST_F(VillageSceneTest, SwitchingAPathTwiceAddsItOnceAndOffTakesBothWays)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    VillageLayout& layout = scene->GetLayout();
    ASSERT_FALSE(layout.paths.empty());
    const int id = layout.paths.front().id;
    const auto countOf = [&layout](int pathId) {
        return std::count_if(layout.enabledPaths.begin(), layout.enabledPaths.end(),
                             [pathId](const MapPath& path) { return path.id == pathId; });
    };
    scene->SwitchPath(id, false);
    EXPECT_EQ(countOf(id), 0);
    scene->SwitchPath(id, true);
    scene->SwitchPath(id, true);
    EXPECT_EQ(countOf(id), 2) << "both directions, once each";
    const size_t enabled = layout.enabledPaths.size();
    scene->SwitchPath(9999, true);
    EXPECT_EQ(layout.enabledPaths.size(), enabled) << "an id no path has changes nothing";
}

TEST_F(VillageSceneTest, ABrokenLayoutGivesAnEmptyWorkingVillage)
{
    VillageDefinition* village = firstVillage();
    ASSERT_NE(village, nullptr);
    const std::string layout = village->layoutFile;
    village->layoutFile = "no_such_village.json";
    VillageScene* scene = show(gametest::firstVillageScene());
    village->layoutFile = layout;
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetMapNode(), nullptr);
    EXPECT_TRUE(scene->GetLayout().slots.empty());
    EXPECT_NE(scene->GetTopBar(), nullptr) << "the bars still show";
    int made = 0;
    scene->LeaveVillageAndGoToAnotherScene([&] {
        ++made;
        return kiln::Scene::create();
    });
    EXPECT_EQ(made, 1) << "and the way out still works";
}


// The profile reads only the village the player was in at launch. Another
// village (one the kingdom leads to) is read when its scene is made, so
// what it had is there and its first save does not write over it.
TEST_F(VillageSceneTest, AVillageNotReadAtLaunchIsReadBeforeItIsShown)
{
    VillageDefinition* second = DefinitionsManager::getInstance()->GetVillageDefinition(2);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(second->IsStateLoaded());
    // What an earlier run left: the village with its sheepfold.
    constexpr int kSheepfold = 1002;
    const std::string left = R"({"VillageDefinition": {"ID": 2, "Entities": [{"EntID": 1002, "Quantity": 1}]}})";
    CloudSaveManager::getInstance()->writeSave(VillageDefinition::DocumentName(2), left.c_str(),
                                               static_cast<int64_t>(left.size()));
    ASSERT_EQ(second->GetEntityCount(kSheepfold), 0);
    VillageScene* scene = show(VillageScene::create(second, 1, 1, nullptr));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(second->GetEntityCount(kSheepfold), 1) << "read before it was shown";
    EXPECT_TRUE(second->paintingAllowed) << "its start actions ran";
}

// A halted map (a full-screen picture over it) is drawn no more: a picture
// of it stands in its place until the map resumes; halting twice makes one.
TEST_F(VillageSceneTest, AHaltedMapShowsItsPictureInsteadUntilItResumes)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    dispatchEvent(new ORVEvent("Halt", kORVEventHaltAnimations));
    dispatchEvent(new ORVEvent("Halt", kORVEventHaltAnimations));
    EXPECT_TRUE(scene->AreAnimationsHalted());
    EXPECT_FALSE(scene->GetMapNode()->isVisible()) << "the map itself costs no drawing";
    int snapshots = 0;
    for (kiln::Node* child : scene->getChildren())
        snapshots += child->getTag() == VillageScene::kHaltedSnapshotTag;
    EXPECT_EQ(snapshots, 1) << "one picture of the map in its place";
    advance(0.2);
    dispatchEvent(new ORVEvent("Resume", kORVEventResumeAnimations));
    EXPECT_FALSE(scene->AreAnimationsHalted());
    EXPECT_TRUE(scene->GetMapNode()->isVisible());
    EXPECT_EQ(scene->getChildByTag(VillageScene::kHaltedSnapshotTag), nullptr) << "the picture goes";
}

// A building no slot of the map can take now is not offered, and a build
// mode started for one anyway ends as cancelled, nothing placed. The
// second village's slots of the middle size, each built on (a granary,
// then sheepfolds), leave none for another granary or the mill.
TEST_F(VillageSceneTest, ABuildingNoSlotTakesIsNotOfferedAndItsBuildModeEndsCancelled)
{
    constexpr int kGranary = 1001, kSheepfold = 1002, kMill = 1006;
    VillageDefinition* second = DefinitionsManager::getInstance()->GetVillageDefinition(2);
    VillageScene* scene = show(VillageScene::create(second, 0, 0, nullptr));
    ASSERT_NE(scene, nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    EntityDefinition* granary = store->GetEntityDefinition(kGranary);
    EntityDefinition* mill = store->GetEntityDefinition(kMill);
    EXPECT_FALSE(scene->IsEntityBlockedBySlot(mill)) << "free slots of its kind";
    EXPECT_TRUE(second->AreEntityRequirementsMet(mill));
    std::vector<MapSlotDefinition*> slots = scene->GetSlotsForEntity(granary, VillageScene::kFreeSlot);
    ASSERT_GE(slots.size(), 2u) << "the second village's slots";
    scene->BuildEntity(slots[0], granary, true, false);
    for (size_t i = 1; i < slots.size(); ++i)
        scene->BuildEntity(slots[i], store->GetEntityDefinition(kSheepfold), true, false);
    for (int id : {kGranary, kMill}) {
        SCOPED_TRACE(id);
        const EntityDefinition* entity = store->GetEntityDefinition(id);
        EXPECT_LT(second->GetEntityCount(id), second->GetEntityLimit(id)) << "its limit leaves room";
        EXPECT_TRUE(scene->IsEntityBlockedBySlot(entity));
        EXPECT_FALSE(second->AreEntityRequirementsMet(entity)) << "not offered while no slot takes it";
    }
    std::set<int> buyable;
    second->CountBuyableEntities(VillageDefinition::kBuilding, &buyable, false);
    EXPECT_EQ(buyable.count(kGranary), 0u);

    gametest::EventLog ends({kORVEventBuildModeEnded, kORVEventBuildModeCancelled});
    scene->StartBuildMode(granary, false);
    EXPECT_EQ(scene->GetInteractionMode(), VillageScene::kNormalMode);
    EXPECT_EQ(ends.seen, (std::vector<int>{kORVEventBuildModeCancelled})) << "nothing was placed";
}

// The shop's panel of a building no slot of the map can take, with none
// waiting to be opened, offers no purchase: neither its price nor its
// resources' build button (a purchase would start a build that ends at once,
// the player left with a lit button that does nothing). The second
// village's granary, priced in gold alone, before and after its slots of
// the middle size are all built on.
TEST_F(VillageSceneTest, TheShopsPanelOffersNoPurchaseForABuildingNoSlotTakes)
{
    constexpr int kGranary = 1001, kSheepfold = 1002;
    VillageDefinition* second = DefinitionsManager::getInstance()->GetVillageDefinition(2);
    VillageScene* scene = show(VillageScene::create(second, 0, 0, nullptr));
    ASSERT_NE(scene, nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    EntityDefinition* granary = store->GetEntityDefinition(kGranary);
    ASSERT_NE(granary, nullptr);
    Profile* profile = Profile::getInstance();
    ASSERT_NE(profile, nullptr);
    profile->Level = std::max(profile->Level, second->GetEntityRequiredLevel(granary));
    const auto panelFor = [&](EntityDefinition* entity) {
        VillageEntityInfoNode* panel =
            VillageEntityInfoNode::create(second, entity, [] {}, [] {}, kiln::Size(400, 460));
        if (panel) {
            panel->setPosition(280, 100);
            scene->addChild(panel, 200);
            advance(0.2);
        }
        return panel;
    };
    VillageEntityInfoNode* before = panelFor(granary);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before->GetBuyButton(), nullptr);
    ASSERT_TRUE(before->GetBuyButton()->isVisible()) << "free slots of its kind: its price is offered";
    before->removeFromParent();

    std::vector<MapSlotDefinition*> slots = scene->GetSlotsForEntity(granary, VillageScene::kFreeSlot);
    ASSERT_GE(slots.size(), 2u);
    scene->BuildEntity(slots[0], granary, true, false);
    for (size_t i = 1; i < slots.size(); ++i)
        scene->BuildEntity(slots[i], store->GetEntityDefinition(kSheepfold), true, false);
    ASSERT_TRUE(scene->IsEntityBlockedBySlot(granary));
    ASSERT_EQ(scene->FindUnlockingEntity(granary), nullptr) << "no slot of its kind waits to be opened";
    ASSERT_LT(second->GetEntityCount(kGranary), second->GetEntityLimit(kGranary)) << "its limit leaves room";

    VillageEntityInfoNode* after = panelFor(granary);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->GetBuyButton() && after->GetBuyButton()->isVisible()) << "no price for a building with no place";
    EXPECT_FALSE(after->GetBuildButton() && after->GetBuildButton()->isVisible());
}

// The player's own kind of a puzzle group (spelt where the farm lists
// barley) is the group's again at the next entry: the village's kinds are
// put in play first and the player's choice over them.
TEST_F(VillageSceneTest, ThePlayersKindOfAGroupStandsAtTheNextEntry)
{
    constexpr int kBarley = 4, kSpelt = 9;
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    PuzzleGroup* group = store->GetPuzzleGroupOfPuzzle(kBarley);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group, store->GetPuzzleGroupOfPuzzle(kSpelt));
    ASSERT_EQ(group->GetActivePuzzle(), kBarley) << "the farm's own kind";
    group->SetActivePuzzle(kSpelt);
    firstVillage()->RefreshActivePuzzles();
    scene->Save();
    VillageScene* again = show(gametest::firstVillageScene());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(group->GetActivePuzzle(), kSpelt) << "the player's choice";
    kiln::Scene* resumed = VillageScene::createForMainMenu(1, 1);
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(group->GetActivePuzzle(), kSpelt) << "and on the farm resumed from the menu";
}

// The scene's save writes the village's own record with the map, and says
// when the archive refused them.
TEST_F(VillageSceneTest, SavingTheSceneWritesTheVillageWithItAndReportsARefusal)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    firstVillage()->AddBoardVisit(1, 5);
    EXPECT_EQ(scene->Save(), SaveLoadOperationStatus::Success);
    const std::string text = CloudSaveManager::getInstance()->readSave(VillageDefinition::DocumentName(1));
    EXPECT_NE(text.find("\"FarmVisits\": 5"), std::string::npos) << "the village written with the map";
    gSaveInitialized = false;
    EXPECT_EQ(scene->Save(), SaveLoadOperationStatus::Failure) << "an archive that takes nothing";
    gSaveInitialized = true;
}

// A village being left asks nothing more of its top bar: the end of the
// village it may have been waiting for does not open on the way out.
TEST_F(VillageSceneTest, LeavingTheVillageStopsItsTopBarsWatchForItsEnd)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    TopBar* top = scene->GetTopBar();
    ASSERT_NE(top, nullptr);
    top->StartInstantExperienceCollection();
    ASSERT_TRUE(top->IsCollecting());
    scene->LeaveVillageAndGoToAnotherScene([] { return kiln::Scene::create(); });
    EXPECT_FALSE(top->IsCollecting());
}

// A village entered for the first time starts the level's bar at the
// level's floor: its levels are its own.
TEST_F(VillageSceneTest, AVillageEnteredForTheFirstTimeStartsTheLevelsBarAtItsFloor)
{
    Profile* profile = Profile::getInstance();
    profile->UpdateLevelThresholds();
    const uint32_t floor = static_cast<uint32_t>(std::max(0, profile->ExpLevelStart));
    profile->ExpCurrent = floor + 7;
    VillageDefinition* second = DefinitionsManager::getInstance()->GetVillageDefinition(2);
    ASSERT_EQ(second->GetVillageState(), 0) << "never entered";
    VillageScene* scene = show(VillageScene::create(second, 1, 1, nullptr));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(profile->ExpCurrent, static_cast<uint32_t>(std::max(0, profile->ExpLevelStart)));
    EXPECT_NE(profile->ExpCurrent, floor + 7);
}

// The town hall's board shows the grain of the village's fields: the kind
// active in the barley group, changed with it.
TEST_F(VillageSceneTest, TheTownHallShowsTheKindItsGroupGrows)
{
    VillageScene* scene = show(gametest::firstVillageScene());
    ASSERT_NE(scene, nullptr);
    kiln::Node* hall = scene->GetLayout().GetSlot(0)->graphics;
    ASSERT_NE(hall, nullptr);
    auto shows = [hall](const char* frame) {
        kiln::SpriteFrame* wanted = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        if (!wanted)
            return false;
        for (kiln::Node* child : hall->getChildren())
            if (auto* sprite = dynamic_cast<kiln::Sprite*>(child); sprite && sprite->isFrameDisplayed(wanted))
                return true;
        return false;
    };
    EXPECT_TRUE(shows("farm_puzzle_barley_small.png")) << "barley, the farm's own kind";
    DefinitionsManager::getInstance()->GetPuzzleGroupOfPuzzle(9)->SetActivePuzzle(9);
    EXPECT_TRUE(shows("farm_puzzle_spelt_small.png")) << "the spelt chosen instead";
}

} // namespace

// Tools on the board: the usability rule over a tool's effects, and tools
// used on a played farm (moves given back never below 0, a tool only while
// the board waits for input and only when owned).
#include "Village/VillageScene.h"
#include "Notifications/ToolNotification.h"
#include "BoardScene/ToolUsability.h"
#include "Data/EntityDefinition.h"
#include "Data/VillageDefinition.h"
#include "Save/CloudSaveManager.h"
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"
#include "rapidjson/document.h"
#include "game/uikit/RecordingAudio.h"

namespace boardscenetest {
namespace {

struct UsabilityCase {
    const char* what;
    std::vector<ActionData> effects;
    std::vector<int> holding; // codes whose condition holds
    bool usable;
};

TEST(ToolUsabilityTest, EveryConditionOrTheMustHoldOnesWithOneAlternative)
{
    const std::vector<UsabilityCase> cases = {
        {"no effects", {}, {}, false},
        {"only 15, no next piece pending", {{15, 3, 0}}, {15}, true},
        {"only 15, a next piece pending", {{15, 3, 0}}, {}, false},
        {"14 and 20: the kind is on the board", {{14, 1, 0}, {20, 5, 0}}, {14}, true},
        {"14 and 20: enough moves were used", {{14, 1, 0}, {20, 5, 0}}, {20}, true},
        {"14 and 20: neither", {{14, 1, 0}, {20, 5, 0}}, {}, false},
        {"14, 20 and a failing must-hold 21", {{14, 1, 0}, {20, 5, 0}, {21, 0, 0}}, {14, 20}, false},
        {"44 with -1 alone", {{44, -1, 0}}, {44}, true},
        {"59 on a farm", {{59, 0, 3}}, {}, false},
        {"59 on a farm with a holding alternative", {{59, 0, 3}, {14, 1, 0}}, {14}, true},
        {"an unknown code alone", {{999, 0, 0}}, {999}, false},
        {"an unknown code beside a holding one", {{999, 0, 0}, {60, 0, 0}}, {999, 60}, true},
        {"must-holds only, all holding", {{21, 0, 0}, {45, 2, 0}}, {21, 45}, true},
    };
    for (const UsabilityCase& c : cases) {
        const bool usable = ToolUsability::Evaluate(c.effects, [&](const ActionData& effect) {
            return std::find(c.holding.begin(), c.holding.end(), effect.mAction) != c.holding.end();
        });
        EXPECT_EQ(usable, c.usable) << c.what;
    }
}

using ToolUseTest = BoardSceneFixture;

// A farm of four seasons of 3 moves with one chain of clovers at the bottom.
const std::vector<std::string> kOneChain = {
    "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 2 5",
};

TEST_F(ToolUseTest, MovesGivenBackAreClampedAndTheToolIsSpentOnce)
{
    BoardScene* scene = enter(farmRules({3, 3, 3, 3}), 1, kOneChain);
    ASSERT_NE(scene, nullptr);
    // The farm's first-visit lines take the touches until they are sent away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    ASSERT_EQ(bar->GetMovesUsed(), 1);
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    EntityDefinition tool;
    tool.id = 70001;
    tool.entityType = 3;
    tool.price = 10;
    tool.priceCurrency = 1;
    tool.AddEffectAction(20, 5, 0);
    // Five moves back need five moves used: with one used, it is not usable.
    EXPECT_FALSE(scene->CanUseTool(&tool, true));
    // An alternative that holds makes it usable; its moves back stop at 0.
    tool.AddEffectAction(62, 0, 0);
    EXPECT_TRUE(scene->CanUseTool(&tool, true));

    EntityDefinition giveBack;
    giveBack.id = 70002;
    giveBack.entityType = 3;
    giveBack.price = 10;
    giveBack.priceCurrency = 1;
    giveBack.AddEffectAction(20, 1, 0);
    giveBack.AddEffectAction(59, 0, 4); // not on a farm: an alternative that fails
    ASSERT_TRUE(scene->CanUseTool(&giveBack, true));
    EventLog events({kORVEventToolUsed, kORVEventResetOneMoveChallenges, kORVEvent3OrLessMovesLeft});
    // Not owned: nothing happens.
    scene->UseTool(&giveBack, kiln::Vec2(100, 100));
    EXPECT_EQ(events.count(kORVEventToolUsed), 0);
    EXPECT_EQ(bar->GetMovesUsed(), 1);

    Profile::getInstance()->AddTools(giveBack.id, 1);
    scene->UseTool(&giveBack, kiln::Vec2(100, 100));
    EXPECT_EQ(bar->GetMovesUsed(), 0);
    EXPECT_EQ(events.count(kORVEventToolUsed), 1);
    EXPECT_EQ(events.count(kORVEventResetOneMoveChallenges), 1);
    EXPECT_EQ(events.count(kORVEvent3OrLessMovesLeft), 0) << "moves given back are no move spent";
    EXPECT_EQ(Profile::getInstance()->GetToolCount(giveBack.id), 0);
    EXPECT_EQ(scene->GetToolInUse(), nullptr);
    EXPECT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    // With no move used, a give-back tool is not usable again.
    Profile::getInstance()->AddTools(giveBack.id, 1);
    EXPECT_FALSE(scene->CanUseTool(&giveBack, true));
    // A tool whose effect asks for more moves than were used gives back only
    // those: the moves used never go below 0.
    scene->ApplyToolEffect(ActionData(20, 7, 0));
    EXPECT_EQ(bar->GetMovesUsed(), 0);
    // The notification slides back a second after the use.
    advance(1.5);
    ToolNotification* notification = scene->GetToolNotification();
    ASSERT_NE(notification, nullptr);
    EXPECT_GT(notification->getPositionX(), kiln::Director::getInstance()->getWinSize().width);
}

TEST_F(ToolUseTest, AToolIsUsedOnlyWhileTheBoardWaitsForInput)
{
    BoardScene* scene = enter(farmRules({3, 3, 3, 3}), 1, kOneChain);
    ASSERT_NE(scene, nullptr);
    EntityDefinition clovers;
    clovers.id = 70003;
    clovers.entityType = 3;
    clovers.price = 10;
    clovers.priceCurrency = 1;
    clovers.AddEffectAction(14, 1, 0);
    Profile::getInstance()->AddTools(clovers.id, 2);
    ASSERT_TRUE(scene->CanUseTool(&clovers, true));
    scene->GetBoard()->ChangeState(BOARD_STATE_USING_TOOL);
    EXPECT_TRUE(scene->CanUseTool(&clovers, true)) << "a tool in use still reads as usable";
    EventLog events({kORVEventToolUsed, kORVEventPuzzlesCollected});
    scene->UseTool(&clovers, kiln::Vec2(10, 10));
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 0) << "a second tool cannot start";
    scene->GetBoard()->ChangeState(BOARD_STATE_WAITING_FOR_INPUT);
    scene->UseTool(&clovers, kiln::Vec2(10, 10));
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    EXPECT_EQ(events.count(kORVEventToolUsed), 1);
    EXPECT_EQ(Profile::getInstance()->GetToolCount(clovers.id), 1);
    advance(3.0);
}

TEST_F(ToolUseTest, TreasureToolsWorkOnlyForTheTreasureListTheyName)
{
    BoardScene* scene = enter(farmRules({3, 3, 3, 3}), 1, kOneChain);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const std::vector<PuzzleDefinition*> maps = store->GetPuzzlesOfGroup(1000);
    const std::vector<PuzzleDefinition*> chests = store->GetPuzzlesOfGroup(1100);
    ASSERT_FALSE(maps.empty());
    ASSERT_FALSE(chests.empty());
    EXPECT_EQ(board->GetCurrentTreasureNumber(), -1) << "no treasure on the board";

    auto tool = [](int id, int code, int list) {
        EntityDefinition made;
        made.id = id;
        made.entityType = 3;
        made.price = 10;
        made.priceCurrency = 1;
        made.AddEffectAction(code, static_cast<float>(list), 0);
        return made;
    };
    EntityDefinition forList0 = tool(70010, 38, 0);
    EntityDefinition forList1 = tool(70011, 38, 1);
    EntityDefinition placeChest = tool(70012, 37, 0);

    // A farm map of list 0 (group 1000), then its chest (group 1100).
    Puzzle* mapPiece = board->GetPuzzle(0, 5);
    Puzzle* chestPiece = board->GetPuzzle(1, 5);
    ASSERT_NE(mapPiece, nullptr);
    ASSERT_NE(chestPiece, nullptr);
    mapPiece->ChangeType(maps.front());
    board->SetMapPuzzle(mapPiece, maps.front());
    EXPECT_EQ(board->GetCurrentTreasureNumber(), 0);
    EXPECT_FALSE(scene->CanUseTool(&forList0, true)) << "no chest yet";
    EXPECT_FALSE(scene->CanUseTool(&placeChest, true)) << "placing a chest is the sea's";
    chestPiece->ChangeType(chests.front());
    board->SetChestPuzzle(chestPiece, chests.front());
    EXPECT_EQ(board->GetCurrentTreasureNumber(), 0);
    EXPECT_TRUE(scene->CanUseTool(&forList0, true));
    EXPECT_FALSE(scene->CanUseTool(&forList1, true)) << "a tool for another list does nothing here";
}

TEST_F(ToolUseTest, AToolPlaysItsOwnSoundWhenItsUseEnds)
{
    uikittest::ScopedRecordingAudio audio({4});
    BoardScene* scene = enter(farmRules({3, 3, 3, 3}), 1, kOneChain);
    ASSERT_NE(scene, nullptr);
    auto tool = [](int id, int sound) {
        EntityDefinition made;
        made.id = id;
        made.entityType = 3;
        made.price = 10;
        made.priceCurrency = 1;
        made.value308 = sound;
        made.AddEffectAction(20, 0, 0); // no moves back: usable at once, completes at once
        return made;
    };
    EntityDefinition quiet = tool(70020, 0);
    EntityDefinition loud = tool(70021, 4);
    EntityDefinition unknown = tool(70022, -3);
    for (EntityDefinition* used : {&quiet, &unknown, &loud}) {
        Profile::getInstance()->AddTools(used->id, 1);
        ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        scene->UseTool(used, kiln::Vec2(100, 100));
        EXPECT_EQ(Profile::getInstance()->GetToolCount(used->id), 0) << used->id << " was used";
    }
    EXPECT_EQ(audio.count(4), 1) << "only the tool with a sound plays one";
    EXPECT_EQ(audio.played.size(), 1u) << "a tool without a sound plays none";

    // The content's scythe carries its swing in the entity table.
    EntityDefinition* scythe = DefinitionsManager::getInstance()->GetEntityDefinition(1040);
    ASSERT_NE(scythe, nullptr);
    EXPECT_EQ(scythe->GetSoundId(), 4);
    Profile::getInstance()->AddTools(scythe->id, 1);
    ASSERT_TRUE(scene->CanUseTool(scythe, true)) << "clovers lie on the board";
    scene->UseTool(scythe, cellPoint(0, 0));
    EXPECT_EQ(audio.count(4), 2);
    advance(2.0);
}

TEST_F(ToolUseTest, TheChestToolPlacesTheChestOfTheSeasMap)
{
    BoardScene* scene = enterFromMenu(3);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    // A sea map of list 0 on an ordinary piece, no chest yet.
    PuzzleDefinition* seaMap = DefinitionsManager::getInstance()->GetPuzzleDefinition(95);
    ASSERT_NE(seaMap, nullptr);
    Puzzle* piece = nullptr;
    for (int c = 0; c < board->GetColumnCount() && !piece; ++c)
        for (int r = 0; r < board->GetRowCount() && !piece; ++r)
            if (Puzzle* candidate = board->GetPuzzle(c, r); candidate && candidate->IsOrdinaryPiece() && !candidate->IsShip())
                piece = candidate;
    ASSERT_NE(piece, nullptr);
    piece->ChangeType(seaMap);
    board->SetMapPuzzle(piece, seaMap);
    ASSERT_FALSE(board->HasChestOnBoard());
    ASSERT_EQ(board->GetCurrentTreasureNumber(), 0);

    EntityDefinition chestTool;
    chestTool.id = 70030;
    chestTool.entityType = 3;
    chestTool.price = 10;
    chestTool.priceCurrency = 1;
    chestTool.AddEffectAction(37, 0, 0);
    Profile::getInstance()->AddTools(chestTool.id, 1);
    ASSERT_TRUE(scene->CanUseTool(&chestTool, true));
    scene->UseTool(&chestTool, cellPoint(0, 0));
    advance(2.0);
    EXPECT_TRUE(board->HasChestOnBoard()) << "the tool placed the map's chest";
    EXPECT_EQ(board->CountPuzzlesOfKind(113), 1);
    EXPECT_EQ(Profile::getInstance()->GetToolCount(chestTool.id), 0);
}

// What the store holds of a village's stock of a resource: -1 without a
// stored document or entry.
int storedResource(int villageId, int resourceId)
{
    const std::string saved = CloudSaveManager::getInstance()->readSave(VillageDefinition::DocumentName(villageId));
    rapidjson::Document document;
    if (saved.empty() || document.Parse(saved.c_str()).HasParseError() || !document.IsObject())
        return -1;
    // The document's one member holds the village.
    for (const auto& root : document.GetObject()) {
        if (!root.value.IsObject() || !root.value.HasMember("Resources") || !root.value["Resources"].IsArray())
            continue;
        for (const auto& entry : root.value["Resources"].GetArray())
            if (entry.IsObject() && entry.HasMember("ResID") && entry["ResID"].GetInt() == resourceId)
                return entry["Quantity"].GetInt();
    }
    return -1;
}

TEST_F(ToolUseTest, AToolsSaveWritesTheVillageWithThePlayer)
{
    constexpr int kBarleyResource = 1;
    VillageDefinition* village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    village->ActivateBoardPuzzles();
    village->resourceQuantities[kBarleyResource] = 5;
    // A player who has had the farm's first lessons on an earlier visit.
    gametest::markTutorialsPlayed({5, 18, 30});
    // Village 1's farm with a column of three barleys at the left.
    BoardScene* scene = makeVillageScene(1, village);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(layOut({
        "1 2 1 2 1 2 1", "2 1 2 1 2 1 2", "1 2 1 2 1 2 1", "2 1 2 1 2 1 2",
        "4 7 8 1 2 1 2", "4 7 8 2 1 2 1", "4 7 8 1 2 1 2",
    }));
    kiln::Director::getInstance()->runWithScene(scene);
    advance(2.0);
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    // The barleys make a resource for the village; the move's save stores it.
    drag({{0, 0}, {0, 1}, {0, 2}});
    advance(4.0);
    ASSERT_EQ(village->resourceQuantities[kBarleyResource], 6);
    ASSERT_EQ(storedResource(1, kBarleyResource), 6);
    // The store forgets the village's document: only a save of the village
    // writes it again.
    CloudSaveManager::getInstance()->deleteFromSave(VillageDefinition::DocumentName(1));
    ASSERT_EQ(storedResource(1, kBarleyResource), -1);

    // The scythe takes every clover: its use is saved at once, with the
    // pieces still in flight and the move's own save still to come.
    EntityDefinition* scythe = DefinitionsManager::getInstance()->GetEntityDefinition(1040);
    ASSERT_NE(scythe, nullptr);
    Profile::getInstance()->AddTools(scythe->id, 1);
    ASSERT_TRUE(scene->CanUseTool(scythe, true));
    const int saves = scene->GetBoard()->GetSaveCount();
    scene->UseTool(scythe, cellPoint(3, 3));
    EXPECT_EQ(Profile::getInstance()->GetToolCount(scythe->id), 0);
    EXPECT_EQ(scene->GetBoard()->GetSaveCount(), saves) << "the move has not ended yet";
    EXPECT_EQ(storedResource(1, kBarleyResource), 6) << "the tool's save writes the village with the player";
    advance(2.0);
}

} // namespace
} // namespace boardscenetest

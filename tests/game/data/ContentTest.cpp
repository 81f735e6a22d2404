// Our own content: every table loads with no row turned away, and every id
// one table names is defined in the table it names.
#include <gtest/gtest.h>

// The walk below reads best as guarded expectations; gtest's macros make GCC
// warn about the else they hide.
#pragma GCC diagnostic ignored "-Wdangling-else"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>
#include <set>
#include <sstream>
#include <string>

#include "DataTestSupport.h"
#include "Data/CaravanDefinition.h"
#include "Data/CastleEntityDefinition.h"
#include "Data/ChallengeDefinition.h"
#include "Data/CollectionDefinition.h"
#include "Data/ColorDefinition.h"
#include "Data/CrestDefinition.h"
#include "Data/EndlessPresetDefinition.h"
#include "Data/EntityDefinition.h"
#include "Data/InAppDefinition.h"
#include "Data/LandDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Data/PromoDefinition.h"
#include "Data/RoyalQuestDefinition.h"
#include "Data/VillageDefinition.h"
#include "Kingdom/LandLayout.h"
#include "Village/VillageLayout.h"
#include "Data/VillageRules.h"
#include "Actions/ActionConductor.h"
#include "BoardScene/ToolUsability.h"
#include "Challenges/ChallengeManager.h"
#include "Data/PuzzleBoardSettings.h"
#include "Data/PuzzleDefinition.h"
#include "Data/MineBoardSettings.h"
#include "Events/ORVEventData.h"
#include "Data/BoosterDefinition.h"
#include "Data/TradeOfferDefinition.h"
#include "Data/TreasureDefinition.h"
#include "Profile/Profile.h"
#include "kiln/platform/FileUtils.h"

namespace {

class ContentTest : public testing::Test {
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        store.LoadStaticDefinitions();
        store.LoadDynamicDefinitions();
        log = testing::internal::GetCapturedStdout();
    }

    // Every action a village can run: its start actions and the effect
    // actions of every building it may hold.
    template <typename Visit>
    void forEveryActionOf(const VillageDefinition* village, Visit&& visit)
    {
        for (const ActionData& action : village->startActions)
            visit(action);
        for (const auto& [entityId, entity] : store.GetEntities())
            if (village->GetEntityLimit(entityId) > 0)
                for (const ActionData& action : entity->effectActions)
                    visit(action);
    }

    datatest::BundleScope bundle{datatest::realBundle()};
    datatest::StoreScope scope;
    DefinitionsManager& store = scope.store();
    std::string log;
};

TEST_F(ContentTest, EveryTableLoadsWithoutARejectedRow)
{
    EXPECT_EQ(TableRow::RejectedRows(), 0) << log;
    EXPECT_EQ(log.find("rejected"), std::string::npos) << log;
    EXPECT_EQ(log.find("Puzzle with ID"), std::string::npos) << log;
    EXPECT_TRUE(store.IsStaticLoaded());
    EXPECT_TRUE(store.IsDynamicLoaded());

    // Roughly the size the game plays with: two lands, six villages (the
    // first three, the island, the hollow and the moor: the main villages).
    EXPECT_EQ(store.GetLands().size(), 2u);
    EXPECT_EQ(store.GetVillages().size(), 6u);
    EXPECT_GE(store.GetPuzzles().size(), 24u);
    EXPECT_EQ(store.GetLevelCount(), 11) << "level 0 and ten player levels";
    EXPECT_FALSE(store.GetFinishedVillageDefinitions(1).empty()) << "the first village has its endless presets";
    std::set<int> categories;
    for (const auto& [id, product] : store.GetInApps())
        categories.insert(product->category);
    for (int category = 1; category <= 13; ++category)
        EXPECT_TRUE(categories.count(category)) << "in-app category " << category;
    EXPECT_GT(ChallengeManager::getInstance()->GetChallengeDefinitions().size(), 0u);
    EXPECT_GT(AchievementManager::getInstance()->GetAchievements().size(), 0u);
}

TEST_F(ContentTest, TheHardWiredKindsTheBoardsNeedArePresent)
{
    struct Case {
        int id;
        int board;
    };
    // Farm: background piece, rat, wolf, jumper, weed, growers, moss,
    // present, map, chest, joker. Mine: rubble, ores, hard rock, gas, mole,
    // lava, morphers. Sea: both sea lines, ship, whirl, pirates and boss,
    // rock and bonus island, map and chest.
    const Case cases[] = {
        {263, 1}, {35, 1},  {34, 1},  {80, 1},  {246, 1}, {249, 1}, {250, 1}, {265, 1}, {245, 1}, {85, 1},
        {103, 1}, {269, 1}, {1, 1},   {6, 1},   {11, 2},  {14, 2},  {15, 2},  {16, 2},  {17, 2},  {18, 2},
        {19, 2},  {37, 2},  {36, 2},  {81, 2},  {264, 2}, {254, 2}, {28, 3},  {23, 3},  {38, 3},  {247, 3},
        {251, 3}, {252, 3}, {253, 3}, {33, 3},  {121, 3}, {95, 3},  {113, 3},
    };
    for (const Case& c : cases) {
        const PuzzleDefinition* puzzle = store.GetPuzzleDefinition(c.id);
        ASSERT_NE(puzzle, nullptr) << c.id;
        EXPECT_EQ(puzzle->boardType, c.board) << c.id;
    }
    // Attractor, repeller and poisonous prey for the rats and wolves.
    int attract = 0, repel = 0, poison = 0;
    for (const auto& [id, puzzle] : store.GetPuzzles()) {
        attract += puzzle->HasProperty(1 | 2) ? 1 : 0;
        repel += puzzle->HasProperty(4 | 8) ? 1 : 0;
        poison += puzzle->HasProperty(16) ? 1 : 0;
    }
    EXPECT_GT(attract, 0);
    EXPECT_GT(repel, 0);
    EXPECT_GT(poison, 0);
    // A mineral whose jump leads to rubble, and a layout for every layered kind.
    bool jumpsToRubble = false;
    for (const auto& [id, mineral] : store.GetMinerals())
        jumpsToRubble = jumpsToRubble || mineral->jumpTargetId == 11;
    EXPECT_TRUE(jumpsToRubble);
    for (const auto& [id, puzzle] : store.GetPuzzles())
        if (puzzle->isLayered)
            EXPECT_NE(store.GetPuzzleLayout(id), nullptr) << id;
}

// A chance is a chance (for a pirate the same value is its hit points, a
// whole number of at least one), and what a board drops in can leave it: by
// a chain, or as an obstacle that acts, or as the treasure, the present, the
// ship or the hay bale whose rules take them off.
TEST_F(ContentTest, EveryChanceLiesBetweenNoneAndCertainAndEveryDroppedPieceCanLeaveItsBoard)
{
    for (const auto& [id, puzzle] : store.GetPuzzles()) {
        const float value = puzzle->jumpProbability;
        if (PuzzleDefinition::HasHitPoints(id)) {
            EXPECT_GE(value, 1.0f) << "pirate " << id << " sinks before it is hit";
            EXPECT_EQ(value, static_cast<float>(static_cast<int>(value))) << "pirate " << id;
            continue;
        }
        EXPECT_GE(value, 0.0f) << id;
        EXPECT_LE(value, 1.0f) << id;
    }
    constexpr int kBoardCells = 7 * 7;
    for (int kind = 0; kind < 3; ++kind)
        for (const auto& [list, records] : store.GetBoardLists(kind))
            for (const PuzzleBoardSettings* record : records) {
                const bool drops = std::any_of(record->seasonProbabilities.begin(), record->seasonProbabilities.end(),
                                               [](float weight) { return weight > 0.0f; });
                const int id = record->id;
                if (!drops || PuzzleDefinition::IsSpecialPiece(id) || PuzzleDefinition::IsTreasureMap(id) ||
                    PuzzleDefinition::IsTreasureChest(id) || id == 245 || id == 38 || PuzzleDefinition::IsMorpher(id))
                    continue;
                EXPECT_LE(record->minChainLength, kBoardCells)
                    << "kind " << id << " of list " << list << " falls in but no chain takes it";
            }
}

TEST_F(ContentTest, EveryCrossReferenceResolves)
{
    auto puzzle = [&](int id) { return store.GetPuzzleDefinition(id) != nullptr; };
    auto group = [&](int id) { return store.GetPuzzleGroup(id) != nullptr; };
    auto entity = [&](int id) { return store.GetEntityDefinition(id) != nullptr; };
    auto resource = [&](int id) { return store.GetResourceDefinition(id) != nullptr; };
    auto village = [&](int id) { return store.GetVillageDefinition(id) != nullptr; };

    for (const auto& [id, p] : store.GetPuzzles()) {
        SCOPED_TRACE("puzzle " + std::to_string(id));
        EXPECT_TRUE(group(p->groupId));
        if (p->resultGroupId != -1)
            EXPECT_TRUE(group(p->resultGroupId));
        if (p->resourceId != -1)
            EXPECT_TRUE(resource(p->resourceId));
        if (p->unlocksPuzzleId != 0)
            EXPECT_TRUE(puzzle(p->unlocksPuzzleId));
        for (const auto& [res, amount] : p->researchCosts)
            EXPECT_TRUE(resource(res));
        for (int g : p->connections.groupIds)
            EXPECT_TRUE(group(g));
        if (p->requiredVillageId != -1)
            EXPECT_TRUE(village(p->requiredVillageId));
        if (p->IsTreasureMap())
            EXPECT_TRUE(puzzle(p->GetChestIdForMap()));
        if (p->chestImageNumber != -1)
            EXPECT_FALSE(store.GetChestDefinitionsFor({p->chestImageNumber, p->boardType}).empty());
    }
    for (int kind = 0; kind < 3; ++kind)
        for (const auto& [list, records] : store.GetBoardLists(kind))
            for (const PuzzleBoardSettings* record : records)
                EXPECT_EQ(store.GetPuzzleDefinition(record->id)->boardType, kind + 1) << record->id;
    for (const auto& [id, e] : store.GetEntities()) {
        SCOPED_TRACE("entity " + std::to_string(id));
        for (int required : e->requiredEntityIds)
            EXPECT_TRUE(entity(required));
        for (int collection : e->requiredCollectionIds)
            EXPECT_NE(store.GetCollectionDefinition(collection), nullptr);
        for (int next : e->followUpIds)
            EXPECT_TRUE(entity(next));
        for (const auto& [res, amount] : e->resourceCosts)
            EXPECT_TRUE(resource(res));
        if (e->primaryColorId != -1)
            EXPECT_NE(store.GetColorDefinition(e->primaryColorId), nullptr);
        if (e->secondaryColorId != -1)
            EXPECT_NE(store.GetColorDefinition(e->secondaryColorId), nullptr);
        if (e->graphicsMode == 2)
            EXPECT_NE(store.GetBuildingLayout(e->graphicsName), nullptr);
        for (const ActionData& action : e->effectActions)
            if (action.mAction == 17 || action.mAction == 18)
                EXPECT_TRUE(group(static_cast<int>(action.mParam1)));
    }
    for (const auto& [id, v] : store.GetVillages()) {
        SCOPED_TRACE("village " + std::to_string(id));
        EXPECT_NE(store.GetLandDefinition(v->landId), nullptr);
        for (int e : v->newEntityIds)
            EXPECT_TRUE(entity(e));
        for (int e : v->prebuiltEntityIds)
            EXPECT_TRUE(entity(e));
        EXPECT_FALSE(v->GetRules()->FarmPuzzles.empty());
        EXPECT_FALSE(v->GetRules()->MinePuzzles.empty());
        EXPECT_FALSE(v->GetRules()->SeaPuzzles.empty());
        EXPECT_FALSE(kiln::FileUtils::getInstance()->fullPathForFilename("Villages/" + v->layoutFile).empty());
        EXPECT_NE(store.GetVillageLandSpotDefinition(id), nullptr);
        for (const ActionData& action : v->startActions)
            if (action.mAction == 65)
                EXPECT_NE(store.GetDialogDefinition(static_cast<int>(action.mParam1)), nullptr);
    }
    for (const auto& [id, preset] : store.GetFinishedVillages()) {
        EXPECT_TRUE(village(preset->VillageId)) << id;
        if (preset->Info->DialogId != -1)
            EXPECT_NE(store.GetDialogDefinition(preset->Info->DialogId), nullptr) << id;
        EXPECT_FALSE(store.GetFarmBoardPuzzles(preset->Farm->PuzzleListId).empty()) << id;
        EXPECT_FALSE(store.GetMineBoardPuzzles(preset->Mine->PuzzleListId).empty()) << id;
        EXPECT_FALSE(store.GetSeaBoardPuzzles(preset->Sea->PuzzleListId).empty()) << id;
    }
    for (const auto& [rowId, spot] : store.GetLandSpotDefinitions()) {
        SCOPED_TRACE("spot " + std::to_string(rowId));
        if (spot->VillageId != -1)
            EXPECT_TRUE(village(spot->VillageId));
        for (int opens : spot->OpensRowIds)
            EXPECT_NE(store.GetLandSpotDefinitionById(opens), nullptr);
        for (int p : spot->RequiredPuzzleIds)
            EXPECT_TRUE(puzzle(p));
        for (int caravan : spot->CaravanIds)
            EXPECT_NE(store.GetCaravanDefinition(caravan), nullptr);
        EXPECT_NE(store.GetLandSpotDefinitionById(spot->ParentRowId), nullptr);
    }
    for (const auto& [id, part] : store.GetCastleEntities()) {
        SCOPED_TRACE("castle " + std::to_string(id));
        EXPECT_NE(store.GetLandDefinition(part->landId), nullptr);
        for (int required : part->requiredEntityIds)
            EXPECT_NE(store.GetCastleEntityDefinition(required), nullptr);
        for (int next : part->followUpIds)
            EXPECT_NE(store.GetCastleEntityDefinition(next), nullptr);
        for (int collection : part->requiredCollectionIds)
            EXPECT_NE(store.GetCollectionDefinition(collection), nullptr);
        for (const auto& [res, amount] : part->requiredResources)
            EXPECT_TRUE(resource(res));
        for (const auto& [v, actions] : part->villageActions)
            EXPECT_TRUE(village(v));
        if (part->graphicsMode == 2)
            EXPECT_NE(store.GetBuildingLayout(part->graphicsName), nullptr);
    }
    for (const auto& [id, booster] : store.GetBoosters()) {
        for (const auto& [tool, count] : booster->tools)
            EXPECT_NE(store.GetToolDefinition(tool), nullptr) << id;
        for (int v : booster->villageIds)
            EXPECT_TRUE(village(v)) << id;
    }
    for (const auto& [id, chest] : store.GetChests())
        EXPECT_TRUE(group(chest->pathGroupId)) << id;
    for (const auto& [id, treasure] : store.GetTreasures()) {
        SCOPED_TRACE("treasure " + std::to_string(id));
        if (treasure->rewardType == 2)
            EXPECT_TRUE(resource(treasure->rewardId));
        if (treasure->rewardType == 3)
            EXPECT_NE(store.GetToolDefinition(treasure->rewardId), nullptr);
        if (treasure->rewardType == 5)
            EXPECT_NE(store.GetCollectionDefinition(treasure->rewardId), nullptr);
    }
    for (const auto& [id, collection] : store.GetCollections()) {
        EXPECT_EQ(collection->itemFrames.size(), 5u);
        for (int v : collection->villageIds)
            EXPECT_TRUE(village(v)) << id;
        if (collection->rewardType == 7)
            EXPECT_TRUE(puzzle(collection->rewardId)) << id;
    }
    for (const auto& [id, offer] : store.GetTradeOffers()) {
        for (auto [kind, item] : {std::pair{offer->CostKind, offer->CostId}, {offer->RewardKind, offer->RewardId}}) {
            if (kind == 2)
                EXPECT_TRUE(resource(item)) << id;
            if (kind == 3)
                EXPECT_TRUE(entity(item)) << id;
        }
    }
    for (const auto& [id, caravan] : store.GetCaravans()) {
        EXPECT_NE(store.GetDialogDefinition(caravan->DialogId), nullptr) << id;
        EXPECT_EQ(caravan->Rules->GetPuzzleSet(caravan->BoardKind).empty(), false) << id;
    }
    std::set<int> questKeys;
    for (const auto& [id, quest] : store.GetRoyalQuests()) {
        questKeys.insert(quest->questKey);
        EXPECT_FALSE(quest->rules->GetPuzzleSet(quest->boardKind).empty()) << id;
    }
    for (const auto& [id, challenge] : ChallengeManager::getInstance()->GetChallengeDefinitions()) {
        SCOPED_TRACE("challenge " + std::to_string(id));
        // A story or generic challenge names the villages that offer it (0
        // every village).
        if (challenge->category <= 1) {
            EXPECT_FALSE(challenge->objectiveItems.empty());
            for (int offered : challenge->objectiveItems)
                EXPECT_TRUE(offered == 0 || village(offered)) << offered;
        }
        if (challenge->category == 4)
            EXPECT_TRUE(questKeys.count(challenge->owner));
        if (challenge->presenter != -1)
            EXPECT_TRUE(entity(challenge->presenter));
        if (challenge->objectiveKind <= 2 && challenge->targetItem != -1)
            EXPECT_TRUE(puzzle(challenge->targetItem));
        if (challenge->objectiveKind == 4)
            EXPECT_TRUE(puzzle(challenge->targetCount));
        for (const auto& [kind, amount] : challenge->rewards)
            if (kind == 3)
                EXPECT_TRUE(puzzle(amount));
    }
    for (const auto& [id, achievement] : AchievementManager::getInstance()->GetAchievements())
        if (achievement->rewardKind == 5)
            EXPECT_NE(store.GetCrestDefinition(achievement->rewardValue), nullptr) << id;
    for (const auto& [id, dialog] : store.GetDialogs())
        for (const DialogLine& line : dialog->GetLines())
            EXPECT_NE(store.GetWorkerDefinition(line.speaker), nullptr) << id;
    for (int dialog = 210; dialog <= 215; ++dialog)
        EXPECT_NE(store.GetDialogDefinition(dialog), nullptr) << "pirate dialog " << dialog;
    for (const auto& [id, reward] : store.GetDailyRewards())
        if (reward->specialPrize != -1)
            EXPECT_TRUE(puzzle(reward->specialPrize)) << id;
    for (const auto& [id, product] : store.GetInApps())
        for (int v : product->unlocked_in_village)
            EXPECT_TRUE(v == 0 || village(v)) << id;
    for (const auto& [villageId, levels] : store.GetPromos())
        for (const auto& [level, promo] : levels) {
            for (int product : promo->onList)
                EXPECT_NE(store.GetInAppDefinition(product), nullptr);
            for (int product : promo->offList)
                EXPECT_NE(store.GetInAppDefinition(product), nullptr);
        }
    for (const auto& [puzzleId, light] : store.GetLights())
        EXPECT_TRUE(puzzle(puzzleId)) << puzzleId;
    for (const auto& [id, mineral] : store.GetMinerals()) {
        EXPECT_TRUE(PuzzleDefinition::IsMorpher(mineral->puzzleId)) << id;
        EXPECT_TRUE(puzzle(mineral->puzzleId) && puzzle(mineral->jumpTargetId) && puzzle(mineral->hitTargetId)) << id;
    }
    for (const auto& [id, crest] : store.GetCrests())
        if (crest->ConditionType() == CrestDefinition::kResearchCondition)
            EXPECT_TRUE(puzzle(crest->ConditionValue())) << id;
    ASSERT_NE(store.GetAdRewardDefinition(1), nullptr) << "the first ad pays reward 1";
    for (int slot = 1; slot <= 3; ++slot)
        EXPECT_NE(store.GetDefaultColor(slot), nullptr) << slot;
    EXPECT_NE(store.GetDefaultCoatColor(), nullptr);
}

// Every challenge of our tables reaches a player: a story or generic one has
// its tier switched on (action 35) by the start of a village that offers it
// or by a building that village allows; an endless tier is a preset's of a
// village, offered to the profile; a caravan tier is a stop's.
// A challenge counted in one move (kinds 1 and 6: its count starts again
// after every chain) asks no more than one chain brings: our boards show a
// few of a kind at once, and a chain of twelve is already rare. The
// caravan's first stop once asked 40 clovers in one move, which no player
// can chain, so its caravan never went on.
TEST_F(ContentTest, EveryChallengeCountedInOneMoveFitsInOneChain)
{
    constexpr int kLongestChain = 12;
    int oneMove = 0;
    for (const auto& [id, challenge] : ChallengeManager::getInstance()->GetChallengeDefinitions()) {
        if (challenge->objectiveKind != 1 && challenge->objectiveKind != 6)
            continue;
        ++oneMove;
        EXPECT_LE(challenge->targetCount, kLongestChain)
            << "challenge " << id << " (" << challenge->textKey << ") asks " << challenge->targetCount << " in one move";
    }
    EXPECT_GT(oneMove, 0);
}

TEST_F(ContentTest, EveryChallengeHasAWayToBeOffered)
{
    // (village, tier) pairs the game switches on, and who does it; the
    // royal quests' level groups a village's action offers (69) and the
    // quest keys a tier's switch names (35).
    std::set<std::pair<int, int>> villageTiers;
    std::set<int> questLevelsOffered;
    std::set<int> questKeysOffered;
    for (const auto& [id, village] : store.GetVillages()) {
        forEveryActionOf(village.get(), [&](const ActionData& action) {
            if (action.mAction == 35 && action.mParam2 != 0) {
                villageTiers.emplace(id, static_cast<int>(action.mParam1));
                questKeysOffered.insert(static_cast<int>(action.mParam1));
            }
            if (action.mAction == 69 && action.mParam2 != 0)
                questLevelsOffered.insert(static_cast<int>(action.mParam1));
        });
    }
    // A preset offered from the start (its flag) of a village that is there.
    std::set<int> endlessTiers;
    for (const auto& [id, preset] : store.GetFinishedVillages())
        if (preset->PresetFlag && preset->Info && store.GetVillageDefinition(preset->VillageId))
            endlessTiers.insert(preset->Info->Tier);
    std::set<int> caravanTiers;
    for (const auto& [id, caravan] : store.GetCaravans())
        caravanTiers.insert(caravan->ChallengeGroup);
    for (const auto& [id, challenge] : ChallengeManager::getInstance()->GetChallengeDefinitions()) {
        SCOPED_TRACE("challenge " + std::to_string(id));
        // Column 3 is the tier for every family but the royal quests, whose
        // quest it names.
        const int tier = challenge->owner;
        switch (challenge->category) {
        case 0:
        case 1: {
            bool offered = false;
            for (const auto& [village, enabled] : villageTiers)
                offered = offered || (enabled == tier && (challenge->HasObjectiveItem(village) ||
                                                          challenge->HasObjectiveItem(0)));
            EXPECT_TRUE(offered) << "tier " << tier << " is switched on where the challenge is offered";
            break;
        }
        case 2:
            EXPECT_TRUE(endlessTiers.count(tier)) << "endless tier " << tier << " is a preset's";
            break;
        case 3:
            EXPECT_TRUE(caravanTiers.count(tier)) << "caravan tier " << tier << " is a stop's";
            break;
        case 4: {
            // A royal quest is offered for starting only once its level group
            // or its key is switched on (the sea's quest once had a level no
            // village switched on, and no player could ever start it).
            const RoyalQuestDefinition* quest = store.GetRoyalQuestDefinitionByKey(tier);
            EXPECT_TRUE(quest) << "quest key " << tier;
            if (quest && !quest->disabled)
                EXPECT_TRUE(questLevelsOffered.count(quest->levelGroup) || questKeysOffered.count(quest->questKey))
                    << "royal quest " << quest->id << " of level " << quest->levelGroup << " is offered somewhere";
            break;
        }
        default:
            break;
        }
    }
}

// The challenges page offers to replace the generic challenges only while
// more wait than the slots show. In the moor, the last village of the
// road, the generic goals switched on there (its granary's tier) must
// outnumber its slots even after the first claim has taken one from the
// queue: with every village's three alone for three slots its page never
// offered the replacement, nor the purchase of more beside it.
TEST_F(ContentTest, TheMoorOffersMoreGenericChallengesThanItsSlotsHoldAfterAClaim)
{
    constexpr int kMoor = 7;
    const VillageDefinition* moor = store.GetVillageDefinition(kMoor);
    ASSERT_NE(moor, nullptr);
    std::set<int> tiers;
    forEveryActionOf(moor, [&](const ActionData& action) {
        if (action.mAction == 35 && action.mParam2 != 0)
            tiers.insert(static_cast<int>(action.mParam1));
    });
    int offered = 0;
    for (const auto& [id, challenge] : ChallengeManager::getInstance()->GetChallengeDefinitions())
        if (challenge->category == 0 && tiers.count(challenge->owner) &&
            (challenge->HasObjectiveItem(kMoor) || challenge->HasObjectiveItem(0)))
            ++offered;
    EXPECT_GT(offered, store.village_challenge_slots + 1);
}

// A caravan stop waits until every goal of its group is met, and its goals
// count only what happens while the journey is under way: each must be one
// the stop's own board can bring about. Its board grants no experience, so
// a level goal is met only by play elsewhere and only when the player levels
// up to exactly that level (one already past it never is); a piece to unlock
// is met only when it is discovered during the journey (one found before, or
// one its own village brings on arrival, never is); it belongs to no
// village, so what it gathers fills no stock and no harvest is counted; and
// pirates sail only where its sea's list deals them. The sea stop once asked
// for all four and the mine's for harvests, and the caravan never went on.
TEST_F(ContentTest, EveryCaravanGoalCanBeMetOnTheStopsOwnBoard)
{
    // What a caravan's board counts by itself: pieces collected (0, 1, 2),
    // tools used and bought (9, 12), the years (10, 11); pirates sunk (25)
    // on the sea only.
    const std::set<int> byTheBoard{0, 1, 2, 9, 10, 11, 12};
    // Pirates come only where the stop's sea list deals them.
    const auto piratesSailOn = [this](const CaravanDefinition& caravan) {
        if (caravan.BoardKind != 3 || !caravan.Sea)
            return false;
        for (const auto& entry : store.GetSeaBoardPuzzles(caravan.Sea->PuzzleListId))
            if (PuzzleDefinition::IsPirate(entry->id) && entry->seasonProbabilities[0] > 0)
                return true;
        return false;
    };
    int goals = 0;
    for (const auto& [caravanId, caravan] : store.GetCaravans())
        for (const auto& [id, challenge] : ChallengeManager::getInstance()->GetChallengeDefinitions()) {
            if (challenge->category != 3 || challenge->owner != caravan->ChallengeGroup)
                continue;
            ++goals;
            const int kind = challenge->objectiveKind;
            EXPECT_TRUE(byTheBoard.count(kind) || (kind == 25 && piratesSailOn(*caravan)))
                << "stop " << caravanId << " (board kind " << caravan->BoardKind << "): challenge " << id << " ("
                << challenge->textKey << ", kind " << kind << ") is not met on the stop's board";
            if (kind <= 2 && challenge->targetItem >= 0) {
                const PuzzleDefinition* piece = store.GetPuzzleDefinition(challenge->targetItem);
                EXPECT_TRUE(piece && piece->boardType == caravan->BoardKind)
                    << "stop " << caravanId << ": challenge " << id << " asks for piece " << challenge->targetItem
                    << ", which its board does not grow";
            }
        }
    EXPECT_GT(goals, 0);
}

// A village's second action list runs on the kingdom's land when the village
// is completed, where only the castle's opening (67) and a decoration's
// unlocking (68) are read: any other code there would do nothing.
TEST_F(ContentTest, EveryCompletionActionOfAVillageIsOneTheLandReads)
{
    for (const auto& [id, village] : store.GetVillages())
        for (const ActionData& action : village->secondActions)
            EXPECT_TRUE(action.mAction == 67 || action.mAction == 68) << "village " << id << " code " << action.mAction;
}

// The game ends once every main village the profile keeps is ended, so each
// must be a village of our tables with a site on its land's map that the
// caravan reaches: opened, site by site, from the first village's, with a
// stop of our caravans and a drawn road for each leg and a place the caravan
// sets off from. The vale once held villages 1, 2, 3 and 5 only, and no
// player could ever end the game.
TEST_F(ContentTest, EveryMainVillageIsOursWithASiteTheCaravanReaches)
{
    Profile& profile = datatest::freshProfile();
    profile.EnsureMainVillages();
    const std::set<int> mainVillages(profile.MainVillageIds.begin(), profile.MainVillageIds.end());
    ASSERT_FALSE(mainVillages.empty());
    // The sites opened, one finished site after another, from the first village's.
    std::set<int> reached;
    std::vector<int> open;
    if (const LandSpotDefinition* first = store.GetVillageLandSpotDefinition(1))
        open.push_back(first->RowId);
    while (!open.empty()) {
        const int row = open.back();
        open.pop_back();
        const LandSpotDefinition* spot = store.GetLandSpotDefinitionById(row);
        if (!spot || !reached.insert(row).second)
            continue;
        open.insert(open.end(), spot->OpensRowIds.begin(), spot->OpensRowIds.end());
    }
    std::map<int, LandLayout> layouts;
    for (int id : mainVillages) {
        SCOPED_TRACE("main village " + std::to_string(id));
        const VillageDefinition* village = store.GetVillageDefinition(id);
        EXPECT_NE(village, nullptr) << "a row of the village table";
        const LandSpotDefinition* site = store.GetVillageLandSpotDefinition(id);
        if (!site) {
            ADD_FAILURE() << "a site on the kingdom's map";
            continue;
        }
        EXPECT_TRUE(reached.count(site->RowId)) << "site " << site->SpotId << " is opened on the road from the first";
        if (!village)
            continue;
        const LandDefinition* land = store.GetLandDefinition(village->landId);
        ASSERT_NE(land, nullptr);
        if (!layouts.count(land->Id))
            ASSERT_TRUE(layouts[land->Id].Load(land->Name)) << land->Name;
        const LandLayout& layout = layouts[land->Id];
        const auto drawn = [](const std::vector<LandLayout::Entry>& entries, int spotId) {
            return std::any_of(entries.begin(), entries.end(), [spotId](const auto& e) { return e.id == spotId; });
        };
        EXPECT_TRUE(drawn(layout.spots, site->SpotId)) << "the map marks site " << site->SpotId;
        EXPECT_TRUE(drawn(layout.villages, site->SpotId)) << "the map draws the village of site " << site->SpotId;
        if (id == 1)
            continue;
        EXPECT_FALSE(site->CaravanIds.empty()) << "the caravan's road to site " << site->SpotId;
        for (int stop : site->CaravanIds) {
            EXPECT_NE(store.GetCaravanDefinition(stop), nullptr) << "stop " << stop;
            EXPECT_TRUE(std::any_of(layout.paths.begin(), layout.paths.end(),
                                    [stop](const LandLayout::Path& p) { return p.obstacleId == stop && p.path; }))
                << "the map's path of stop " << stop;
        }
        // The caravan sets off from the last site that opens this one.
        const LandSpotDefinition* departure = nullptr;
        for (const auto& [row, spot] : store.GetLandSpotDefinitions())
            if (spot->OpensRowIds.count(site->RowId))
                departure = spot.get();
        if (!departure) {
            ADD_FAILURE() << "a site opens site " << site->SpotId;
            continue;
        }
        EXPECT_TRUE(layout.spotsCaravans.count(departure->SpotId) || drawn(layout.villages, departure->SpotId) ||
                    drawn(layout.barriers, departure->SpotId))
            << "the caravan stands at site " << departure->SpotId << " before it sets off";
    }
}

// A long chain grows the next piece up only where the village's rules make
// that board kind's results available, and only the start actions can: each
// board a village has must get them, or no chain there ever grows a haycock,
// a kelp bed or the mine's next ore.
TEST_F(ContentTest, EveryBoardKindAVillageHasMakesItsResultPieces)
{
    datatest::freshProfile();
    for (const auto& [id, village] : store.GetVillages()) {
        village->RunStartActions();
        VillageRules* rules = village->GetRules();
        ASSERT_NE(rules, nullptr) << id;
        for (int kind : {1, 2, 3})
            if (!rules->GetPuzzleSet(kind).empty())
                EXPECT_TRUE(rules->IsPuzzleAvailable(kind)) << "village " << id << " board kind " << kind;
    }
    ActionConductor::destroy();
}

// Goods go to the castle only for its next part (the market sends them to
// it, the market's and the castle shop's lessons ask what it wants), and a
// part is that next part only once the part before it stands and it
// carries the main-building flag. A part that follows another and wants
// goods must become the next part then, or its goods can never be sent and
// it is never built: the tower over the keep once wanted barley and wool
// without the flag, so the castle stopped at the keep.
TEST_F(ContentTest, EveryCastlePartThatWantsGoodsIsTheCastlesNextPartOnceThePartBeforeItStands)
{
    datatest::freshProfile();
    Profile* profile = Profile::getInstance();
    int parts = 0;
    for (const auto& [id, before] : store.GetCastleEntities())
        for (int next : before->followUpIds) {
            const CastleEntityDefinition* part = store.GetCastleEntityDefinition(next);
            if (!part || part->requiredResources.empty())
                continue;
            ++parts;
            profile->KingdomBuildingsHistory = {id};
            profile->UpdateNextKingdomBuilding();
            EXPECT_EQ(profile->NextKingdomBuilding, part)
                << "castle part " << next << " wants goods once " << id << " stands, and is not the next part then";
        }
    EXPECT_GT(parts, 0);
    profile->KingdomBuildingsHistory.clear();
    profile->UpdateNextKingdomBuilding();
    // A part that follows none is never the next part, so no market can ever
    // send it what it wants.
    std::set<int> followers;
    for (const auto& [id, part] : store.GetCastleEntities())
        followers.insert(part->followUpIds.begin(), part->followUpIds.end());
    for (const auto& [id, part] : store.GetCastleEntities())
        EXPECT_TRUE(part->requiredResources.empty() || followers.count(id))
            << "castle part " << id << " wants resources but follows no castle part";
}

// The island village's lessons tell of its first pirate, of its admiral sunk
// and of its trade port: its sea must deal both pirates and the village
// must stand its port on a spot its map has, or none of the three is ever
// heard. The island once sailed the mill's calm sea and had no port.
TEST_F(ContentTest, TheIslandsSeaDealsItsSloopAndItsAdmiralAndTheIslandStandsItsPort)
{
    constexpr int kIsland = 5;
    constexpr int kTradePort = 1013;
    VillageDefinition* island = store.GetVillageDefinition(kIsland);
    ASSERT_NE(island, nullptr);
    ASSERT_NE(island->Sea(), nullptr) << "the island has its sea";
    std::map<int, float> dealt;
    for (const auto& entry : store.GetSeaBoardPuzzles(island->Sea()->PuzzleListId))
        dealt[entry->id] = entry->seasonProbabilities[0];
    for (int pirate : {251, 253})
        EXPECT_GT(dealt[pirate], 0.0f) << "the island's sea deals pirate " << pirate;
    const std::vector<int>& built = island->prebuiltEntityIds;
    EXPECT_NE(std::find(built.begin(), built.end(), kTradePort), built.end()) << "the island stands its port";
    EXPECT_GE(island->GetEntityLimit(kTradePort), 1);
    VillageLayout layout;
    ASSERT_TRUE(layout.Load(island->layoutFile)) << island->layoutFile;
    EXPECT_FALSE(layout.GetSlotsOfSpotType(505).empty()) << "the island's map has the port's spot";
}

// The lift's herald says that runes buy a deeper start, and the tier's
// lesson follows: once the lift stands in a village that sells it, that
// village's mine has a deeper tier for sale at a price in runes (with the
// first tier alone the enter-mine popup hides its tier button for good).
TEST_F(ContentTest, TheMineLiftOpensADeeperTierForRunesWhereverItIsSold)
{
    constexpr int kMineLift = 1004;
    const EntityDefinition* lift = store.GetEntityDefinition(kMineLift);
    ASSERT_NE(lift, nullptr);
    int sellers = 0;
    for (const auto& [id, village] : store.GetVillages()) {
        const std::vector<int>& sold = village->newEntityIds;
        if (std::find(sold.begin(), sold.end(), kMineLift) == sold.end())
            continue;
        ++sellers;
        MineBoardSettings* mine = village->Mine();
        ASSERT_NE(mine, nullptr) << "village " << id;
        const auto unlocked = [mine] {
            return std::count_if(mine->TierUnlocked.begin(), mine->TierUnlocked.end(), [](int tier) { return tier > 0; });
        };
        EXPECT_EQ(unlocked(), 1) << "village " << id << ": before the lift only the first tier is dug";
        for (const ActionData& action : lift->effectActions)
            village->GetRules()->ApplyAction(action.mAction, action.mParam1, action.mParam2);
        EXPECT_GE(unlocked(), 2) << "village " << id << "'s lift leaves no deeper tier to buy";
        EXPECT_GT(village->GetRules()->GetChangeTierPrice(), 0) << "village " << id << "'s tier has a price";
    }
    EXPECT_GT(sellers, 0) << "some village sells the lift";
}

// What a village builds by itself on its map, it counts: each such building
// has a place among the village's buildings.
TEST_F(ContentTest, EveryBuildingAVillageBuildsItselfIsCountedThere)
{
    for (const auto& [id, village] : store.GetVillages())
        for (int prebuilt : village->prebuiltEntityIds) {
            const EntityDefinition* entity = store.GetEntityDefinition(prebuilt);
            ASSERT_NE(entity, nullptr) << prebuilt;
            if (entity->entityType == VillageDefinition::kBuilding)
                EXPECT_GE(village->GetEntityLimit(prebuilt), 1) << "village " << id << " builds " << prebuilt;
        }
}

// Every building a village sells for a free spot of its size (granaries,
// the mill, the bell tower that ends the village, ...) finds one, however
// many of each the player builds up to the village's limits: otherwise a
// player who built the others first finds no spot for the bell tower, and
// the village never ends.
TEST_F(ContentTest, EveryVillageHasASpotForEveryBuildingItSellsUpToItsLimits)
{
    for (const auto& [id, village] : store.GetVillages()) {
        VillageLayout layout;
        ASSERT_TRUE(layout.Load(village->layoutFile)) << village->layoutFile;
        std::map<int, int> wanted;
        std::map<int, std::string> which;
        for (const auto& [entityId, limit] : village->GetRules()->EntityLimits) {
            const EntityDefinition* entity = store.GetEntityDefinition(entityId);
            // An upgrade stands where the building it replaces stood.
            if (!entity || entity->entityType != VillageDefinition::kBuilding || !entity->slotVariants.empty() ||
                limit < 1)
                continue;
            wanted[entity->slotType] += limit;
            which[entity->slotType] += " " + std::to_string(entityId) + "x" + std::to_string(limit);
        }
        for (const auto& [spotType, count] : wanted)
            EXPECT_LE(count, static_cast<int>(layout.GetSlotsOfSpotType(spotType).size()))
                << "village " << id << " (" << village->layoutFile << ") sells for spots of type " << spotType << ":"
                << which[spotType];
    }
}

// The book's museum opens with building 75 and a collection only with action
// 39: some village must sell the museum on a spot its layout has, and every
// collection must be opened by a building some village sells. A village's
// shop offers what the village opens from the start and what the buildings
// it has open in turn, each up to its limit there.
TEST_F(ContentTest, TheMuseumIsSoldInAVillageAndEveryCollectionIsOpenedByABuildingOnSale)
{
    std::set<int> opened;
    bool museumSold = false;
    for (const auto& [id, village] : store.GetVillages()) {
        VillageLayout layout;
        ASSERT_TRUE(layout.Load(village->layoutFile)) << village->layoutFile;
        std::set<int> offered(village->newEntityIds.begin(), village->newEntityIds.end());
        offered.insert(village->prebuiltEntityIds.begin(), village->prebuiltEntityIds.end());
        for (size_t before = 0; before != offered.size();) {
            before = offered.size();
            for (int entityId : std::set<int>(offered))
                if (const EntityDefinition* entity = store.GetEntityDefinition(entityId))
                    offered.insert(entity->followUpIds.begin(), entity->followUpIds.end());
        }
        for (const auto& [entityId, limit] : village->GetRules()->EntityLimits) {
            const EntityDefinition* entity = store.GetEntityDefinition(entityId);
            if (!entity || entity->entityType != VillageDefinition::kBuilding || limit < 1 ||
                !offered.count(entityId) || layout.GetSlotsOfSpotType(entity->slotType).empty())
                continue;
            museumSold = museumSold || entityId == 75;
            for (const ActionData& action : entity->effectActions)
                if (action.mAction == 39)
                    opened.insert(static_cast<int>(action.mParam1));
        }
    }
    EXPECT_TRUE(museumSold) << "no village sells the museum (building 75) on a spot it has";
    ASSERT_FALSE(store.GetAllCollections().empty());
    for (const CollectionDefinition* collection : store.GetAllCollections())
        EXPECT_TRUE(opened.count(collection->id)) << "no building on sale opens collection " << collection->id;
}

// The workers' shop lists only workers the profile already knows, and the
// profile meets a worker only through action 85: some building a village
// sells on a spot it has must name, by that action, a worker the same village
// lets the player hire for a price. Without one the workers button stays
// dimmed in every village and no player ever hires a worker.
TEST_F(ContentTest, SomeBuildingOnSaleOpensAWorkerItsVillageHires)
{
    std::vector<std::string> hires;
    for (const auto& [id, village] : store.GetVillages()) {
        VillageLayout layout;
        ASSERT_TRUE(layout.Load(village->layoutFile)) << village->layoutFile;
        std::set<int> offered(village->newEntityIds.begin(), village->newEntityIds.end());
        for (size_t before = 0; before != offered.size();) {
            before = offered.size();
            for (int entityId : std::set<int>(offered))
                if (const EntityDefinition* entity = store.GetEntityDefinition(entityId))
                    offered.insert(entity->followUpIds.begin(), entity->followUpIds.end());
        }
        for (int entityId : offered) {
            const EntityDefinition* building = store.GetEntityDefinition(entityId);
            if (!building || building->entityType != VillageDefinition::kBuilding ||
                village->GetEntityLimit(entityId) < 1 || layout.GetSlotsOfSpotType(building->slotType).empty())
                continue;
            for (const ActionData& action : building->effectActions) {
                const int workerId = static_cast<int>(action.mParam1);
                const EntityDefinition* worker = store.GetEntityDefinition(workerId);
                if (action.mAction == 85 && worker && worker->entityType == VillageDefinition::kWorker &&
                    workerId != 2012 && village->GetEntityLimit(workerId) > 0 && worker->GetPrice() > 0)
                    hires.push_back("village " + std::to_string(id) + ": " + std::to_string(entityId) + " opens " +
                                    std::to_string(workerId));
            }
        }
    }
    EXPECT_FALSE(hires.empty()) << "no building on sale opens a worker (action 85) that its village hires";
}

// A board lists only the tools the profile has unlocked: a tool a village
// sells (its limit there at least 1) reaches a player only through a row
// that unlocks it (a piece's unlock action 85) or grants it (a portal
// booster, a product, a chest's reward, a trade offer). Without one the tool
// never shows on any board.
TEST_F(ContentTest, EveryToolAVillageSellsIsUnlockedOrGrantedBySomeRow)
{
    std::set<int> reached;
    for (const auto& [id, puzzle] : store.GetPuzzles())
        for (const ActionData& action : puzzle->unlockActions)
            if (action.mAction == 85)
                reached.insert(static_cast<int>(action.mParam1));
    for (const auto& [id, booster] : store.GetBoosters())
        for (const auto& [tool, count] : booster->tools)
            if (count > 0)
                reached.insert(tool);
    for (const auto& [id, product] : store.GetInApps())
        for (const InAppReward& reward : product->param1)
            if (reward.kind == 3 && reward.value > 0)
                reached.insert(reward.type);
    for (const auto& [id, treasure] : store.GetTreasures())
        if (treasure->rewardType == 3)
            reached.insert(treasure->rewardId);
    std::vector<int> groups(32);
    for (size_t i = 0; i < groups.size(); ++i)
        groups[i] = static_cast<int>(i);
    for (const TradeOfferDefinition* offer : store.GetTradePortDefinitions(groups))
        if (offer->RewardKind == 3 && offer->Weight > 0)
            reached.insert(offer->RewardId);
    int sold = 0;
    for (const auto& [id, village] : store.GetVillages())
        for (const auto& [entityId, limit] : village->GetRules()->EntityLimits) {
            const EntityDefinition* entity = store.GetEntityDefinition(entityId);
            if (!entity || entity->entityType != VillageDefinition::kTool || limit < 1)
                continue;
            ++sold;
            EXPECT_TRUE(reached.count(entityId)) << "village " << id << " sells tool " << entityId
                                                 << " (" << entity->nameKey << "), which no row unlocks or grants";
        }
    EXPECT_GT(sold, 0);
}

// A tool's effects hold only where what they name can lie: the sea's own
// effects (37, a map's chest brought up; 59, the isles' moves) at sea, an
// effect naming a kind (14, 73) or a group (15, 16, 44, 61) on the board of
// its pieces, a conversion by property (58) where some piece has it. A tool
// none of whose boards (its category; 0 for every board) lets its effects
// hold as the board weighs them (ToolUsability::Evaluate) is sold and
// listed, and never usable.
TEST_F(ContentTest, EveryToolCanBeUsedOnSomeBoardItShowsOn)
{
    const auto onBoard = [this](int board, const std::function<bool(const PuzzleDefinition&)>& which) {
        for (const auto& [id, puzzle] : store.GetPuzzles())
            if (puzzle->boardType == board && which(*puzzle))
                return true;
        return false;
    };
    const auto holdsOn = [&](const ActionData& effect, int board) {
        const int p1 = static_cast<int>(effect.mParam1);
        const int p2 = static_cast<int>(effect.mParam2);
        const auto ofGroup = [](int group) { return [group](const PuzzleDefinition& p) { return p.groupId == group; }; };
        switch (effect.mAction) {
        case 37: case 59: return board == 3;
        case 14: case 73: return onBoard(board, [p1](const PuzzleDefinition& p) { return p.id == p1; });
        case 15: case 61: return onBoard(board, ofGroup(p1));
        case 44: return p1 == -1 || onBoard(board, ofGroup(p1));
        case 16: return onBoard(board, ofGroup(p1)) && onBoard(board, ofGroup(p2));
        case 58: return onBoard(board, [p1](const PuzzleDefinition& p) { return p.HasProperty(p1); });
        default: return ToolUsability::IsKnown(effect.mAction);
        }
    };
    ASSERT_FALSE(store.GetTools().empty());
    for (const auto& [id, tool] : store.GetTools()) {
        const std::vector<int> boards = tool->category == 0 ? std::vector<int>{1, 2, 3} : std::vector<int>{tool->category};
        bool usable = false;
        for (int board : boards)
            usable = usable || ToolUsability::Evaluate(tool->effectActions,
                                                       [&](const ActionData& effect) { return holdsOn(effect, board); });
        EXPECT_TRUE(usable) << "tool " << id << " (" << tool->nameKey << ", category " << tool->category
                            << ") holds on none of its boards";
    }
}

// Some lessons come only at the end of a build of one building (the portal's,
// the town hall's painter, the harbour master's hut's sea, the lighthouse's):
// a player meets such a lesson only where a village sells that building, for
// a price, on a spot its layout has, rather than finding it standing.
TEST_F(ContentTest, EveryBuildingALessonFollowsIsSoldInSomeVillage)
{
    struct Case {
        int building;
        int lesson;
    };
    for (const Case& c : {Case{17, 33}, Case{118, 40}, Case{130, 31}, Case{95, 57}}) {
        const EntityDefinition* entity = store.GetEntityDefinition(c.building);
        ASSERT_NE(entity, nullptr) << c.building;
        std::vector<int> sellers;
        for (const auto& [id, village] : store.GetVillages()) {
            VillageLayout layout;
            ASSERT_TRUE(layout.Load(village->layoutFile)) << village->layoutFile;
            const std::vector<int>& prebuilt = village->prebuiltEntityIds;
            std::set<int> offered(village->newEntityIds.begin(), village->newEntityIds.end());
            for (int standing : prebuilt)
                if (const EntityDefinition* first = store.GetEntityDefinition(standing))
                    offered.insert(first->followUpIds.begin(), first->followUpIds.end());
            if (offered.count(c.building) && std::find(prebuilt.begin(), prebuilt.end(), c.building) == prebuilt.end() &&
                village->GetEntityLimit(c.building) >= 1 && !layout.GetSlotsOfSpotType(entity->slotType).empty() &&
                (entity->GetPrice() > 0 || !entity->resourceCosts.empty()))
                sellers.push_back(id);
        }
        EXPECT_FALSE(sellers.empty()) << "no village sells building " << c.building << ", so lesson " << c.lesson
                                      << " never comes";
    }
}

// A collection's pieces come only from chests of its picture on its board
// kind, in the villages it names: each such village's board (and each
// endless preset a closed village plays) must spawn a treasure map whose
// chest has that picture, and the chest must be able to hold a piece. A
// village named with no such map leaves a collection (and what waits for it:
// the castle's tower, the sheepfold) out of reach there.
TEST_F(ContentTest, EveryCollectionCanBeFoundInEachVillageItNames)
{
    const auto listOf = [](int kind, const FarmBoardSettings* farm, const MineBoardSettings* mine,
                           const SeaBoardSettings* sea) {
        if (kind == 1)
            return farm ? farm->PuzzleListId : -1;
        if (kind == 2)
            return mine ? mine->PuzzleListId : -1;
        return sea ? sea->PuzzleListId : -1;
    };
    const auto spawnsAMapFor = [this](int kind, int listId, int picture) {
        const DefinitionsManager::BoardPuzzleSet pieces = kind == 1   ? store.GetFarmBoardPuzzles(listId)
                                                          : kind == 2 ? store.GetMineBoardPuzzles(listId)
                                                                      : store.GetSeaBoardPuzzles(listId);
        for (const auto& piece : pieces) {
            const PuzzleDefinition* map = store.GetPuzzleDefinition(piece->id);
            if (!map || !map->IsTreasureMap() || map->GetChestImageNumber() != picture)
                continue;
            for (float weight : piece->seasonProbabilities)
                if (weight > 0.0f)
                    return true;
        }
        return false;
    };
    ASSERT_FALSE(store.GetAllCollections().empty());
    for (const CollectionDefinition* collection : store.GetAllCollections()) {
        const int kind = collection->boardType;
        const std::pair<int, int> pair{collection->chestImageNumber, kind};
        EXPECT_FALSE(store.GetChestDefinitionsFor(pair).empty()) << "collection " << collection->id;
        bool holdsAPiece = false;
        for (const TreasureDefinition* treasure : store.GetTreasureDefinitionsFor(pair))
            holdsAPiece = holdsAPiece || (treasure->rewardType == 5 && treasure->baseWeight > 0.0f);
        EXPECT_TRUE(holdsAPiece) << "no chest of collection " << collection->id << " holds a piece of it";
        EXPECT_FALSE(collection->villageIds.empty()) << "collection " << collection->id << " is found nowhere";
        for (int villageId : collection->villageIds) {
            VillageDefinition* village = store.GetVillageDefinition(villageId);
            ASSERT_NE(village, nullptr) << "collection " << collection->id << " names village " << villageId;
            VillageRules* rules = village->GetRules();
            ASSERT_NE(rules, nullptr) << villageId;
            EXPECT_TRUE(spawnsAMapFor(kind, listOf(kind, rules->Farm, rules->Mine, rules->Sea),
                                      collection->chestImageNumber))
                << "village " << villageId << "'s board of kind " << kind << " spawns no map to a chest of collection "
                << collection->id;
            for (const EndlessPresetDefinition* preset : store.GetFinishedVillageDefinitions(villageId))
                EXPECT_TRUE(spawnsAMapFor(kind, listOf(kind, preset->Farm.get(), preset->Mine.get(), preset->Sea.get()),
                                          collection->chestImageNumber))
                    << "village " << villageId << "'s endless preset " << preset->Id << " (board kind " << kind
                    << ") spawns no map to a chest of collection " << collection->id;
        }
    }
}

// What a shop product of each category must grant and how it is paid, as the
// purchase handling reads the row: categories 1, 2, 5, 6, 11 and 12 grant
// their first reward through the purse; bundles (4, 10) hand out currencies
// and tools; resources (13) go to the village; the links and the restore
// grant nothing. Money products go to the store with a decimal price; rune
// products carry their whole rune price; the others are free.
TEST_F(ContentTest, EveryProductGrantsWhatItsCategoryGrantsAndIsPaidAsItsCategoryPays)
{
    enum class Grants { FirstCurrency, Bundle, Effects, Resources, Nothing };
    enum class Paid { Money, Runes, Free };
    struct Rule {
        int category;
        Grants grants;
        int currency; // the first reward's currency type, 0: any of gold, runes, influence
        Paid paid;
    };
    const Rule rules[] = {
        {1, Grants::FirstCurrency, CurrencyRunes, Paid::Money},
        {2, Grants::FirstCurrency, CurrencyGold, Paid::Runes},
        {3, Grants::Effects, 0, Paid::Money},
        {4, Grants::Bundle, 0, Paid::Money},
        {5, Grants::FirstCurrency, 0, Paid::Free},
        {6, Grants::FirstCurrency, 0, Paid::Free},
        {7, Grants::Nothing, 0, Paid::Free},
        {8, Grants::Nothing, 0, Paid::Free},
        {9, Grants::Nothing, 0, Paid::Free},
        {10, Grants::Bundle, 0, Paid::Money},
        {11, Grants::FirstCurrency, CurrencyXPBonusTime, Paid::Runes},
        {12, Grants::FirstCurrency, CurrencyXPBonusTime, Paid::Money},
        {13, Grants::Resources, 0, Paid::Money},
    };
    auto isWholeNumber = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    auto isDecimal = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
               std::atof(text.c_str()) > 0;
    };
    ASSERT_FALSE(store.GetInApps().empty());
    for (const auto& [id, product] : store.GetInApps()) {
        SCOPED_TRACE("product " + std::to_string(id) + " of category " + std::to_string(product->category));
        const Rule* rule = nullptr;
        for (const Rule& r : rules)
            if (r.category == product->category)
                rule = &r;
        ASSERT_NE(rule, nullptr) << "a category the purchase handling knows";
        const std::vector<InAppReward>& rewards = product->param1;
        switch (rule->grants) {
        case Grants::FirstCurrency:
            ASSERT_FALSE(rewards.empty());
            EXPECT_EQ(rewards.front().kind, 1) << "the first reward goes to the purse";
            if (rule->currency != 0)
                EXPECT_EQ(rewards.front().type, rule->currency);
            else
                EXPECT_TRUE(rewards.front().type >= CurrencyGold && rewards.front().type <= CurrencyInfluence);
            EXPECT_GT(rewards.front().value, 0);
            break;
        case Grants::Bundle:
            ASSERT_FALSE(rewards.empty());
            for (const InAppReward& r : rewards) {
                EXPECT_TRUE(r.kind == 1 || r.kind == 3 || r.kind == 5) << "bundles hand out currencies and tools";
                if (r.kind == 1)
                    EXPECT_TRUE(r.type >= CurrencyGold && r.type <= CurrencyXPBonusTime) << r.type;
                if (r.kind == 3)
                    EXPECT_NE(store.GetToolDefinition(r.type), nullptr) << "tool " << r.type;
                EXPECT_GT(r.value, 0);
            }
            break;
        case Grants::Effects:
            ASSERT_FALSE(rewards.empty());
            for (const InAppReward& r : rewards) {
                EXPECT_TRUE(r.kind == 4 || r.kind == 5);
                if (r.kind == 4)
                    EXPECT_TRUE(r.type >= 1 && r.type <= 4) << "effect " << r.type;
            }
            break;
        case Grants::Resources:
            ASSERT_FALSE(rewards.empty());
            for (const InAppReward& r : rewards) {
                EXPECT_EQ(r.kind, 2);
                EXPECT_NE(store.GetResourceDefinition(r.type), nullptr) << "resource " << r.type;
                EXPECT_GT(r.value, 0);
            }
            break;
        case Grants::Nothing:
            EXPECT_TRUE(rewards.empty());
            break;
        }
        for (const InAppReward& r : rewards)
            if (r.kind == 5)
                EXPECT_NE(store.GetCrestDefinition(r.type), nullptr) << "crest " << r.type;
        switch (rule->paid) {
        case Paid::Money:
            EXPECT_TRUE(product->downloadable) << "sold by the store";
            EXPECT_TRUE(isDecimal(product->param2)) << "a price value, not \"" << product->param2 << "\"";
            break;
        case Paid::Runes:
            EXPECT_FALSE(product->downloadable);
            EXPECT_TRUE(isWholeNumber(product->param2) && std::atoi(product->param2.c_str()) > 0)
                << "a rune price, not \"" << product->param2 << "\"";
            break;
        case Paid::Free:
            EXPECT_FALSE(product->downloadable);
            break;
        }
    }
}

// What the tables keep back for a purchase is sold: every paint and coat
// colour with an unlock key is unlocked by a product's colour effect, every
// crest whose unlock is a purchase is a product's reward, and the private
// offer comes up after a level's promotion; store identifiers are shared
// only by the faces of the daily bundle, which the store prices as one.
TEST_F(ContentTest, WhatThePurchasesKeepBackIsSoldAndOnlyTheBundlesFacesShareAStoreId)
{
    std::set<int> colourKeysSold;
    std::set<int> crestsSold;
    for (const auto& [id, product] : store.GetInApps())
        for (const InAppReward& r : product->param1) {
            if (product->category == 3 && r.kind == 4 && r.type == 1)
                colourKeysSold.insert(r.value);
            if (r.kind == 5)
                crestsSold.insert(r.type);
        }
    for (int id = 1; id <= 200; ++id) {
        for (const ColorDefinition* colour : {store.GetColorDefinition(id), store.GetCoatColorDefinition(id)})
            if (colour && !colour->offeredFromStart)
                EXPECT_TRUE(colourKeysSold.count(colour->unlockKey))
                    << "colour " << id << " of key " << colour->unlockKey << " can be bought";
    }
    constexpr int kBoughtCrest = 4; // the crest's unlock type: a purchase
    int boughtCrests = 0;
    for (const auto& [id, crest] : store.GetCrests())
        if (crest->ConditionType() == kBoughtCrest) {
            ++boughtCrests;
            EXPECT_TRUE(crestsSold.count(id)) << "crest " << id << " is some product's reward";
        }
    EXPECT_GT(boughtCrests, 0);

    // The private offer: a promotion's on-list brings it up on sale, and so
    // after the level-up popup (the profile's level-up offers).
    bool privateOfferPromoted = false;
    for (const auto& [village, byLevel] : store.GetPromos())
        for (const auto& [level, promo] : byLevel)
            for (int id : promo->onList)
                if (const InAppDefinition* offer = store.GetInAppDefinition(id);
                    offer && offer->category == 10 && offer->active && offer->sale > 0)
                    privateOfferPromoted = true;
    EXPECT_TRUE(privateOfferPromoted) << "a promotion puts the private offer on sale";

    std::map<std::string, std::vector<const InAppDefinition*>> byStoreId;
    for (const auto& [id, product] : store.GetInApps())
        if (product->downloadable)
            byStoreId[product->productIdentifier].push_back(product.get());
    for (const auto& [storeId, products] : byStoreId) {
        SCOPED_TRACE(storeId);
        EXPECT_NE(storeId, "-") << "a store product has a store identifier";
        if (products.size() < 2)
            continue;
        // Only the daily bundle's faces share a store product, and rows
        // that stand in for one another (the same upgrade offered when the
        // other is switched off): those grant the same, so whichever row the
        // store's journal names, the player gets what was bought.
        const InAppDefinition* first = products.front();
        const auto sameGrant = [first](const InAppDefinition* product) {
            if (product->category != first->category || product->param1.size() != first->param1.size())
                return false;
            for (size_t i = 0; i < product->param1.size(); ++i)
                if (product->param1[i].kind != first->param1[i].kind || product->param1[i].type != first->param1[i].type
                    || product->param1[i].value != first->param1[i].value)
                    return false;
            return true;
        };
        for (const InAppDefinition* product : products)
            EXPECT_TRUE(product->category == 4 || sameGrant(product))
                << "product " << product->id << " shares its store id with " << first->id << " and grants otherwise";
    }
}

// A player can always buy runes: at every level, in every village (those
// before it reached), the runes tab (category 1) keeps a pack the store
// sells. The levels are climbed in order on one profile, as a player climbs
// them: a promotion that once switched a pack off keeps it off until one
// switches it on again. The level-3 promotion once took the only pack away
// for good.
TEST_F(ContentTest, TheRunesTabOffersAPackTheStoreSellsAtEveryLevelInEveryVillage)
{
    // The store products the host's store simulation sells: the first cell
    // of each line of its catalogue.
    std::set<std::string> storeSells;
    std::istringstream catalogue(kiln::FileUtils::getInstance()->getStringFromFile("Store/catalogue.csv"));
    for (std::string line; std::getline(catalogue, line);)
        storeSells.insert(line.substr(0, line.find(',')));
    ASSERT_GT(storeSells.size(), 1u) << "the store simulation's catalogue is read";

    Profile& profile = datatest::freshProfile();
    constexpr int kRunesCategory = 1;
    const int levels = store.GetLevelCount() + 2; // two past the table: the levels extrapolated
    std::vector<int> reached{0};
    int checked = 0;
    std::string without;
    for (const auto& [villageId, village] : store.GetVillages()) {
        reached.push_back(villageId);
        store.RebuildActiveInApps(reached);
        profile.LastActiveVillageID = villageId;
        for (int level = 1; level <= levels; ++level)
            for (int local = 1; local <= level; ++local) {
                profile.Level = level;
                profile.ActiveVillageLevelIncrease = level - local;
                std::string packs;
                for (const InAppDefinition* product : profile.GetOfferedInApps())
                    if (product->category == kRunesCategory && product->IsEnabled() && product->downloadable &&
                        storeSells.count(product->productIdentifier)) {
                        bool bringsRunes = false;
                        for (const InAppReward& r : product->param1)
                            bringsRunes = bringsRunes || (r.kind == 1 && r.type == CurrencyRunes && r.value > 0);
                        if (bringsRunes)
                            packs += " " + std::to_string(product->id);
                    }
                ++checked;
                if (packs.empty())
                    without += " (village " + std::to_string(villageId) + ", level " + std::to_string(level) +
                               ", local " + std::to_string(local) + ")";
            }
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(without, "") << "the runes tab offers no pack of runes the store sells at";
    datatest::dropProfile();
}

} // namespace

namespace {

// The ids of the sound or music table (services' tables, read by the same
// rules): every sound and music id our tables name is there.
std::set<int> idsOf(const std::string& table)
{
    std::set<int> ids;
    ForEachTableRow(table, SplitMode::Compressed, [&](TableRow& row) { ids.insert(row.LenientInt(0)); });
    return ids;
}

TEST_F(ContentTest, SoundsAndMusicWeNameExist)
{
    const std::set<int> sounds = idsOf("sound.csv");
    const std::set<int> music = idsOf("music.csv");
    ASSERT_FALSE(sounds.empty());
    for (const auto& [id, puzzle] : store.GetPuzzles()) {
        if (puzzle->soundId != 0)
            EXPECT_TRUE(sounds.count(puzzle->soundId)) << "puzzle " << id << " sound " << puzzle->soundId;
        for (int extra : puzzle->extraSoundIds)
            EXPECT_TRUE(sounds.count(extra)) << "puzzle " << id << " sound " << extra;
    }
    for (int sound : store.dialog_sound_ids)
        EXPECT_TRUE(sounds.count(sound)) << sound;
    for (const auto& [id, village] : store.GetVillages())
        for (int track : village->sceneMusic)
            EXPECT_TRUE(music.count(track)) << "village " << id << " music " << track;
}

} // namespace

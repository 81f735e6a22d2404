// The inventory panel's content nodes on their own: the village's stock in
// rows of five, locked resources, the caravan's challenge window with none,
// one or several challenges, and the two progress counters.
#include "BoardScene/MWCounter.h"
#include "Data/ChallengeDefinition.h"
#include "game/support/ChallengePlay.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "Village/InventoryActiveChallengesNode.h"
#include "Village/InventoryNextPuzzleCounter.h"
#include "Village/InventoryPseudoBackpack.h"
#include "Village/InventoryResourceCounter.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/ProgressTimer.h"
#include "kiln/2d/Sprite.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

using Backpack = VillageInventoryInfoNode::PseudoBackpack;
using Challenges = VillageInventoryInfoNode::ActiveChallengesNode;

// Builds the panel's nodes directly from the store's definitions. The helpers change those
// definitions in place, so the tests set stock, unlocks and challenge states before creating the
// node that reads them.
class InventoryPanelViewsTest : public BoardSceneFixture {
protected:
    // Village 1 with its kinds in play, as its screen leaves it.
    VillageDefinition* village()
    {
        // Null when the store has no village 1; callers that use the result have to check it.
        VillageDefinition* definition = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        if (definition)
            definition->ActivateBoardPuzzles();
        return definition;
    }

    // Every resource whose source puzzle is defined, made a farm resource so
    // that one backpack can show them all (the tables have three of each
    // board).
    std::vector<ResourceDefinition*> farmResources()
    {
        // Called for its activation of the village's kinds alone. The list below runs by ascending
        // id, so resources[0] is the lowest id and not necessarily the first slot, as slots follow
        // sortOrder.
        village();
        std::vector<ResourceDefinition*> resources;
        DefinitionsManager* store = DefinitionsManager::getInstance();
        for (int id = 0; id < 200; ++id)
            if (ResourceDefinition* resource = store->GetResourceDefinition(id))
                if (store->GetPuzzleDefinition(resource->GetSourcePuzzleId())) {
                    resource->boardType = 1;
                    resources.push_back(resource);
                }
        return resources;
    }

    // The caravan reaches a stop of a tier of our own with one challenge per
    // state; each then stands in that state.
    void addCaravanChallenges(std::vector<int> states)
    {
        // The first call gives tier 901 with ids 910100, 910101 and so on, the second tier 902
        // with ids from 910200. Calls within one test therefore share neither a tier nor an id, as
        // long as a call adds at most 100 challenges.
        const int tier = 900 + ++_tiers;
        std::vector<ChallengeDefinition*> added;
        for (size_t i = 0; i < states.size(); ++i)
            added.push_back(gametest::registerChallenge(910000 + 100 * _tiers + static_cast<int>(added.size()), 3, tier,
                                                        0, 4 /* barley, of resource 1 */, 8));
        // An ASSERT here leaves only this helper; the calling test carries on with its own checks.
        ASSERT_NE(gametest::reachCaravanStop(tier), nullptr);
        for (size_t i = 0; i < added.size(); ++i) {
            ASSERT_NE(added[i], nullptr);
            // State 3 is the completed one, and the separate completed flag has to agree with it.
            added[i]->State = states[i];
            added[i]->completed = states[i] == 3;
        }
    }
    // Counts the calls of addCaravanChallenges(). Each test gets a fresh fixture, so it starts
    // again from 0.
    int _tiers = 0;
};

TEST_F(InventoryPanelViewsTest, SixResourcesMakeTwoRowsTheFirstOnTop)
{
    VillageDefinition* farmVillage = village();
    ASSERT_NE(farmVillage, nullptr);
    const std::vector<ResourceDefinition*> resources = farmResources();
    ASSERT_GE(resources.size(), 6u) << "the tables define six resources with their puzzles";
    // Clearing first leaves exactly six stocked resources, with quantities 1 to 6, so every slot
    // checked below has a different count and a mix-up would show.
    farmVillage->resourceQuantities.clear();
    for (size_t i = 0; i < 6; ++i)
        farmVillage->resourceQuantities[resources[i]->GetId()] = static_cast<int>(i) + 1;
    Profile* profile = Profile::getInstance();
    for (ResourceDefinition* resource : resources)
        profile->UnlockedResources.insert(resource->GetId());
    // Everything is unlocked first, then one resource is locked again, so index 0 is the sole
    // shaded slot among the six whatever the profile held before.
    profile->UnlockedResources.erase(resources[0]->GetId());

    const std::vector<ResourceDefinition*> listed = Backpack::ListResources(farmVillage, 1);
    Backpack* backpack = Backpack::create(farmVillage, 1);
    ASSERT_NE(backpack, nullptr);
    kiln::Scene* scene = kiln::Scene::create();
    scene->addChild(backpack);
    kiln::Director::getInstance()->runWithScene(scene);
    frame();
    const size_t slots = backpack->GetSlots().size();
    ASSERT_GE(slots, 6u);
    // Rounds up to whole rows of five: 6 slots give (6 + 4) / 5 = 2 rows, 10 still give 2 and 11
    // give 3.
    ASSERT_EQ(backpack->GetRows().size(), (slots + 4) / 5);
    EXPECT_GE(backpack->GetRows()[0]->getChildrenCount(), 5);
    EXPECT_GT(backpack->GetRows()[0]->getPositionY(), backpack->GetRows()[1]->getPositionY())
        << "the first row is the upper one";
    // The backpack is exactly as tall as its rows together, with no gap or margin added.
    float heights = 0;
    for (kiln::Node* row : backpack->GetRows())
        heights += row->getContentSize().height;
    EXPECT_FLOAT_EQ(backpack->getContentSize().height, heights);
    // Equal sort orders are allowed; the list just may not step downwards.
    for (size_t i = 1; i < listed.size(); ++i)
        EXPECT_LE(listed[i - 1]->sortOrder, listed[i]->sortOrder);

    // Each slot shows the village's quantity; a locked resource is shaded
    // with no count until its puzzle unlocks.
    DefinitionsManager* store = DefinitionsManager::getInstance();
    for (size_t i = 0; i < 6; ++i) {
        PuzzleDefinition* source = store->GetPuzzleDefinition(resources[i]->GetSourcePuzzleId());
        kiln::Node* slot = backpack->GetSlot(source);
        ASSERT_NE(slot, nullptr) << resources[i]->GetId();
        // The locked slot keeps its count as well: index 0 reports 1 although its counter is
        // hidden.
        EXPECT_EQ(backpack->GetSlotCount(source), static_cast<int>(i) + 1);
        auto* sprite = dynamic_cast<kiln::Sprite*>(slot->getChildByTag(Backpack::kSpriteTag));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->isShaded(), i == 0) << resources[i]->GetId();
        EXPECT_EQ(slot->getChildByTag(Backpack::kCounterTag)->isVisible(), i != 0) << resources[i]->GetId();
    }
    PuzzleDefinition* locked = store->GetPuzzleDefinition(resources[0]->GetSourcePuzzleId());
    // The slot is updated by this call alone: the profile's unlocked set is not touched, and the
    // backpack is not rebuilt.
    backpack->OnPuzzleUnlocked(locked);
    EXPECT_FALSE(dynamic_cast<kiln::Sprite*>(backpack->GetSlot(locked)->getChildByTag(Backpack::kSpriteTag))->isShaded());
    EXPECT_TRUE(backpack->GetSlot(locked)->getChildByTag(Backpack::kCounterTag)->isVisible());
    backpack->SetSlotCount(locked, 42);
    EXPECT_EQ(backpack->GetSlotCount(locked), 42);
    advance(1.0);

    // A slot is found by a point on it, and nothing off the slots.
    const kiln::Vec2 second = backpack->GetSlotWorldPosition(resources[1]->GetId());
    // The position a slot reports must lead back to its own puzzle, so GetSlotWorldPosition() and
    // FindPuzzleAt() have to work in the same world space.
    EXPECT_EQ(backpack->FindPuzzleAt(second), store->GetPuzzleDefinition(resources[1]->GetSourcePuzzleId()));
    EXPECT_EQ(backpack->FindPuzzleAt(kiln::Vec2(-500, -500)), nullptr);
    // Vec2::ZERO stands for "no such slot", so callers have to compare with it before using the
    // position.
    EXPECT_EQ(backpack->GetSlotWorldPosition(987654), kiln::Vec2::ZERO);
    EXPECT_EQ(backpack->GetSlotCount(nullptr), 0);
}

TEST_F(InventoryPanelViewsTest, WithoutAVillageTheStockIsEmpty)
{
    // A null village still yields a node, just one with no slots or rows, and a point lookup on it
    // finds nothing.
    Backpack* backpack = Backpack::create(nullptr, 1);
    ASSERT_NE(backpack, nullptr);
    EXPECT_TRUE(backpack->GetSlots().empty());
    EXPECT_TRUE(backpack->GetRows().empty());
    EXPECT_EQ(backpack->FindPuzzleAt(kiln::Vec2(0, 0)), nullptr);
}

TEST_F(InventoryPanelViewsTest, TheChallengeWindowByHowManyAreOpen)
{
    const kiln::Size size(300, 116);
    // One row of expectations: the states given to the stop's challenges, how many the node lists,
    // and which of its parts exist.
    struct Case {
        std::vector<int> states;
        size_t listed;
        bool empty, counter, swap;
    };
    const std::vector<Case> cases = {
        {{}, 0, true, false, false},
        {{3, 3}, 0, true, false, false}, // all completed
        {{0, 3}, 1, false, false, false},
        {{0, 1, 0}, 3, false, true, true},
    };
    for (const Case& c : cases) {
        // Every pass reaches a new stop, even the first with no challenges at all. The last case
        // expects 3 and not 4, although the case before left an open challenge behind, so
        // challenges of an earlier stop must not be listed.
        addCaravanChallenges(c.states);
        Challenges* node = Challenges::create(3, size, -1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetChallenges().size(), c.listed) << c.states.size();
        EXPECT_EQ(node->GetEmptyText() != nullptr, c.empty) << c.states.size();
        // The empty text and the challenge view exclude each other: exactly one of them exists in
        // each case.
        EXPECT_EQ(node->GetCurrentRepresentation() != nullptr, !c.empty) << c.states.size();
        EXPECT_EQ(node->GetCounterLabel() != nullptr, c.counter) << c.states.size();
        EXPECT_EQ(node->GetSwapLabel() != nullptr, c.swap) << c.states.size();
        if (c.counter) {
            // The counter starts from 1 for the first challenge, not from the index 0.
            EXPECT_EQ(node->GetCounterLabel()->getString(), "1/3");
        }
        // The challenges ask for barley, whose resource is 1, so its icon is found whenever a
        // challenge is shown.
        EXPECT_EQ(node->GetIconWorldPosition(1) == kiln::Vec2::ZERO, c.empty) << c.states.size();
    }
}

TEST_F(InventoryPanelViewsTest, ARoyalQuestShowsItsShareAndAShrunkListShowsNothing)
{
    ChallengeDefinition* goal = gametest::joinRoyalQuest(3);
    ASSERT_NE(goal, nullptr);
    // Set before the node is created, so its first label already works with 3 of 8.
    goal->targetCount = 8;
    Challenges* node = Challenges::create(4, kiln::Size(300, 116), -1);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->GetRoyalQuestLabel(), nullptr);
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // 3 / 8 is 37.5%, which cutting off would show as 37. The leading space in the expected ending
    // makes the whole number match, so "138%" would fail.
    EXPECT_TRUE(endsWith(node->GetRoyalQuestLabel()->getString(), " 38%")) << "3 of 8 rounds up";
    gametest::setRoyalQuestProgress(8);
    node->UpdateProgress();
    EXPECT_TRUE(endsWith(node->GetRoyalQuestLabel()->getString(), " 100%"));
    // With a target of 0 the share counts as complete rather than being divided out.
    node->GetChallenges().front()->targetCount = 0;
    node->UpdateProgress();
    EXPECT_TRUE(endsWith(node->GetRoyalQuestLabel()->getString(), " 100%")) << "an objective of 0 never divides";

    // An index past the list shows no challenge and finds no icon.
    node->Reload(5, false);
    EXPECT_EQ(node->GetCurrentRepresentation(), nullptr);
    node->UpdateProgress();
    EXPECT_EQ(node->GetIconWorldPosition(1), kiln::Vec2::ZERO);
    node->SwapChallenges();
    EXPECT_FALSE(node->IsBusy());
}

TEST_F(InventoryPanelViewsTest, EveryFixedTextOfThePanelIsInTheStringTable)
{
    // The manager is a single shared instance, so the test destroys it at the end only if it
    // created it here.
    const bool created = !LocalisationManager::getInstance();
    if (created)
        LocalisationManager::create();
    LocalisationManager* texts = LocalisationManager::getInstance();
    ASSERT_NE(texts, nullptr);
    // EXPECT rather than ASSERT lets one run name every missing key.
    for (const char* key : {"p_blocked_1", "p_blocked_2", "p_blocked_3", "p_blocked_3sea", "t_tap_to_cancel",
                            "touch_blocked_unique", "touch_to_buy", "touch_to_use", "touch_blocked", "info_swap",
                            "info_missions_h", "info_missions_t", "info_missions_t2", "sq_collected"})
        EXPECT_TRUE(texts->HasText(key)) << key;
    if (created)
        LocalisationManager::destroyForTests();
}

TEST_F(InventoryPanelViewsTest, CountersShowPiecesOfTheirWhole)
{
    auto* counter = VillageInventoryInfoNode::ResourceCounter::create("resource_barley.png");
    ASSERT_NE(counter, nullptr);
    counter->SetSize(kiln::Size(300, 64));
    // previewPieces is the total with the chain being drawn, not an addition to pieces: 2 of 4
    // fills the preview bar to 50%, where adding the two would give 75%. The label follows the
    // preview, while the committed bar stays at 1 of 4, or 25%.
    VillageInventoryInfoNode::ResourceCounterState state;
    state.pieces = 1;
    state.previewPieces = 2;
    state.quantity = 7;
    counter->Refresh(state, 4);
    EXPECT_EQ(counter->GetLabel()->getString(), "2/4");
    EXPECT_FLOAT_EQ(counter->GetCommittedBar()->getPercentage(), 25.0f);
    EXPECT_FLOAT_EQ(counter->GetPreviewBar()->getPercentage(), 50.0f);
    EXPECT_EQ(counter->GetCounter()->GetValue(), 7);
    // The label still prints the whole as it is, "2/0", and the bar falls back to 0 instead of
    // keeping its 50%.
    counter->Refresh(state, 0);
    EXPECT_EQ(counter->GetLabel()->getString(), "2/0");
    EXPECT_FLOAT_EQ(counter->GetPreviewBar()->getPercentage(), 0.0f) << "a whole of 0 never divides";

    auto* next = VillageInventoryInfoNode::NextPuzzleCounter::create("farm_puzzle_barley.png", "farm_puzzle_sheaf.png");
    ASSERT_NE(next, nullptr);
    next->SetSize(kiln::Size(300, 116));
    // The arguments are committed pieces, previewed pieces, results made and the whole: 1 of 4 is
    // 25% and 3 of 4 is 75%. With 0 made, the made counter stays hidden.
    next->Refresh(1, 3, 0, 4);
    EXPECT_EQ(next->GetLabel()->getString(), "3/4");
    EXPECT_FLOAT_EQ(next->GetCommittedBar()->getPercentage(), 25.0f);
    EXPECT_FLOAT_EQ(next->GetPreviewBar()->getPercentage(), 75.0f);
    EXPECT_FALSE(next->GetMadeCounter()->isVisible());
    // The same node is refreshed again, so the made counter has to come out of hiding once there
    // is something to count.
    next->Refresh(0, 1, 2, 4);
    EXPECT_TRUE(next->GetMadeCounter()->isVisible());
    EXPECT_EQ(next->GetMadeCounter()->GetValue(), 2);
}

} // namespace
} // namespace boardscenetest

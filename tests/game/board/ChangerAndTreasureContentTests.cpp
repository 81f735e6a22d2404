// The farm content gives every farm rule something to act on: the first
// village's farm list draws each obstacle, present and map; the obstacles
// wake; rats and wolves find attractor, plain, repelled and poisonous prey;
// each grower finds the family it spreads over; presents open with a tap;
// the map tool finds the field map and chest; the field chest has a path
// the farm draws and rewards of every kind.
#include "BoardFixture.h"

#include "Data/ChestDefinition.h"
#include "Data/PuzzleBoardSettings.h"
#include "Data/TreasureDefinition.h"

using boardtest::BoardFixture;

class ChangerAndTreasureContentTest : public BoardFixture {
protected:
    DefinitionsManager& store() { return *DefinitionsManager::getInstance(); }
};

TEST_F(ChangerAndTreasureContentTest, TheFirstFarmListDrawsEveryFarmRule)
{
    std::map<int, float> drawn;
    for (const auto& record : store().GetFarmBoardPuzzles(1))
        for (float weight : record->seasonProbabilities)
            drawn[record->id] = std::max(drawn[record->id], weight);
    // Background piece, wolf, rat, jumper, weed, both growers, moss, present,
    // map, and what the growers spread over.
    for (int kind : {263, 34, 35, 80, 246, 249, 250, 265, 245, 85, 26, 27}) {
        SCOPED_TRACE(kind);
        EXPECT_GT(drawn[kind], 0.0f);
        const PuzzleDefinition* definition = store().GetPuzzleDefinition(kind);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->boardType, BOARD_TYPE_FARM);
    }
    for (int obstacle : {34, 35, 80, 246, 249, 250, 265})
        EXPECT_GT(store().GetPuzzleDefinition(obstacle)->jumpProbability, 0.0f) << obstacle << " never wakes";
    EXPECT_EQ(store().GetPuzzleDefinition(245)->GetMinimumChainLength(), 1) << "a present opens with a tap";
}

TEST_F(ChangerAndTreasureContentTest, AnimalsAndGrowersFindPreyOfEveryKindOnTheFarm)
{
    struct Prey {
        int family;
        int property; // 0: plain prey of the family
    };
    const Prey wanted[] = {
        {3, PuzzleDefinition::RatAttractor}, {3, PuzzleDefinition::RatRepeller}, {3, 16}, {3, 0},
        {4, PuzzleDefinition::WolfAttractor}, {4, 0}, {11, 0}, {10, 0},
    };
    for (const Prey& prey : wanted) {
        SCOPED_TRACE(testing::Message() << "family " << prey.family << " property " << prey.property);
        bool found = false;
        for (const PuzzleDefinition* definition : store().GetPuzzlesOfCategory(prey.family))
            found = found || (definition->boardType == BOARD_TYPE_FARM &&
                              (prey.property == 0 ? definition->properties == 0 : definition->HasProperty(prey.property)));
        EXPECT_TRUE(found);
    }
}

TEST_F(ChangerAndTreasureContentTest, TheFieldMapHasItsToolGroupsAPathTheFarmDrawsAndEveryReward)
{
    // The map tool of list 0 looks in groups 1000 (maps) and 1100 (chests).
    ASSERT_FALSE(store().GetPuzzlesOfGroup(1000).empty());
    ASSERT_FALSE(store().GetPuzzlesOfGroup(1100).empty());
    EXPECT_EQ(store().GetPuzzlesOfGroup(1000).front()->id, 85);
    EXPECT_EQ(store().GetPuzzlesOfGroup(1100).front()->id, 103);
    const int chest = store().GetPuzzleDefinition(85)->GetChestImageNumber();
    std::set<int> farmGroups;
    for (const auto& record : store().GetFarmBoardPuzzles(1))
        if (const PuzzleDefinition* definition = store().GetPuzzleDefinition(record->id))
            farmGroups.insert(definition->groupId);
    bool pathDrawn = false;
    for (const ChestDefinition* record : store().GetChestDefinitionsFor({chest, BOARD_TYPE_FARM}))
        pathDrawn = pathDrawn || (farmGroups.count(record->pathGroupId) && record->pathLength > 0);
    EXPECT_TRUE(pathDrawn);
    std::set<int> rewardTypes;
    for (const TreasureDefinition* treasure : store().GetTreasureDefinitionsFor({chest, BOARD_TYPE_FARM}))
        if (treasure->weight > 0)
            rewardTypes.insert(treasure->rewardType);
    EXPECT_EQ(rewardTypes, (std::set<int>{1, 2, 3, 4, 5}));
}

// The bubble a chain asks for while it is drawn, played by touches: what a
// chain of a kind yields (type 0 with its count), the minimum length of a
// chain still too short (type 8), the conversion shown after a hold (type 1),
// a treasure hunt's pair, way and chest (types 3 and 2), and a rune's chain
// (types 5 and 6 with the pieces still missing), and the sea's empty isle
// (type 7).
#include "MineBoardFixture.h"
#include "SeaBoardFixture.h"
#include "ToolAndObstacleFixture.h"

using boardtest::FarmRuleFixture;
using boardtest::MineBoardFixture;

class BubbleModesTest : public FarmRuleFixture {
protected:
    // A farm whose clovers take chains of at least minimum.
    void playCloverFarm(int minimum, const std::vector<std::string>& rowsTopFirst)
    {
        _board->removeFromParentAndCleanup(true);
        _rules = makeRules(5, 4, {{1, 0.0f, minimum}, {2, 0.0f, 3}, {3, 1.0f, 3}, {5, 0.0f, 3}});
        ASSERT_NE(makeBoard(_rules.get()), nullptr);
        play(rowsTopFirst);
    }
};

namespace {
struct Step {
    std::pair<int, int> cell;
    int type;  // the bubble's type after the step, -1 none
    int count; // its count (types 0 and 8 only)
};
struct BubbleCase {
    const char* name;
    int minimum;
    std::vector<std::string> rows;
    std::vector<Step> steps;
};
} // namespace

TEST_F(BubbleModesTest, TheChainAsksForItsBubbleStepByStep)
{
    const std::vector<std::string> cloverRow = {"3 3 3 3 3", "1 3 3 3 3", "1 3 3 3 3", "1 1 1 1 1"};
    const std::vector<BubbleCase> cases = {
        // Clovers give a haycock for every three: nothing for one piece,
        // the count from the second on, and down again when dragged back.
        {"yield count",
         3,
         cloverRow,
         {{{0, 0}, -1, 0}, {{1, 0}, 0, 0}, {{2, 0}, 0, 1}, {{3, 0}, 0, 1}, {{4, 0}, 0, 1},
          {{3, 0}, 0, 1}, {{2, 0}, 0, 1}, {{1, 0}, 0, 0}}},
        {"six for two", 3, cloverRow,
         {{{0, 2}, -1, 0}, {{0, 1}, 0, 0}, {{0, 0}, 0, 1}, {{1, 0}, 0, 1}, {{2, 0}, 0, 1}, {{3, 0}, 0, 2}}},
        // Clovers of four and more: the minimum length until it is reached.
        {"minimum of four",
         4,
         cloverRow,
         {{{0, 0}, -1, 0}, {{1, 0}, 8, 0}, {{2, 0}, 8, 0}, {{3, 0}, 0, 1}, {{4, 0}, 0, 1}}},
        // Two clovers that can never make three: the minimum at once.
        {"a pair that leads nowhere", 3, {"3 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "1 1 3 3 3"},
         {{{0, 0}, -1, 0}, {{1, 0}, 8, 0}}},
        // Haystacks yield nothing on this farm: no bubble at any length.
        {"no next collectible", 3, {"3 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "1 1 1 1 1"},
         {{{0, 3}, -1, 0}, {{1, 3}, -1, 0}, {{2, 3}, -1, 0}}},
    };
    for (const BubbleCase& test : cases) {
        SCOPED_TRACE(test.name);
        playCloverFarm(test.minimum, test.rows);
        for (size_t i = 0; i < test.steps.size(); ++i) {
            const Step& step = test.steps[i];
            if (i == 0)
                down(step.cell.first, step.cell.second);
            else
                moveTo(step.cell.first, step.cell.second);
            SCOPED_TRACE(testing::Message() << "step " << i);
            EXPECT_EQ(_board->GetBubbleType(), step.type);
            if (step.type == 0 || step.type == 8) {
                EXPECT_EQ(_board->GetBubbleCount(), step.count);
            }
        }
        up(test.steps.back().cell.first, test.steps.back().cell.second);
        EXPECT_FALSE(_board->IsBubbleShown()) << "the bubble goes with the touch";
        advance(4.0);
    }
}

TEST_F(BubbleModesTest, AHeldPieceShowsTheConversionUntilTheChainGrows)
{
    playCloverFarm(3, {"3 3 3 3 3", "3 3 3 3 3", "3 3 3 3 3", "1 1 1 1 1"});
    down(0, 0);
    advance(0.5);
    EXPECT_FALSE(_board->IsBubbleShown());
    advance(0.7);
    EXPECT_EQ(_board->GetBubbleType(), 1);
    moveTo(1, 0);
    EXPECT_EQ(_board->GetBubbleType(), 0) << "the chain's count replaces the conversion";
    advance(1.2);
    EXPECT_EQ(_board->GetBubbleType(), 0) << "and the timer never replaces a chain's bubble";
    up(1, 0);
}

TEST_F(BubbleModesTest, ATreasureChainShowsThePairThenTheWayLeftThenTheChest)
{
    play(
        {
            "1 1 1 3 3",
            "3 3 3 3 3",
            "3 3 3 3 3",
            "85 1 1 1 103",
        },
        [](BoardSave& save) {
            save.Treasure.isMapPresent = true;
            save.Treasure.isChestPresent = true;
        });
    _board->ChooseTreasure(1);
    _board->SetTreasureDefinitions(1, 1, -1);
    down(0, 0);
    EXPECT_EQ(_board->GetBubbleType(), 3);
    const int pathLength = 3;
    for (int column = 1; column <= 3; ++column) {
        moveTo(column, 0);
        EXPECT_EQ(_board->GetBubbleType(), 2);
        EXPECT_EQ(_board->GetBubbleFace(), 0);
        EXPECT_EQ(_board->GetBubbleCount(), pathLength + 1 - (column + 1));
    }
    moveTo(4, 0);
    EXPECT_EQ(_board->GetBubbleType(), 2);
    EXPECT_EQ(_board->GetBubbleFace(), 1) << "a complete hunt shows its chest";
    up(4, 0);
}

class RuneBubbleTest : public MineBoardFixture {
protected:
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(RuneBubbleTest, ARuneChainCountsDownToItsMineralsLengthThenShowsWhatItBecomes)
{
    _rules = makeMineRules(mineKinds(), 30);
    ASSERT_NE(makeMine(_rules.get()), nullptr);
    ASSERT_TRUE(layOutMine({
        "11 11 11 11 11 11",
        "11 11 11 11 11 11",
        "13 13 13 13 13 13",
        "13 13 13 13 13 13",
        "11 11 11 11 11 11",
        "254 13 13 13 13 11",
    }));
    // Mineral 1 takes a chain of more than 3.
    _board->AddMorpherMineral(254, DefinitionsManager::getInstance()->GetMineralDefinition(1));
    start();
    const std::vector<std::pair<int, int>> expected = {{5, 3}, {5, 2}, {5, 1}, {6, 0}, {6, -1}};
    down(0, 0);
    for (size_t i = 0; i < expected.size(); ++i) {
        if (i > 0)
            moveTo(static_cast<int>(i), 0);
        SCOPED_TRACE(testing::Message() << "chain of " << i + 1);
        EXPECT_EQ(_board->GetBubbleType(), expected[i].first);
        EXPECT_EQ(_board->GetBubbleCount(), expected[i].second);
    }
    moveTo(3, 0);
    EXPECT_EQ(_board->GetBubbleType(), 6);
    moveTo(2, 0);
    EXPECT_EQ(_board->GetBubbleType(), 5) << "back under the mineral's length";
    up(2, 0);
}

class SeaBubbleTest : public boardtest::SeaBoardFixture {
protected:
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(SeaBubbleTest, AwayFromTheShipWithTheIslandMovesUsedUpTheBubbleShowsTheEmptyIsle)
{
    for (const int islandUsed : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "island moves used " << islandUsed << " of 1");
        if (_board) {
            _board->removeFromParentAndCleanup(true);
            _seaBar->removeFromParentAndCleanup(true);
        }
        _rules = makeSeaRules(seaKinds(0.0f, 1.0f), 8);
        ASSERT_NE(makeSea(_rules.get(), 30, 1, islandUsed), nullptr);
        ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                               "23 23 23 23 23 23", "38 28 28 28 28 28"},
                              28));
        start();
        down(3, 3);
        moveTo(4, 3);
        if (islandUsed == 1) {
            EXPECT_EQ(_board->GetBubbleType(), 7);
        } else {
            EXPECT_EQ(_board->GetBubbleType(), 4) << "the sea's own count bubble";
        }
        up(4, 3);
        advance(1.0);
    }
}

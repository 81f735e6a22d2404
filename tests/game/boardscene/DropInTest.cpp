// What a board shows as something drops into it: a joker falling in takes
// the colour of the kind it stands for, a sea result on the shallows'
// upgrade path sounds, and pirates line up nearest the ship first.
#include "Board/Ship.h"
#include "Data/PuzzleDefinition.h"
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"
#include "game/uikit/RecordingAudio.h"

namespace boardscenetest {
namespace {

constexpr int kPlacementJoker = 269;
constexpr int kPlacementUpgradeSound = 29;

class DropInTest : public BoardSceneFixture {};

kiln::Color3B tintOf(Puzzle* puzzle)
{
    kiln::Node* image = puzzle->GetImage();
    kiln::Node* layer = image ? image->getChildByTag(Puzzle::kTintLayerTag) : nullptr;
    return layer ? layer->getColor() : kiln::Color3B::WHITE;
}

// A puzzle made as the game makes a chain's result, set above a column as
// a refill sets it.
Puzzle* placeAboveColumn(Board* board, int kind, bool resultOfLongChain)
{
    Puzzle* puzzle = Puzzle::create(DefinitionsManager::getInstance()->GetPuzzleDefinition(kind));
    if (!puzzle)
        return nullptr;
    puzzle->setAnchorPoint(kiln::Vec2(0.5f, 0.0f));
    puzzle->mResultOfLongChain = resultOfLongChain;
    board->PlacePuzzle(puzzle, 0, board->GetRowCount());
    return puzzle;
}

TEST_F(DropInTest, AJokerPlacedAfterAChainShowsTheColourOfTheNextGroup)
{
    BoardScene* scene = enter(farmRules({30, 0, 0, 0}), 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 2 5",
    });
    ASSERT_NE(scene, nullptr);
    // The farm's first-visit lines take the touches until they are sent away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    Board* board = scene->GetBoard();
    const PuzzleDefinition* clover = DefinitionsManager::getInstance()->GetActivePuzzleOfGroup(1);
    ASSERT_NE(clover, nullptr);
    ASSERT_FALSE(clover->tintColor == kiln::Color3B::WHITE) << "the clover has a colour of its own";

    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(4.0);
    ASSERT_EQ(board->GetNextPuzzleGroup(), 1);
    Puzzle* joker = placeAboveColumn(board, kPlacementJoker, false);
    ASSERT_NE(joker, nullptr);
    const kiln::Color3B tint = tintOf(joker);
    EXPECT_EQ(tint.r, clover->tintColor.r);
    EXPECT_EQ(tint.g, clover->tintColor.g);
    EXPECT_EQ(tint.b, clover->tintColor.b);
    joker->removeFromParent();
}

TEST_F(DropInTest, AResultOnTheShallowsPathSoundsAsItIsPlaced)
{
    uikittest::ScopedRecordingAudio audio({kPlacementUpgradeSound});
    BoardScene* sea = enterSea({
        "28 28 28 28 28 28", "28 29 28 29 28 29", "28 28 28 28 28 28",
        "29 28 29 28 29 28", "28 29 28 29 28 29", "38 23 28 23 29 28",
    });
    ASSERT_NE(sea, nullptr);
    struct Case {
        int kind;
        bool resultOfLongChain;
        int sounds;
    };
    // Kelp beds and pearl banks follow the shallows; swells do not.
    for (const Case& c : {Case{24, true, 1}, Case{25, true, 1}, Case{24, false, 0}, Case{29, true, 0}}) {
        SCOPED_TRACE(c.kind);
        const int before = audio.count(kPlacementUpgradeSound);
        Puzzle* puzzle = placeAboveColumn(sea->GetBoard(), c.kind, c.resultOfLongChain);
        ASSERT_NE(puzzle, nullptr);
        EXPECT_EQ(audio.count(kPlacementUpgradeSound) - before, c.sounds);
        puzzle->removeFromParent();
    }
}

TEST_F(DropInTest, PiratesLineUpNearestTheShipFirst)
{
    // A sloop far to the left, a brig beside the ship at the right.
    BoardScene* sea = enterSea({
        "251 28 28 28 28 28", "28 29 28 29 28 29", "28 28 28 28 28 28",
        "29 28 29 28 29 28", "28 29 28 29 28 252", "28 23 28 23 29 38",
    });
    ASSERT_NE(sea, nullptr);
    std::vector<int> pirates;
    for (Puzzle* puzzle : sea->GetBoard()->GetObstacles())
        if (PuzzleDefinition::HasHitPoints(puzzle->GetPuzzleId()))
            pirates.push_back(puzzle->GetPuzzleId());
    EXPECT_EQ(pirates, (std::vector<int>{252, 251})) << "the brig beside the ship goes first";
}

} // namespace
} // namespace boardscenetest

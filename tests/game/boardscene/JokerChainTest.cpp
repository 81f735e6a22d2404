// A chain of scarecrow jokers on the farm gives the result of the kind the
// last chain was made of: its stars show on the chalk line as it is drawn,
// and the joker does not become the next group itself.
#include "Board/ChalkLine.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "BoardSceneFixture.h"
#include "game/support/TutorialState.h"

namespace boardscenetest {
namespace {

constexpr int kJoker = 269;

using JokerChainTest = BoardSceneFixture;

TEST_F(JokerChainTest, AJokerChainGivesTheLastKindsResultWithItsStars)
{
    BoardScene* scene = enter(farmRules({30, 0, 0, 0}), 1, {
        "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "269 269 269 5 2 5", "1 1 1 5 2 5",
    });
    ASSERT_NE(scene, nullptr);
    // The farm's first-visit lines take the touches until they are sent away.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->GetPuzzlesOfKind(kJoker).size(), 3u);

    // Clovers first: the clover is the last kind chained.
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(4.0);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_EQ(board->GetNextPuzzleGroup(), 1);

    std::vector<std::pair<int, int>> jokers;
    for (Puzzle* piece : board->GetPuzzlesOfKind(kJoker))
        jokers.emplace_back(piece->GetColumn(), piece->GetRow());
    ASSERT_EQ(jokers.size(), 3u);
    std::sort(jokers.begin(), jokers.end());
    ASSERT_EQ(jokers[0].second, jokers[2].second) << "the jokers fell together";

    // Drawn without letting go: the third joker earns a star.
    touch(&kiln::GLViewProtocol::handleTouchesBegin, cellPoint(jokers[0].first, jokers[0].second));
    for (size_t i = 1; i < jokers.size(); ++i) {
        frame();
        touch(&kiln::GLViewProtocol::handleTouchesMove, cellPoint(jokers[i].first, jokers[i].second));
    }
    frame();
    ASSERT_EQ(board->GetChain().size(), 3u);
    EXPECT_EQ(board->GetChainPiecesPerResult(), 3);
    EXPECT_EQ(board->GetChainLine()->GetStarIndices().size(), 1u) << "a joker chain of three makes a result";
    ASSERT_NE(board->GetChainResultDefinition(board->GetChain().front()->GetDefinition()), nullptr);
    EXPECT_EQ(board->GetChainResultDefinition(board->GetChain().front()->GetDefinition())->id, 2)
        << "the clover's result, a haycock";
    // Held: the bubble over the chain names the same next piece.
    advance(1.5);
    NextCollectibleBubble* bubble = scene->GetNextCollectibleBubble();
    ASSERT_NE(bubble, nullptr) << "a bubble shows over a held chain";
    ASSERT_NE(bubble->GetNext(), nullptr);
    EXPECT_EQ(bubble->GetNext()->id, 2);
    touch(&kiln::GLViewProtocol::handleTouchesEnd, cellPoint(jokers[2].first, jokers[2].second));
    advance(4.0);
    EXPECT_TRUE(board->GetPuzzlesOfKind(kJoker).empty());
    EXPECT_EQ(board->GetNextPuzzleGroup(), 1) << "a joker is never the next group";
}

} // namespace
} // namespace boardscenetest

// The possible-move search on small fixture boards, and the board's art:
// every frame the board and its pieces name is on a loaded sheet, and a
// drawn board shows its pieces.
#include "BoardFixture.h"
#include "Board/ChalkLine.h"
#include "kiln/2d/SpriteFrameCache.h"

using boardtest::BoardFixture;

class BoardSearchTest : public BoardFixture {};

TEST_F(BoardSearchTest, APossibleMoveIsFoundExactlyWhenAChainCanBeDrawn)
{
    // Steps may go diagonally. In the first case the haycocks at (1, 2), (0, 1) and (1, 0) make a
    // bent chain of three, so a move exists.
    struct {
        const char* what;
        std::vector<boardtest::Kind> kinds;
        std::vector<std::string> layout;
        bool possible;
    } cases[] = {
        {"three in a bent line", {{1, 0, 3}, {2, 0, 3}, {3, 0, 3}},
         {"1 2 3", "2 1 3", "3 2 1"}, true},
        {"pairs only", {{1, 0, 3}, {2, 0, 3}, {3, 0, 3}, {5, 0, 3}},
         {"1 1 2 2", "3 3 5 5", "2 2 1 1", "5 5 3 3"}, false},
        {"a kind that goes alone", {{1, 0, 3}, {2, 0, 3}, {3, 0, 1}},
         {"1 2 1", "2 3 2", "1 2 1"}, true},
        // Four clovers round the centre one: any walk of four would pass it twice.
        {"enough pieces but no walk of four", {{1, 0, 4}, {2, 0, 3}, {3, 0, 3}, {5, 0, 3}},
         {"1 2 1", "3 1 5", "2 5 1"}, false},
        {"a walk of four round a corner", {{1, 0, 4}, {2, 0, 3}},
         {"1 2 2", "1 2 2", "1 1 2"}, true},
        // Barley and spelt share a group, but neither piece lights the other
        // while a chain is drawn.
        {"two kinds of one group", {{4, 0, 3}, {9, 0, 3}, {2, 0, 3}, {3, 0, 3}, {5, 0, 3}},
         {"4 9 4", "2 3 5", "3 5 2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The number of rows serves for the columns too, so every layout in the table has to be
        // square.
        auto rules = makeRules(static_cast<int>(c.layout.size()), static_cast<int>(c.layout.size()), c.kinds);
        ASSERT_NE(makeBoard(rules.get()), nullptr);
        ASSERT_TRUE(layOut(c.layout));
        // The board is asked without being started, so neither a shuffle nor a refill can change
        // the layout first. That is also why probabilities of 0 do no harm.
        EXPECT_EQ(_board->HasPossibleMove(), c.possible);
        // The rules belong to this pass of the loop and the board points to them, so the board
        // leaves the scene before they are destroyed.
        _board->removeFromParentAndCleanup(true);
        _board = nullptr;
    }
}

TEST_F(BoardSearchTest, AOneWayConnectionLetsAChainRunOneWayOnly)
{
    // Clovers accept haystacks; haystacks accept nothing but their own kind.
    auto rules = makeRules(3, 3, {{1, 0, 3}, {3, 0, 3}, {5, 1, 3}});
    // Index 0 is the clover, the first kind in the list above. Only its own record is changed,
    // which makes the link one-way.
    rules->FarmPuzzles[0]->connectablePuzzleIds = {3};
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    ASSERT_TRUE(layOut({"5 5 5", "5 5 5", "1 3 3"}));
    start();
    // The chain's newest piece decides what may follow: after clover and haystack only a haystack
    // fits, although the chain began with a clover.
    EXPECT_EQ(_board->GetConnectablePuzzleIdsForChain({_board->GetPuzzle(0, 0), _board->GetPuzzle(1, 0)}),
              (std::set<int>{3}));
    // Clover, haystack, haystack reaches the shortest length of three exactly.
    EXPECT_TRUE(_board->CanChainFrom(_board->GetPuzzle(0, 0)));
    // From a haystack the clover never joins: a drag from the right stops at two.
    down(2, 0);
    moveTo(1, 0);
    moveTo(0, 0);
    EXPECT_EQ(_board->GetChain().size(), 2u);
    // Drops the unfinished chain so that the next drag begins a new one.
    touch(&kiln::GLViewProtocol::handleTouchesCancel, cellPoint(0, 0));
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    // Refills bring only sheaves (5), so a clover count of 0 means that the mixed chain was really
    // collected.
    EXPECT_EQ(_board->CountPuzzlesOfKind(1), 0);
}

class BoardArtTest : public BoardFixture {};

TEST_F(BoardArtTest, EveryFrameTheBoardAndItsPiecesNameIsOnASheet)
{
    auto rules = makeRules(6, 6, plainKinds());
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    std::vector<std::string> names = {"farm_default_bg.png", "farm_border.png", "mine_border.png", "sea_border.png",
                                      "sea_puzzle_bg_01.png", "mine_earth3.png", "methane_shadow.png",
                                      "mine_puzzle_mole_background.png", "line_2.png", "line_3.png",
                                      "line_dashed_2.png", "line_dashed_3.png", "line_star_01.png", "bushes.png",
                                      "heart.png"};
    // Gives the names ending in 01 to 08. The zero is part of the text, so the loop works for
    // single digits only.
    for (int k = 1; k <= 8; ++k)
        names.push_back("mine_border_stone_0" + std::to_string(k) + ".png");
    // The image names come from the loaded definitions, so a piece added to board types 1 to 3 is
    // checked without touching this test. Other board types are left out.
    for (const auto& [id, definition] : DefinitionsManager::getInstance()->GetPuzzles())
        if (definition->boardType >= 1 && definition->boardType <= 3)
            names.push_back(definition->imageName);
    // A missing frame does not stop the loop, so one run names all that are absent.
    for (const std::string& name : names)
        EXPECT_NE(frames->getSpriteFrameByName(name), nullptr) << name;
}

TEST_F(BoardArtTest, ADrawnBoardShowsItsPiecesAndTheChalkLineFollowsTheChain)
{
    auto rules = makeRules(6, 6, plainKinds());
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    ASSERT_TRUE(layOut({"5 5 2 3 3 3", "5 5 2 3 3 3", "2 2 5 3 3 3", "5 5 2 5 5 5", "2 2 5 2 2 2", "1 1 1 1 1 1"}));
    const kiln::Vec2 centre = cellPoint(0, 0);
    // Cells are 100 apart, so 49 up and to the right of the centre is just inside the tile's
    // corner.
    const kiln::Vec2 gap = cellPoint(0, 0) + kiln::Vec2(49, 49); // the corner between four tiles
    // The pixels are read before the board is started: a layout alone must already be drawn.
    const auto pixels = pixelsOfNextFrame({{static_cast<int>(centre.x), static_cast<int>(centre.y)},
                                           {static_cast<int>(gap.x), static_cast<int>(gap.y)}});
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_NE(pixels[0], pixels[1]) << "a piece's motif differs from the ground between tiles";
    EXPECT_GT(pixels[0][3], 0);
    start();
    down(0, 0);
    moveTo(1, 0);
    moveTo(2, 0);
    EXPECT_EQ(_board->GetChainLine()->GetPoints().size(), 3u);
    // Three pieces make 3 / 3 = 1 star.
    EXPECT_EQ(_board->GetChainLine()->GetStarCount(), 1u) << "a star for each full share of three";
    EXPECT_FALSE(_board->GetChainLine()->IsDimmed());
    // Going back over the second piece takes the third off. Two are left, below the shortest chain
    // of three, and the line dims.
    moveTo(1, 0);
    EXPECT_TRUE(_board->GetChainLine()->IsDimmed()) << "too short to collect";
    up(1, 0);
    // Lifting the touch on a short chain empties the line at once, with no frame run in between.
    EXPECT_TRUE(_board->GetChainLine()->GetPoints().empty());
}

// The mine's mole and lava seen on the board scene, as a player sees them
// after a move: the tunnel the mole leaves behind until its hole is filled,
// its waddle when it comes out at the right edge; lava burning its sides in
// flames, the dirt it leaves glowing and fading, and the earth opening and
// closing round it as it flows down.
#include <climits>

#include "Animation/SamAnimNode.h"
#include "Village/VillageScene.h"
#include "UI/ORVParticle.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

constexpr int kMoleAndLavaCoal = 13;
constexpr int kMoleAndLavaCopper = 14;
constexpr int kMoleAndLavaDirt = 11;
// What the pieces on either side of the lava have become once it has burnt them.
constexpr int kMoleAndLavaBurnt = 37;
constexpr int kMole = 81;
constexpr int kLava = 264;

// The helpers work on `_scene`, so `enterMine` has to come first. After it a test lays out the
// pieces, arms the obstacle, makes the move and watches the frames that follow.
class MoleAndLavaTest : public BoardSceneFixture {
protected:
    BoardScene* enterMine() { return enterFromMenu(2); }

    // Copper everywhere, coal down the last column (the move's chain), and
    // the given pieces (column, row from the top, kind).
    void layOutMine(const std::vector<std::tuple<int, int, int>>& pieces)
    {
        // The layout counts rows from the top, while the board counts them from the bottom: a
        // piece given as {2, 1, kind} is found afterwards at `GetPuzzle(2, top - 1)`, where top is
        // the row count less one.
        Board* board = _scene->GetBoard();
        const int columns = board->GetColumnCount();
        const int rows = board->GetRowCount();
        std::vector<std::vector<int>> kinds(static_cast<size_t>(rows), std::vector<int>(static_cast<size_t>(columns)));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                kinds[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                    c == columns - 1 ? kMoleAndLavaCoal : kMoleAndLavaCopper;
        // Given pieces go in last, over copper and coal alike, so one placed in the lowest three
        // rows of the last column would break the chain that `move` draws.
        for (const auto& [c, fromTop, kind] : pieces)
            kinds[static_cast<size_t>(fromTop)][static_cast<size_t>(c)] = kind;
        std::vector<std::string> lines;
        for (const std::vector<int>& row : kinds) {
            std::string line;
            for (int kind : row)
                line += std::to_string(kind) + " ";
            lines.push_back(line);
        }
        // A failed assertion here leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(layOut(lines));
        advance(1.0);
    }

    // Wakes the obstacle so it acts after the next move.
    void arm(int column, int row)
    {
        // The row is the board's own, counted from the bottom, unlike the rows given to
        // `layOutMine`. The piece must already be laid out, since the waking is set on the piece
        // itself.
        Puzzle* piece = _scene->GetBoard()->GetPuzzle(column, row);
        ASSERT_NE(piece, nullptr);
        piece->SetObstacleActive(true);
        piece->SetObstacleCounter(1);
    }

    // The move: three coals at the foot of the last column.
    void move()
    {
        const int last = _scene->GetBoard()->GetColumnCount() - 1;
        drag({{last, 0}, {last, 1}, {last, 2}});
    }

    // Plays `seconds` in small frames, handing each to `look`.
    void watch(double seconds, const std::function<void()>& look)
    {
        // Four seconds make about eighty frames. `look` runs after each one, which lets a test
        // catch a state that has come and gone by the end.
        for (double t = 0; t < seconds; t += 1.0 / 20) {
            frame(1.0f / 20);
            look();
        }
    }

    // The tunnel pictures on the board: dirt with the mole's tunnel under it.
    std::vector<Puzzle*> tunnels() const
    {
        // Walks the board's children instead of its cells, so a tunnel picture is found wherever
        // it is drawn. The shadow node is checked before its child is asked for, as a piece may
        // have none.
        std::vector<Puzzle*> found;
        for (kiln::Node* child : _scene->GetBoard()->getChildren())
            if (auto* piece = dynamic_cast<Puzzle*>(child))
                if (piece->GetPuzzleId() == kMoleAndLavaDirt && piece->GetShadowNode() &&
                    piece->GetShadowNode()->getChildByTag(kMole))
                    found.push_back(piece);
        return found;
    }

    // Counts just the particles at the very front of the board; effects drawn at a lower order are
    // left out.
    int flames() const
    {
        int count = 0;
        for (kiln::Node* child : _scene->GetBoard()->getChildren())
            if (dynamic_cast<ORVParticle*>(child) && child->getLocalZOrder() == INT_MAX)
                ++count;
        return count;
    }
};

TEST_F(MoleAndLavaTest, TheMoleLeavesItsTunnelUntilTheHoleIsFilled)
{
    BoardScene* scene = enterMine();
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    const int top = board->GetRowCount() - 1;
    layOutMine({{2, 0, kMole}});
    arm(2, top);
    const kiln::Vec2 oldCell = board->GetCellPosition(2, top);
    move();
    bool tunnelAtTheOldCell = false;
    watch(4.0, [&] {
        // The picture counts only within one unit of the old cell, visible, and at a negative
        // order, which puts it behind the pieces at order zero and above. The flag stays set,
        // because the tunnel must be gone again by the end.
        for (Puzzle* tunnel : tunnels())
            if (tunnel->getPosition().distance(oldCell) < 1.0f && tunnel->isVisible() && tunnel->getLocalZOrder() < 0)
                tunnelAtTheOldCell = true;
    });
    EXPECT_TRUE(tunnelAtTheOldCell) << "the tunnel shows where the mole was";
    ASSERT_NE(board->GetPuzzle(1, top), nullptr);
    EXPECT_EQ(board->GetPuzzle(1, top)->GetPuzzleId(), kMole) << "it ate its way left";
    ASSERT_NE(board->GetPuzzle(2, top), nullptr);
    ASSERT_NE(board->GetPuzzle(2, top)->GetImage(), nullptr);
    EXPECT_TRUE(board->GetPuzzle(2, top)->GetImage()->isVisible()) << "the hole is filled";
    EXPECT_TRUE(tunnels().empty()) << "the tunnel goes once the hole is filled";
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(MoleAndLavaTest, TheMoleWaddlesInWhenItComesOutAtTheRightEdge)
{
    BoardScene* scene = enterMine();
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    const int top = board->GetRowCount() - 1;
    const int last = board->GetColumnCount() - 1;
    // In column 0 the mole has no cell to its left, so its next step brings it out in the last
    // column.
    layOutMine({{0, 0, kMole}});
    Puzzle* mole = board->GetPuzzle(0, top);
    ASSERT_NE(mole, nullptr);
    ASSERT_NE(dynamic_cast<SamAnim::SamAnimNode*>(mole->GetImage()), nullptr) << "the mole is animated";
    // The pointer is read on every frame and after the watch, so the test holds its own reference
    // until the release at the end. The checks in between are EXPECTs, which let a failing run
    // still reach that release.
    mole->retain();
    arm(0, top);
    // Half a piece's width past the last column's position. Only x matters, so any row would do.
    const float rightEdge = board->GetCellPosition(last, 0).x + mole->getContentSize().width / 2;
    move();
    int framesBeyondTheEdge = 0;
    int waddling = 0;
    watch(4.0, [&] {
        if (mole->getPosition().x <= rightEdge)
            return;
        ++framesBeyondTheEdge;
        auto* animation = dynamic_cast<SamAnim::SamAnimNode*>(mole->GetImage());
        if (animation && animation->GetCurrentSection() == "move")
            ++waddling;
    });
    EXPECT_GT(framesBeyondTheEdge, 3) << "it walks in from beyond the right edge";
    // Every frame beyond the edge must play "move". The check before it keeps this from passing as
    // 0 == 0 when the mole is never seen out there.
    EXPECT_EQ(waddling, framesBeyondTheEdge) << "and waddles while it does";
    EXPECT_EQ(mole->GetColumn(), last);
    mole->release();
}

struct LavaCase {
    int deviceClass;
    int flames; // two for each burnt side
};

class LavaOnTheBoardTest : public MoleAndLavaTest, public testing::WithParamInterface<LavaCase> {};

TEST_P(LavaOnTheBoardTest, LavaBurnsItsSidesLeavesGlowingDirtAndFlowsThroughTheEarth)
{
    BoardScene* scene = enterMine();
    ASSERT_NE(scene, nullptr);
    // Set before the move, because the number of flames the burning shows depends on it.
    Settings::getInstance()->miDevicePerformanceClass = GetParam().deviceClass;
    Board* board = scene->GetBoard();
    const int top = board->GetRowCount() - 1;
    layOutMine({{2, 1, kLava}});
    arm(2, top - 1);
    Puzzle* lava = board->GetPuzzle(2, top - 1);
    ASSERT_NE(lava, nullptr);
    lava->retain();
    ASSERT_NE(lava->GetEarth(), nullptr);
    move();
    int mostFlames = 0;
    bool flowedWithoutEarth = false;
    bool flowedWithEarth = false;
    bool dirtGlowed = false;
    bool glowFaded = false;
    watch(4.0, [&] {
        // Flames come and go, so the highest count of any frame is kept; an expected 0 therefore
        // means no frame showed one.
        mostFlames = std::max(mostFlames, flames());
        // The lava's row changes before its picture arrives: while it already reports the lower
        // row but is still more than one unit from that cell, it is flowing.
        if (lava->GetRow() == top - 2 && lava->getPosition().distance(board->GetCellPosition(2, top - 2)) > 1.0f) {
            if (lava->GetEarth())
                flowedWithEarth = true;
            else
                flowedWithoutEarth = true;
        }
        if (Puzzle* dirt = board->GetPuzzle(2, top - 1); dirt && dirt->GetPuzzleId() == kMoleAndLavaDirt)
            if (kiln::Sprite* glow = dirt->GetOverlayImage()) {
                dirtGlowed = true;
                // Opacity runs from 255 down to 0, so below 128 the glow is more than half faded.
                glowFaded = glowFaded || glow->getOpacity() < 128;
            }
    });
    EXPECT_EQ(mostFlames, GetParam().flames);
    // The lava started in column 2, so its sides are columns 1 and 3; at two flames each, they
    // give the four of the first case.
    for (int column : {1, 3}) {
        ASSERT_NE(board->GetPuzzle(column, top - 1), nullptr);
        EXPECT_EQ(board->GetPuzzle(column, top - 1)->GetPuzzleId(), kMoleAndLavaBurnt) << "burnt at " << column;
    }
    EXPECT_EQ(lava->GetRow(), top - 2) << "it flowed down";
    EXPECT_TRUE(flowedWithoutEarth) << "the earth opens while it flows";
    // Means something only together with the check above, which proves that the flow was seen at
    // all.
    EXPECT_FALSE(flowedWithEarth);
    EXPECT_NE(lava->GetEarth(), nullptr) << "and closes round it when it arrives";
    EXPECT_TRUE(dirtGlowed) << "the dirt it leaves glows";
    EXPECT_TRUE(glowFaded) << "and the glow fades";
    ASSERT_NE(board->GetPuzzle(2, top - 1), nullptr);
    EXPECT_EQ(board->GetPuzzle(2, top - 1)->GetOverlayImage(), nullptr) << "until it is gone";
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    lava->release();
}

// The class number makes the test's name, such as DeviceClass4, so each case needs a class of its
// own.
INSTANTIATE_TEST_SUITE_P(DeviceClasses, LavaOnTheBoardTest,
                         testing::Values(LavaCase{4, 4}, LavaCase{2, 0}),
                         [](const testing::TestParamInfo<LavaCase>& lavaCase) {
                             return "DeviceClass" + std::to_string(lavaCase.param.deviceClass);
                         });

} // namespace
} // namespace boardscenetest

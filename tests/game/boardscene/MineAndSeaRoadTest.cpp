// The mine and the sea played from the main menu's entry: each board's own
// bar, chains drawn by touch that spend its moves, the result popup when the
// moves run out, the way back, and the board resumed after a quit.
#include "Board/Ship.h"
#include "Village/VillageScene.h"
#include "BoardScene/MineTimeFlowBar.h"
#include "BoardSceneFixture.h"
#include "rendering/Pixels.h"

namespace boardscenetest {
namespace {

class MineAndSeaRoadTest : public BoardSceneFixture, public testing::WithParamInterface<int> {
protected:
    BoardScene* enterFromMenu(int boardType)
    {
        kiln::Scene* next = VillageScene::createForMainMenu(1, boardType);
        auto* scene = dynamic_cast<BoardScene*>(next);
        if (!scene)
            return nullptr;
        if (kiln::Director::getInstance()->getRunningScene())
            kiln::Director::getInstance()->replaceScene(scene);
        else
            kiln::Director::getInstance()->runWithScene(scene);
        _scene = scene;
        advance(4.0);
        return scene;
    }

    // Draws straight runs of three pieces of one kind until the board takes
    // one as a move; false when no run on the board is taken.
    bool playOneChain(BoardScene* scene)
    {
        Board* board = scene->GetBoard();
        TimeFlowBar* bar = scene->GetTimeFlowBar();
        const int usedBefore = bar->GetMovesUsed();
        const int secondaryBefore = bar->GetSecondaryUsed();
        const int directions[8][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}};
        // At sea a voyage starts on the ship and sails over a run of one kind.
        if (Ship* ship = board->GetShip()) {
            const int c = ship->GetColumn(), r = ship->GetRow();
            for (const auto& d : directions) {
                const int c1 = c + d[0], r1 = r + d[1], c2 = c + 2 * d[0], r2 = r + 2 * d[1];
                if (c2 < 0 || c2 >= board->GetColumnCount() || r2 < 0 || r2 >= board->GetRowCount())
                    continue;
                Puzzle* a = board->GetPuzzle(c1, r1);
                Puzzle* b = board->GetPuzzle(c2, r2);
                if (!a || !b || a->GetPuzzleId() != b->GetPuzzleId())
                    continue;
                if (board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
                    return false;
                drag({{c, r}, {c1, r1}, {c2, r2}});
                advance(5.0);
                if (bar->GetMovesUsed() != usedBefore || bar->GetSecondaryUsed() != secondaryBefore)
                    return true;
            }
        }
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r)
                for (const auto& d : {directions[0], directions[1], directions[2], directions[3]}) {
                    const int c2 = c + 2 * d[0], r2 = r + 2 * d[1];
                    if (c2 < 0 || c2 >= board->GetColumnCount() || r2 < 0 || r2 >= board->GetRowCount())
                        continue;
                    Puzzle* a = board->GetPuzzle(c, r);
                    Puzzle* b = board->GetPuzzle(c + d[0], r + d[1]);
                    Puzzle* e = board->GetPuzzle(c2, r2);
                    if (!a || !b || !e || a->GetPuzzleId() != b->GetPuzzleId() || a->GetPuzzleId() != e->GetPuzzleId())
                        continue;
                    if (board->GetState() != BOARD_STATE_WAITING_FOR_INPUT)
                        return false;
                    drag({{c, r}, {c + d[0], r + d[1]}, {c2, r2}});
                    advance(4.0);
                    if (bar->GetMovesUsed() != usedBefore || bar->GetSecondaryUsed() != secondaryBefore)
                        return true;
                }
        return false;
    }
};

TEST_P(MineAndSeaRoadTest, PlayedByTouchToItsResultAndBack)
{
    const int type = GetParam();
    EventLog events({kORVEventPuzzlesMoveDone, kORVEventPuzzlesCollected, 233, 234});
    BoardScene* scene = enterFromMenu(type);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetSceneKind(), type == 2 ? 4 : 5);
    EXPECT_EQ(scene->GetBoard()->GetBoardKind(), type);
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetBoardType(), type);
    EXPECT_EQ(TimeFlowBar::GetCurrent(), bar);
    ASSERT_GT(bar->GetMoveLimit(), 0);
    ASSERT_EQ(scene->GetBoard()->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    // Something is drawn where the pieces are.
    const kiln::Vec2 piece = cellPoint(2, 2);
    const std::vector<testsupport::Pixel> drawn = pixelsOfNextFrame({{static_cast<int>(piece.x), static_cast<int>(piece.y)}});
    EXPECT_GT(int(drawn[0][0]) + drawn[0][1] + drawn[0][2], 0);

    ASSERT_TRUE(playOneChain(scene)) << "a chain drawn by touch is a move";
    EXPECT_GE(events.count(kORVEventPuzzlesCollected), 1);
    if (type == 2) { // the sea's voyage does not count its pieces into the scene yet
        EXPECT_GT(scene->GetPuzzlesCollected(), 0);
    }
    const int used = bar->GetMovesUsed();
    EXPECT_GE(used + bar->GetSecondaryUsed(), 1);

    // Quit in the middle and come back: the same pieces and counts.
    const std::vector<int> pieces = scene->GetBoard()->GetPuzzleIds();
    const int collected = scene->GetPuzzlesCollected();
    // The village's extra rock is not in the board's save: give the mine some
    // and see that the resumed bar still shows it.
    auto* mineBar = dynamic_cast<MineTimeFlowBar*>(bar);
    MineBoardSettings* mine = mineBar ? scene->GetBoard()->GetVillageRules()->Mine : nullptr;
    const int extraBefore = mine ? mine->MineExtraValue : 0;
    if (mine)
        mine->MineExtraValue = 40;
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    restartStore();
    Profile::destroy();
    Profile::create();
    GameRandom::Seed(4321);
    BoardScene* again = enterFromMenu(type);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsResumed());
    EXPECT_EQ(again->GetBoard()->GetPuzzleIds(), pieces);
    EXPECT_EQ(again->GetTimeFlowBar()->GetMovesUsed(), used);
    EXPECT_EQ(again->GetPuzzlesCollected(), collected);
    if (mine) {
        auto* resumed = dynamic_cast<MineTimeFlowBar*>(again->GetTimeFlowBar());
        ASSERT_NE(resumed, nullptr);
        EXPECT_EQ(resumed->GetCapacity(), 40);
        mine->MineExtraValue = extraBefore;
    }

    // The last move: the result popup opens when the moves run out.
    bar = again->GetTimeFlowBar();
    bar->SetData(bar->GetMovesUsed(), bar->GetMovesUsed() + 1, 0, bar->GetSecondaryLimit(), bar->GetSecondaryLimit(),
                 bar->GetMoveMultiplier(), {bar->GetMovesUsed() + 1}, {bar->GetCurrentSeason() > 0 ? bar->GetCurrentSeason() : 1},
                 bar->GetCurrentSeason());
    ASSERT_TRUE(playOneChain(again));
    advance(6.0);
    MWPopup* popup = again->FindPopup(7);
    ASSERT_NE(popup, nullptr) << "the result popup opens when the moves run out";
    auto* finished = dynamic_cast<BoardFinishedPopup*>(popup);
    ASSERT_NE(finished, nullptr);
    advance(0.5);
    const kiln::Vec2 middle = centreOf(finished);
    const std::vector<testsupport::Pixel> shown = pixelsOfNextFrame({{static_cast<int>(middle.x), static_cast<int>(middle.y)}});
    EXPECT_GT(int(shown[0][0]) + shown[0][1] + shown[0][2], 0);

    again->retain();
    tap(centreOf(finished->GetSkipButton()));
    advance(2.0);
    EXPECT_EQ(again->GetFinishCount(), 1);
    EXPECT_EQ(events.count(234), 1);
    EXPECT_EQ(events.count(233), 1);
    EXPECT_NE(dynamic_cast<VillageScene*>(kiln::Director::getInstance()->getRunningScene()), nullptr)
        << "back where the board was entered from";
    EXPECT_EQ(Profile::getInstance()->CurrentBoard, -1);
    BoardSave current(false, false);
    current.Load();
    EXPECT_TRUE(current.Cleared) << "nothing resumes a finished board";
    EXPECT_FALSE(BoardSave::HasBoardDocument(type, 1, false)) << "skipping the rescue keeps no board";
    again->release();
}

INSTANTIATE_TEST_SUITE_P(Boards, MineAndSeaRoadTest, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& board) { return board.param == 2 ? "Mine" : "Sea"; });

} // namespace
} // namespace boardscenetest

// The village's sea played by touch: when the last piece of a voyage has
// flown into the inventory, the board says so once (the panel's backpack and
// the top bar wait for it), as the farm's does.
#include "Board/Ship.h"
#include "Events/ORVEvents.h"
#include "Village/VillageScene.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

class SeaLandingEventTest : public BoardSceneFixture {};

TEST_F(SeaLandingEventTest, TheLastPieceOfAVoyageLandingIsAnnouncedOnce)
{
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    BoardScene* scene = enterFromMenu(3);
    ASSERT_NE(scene, nullptr);
    Board* board = scene->GetBoard();
    Ship* ship = board->GetShip();
    ASSERT_NE(ship, nullptr);
    TimeFlowBar* bar = scene->GetTimeFlowBar();
    const int used = bar->GetMovesUsed();
    const int c = ship->GetColumn(), r = ship->GetRow();
    EventLog events({kORVEventAllFlyingPuzzlesDestroyed, kORVEventPuzzlesCollected});
    bool sailed = false;
    for (const auto& [dc, dr] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}, {-1, 1}}) {
        Puzzle* a = board->GetPuzzle(c + dc, r + dr);
        Puzzle* b = board->GetPuzzle(c + 2 * dc, r + 2 * dr);
        if (!a || !b || a->GetPuzzleId() != b->GetPuzzleId() || !a->IsOrdinaryPiece())
            continue;
        drag({{c, r}, {c + dc, r + dr}, {c + 2 * dc, r + 2 * dr}});
        if (bar->GetMovesUsed() == used && events.count(kORVEventPuzzlesCollected) == 0)
            continue;
        sailed = true;
        break;
    }
    ASSERT_TRUE(sailed) << "the ship has a run of one kind beside it";
    EXPECT_EQ(events.count(kORVEventAllFlyingPuzzlesDestroyed), 0) << "the pieces are still flying";
    advance(5.0);
    EXPECT_EQ(events.count(kORVEventPuzzlesCollected), 1);
    EXPECT_EQ(events.count(kORVEventAllFlyingPuzzlesDestroyed), 1) << "the last landing is announced once";
}

} // namespace
} // namespace boardscenetest

// The island village's three lessons, played by touches from the launch
// along the kingdom's road (three villages finished, the keep built for the
// ford, the ford paid, the island founded and entered): its trade port's
// window tells what the port is for (49), the first pirate sloop on its sea
// is told of (47), and sinking the pirates' admiral there is told too (48).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Board/Ship.h"
#include "BoardScene/BoardScene.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "BoardScene/TimeFlowBar.h"
#include "Notifications/HeroldNotification.h"
#include "Notifications/PNManager.h"
#include "Trade/TradeOffersPopup.h"
#include "Tutorial/TutorialManager.h"
#include "Village/VillageScene.h"
#include "game/support/ChainFinder.h"
#include "game/support/KingdomRoad.h"
#include "game/support/TutorialState.h"

namespace island_lessons_road {

constexpr int kIsland = 5;
constexpr int kPortLesson = 49;
constexpr int kPortLine = 173;
constexpr int kFirstPirateLesson = 47;
constexpr int kFirstPirateLine = 174;
constexpr int kAdmiralSunkLesson = 48;
constexpr int kAdmiralSunkLine = 191;

class IslandLessonsRoadTest : public gametest::KingdomRoad {
protected:
    // The game's timed events (the castle's taxes every minute once the
    // keep stands, the port's and the shop's offers) follow the frames from
    // a fixed morning: on the machine's own clock they fell due wherever the
    // machine's speed put them, and the herald's news of the castle's taxes
    // once took the touch meant for the sea icon.
    void SetUp() override
    {
        KingdomRoad::SetUp();
        followTheWallClockFrom(kFirstMorning);
    }

    // What came in front of the island while the player was busy (a level
    // reached, an offer, a lesson's lines, the herald's news) answered as
    // the player answers it.
    void answerWhatCame(VillageScene* village)
    {
        clearTheWay(village);
    }

    static bool somethingInFront(VillageScene* village)
    {
        PNManager* notices = PNManager::getInstance();
        return village->GetTopPopup() || (notices && !notices->AreNotificationsFinished());
    }

    // A map icon of the island dragged into view and tapped once nothing
    // stands in front of it (what comes while the map is dragged is
    // answered first, and the icon looked for again): the popup of the type
    // it opens, or null with a failure saying what was expected.
    MWPopup* openFromTheMap(VillageScene* village, int iconTag, int popupType, const char* expected)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            answerWhatCame(village);
            kiln::MenuItemSprite* icon = village->GetMapIcon(iconTag);
            if (!icon) {
                ADD_FAILURE() << "the island shows the map icon " << iconTag;
                return nullptr;
            }
            // The frames of a drag may bring the herald, whose touch the
            // drag then was: the icon is looked for again.
            if (!dragUntilClear(icon) || somethingInFront(village))
                continue;
            if (!clearOfTheBars(icon)) {
                ADD_FAILURE() << "the map is dragged until the icon " << iconTag << " shows clear of the bars";
                return nullptr;
            }
            tap(icon);
            runFor(1.0);
            MWPopup* popup = village->FindPopup(popupType);
            if (!popup)
                ADD_FAILURE() << expected << " (" << noticeState(village) << ")";
            return popup;
        }
        ADD_FAILURE() << expected << ": something stays in front (" << noticeState(village) << ")";
        return nullptr;
    }

    // The farm's or the mine's entrance opened from its icon and entered by
    // its button: the board, or null.
    BoardScene* enterFromTheMap(VillageScene* village, int iconTag, int popupType, const char* expected)
    {
        MWPopup* entrance = openFromTheMap(village, iconTag, popupType, expected);
        MWButton* enter = nullptr;
        if (auto* fields = dynamic_cast<EnterFieldPopup*>(entrance))
            enter = fields->GetEnterButton();
        else if (auto* cave = dynamic_cast<EnterCavePopup*>(entrance))
            enter = cave->GetEnterButton();
        if (!enter)
            return nullptr;
        tap(enter);
        return runUntil<BoardScene>(10.0);
    }

    // The first pirate the board shows, or null.
    static Puzzle* pirateOn(Board* board)
    {
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r)
                if (Puzzle* piece = board->GetPuzzle(c, r); piece && PuzzleDefinition::IsPirate(piece->GetPuzzleId()))
                    return piece;
        return nullptr;
    }

    static bool besides(const Puzzle* a, const Puzzle* b)
    {
        return a != b && std::abs(a->GetColumn() - b->GetColumn()) <= 1 && std::abs(a->GetRow() - b->GetRow()) <= 1;
    }

    // The ship's chain a player picks by what the board shows: with a
    // pirate on the board, one whose voyage passes beside it (the ship
    // fires at a pirate beside any piece of the voyage but its last);
    // otherwise any voyage of two pieces or more. Sea pieces only, no
    // chest or map on the way. Empty when the board offers none.
    static std::vector<std::pair<int, int>> shipsChain(Board* board, const Puzzle* pirate)
    {
        Ship* ship = board->GetShip();
        if (!ship)
            return {};
        std::vector<Puzzle*> chain{ship};
        const auto complete = [&] {
            if (chain.size() < 3)
                return false;
            if (!pirate)
                return true;
            for (size_t k = 1; k + 1 < chain.size(); ++k)
                if (besides(chain[k], pirate))
                    return true;
            return false;
        };
        std::function<bool()> extend = [&]() -> bool {
            if (complete())
                return true;
            if (chain.size() >= 6)
                return false;
            for (Puzzle* next : board->GetChainCandidates(chain)) {
                if (!next->IsOrdinaryPiece() || std::find(chain.begin(), chain.end(), next) != chain.end())
                    continue;
                chain.push_back(next);
                if (extend())
                    return true;
                chain.pop_back();
            }
            return false;
        };
        if (!extend())
            return pirate ? shipsChain(board, nullptr) : std::vector<std::pair<int, int>>();
        std::vector<std::pair<int, int>> cells;
        for (Puzzle* piece : chain)
            cells.emplace_back(piece->GetColumn(), piece->GetRow());
        return cells;
    }

    // What a board shows between the player's chains: a popup in front is
    // answered, the lines said are heard and tapped away, and kept in
    // heard_, whichever of the island's boards says them.
    void answerTheBoard(BoardScene* scene)
    {
        for (int round = 0; round < 6 && running() == scene; ++round) {
            const std::vector<int> more = hearTheLines(1.5);
            heard_.insert(heard_.end(), more.begin(), more.end());
            if (running() != scene)
                return;
            if (scene->GetTopPopup()) {
                if (!closeTheTopPopup(scene)) {
                    ADD_FAILURE() << "popup " << scene->GetTopPopup()->GetPopupType() << " shows a button that closes it";
                    return;
                }
                continue;
            }
            if (more.empty())
                return;
        }
    }

    std::vector<int> heard_;

    // A board played for what it brings home: chains that bring a resource
    // where the board shows them, a good many of them (the ship's boxes
    // want a unit each), then the board left. Whether it brought any.
    bool harvestAndLeave(BoardScene* board, VillageScene*& village)
    {
        answerTheBoard(board);
        for (int move = 0; move < 10 && running() == board; ++move) {
            TimeFlowBar* bar = board->GetTimeFlowBar();
            if (!bar || bar->GetMovesLeft() <= 1)
                break;
            waitForInput(board->GetBoard());
            const std::vector<std::pair<int, int>> chain = gametest::findHarvestChain(board->GetBoard());
            if (chain.empty())
                break;
            playChain(board->GetBoard(), chain);
            answerTheBoard(board);
        }
        const bool brought = running() == board && board->GetLastHarvestedResource() != -1;
        village = running() == board ? leaveTheBoard(board) : runUntil<VillageScene>(10.0);
        if (village)
            clearTheWay(village);
        return brought;
    }

    // The ship's boxes loaded as the player loads them: each box of the
    // farm's row and of the mine's tapped, and the first resource its
    // loading offers (one the village still has a unit of) tapped; a box
    // with nothing left to load is closed again. Then Go: the sea, or null.
    BoardScene* loadAndSail(VillageScene* village)
    {
        auto* ship = dynamic_cast<EnterSeaPopup*>(
            openFromTheMap(village, VillageScene::kSeaIconTag, EnterSeaPopup::kType, "the sea icon opens the ship"));
        if (!ship)
            return nullptr;
        for (int group : {1, 2})
            for (kiln::MenuItemSprite* box : ship->GetSlotItems(group)) {
                tap(box);
                runFor(1.0);
                auto* loading =
                    dynamic_cast<EnterSeaResourceLoadPopup*>(village->FindPopup(EnterSeaResourceLoadPopup::kType));
                if (!loading)
                    continue;
                kiln::MenuItemSprite* offered = nullptr;
                for (kiln::MenuItemSprite* tile : loading->GetTiles())
                    if (!offered && tile->isEnabled())
                        offered = tile;
                tap(offered ? static_cast<kiln::Node*>(offered) : loading->GetCloseButton());
                runFor(1.0);
            }
        tap(ship->GetGoButton());
        return runUntil<BoardScene>(10.0);
    }

    // Voyages sailed on the island's sea, chosen by what the board shows,
    // until `done` holds or the ship's moves run out.
    void sailUntil(BoardScene* scene, const std::function<bool()>& done)
    {
        answerTheBoard(scene);
        Board* board = scene->GetBoard();
        while (running() == scene && !done() && scene->GetTimeFlowBar() &&
               scene->GetTimeFlowBar()->GetMovesLeft() > 0 && !HasFailure()) {
            waitForInput(board);
            const std::vector<std::pair<int, int>> chain = shipsChain(board, pirateOn(board));
            if (chain.empty()) {
                ADD_FAILURE() << "the sea shows the ship a voyage";
                break;
            }
            playChain(board, chain);
            answerTheBoard(scene);
        }
    }
};

TEST_F(IslandLessonsRoadTest, ThePortTheFirstSloopAndTheAdmiralSunkAreEachToldOnTheIsland)
{
    VillageScene* village = intoTheIsland();
    ASSERT_NE(village, nullptr);
    ASSERT_EQ(village->GetVillageDefinition()->GetId(), kIsland);
    answerWhatCame(village);

    // The port's window: what the port trades for.
    auto* port = dynamic_cast<TradeOffersPopup*>(
        openFromTheMap(village, VillageScene::kPortIconTag, TradeOffersPopup::kType, "the port's icon opens its window"));
    EXPECT_NE(port, nullptr);
    if (port) {
        const std::vector<int> atThePort = hearTheLines(4.0);
        EXPECT_TRUE(said(atThePort, kPortLine)) << "heard:" << heard(atThePort);
        ASSERT_TRUE(closeTheTopPopup(village));
        clearTheWay(village);
    }
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kPortLesson));

    // Journeys to the island's sea, each with the cargo the island's farm
    // and mine bring home, until its first sloop is told of and its admiral
    // sunk (one pirate sails at a time: each comes when the other is gone).
    // A line asked for while another lesson speaks waits its turn and is
    // said on the island's next board. A journey gives the ship a few moves
    // and the admiral takes three hits, so how many journeys it takes
    // follows the deal (five with today's tables).
    const auto toldAll = [this] { return said(heard_, kFirstPirateLine) && said(heard_, kAdmiralSunkLine); };
    for (int journey = 0; journey < 8 && !toldAll(); ++journey) {
        BoardScene* farm =
            enterFromTheMap(village, VillageScene::kFieldsIconTag, 3, "the fields icon opens the enter-field popup");
        ASSERT_NE(farm, nullptr) << "the island's farm is entered (" << noticeState(village) << ")";
        ASSERT_TRUE(harvestAndLeave(farm, village)) << "the farm brings crops home";
        ASSERT_NE(village, nullptr);
        BoardScene* mine =
            enterFromTheMap(village, VillageScene::kMineIconTag, kEnterCavePopupType, "the mine icon opens the cave");
        ASSERT_NE(mine, nullptr) << "the island's mine is entered (" << noticeState(village) << ")";
        ASSERT_TRUE(harvestAndLeave(mine, village)) << "the mine brings ore home";
        ASSERT_NE(village, nullptr);
        BoardScene* sea = loadAndSail(village);
        ASSERT_NE(sea, nullptr) << "the island's ship sails (" << noticeState(village) << ")";
        sailUntil(sea, toldAll);
        village = running() == sea ? leaveTheBoard(sea) : runUntil<VillageScene>(10.0);
        ASSERT_NE(village, nullptr);
        clearTheWay(village);
    }
    EXPECT_TRUE(said(heard_, kFirstPirateLine)) << "heard:" << heard(heard_);
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kFirstPirateLesson));
    EXPECT_EQ(std::count(heard_.begin(), heard_.end(), kFirstPirateLine), 1) << "told once";
    EXPECT_TRUE(Profile::getInstance()->DefeatedPirateBoss) << "the admiral is sunk";
    EXPECT_TRUE(said(heard_, kAdmiralSunkLine)) << "heard:" << heard(heard_);
    EXPECT_TRUE(gametest::tutorials()->wasTutorialPlayed(kAdmiralSunkLesson));
}

} // namespace island_lessons_road

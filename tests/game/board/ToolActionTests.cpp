// Tools that wait for targets, played by taps on the view: the switch, the
// 3x3 group, the triangle's row, column, diagonals and triangle, the range
// of the triangle's taps, cancelling, and the sound forms (a missing tool
// action goes back to waiting with touch on; a walk along a line that is no
// row, column or diagonal stays inside the grid).
#include "ToolAndObstacleFixture.h"

#include <cmath>

#include "Board/ToolAwaitingAction.h"
#include "Data/EntityDefinition.h"

using boardtest::CollectedLog;
using boardtest::EventLog;
using boardtest::FarmRuleFixture;

class ToolActionTest : public FarmRuleFixture {
protected:
    void tap(int column, int row)
    {
        down(column, row);
        up(column, row);
    }
    // Walks the whole grid and adds 1 for a piece in the ToolTarget state; a Dimmed or Normal
    // piece adds 0. The pieces are dereferenced unchecked, so call it only while no cell is empty.
    int offered() const
    {
        int count = 0;
        for (int c = 0; c < _board->GetColumnCount(); ++c)
            for (int r = 0; r < _board->GetRowCount(); ++r)
                count += at(c, r)->GetVisualState() == Puzzle::ToolTarget;
        return count;
    }
};

TEST_F(ToolActionTest, TheSwitchOffersOnlyAnotherKindSecondAndSwapsTheTwoPieces)
{
    // The strings run from the top row down while rows count up from the bottom, so the sheaf (5)
    // lies at (1,2) and the haycock (2) at (3,1).
    play({
        "1 1 1 3 3",
        "3 5 3 3 3",
        "3 3 3 2 3",
        "3 3 3 3 3",
    });
    const ActionData record(AwaitingAction::kSwitchCode, 0, 0);
    EventLog events({kORVEventPuzzleSelectedForTool});
    _board->StartAwaitingAction(&record);
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL);
    EXPECT_EQ(offered(), 20) << "every piece at first";
    tap(1, 2);
    EXPECT_EQ(at(1, 2)->GetVisualState(), Puzzle::Dimmed) << "no second sheaf";
    // The sheaf is the sole piece of its kind here, so picking it takes one piece off the offer:
    // 20 - 1 = 19.
    EXPECT_EQ(offered(), 19);
    EXPECT_EQ(_board->GetMarkerLayer()->getChildrenCount(), 0u) << "a board outside a scene marks no pick";
    tap(3, 1);
    advance(2.0);
    EXPECT_EQ(kindAt(1, 2), 2);
    EXPECT_EQ(kindAt(3, 1), 5);
    EXPECT_EQ(events.count(kORVEventPuzzleSelectedForTool), 2);
    EXPECT_EQ(_board->GetAwaitingAction(), nullptr);
    EXPECT_EQ(_board->GetMarkerLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(_board->IsTouchEnabled());
}

TEST_F(ToolActionTest, The3x3ToolOffersPiecesNextToItsGroupAndTakesOnlyTheGroup)
{
    play({
        "1 1 1 3 3",
        "2 2 2 5 5",
        "2 1 2 5 5",
        "2 2 2 5 5",
    });
    const ActionData record(AwaitingAction::kGroupIn3x3Code,
                            static_cast<float>(DefinitionsManager::getInstance()->GetPuzzleDefinition(3)->groupId), 0);
    _board->StartAwaitingAction(&record);
    EXPECT_EQ(at(1, 1)->GetVisualState(), Puzzle::Dimmed) << "no haystack in its 3x3 block";
    // The sheaf at (3,2) is offered for its neighbours: its block spans columns 2 to 4 and rows 1
    // to 3, which holds the haystacks (3,3) and (4,3). Those two are collected; the tapped sheaf
    // is not among them.
    EXPECT_EQ(at(3, 2)->GetVisualState(), Puzzle::ToolTarget) << "haystacks next to it";
    CollectedLog collected;
    tap(3, 2);
    advance(2.0);
    ASSERT_EQ(collected.events.size(), 1u);
    EXPECT_EQ(collected.cells(0), (std::vector<std::pair<int, int>>{{3, 3}, {4, 3}}));
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
}

TEST_F(ToolActionTest, TheTriangleTakesRowsColumnsDiagonalsAndTrianglesOfOrdinaryPieces)
{
    using Cells = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        Cells taps;
        Cells collected;
    };
    // For the lines, the first two taps are the ends and the third lies between them. In the
    // triangle the base runs from (0,0) to (4,0) with the top at (2,2), giving 5 + 3 + 1 = 9
    // cells.
    const std::vector<Case> cases = {
        {"row, the map in it stays", {{0, 1}, {4, 1}, {2, 1}}, {{0, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"column", {{2, 0}, {2, 3}, {2, 1}}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
        {"rising diagonal", {{0, 0}, {3, 3}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"falling diagonal", {{0, 3}, {3, 0}, {2, 1}}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
        {"triangle", {{0, 0}, {4, 0}, {2, 2}},
         {{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {4, 0}}},
    };
    const ActionData record(AwaitingAction::kTriangleCode, 4, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row runs over a treasure map, which stays.
        const bool mapInRow = c.taps.front() == std::make_pair(0, 1);
        // The third string is row 1, so the map sits at (1,1) and four of that row's five cells
        // are expected.
        play({
            "3 3 3 3 3",
            "3 3 3 3 3",
            mapInRow ? "3 85 3 3 3" : "3 3 3 3 3",
            "3 3 3 3 3",
        });
        CollectedLog collected;
        _board->StartAwaitingAction(&record);
        for (const auto& [column, row] : c.taps)
            tap(column, row);
        advance(2.0);
        ASSERT_EQ(collected.events.size(), 1u);
        Cells expected = c.collected;
        // cells() returns its pairs sorted by column and then row, and vectors compare in order,
        // so the expected list is sorted the same way.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(collected.cells(0), expected);
        EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    }
}

TEST_F(ToolActionTest, TheTrianglesTapsStayWithinItsRange)
{
    play({
        "3 3 3 3 3",
        "3 3 3 3 3",
        "3 3 3 3 3",
        "3 3 3 3 3",
    });
    const ActionData record(AwaitingAction::kTriangleCode, 2, 0);
    _board->StartAwaitingAction(&record);
    tap(0, 0);
    EXPECT_EQ(at(0, 0)->GetVisualState(), Puzzle::Dimmed) << "a chosen piece is not offered again";
    // Two columns and two rows away still counts as within range 2, so a diagonal step costs one
    // and not two; (3,0) is three columns off and falls outside.
    EXPECT_EQ(at(2, 2)->GetVisualState(), Puzzle::ToolTarget);
    EXPECT_EQ(at(3, 0)->GetVisualState(), Puzzle::Dimmed) << "three cells away";
    tap(3, 0);
    EXPECT_EQ(_board->GetToolTargets().size(), 1u) << "a piece not offered is not taken";
}

TEST_F(ToolActionTest, CancellingPutsEverythingBackAndAMissingActionReturnsToWaiting)
{
    play({
        "3 3 3 3 3",
        "3 5 3 3 3",
        "3 3 3 3 3",
        "3 3 3 3 3",
    });
    const ActionData record(AwaitingAction::kSwitchCode, 0, 0);
    // A spawning mode other than 0 is set first, so the later check for 0 shows that it was reset.
    _board->GetPuzzleFactory()->SetSpawningMode(1, 5);
    _board->StartAwaitingAction(&record);
    tap(1, 2);
    ASSERT_EQ(_board->GetMarkerLayer()->getChildrenCount(), 0u) << "a board outside a scene marks no pick";
    // A scene's marker goes with the cancelled pick.
    _board->AddToolMarker(at(1, 2), kiln::Node::create());
    ASSERT_EQ(_board->GetMarkerLayer()->getChildrenCount(), 1u);
    _board->CancelAwaitingAction();
    EXPECT_EQ(_board->GetMarkerLayer()->getChildrenCount(), 0u);
    // No time is advanced after cancelling, so these checks require the offer, the dimming, the
    // mode and the state to be restored within the call itself.
    EXPECT_EQ(offered(), 0);
    EXPECT_EQ(at(1, 2)->GetVisualState(), Puzzle::Normal);
    EXPECT_EQ(_board->GetPuzzleFactory()->GetSpawningMode(), 0);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_EQ(kindAt(1, 2), 5) << "nothing was switched";

    // A code that is no tool waiting for targets starts nothing.
    const ActionData instant(16, 0, 0);
    _board->StartAwaitingAction(&instant);
    EXPECT_EQ(_board->GetAwaitingAction(), nullptr);
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    // Performing with nothing pending leaves the board waiting with touch on.
    _board->ChangeState(BOARD_STATE_PERFORMING_TOOL_ACTION);
    // This case rests on the check above that no action is pending. The board must move on to
    // waiting within the same call, or it would be stuck in the performing state.
    EXPECT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_TRUE(_board->IsTouchEnabled());
}

TEST_F(ToolActionTest, AWalkAlongASteepLineStaysInsideTheGrid)
{
    // Three cells on one line that is no row, column or 45 degree diagonal:
    // the walk takes 45 degree steps and would leave a three-column grid.
    auto rules = makeRules(3, 5, {{1, 0.0f, 3}, {2, 0.0f, 3}, {3, 1.0f, 3}, {5, 0.0f, 3}});
    _board->removeFromParent();
    ASSERT_NE(makeBoard(rules.get()), nullptr);
    play({
        "3 3 3",
        "3 3 3",
        "3 3 3",
        "3 3 3",
        "3 3 3",
    });
    CollectedLog collected;
    // The cells climb two rows for each column. Steps of one column and one row give (0,0), (1,1),
    // (2,2); the next would be (3,3), past the last column, 2. So the second and third cells
    // passed in are not collected themselves.
    _board->CollectInTriangle(at(0, 0), at(1, 2), at(2, 4));
    ASSERT_EQ(collected.events.size(), 1u);
    EXPECT_EQ(collected.cells(0), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}}));
    advance(2.0);
    // The rules are local to this test and the board was built with a bare pointer to them, so the
    // board is detached before they are destroyed.
    _board->removeFromParent();
}

TEST_F(ToolActionTest, APaidTakeBackReturnsThePurseOfTheMoveBeforeLessItsPriceOnce)
{
    play({
        "1 1 1 3 3",
        "2 2 2 3 3",
        "3 3 3 3 3",
        "3 3 3 3 3",
    });
    DefinitionsManager* store = DefinitionsManager::getInstance();
    const EntityDefinition* tool = store->GetToolDefinition(1039);
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->priceCurrency, 2) << "the take-back is paid in runes";
    // The price is rounded up to whole runes: a product of 7.2 would cost 8. The expected amounts
    // below use this figure, so it must follow the game's own rounding.
    const int price = static_cast<int>(std::ceil(tool->GetPrice() * store->board_tool_price_factor));
    ASSERT_GT(price, 0);
    Profile* profile = Profile::getInstance();
    profile->SetGold(300);
    profile->SetRunes(50);
    moveOnTopRow(); // the snapshot after this move holds 300 gold and 50 runes
    profile->SetGold(400); // the next move pays out
    profile->SetRunes(60);
    // The first move clears and refills the top row, so the haycocks of row 2 are still in place
    // for this second chain.
    drag({{0, 2}, {1, 2}, {2, 2}});
    advance(4.0);
    ASSERT_TRUE(_board->CanRestorePreviousMove());
    _board->SetTakeBackCosts(true);
    ASSERT_TRUE(_board->RestorePreviousMove());
    // The price comes off the restored purse: 50 - price, not 60 - price, as the runes gained by
    // the undone move are gone too.
    EXPECT_EQ(profile->GetCurrencyAmount(2), 50 - price);
    EXPECT_EQ(profile->GetCurrencyAmount(1), 300) << "the move's gold goes back with it";
    EXPECT_FALSE(_board->RestorePreviousMove()) << "once";
    // The refused second call must not charge again.
    EXPECT_EQ(profile->GetCurrencyAmount(2), 50 - price);
}

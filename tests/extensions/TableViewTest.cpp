// The table view: which rows have cells, how cells leave and come back
// through the free list as the content moves, what a tap and a drag on a row
// tell the delegate (touches fed through the GL view), and the row counts
// and cells a careless data source may give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ExtensionFixture.h"
#include "kiln/extensions/TableView.h"
#include "kiln/platform/Device.h"

namespace {

using kiln::Size;
using kiln::Vec2;
using kiln::extension::ScrollView;
using kiln::extension::TableView;
using kiln::extension::TableViewCell;
using kiln::extension::TableViewDataSource;
using kiln::extension::TableViewDelegate;

// Builds one log entry, so text("cell", 6) gives "cell 6", the form the expected lists below spell
// out.
std::string text(const char* what, ssize_t idx)
{
    return std::string(what) + " " + std::to_string(idx);
}

// Rows of 320 x 40; records what the table asks and tells, in order.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return Size(320, 40); }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        // Logged before the null check, so a refused request still shows up as asked for.
        events.push_back(text("cell", idx));
        if (giveNull)
            return nullptr;
        // Takes a freed cell first and makes a new one only when there is none. That way created
        // counts the cells the free list could not supply, which is what the reuse tests measure.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->setContentSize(Size(320, 40));
            ++created;
        }
        handedOut.push_back(cell);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell, Vec2 at) override
    {
        events.push_back(text("touched", cell->getIdx()));
        where.push_back(at);
        // Tested first because calling an empty std::function throws std::bad_function_call.
        if (onTouched)
            onTouched();
    }
    void tableCellHighlight(TableView*, TableViewCell* cell, Vec2 at) override
    {
        events.push_back(text("highlight", cell->getIdx()));
        where.push_back(at);
    }
    // The position is left out here, so where gets entries from highlights and touches alone: a
    // tap leaves two of them, not three.
    void tableCellUnhighlight(TableView*, TableViewCell* cell, Vec2) override
    {
        events.push_back(text("unhighlight", cell->getIdx()));
    }
    void tableCellWillRecycle(TableView*, TableViewCell* cell) override
    {
        events.push_back(text("recycle", cell->getIdx()));
        recycled.push_back(cell);
    }
    void tableTouchEnded() override { events.push_back("ended"); }

    ssize_t count = 100;
    bool giveNull = false;
    int created = 0;
    std::vector<std::string> events;
    std::vector<Vec2> where;
    std::vector<TableViewCell*> handedOut;
    std::vector<TableViewCell*> recycled;
    std::function<void()> onTouched;
};

// Sorted so that a comparison with range() does not depend on the order in which the table keeps
// its cells.
std::vector<ssize_t> shownRows(TableView* table)
{
    std::vector<ssize_t> rows;
    for (TableViewCell* cell : table->getCellsUsed())
        rows.push_back(cell->getIdx());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Both ends are included: range(0, 5) has six rows and range(99, 99) has one.
std::vector<ssize_t> range(ssize_t first, ssize_t last)
{
    std::vector<ssize_t> rows;
    for (ssize_t i = first; i <= last; ++i)
        rows.push_back(i);
    return rows;
}

// The table's view spans (100..420, 100..300) of the window; row 0 sits at
// the top after a reload, (260..300).
class TableViewTest : public testsupport::ExtensionFixture {
protected:
    // Loads the 100 rows at the default count, then clears events and where so that a test sees
    // just what its own actions cause. created, handedOut and recycled keep what the load put in
    // them: created is already 6 when a test starts.
    TableView* topDownTable()
    {
        TableView* table = TableView::create(&_rows, Size(320, 200));
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        table->setDelegate(&_rows);
        table->setPosition(100, 100);
        table->reloadData();
        _rows.events.clear();
        _rows.where.clear();
        return table;
    }

    // Points the finger must move before the content follows.
    float threshold() const
    {
        // Inches times DPI gives pixels on the screen, and dividing by the view's mean scale turns
        // them into points. At a scale of 2 the same finger travel is half as many points.
        const float scale = (_glView->getScaleX() + _glView->getScaleY()) / 2;
        return ScrollView::kMoveInches * static_cast<float>(kiln::Device::getDPI()) / scale;
    }

    // The tables hold its address as data source and as delegate. Tests that need a fresh state
    // assign to it, which keeps that address valid.
    Rows _rows;
};

TEST_F(TableViewTest, AReloadedTopDownTableShowsOnlyTheRowsInTheView)
{
    TableView* table = topDownTable();
    EXPECT_EQ(table->getContentOffset().y, table->minContainerOffset().y);
    // The content is 100 rows of 40, or 4000 high, so its top meets the top of the 200 high view
    // at -3800.
    EXPECT_EQ(table->getContentOffset().y, 200.0f - 4000.0f);
    // Rows 0 to 4 fill the view; row 5 touches its bottom edge.
    EXPECT_EQ(shownRows(table), range(0, 5));
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 3960)) << "row 0 at the top of the content";
    // Row 6 spans 3720 to 3760 in the content, wholly below the visible part, which starts at
    // 3800.
    EXPECT_EQ(table->cellAtIndex(6), nullptr);
    EXPECT_EQ(_rows.created, 6);
}

TEST_F(TableViewTest, ScrollingRecyclesLeavingCellsBeforeAskingForEnteringOnes)
{
    TableView* table = topDownTable();
    TableViewCell* rowZero = table->cellAtIndex(0);
    // The offset becomes -3750 and the view shows 3750 to 3950 of the content. Row 0 starts at
    // 3960 and is out; row 6 ends at 3760 and is in.
    table->setContentOffset(table->getContentOffset() + Vec2(0, 50));
    EXPECT_EQ(shownRows(table), range(1, 6));
    // The order matters: row 0's cell has to be on the free list before row 6 is asked for, or
    // dequeueCell would find nothing and a seventh cell would be created.
    const std::vector<std::string> expected = {"recycle 0", "cell 6"};
    EXPECT_EQ(_rows.events, expected);
    EXPECT_EQ(table->cellAtIndex(6), rowZero) << "the freed cell is the one handed out again";
    EXPECT_EQ(rowZero->getIdx(), 6);
    for (TableViewCell* cell : table->getCellsUsed())
        EXPECT_NE(cell->getIdx(), -1) << "no recycled cell among those used";
}

// With the view's edges on row edges, the rows just outside it get no cell.
TEST_F(TableViewTest, DequeueHandsOutTheOldestFreedCellFirst)
{
    TableView* table = topDownTable();
    std::vector<TableViewCell*> firstThree = {table->cellAtIndex(0), table->cellAtIndex(1), table->cellAtIndex(2)};
    // Drops the six cells of the first load, leaving room for just those handed out by the scroll.
    _rows.handedOut.clear();
    // Exactly three rows, so the view now shows 3680 to 3880. Row 2, which starts at 3880, touches
    // the top edge and has no cell, while row 8, which ends at 3680, touches the bottom edge and
    // has one.
    table->setContentOffset(table->getContentOffset() + Vec2(0, 120));
    EXPECT_EQ(shownRows(table), range(3, 8));
    EXPECT_EQ(_rows.handedOut, firstThree) << "rows 6, 7, 8 reuse the cells of rows 0, 1, 2 in that order";
}

TEST_F(TableViewTest, NoCellIsCreatedAfterTheFirstScreen)
{
    TableView* table = topDownTable();
    const float start = table->getContentOffset().y;
    // Strides that meet row edges at every phase, and some jumps.
    for (float step : {7.0f, 13.0f, 39.0f, 40.0f, 123.0f, 200.0f}) {
        // Runs from -3800 up to 0, from the first row to the last. The jump back to the start
        // afterwards replaces all the shown rows at once, which must also be served from the free
        // list.
        for (float y = start; y <= 0; y += step)
            table->setContentOffset(Vec2(0, y));
        table->setContentOffset(Vec2(0, start));
    }
    EXPECT_EQ(_rows.created, 6);
    // Past the last row (bounce) both ends fall back to the last row.
    table->setContentOffset(Vec2(0, 300));
    EXPECT_EQ(shownRows(table), range(99, 99));
    EXPECT_EQ(_rows.created, 6);
}

TEST_F(TableViewTest, ATapHighlightsUnhighlightsTouchesAndEndsInThatOrder)
{
    TableView* table = topDownTable();
    runScene({table});
    // The window point less the table's position is (50, 180) in the view. Row 0 starts at 160
    // there, so the cell gets (50, 20).
    begin(Vec2(150, 280));
    end(Vec2(150, 280));
    const std::vector<std::string> expected = {"highlight 0", "unhighlight 0", "touched 0", "ended"};
    EXPECT_EQ(_rows.events, expected);
    ASSERT_EQ(_rows.where.size(), 2u);
    for (const Vec2& at : _rows.where) {
        EXPECT_NEAR(at.x, 50, 1e-3) << "the touch in the cell's space";
        EXPECT_NEAR(at.y, 20, 1e-3);
    }
}

TEST_F(TableViewTest, ADragPastTheThresholdUnhighlightsAndTouchesNothing)
{
    TableView* table = topDownTable();
    runScene({table});
    const float offset = table->getContentOffset().y;
    const float small = threshold() * 0.8f;
    // Row 2 spans 180 to 220 of the window, so the finger lands in its middle.
    begin(Vec2(150, 200));
    move(Vec2(150, 200 + small));
    EXPECT_EQ(table->getContentOffset().y, offset) << "below the threshold nothing scrolls";
    EXPECT_FALSE(table->isTouchMoved());
    move(Vec2(150, 200 + threshold() + 1));
    EXPECT_TRUE(table->isTouchMoved());
    EXPECT_EQ(table->getContentOffset().y, offset) << "the first move past it does not jump";
    // Thirty points beyond the previous move, and the content follows by 30: scrolling is measured
    // from the move that crossed the threshold, not from where the touch began.
    move(Vec2(150, 200 + threshold() + 31));
    EXPECT_FLOAT_EQ(table->getContentOffset().y, offset + 30);
    end(Vec2(150, 200 + threshold() + 31));
    const std::vector<std::string> expected = {"highlight 2", "unhighlight 2", "ended"};
    EXPECT_EQ(_rows.events, expected);
}

TEST_F(TableViewTest, AReleaseOutsideTheTableStillUnhighlights)
{
    TableView* table = topDownTable();
    runScene({table});
    begin(Vec2(150, 280));
    // The table ends at 300, so the finger is released above it. The row gets its unhighlight and
    // the delegate its end, but no touch is reported.
    end(Vec2(150, 500));
    const std::vector<std::string> expected = {"highlight 0", "unhighlight 0", "ended"};
    EXPECT_EQ(_rows.events, expected);
}

TEST_F(TableViewTest, ADelegateThatClosesTheTableDuringATouchDoesNotFreeItUnderItsHandler)
{
    TableView* table = topDownTable();
    runScene({table});
    // The popup owning the table goes as the row is touched.
    _rows.onTouched = [table] { table->removeFromParent(); };
    begin(Vec2(150, 280));
    end(Vec2(150, 280));
    // The table is removed in the middle of its own handling of the touch, and "ended" is still to
    // be sent after that. The entry shows that the handler ran through to its end.
    const std::vector<std::string> expected = {"highlight 0", "unhighlight 0", "touched 0", "ended"};
    EXPECT_EQ(_rows.events, expected);
    frame();
}

TEST_F(TableViewTest, ASecondFingerTheTableRefusesDoesNotTakeOverTheRow)
{
    TableView* table = topDownTable();
    runScene({table});
    begin(Vec2(150, 280));
    // Right of the view, level with row 1: refused by the view.
    begin(Vec2(450, 250), 2);
    end(Vec2(450, 250), 2);
    end(Vec2(150, 280));
    // The refused finger's end never reaches the table.
    const std::vector<std::string> expected = {"highlight 0", "unhighlight 0", "touched 0", "ended"};
    // Had the second finger been taken, row 1 would appear here, or row 0 would miss its touch.
    EXPECT_EQ(_rows.events, expected);
}

TEST_F(TableViewTest, LeavingTheSceneForgetsTheTouchesHeld)
{
    TableView* table = topDownTable();
    // Removal from the scene drops the parent's reference, and the test goes on using the table.
    // The matching release comes after addChild, when the new parent holds it.
    table->retain();
    runScene({table});
    begin(Vec2(150, 280));
    begin(Vec2(160, 250), 2);
    ASSERT_EQ(table->getTouches().size(), 2u);
    table->removeFromParent();
    EXPECT_TRUE(table->getTouches().empty());
    EXPECT_FALSE(table->isDragging());
    // The touches end elsewhere; back in a scene the table takes new ones.
    end(Vec2(150, 280));
    end(Vec2(160, 250), 2);
    _director->getRunningScene()->addChild(table);
    table->release();
    // Removes the entries of the first two touches, so that the list below covers the new tap
    // alone.
    _rows.events.clear();
    begin(Vec2(150, 280));
    end(Vec2(150, 280));
    const std::vector<std::string> expected = {"highlight 0", "unhighlight 0", "touched 0", "ended"};
    EXPECT_EQ(_rows.events, expected);
}

TEST_F(TableViewTest, RowCountsThatChangeWithoutAReloadNeverIndexPastTheCountedRows)
{
    struct Case {
        const char* what;
        ssize_t count;
    };
    const Case cases[] = {{"more rows", 300}, {"fewer rows", 3}, {"negative", -5}, {"none", 0}};
    for (const Case& c : cases) {
        // Puts the count back to 100 before the next table loads; the case's own count is set
        // after that load, so the table has counted 100 rows while the source says otherwise.
        _rows = Rows();
        TableView* table = topDownTable();
        _rows.count = c.count;
        for (float y : {-3800.0f, -3000.0f, -100.0f, 0.0f, 50.0f})
            table->setContentOffset(Vec2(0, y));
        // Row 150 is past the 100 counted rows even in the case where the source now claims 300,
        // and -3 is below the first.
        table->updateCellAtIndex(150);
        table->updateCellAtIndex(-3);
        for (TableViewCell* cell : table->getCellsUsed())
            EXPECT_LT(cell->getIdx(), 100) << c.what;
        table->reloadData();
        // The reload takes up the new count: 300 gives the 6 rows that fit, 3 gives 3, and -5 and
        // 0 give none. The template argument is spelled out because the literals are int and the
        // count is not.
        EXPECT_EQ(static_cast<ssize_t>(table->getCellsUsed().size()), std::min<ssize_t>(std::max<ssize_t>(c.count, 0), 6))
            << c.what;
    }
}

TEST_F(TableViewTest, ANullCellIsSkippedWithALogLine)
{
    // Both this and the capture have to come before the table is made, since the load that asks
    // for the cells happens in topDownTable.
    _rows.giveNull = true;
    testing::internal::CaptureStdout();
    TableView* table = topDownTable();
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(table->getCellsUsed().empty());
    EXPECT_NE(logged.find("kiln: TableView::updateCellAtIndex: the data source gave no cell for row 0"),
              std::string::npos)
        << logged;
}

TEST_F(TableViewTest, ChangingTheFillOrderReloadsOnlyWhenCellsAreShown)
{
    Rows empty;
    empty.count = 0;
    TableView* table = TableView::create(&empty, Size(320, 200));
    table->setDelegate(&empty);
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
    EXPECT_TRUE(empty.events.empty());

    TableView* shown = topDownTable();
    // Shows 3600 to 3800 of the content, so row 5 is the first with a cell and the first to be
    // recycled when the order changes.
    shown->setContentOffset(shown->getContentOffset() + Vec2(0, 200));
    _rows.events.clear();
    shown->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
    EXPECT_EQ(_rows.events.front(), "recycle 5");
    EXPECT_EQ(shown->getContentOffset().y, shown->minContainerOffset().y) << "back to the start";
    // Counted from the bottom, row 95 starts at 3800, where the view begins. Row 94 ends at that
    // edge and gets no cell.
    EXPECT_EQ(shownRows(shown), range(95, 99)) << "bottom-up: the last rows are at the top";
}

} // namespace

#pragma once
// A scroll view showing one column (or row) of cells that a data source
// supplies. Only the rows that meet the view have cells; a cell that leaves
// the view goes to a free list, from which the data source takes it again
// (dequeueCell) instead of making a new one. A delegate hears of touches on
// cells, with the touch's place inside the cell, and of the end of every
// touch the table handles.
//
// Rows are found by a halving search over their cumulative starts, which are
// computed at reloadData: a data source whose row count changes without a
// reload is only shown as far as the rows counted then.
#include <sys/types.h>

#include <vector>

#include "kiln/base/Vector.h"
#include "kiln/extensions/ScrollView.h"
#include "kiln/extensions/TableViewCell.h"

namespace kiln::extension {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // cellSizeForTable by default.
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx);
    virtual Size cellSizeForTable(TableView* /*table*/) { return Size::ZERO; }
    // The cell to show for the row: normally one from dequeueCell, else a
    // new autoreleased one, filled for the row.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // touchInCell: the touch in the cell's own space (origin at its
    // bottom-left corner).
    virtual void tableCellTouched(TableView* table, TableViewCell* cell, Vec2 touchInCell) = 0;
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/, Vec2 /*touchInCell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/, Vec2 /*touchInCell*/) {}
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
    // At the end of every touch the table handles.
    virtual void tableTouchEnded() {}
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder : int {
        // Row 0 at the top of the content.
        TOP_DOWN = 0,
        // Row 0 at the bottom (the default).
        BOTTOM_UP = 1,
    };

    // The data source is asked for its rows, and its first cells, inside
    // create already. Never null.
    static TableView* create(TableViewDataSource* dataSource, Size size);
    static TableView* create(TableViewDataSource* dataSource, Size size, Node* container);

    ~TableView() override;
    TableView(const TableView&) = delete;
    TableView& operator=(const TableView&) = delete;

    bool initWithViewSize(Size size, Node* container = nullptr);

    TableViewDataSource* getDataSource() const { return _dataSource; }
    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDelegate* getDelegate() const { return _tableViewDelegate; }
    // Does not reload.
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    // A change reloads when cells are shown.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }

    // Puts the row's cell in again (asking the data source); nothing for a
    // row out of range.
    void updateCellAtIndex(ssize_t idx);
    // Asks the data source for everything again and returns to the start.
    void reloadData();
    // The oldest freed cell (alive until the end of the frame), or null.
    TableViewCell* dequeueCell();
    // The cell showing the row, or null.
    TableViewCell* cellAtIndex(ssize_t idx);
    // The cells shown, by row after each recycling pass; a copy.
    Vector<TableViewCell*> getCellsUsed() const { return _cellsUsed; }

    // The recycling pass, run after every change of the content offset.
    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* /*view*/) override {}

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    // Forgets the touched cell with the touches.
    void onExit() override;

protected:
    TableView() = default;

    ssize_t rowCount();
    // Rows whose starts were counted at the last reload.
    ssize_t cachedRowCount() const;
    long indexFromOffset(Vec2 offset);
    long searchIndexFromOffset(Vec2 offset);
    Vec2 offsetFromIndex(ssize_t index);
    Vec2 rowStartOffset(ssize_t index) const;
    void moveCellOutOfSight(TableViewCell* cell);
    void setIndexForCell(ssize_t index, TableViewCell* cell);
    void addCellIfNecessary(TableViewCell* cell);
    void updateCellPositions();
    void updateContentSize();
    bool isIndexUsed(ssize_t idx) const;
    void insertUsedIndex(ssize_t idx);
    void eraseUsedIndex(ssize_t idx);

    TableViewCell* _touchedCell = nullptr;
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    // Rows shown, ascending; a sorted vector so that scrolling allocates
    // nothing once it has settled.
    std::vector<ssize_t> _indices;
    std::vector<float> _cellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    Direction _oldDirection = Direction::NONE;
    bool _isUsedCellsDirty = false;
};

} // namespace kiln::extension

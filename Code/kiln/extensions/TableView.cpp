/*
 * Turns scroll offsets into a range of row numbers and keeps cells in the container for just about
 * that range. A reload sums the row sizes into cumulative starts; each offset change then searches
 * those starts for the first and last row in view, recycles cells outside them and asks the data
 * source for the missing ones. The used cells and the sorted list of their row numbers describe
 * the same set and must change together. Touches go through the same search to pick a cell, which
 * is held until release, drag, second finger or cancel.
 */
#include "kiln/extensions/TableView.h"

#include <algorithm>

#include "kiln/base/Log.h"
#include "kiln/base/Touch.h"

namespace kiln::extension {

Size TableViewDataSource::tableCellSizeForIndex(TableView* table, ssize_t)
{
    return cellSizeForTable(table);
}

TableView* TableView::create(TableViewDataSource* dataSource, Size size)
{
    return create(dataSource, size, nullptr);
}

// The data source must be set before the positions are computed, and the positions before the
// content size, which is read from their last entry. The first cells appear during
// updateContentSize, whose offset change runs the recycling pass.
TableView* TableView::create(TableViewDataSource* dataSource, Size size, Node* container)
{
    auto* table = new TableView();
    table->initWithViewSize(size, container);
    table->autorelease();
    table->setDataSource(dataSource);
    table->updateCellPositions();
    table->updateContentSize();
    return table;
}

TableView::~TableView() = default;

// The table takes the base class's delegate slot for itself, so the user's delegate is kept apart
// and gets its scroll calls forwarded from scrollViewDidScroll.
bool TableView::initWithViewSize(Size size, Node* container)
{
    if (!ScrollView::initWithViewSize(size, container))
        return false;
    _indices.clear();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // Every offset change runs the recycling pass.
    ScrollView::setDelegate(this);
    return true;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (_vordering == order)
        return;
    // The order decides where each cell sits, so cells already placed must be laid out again. With
    // none shown, storing the value is enough.
    _vordering = order;
    if (!_cellsUsed.empty())
        reloadData();
}

ssize_t TableView::rowCount()
{
    if (!_dataSource)
        return 0;
    // A negative count shows no rows.
    return std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this));
}

ssize_t TableView::cachedRowCount() const
{
    // The table of starts has one entry more than there are rows, so a single entry means zero
    // rows.
    return _cellsPositions.empty() ? 0 : static_cast<ssize_t>(_cellsPositions.size()) - 1;
}

// ---- Row positions ----

void TableView::updateCellPositions()
{
    const ssize_t n = rowCount();
    // Entry i is where row i starts and entry i + 1 where it ends. Heights of 40, 60 and 50 give
    // 0, 40, 100, 150, the last being the whole length.
    _cellsPositions.assign(static_cast<size_t>(n + 1), 0.0f);
    if (n <= 0)
        return;
    float sum = 0.0f;
    for (ssize_t i = 0; i < n; ++i) {
        _cellsPositions[static_cast<size_t>(i)] = sum;
        const Size cellSize = _dataSource->tableCellSizeForIndex(this, i);
        sum += _direction == Direction::HORIZONTAL ? cellSize.width : cellSize.height;
    }
    _cellsPositions[static_cast<size_t>(n)] = sum;
}

void TableView::updateContentSize()
{
    Size size = Size::ZERO;
    const ssize_t n = cachedRowCount();
    if (n > 0) {
        const float end = _cellsPositions[static_cast<size_t>(n)];
        size = _direction == Direction::HORIZONTAL ? Size(end, _viewSize.height) : Size(_viewSize.width, end);
    }
    setContentSize(size);
    // True on the first layout, after a change of direction and after reloadData, which resets the
    // remembered direction. Otherwise the current offset is left as it is.
    if (_oldDirection != _direction) {
        if (_direction == Direction::HORIZONTAL)
            setContentOffset(Vec2::ZERO);
        else
            setContentOffset(Vec2(0, minContainerOffset().y));
        _oldDirection = _direction;
    }
}

Vec2 TableView::rowStartOffset(ssize_t index) const
{
    const float start = _cellsPositions[static_cast<size_t>(index)];
    return _direction == Direction::HORIZONTAL ? Vec2(start, 0) : Vec2(0, start);
}

// The result is the cell's bottom-left corner in the container. With TOP_DOWN the start is
// measured from the top: in a content 500 high, a 50 high row starting at 100 gets y = 500 - 100 -
// 50 = 350. The data source must be set; updateCellAtIndex checks that before coming here.
Vec2 TableView::offsetFromIndex(ssize_t index)
{
    Vec2 offset = rowStartOffset(index);
    const Size cellSize = _dataSource->tableCellSizeForIndex(this, index);
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y = _container->getContentSize().height - offset.y - cellSize.height;
    return offset;
}

// With starts 0, 50, 100, 150, a search for 50 gives row 1 and one for 150 gives the last row, 2.
// A place before the first row gives 0, and one past the last end gives -1.
long TableView::searchIndexFromOffset(Vec2 offset)
{
    // Only the rows whose starts were counted can be searched, whatever the
    // data source says now.
    const ssize_t n = std::min(rowCount(), cachedRowCount());
    const float search = _direction == Direction::HORIZONTAL ? offset.x : offset.y;
    long low = 0;
    long high = static_cast<long>(n) - 1;
    while (high >= low) {
        const long index = low + (high - low) / 2;
        const float cellStart = _cellsPositions[static_cast<size_t>(index)];
        const float cellEnd = _cellsPositions[static_cast<size_t>(index + 1)];
        // A boundary shared by two rows belongs to the row that starts there
        // (the last row keeps its end): closed at both ends, the row found
        // would depend on the probe order, and a view aligned to row edges
        // would get a cell for a row it does not show.
        if (search >= cellStart && (search < cellEnd || (index == n - 1 && search <= cellEnd)))
            return index;
        if (search < cellStart)
            high = index - 1;
        else
            low = index + 1;
    }
    // Low stays 0 only if the place lies before row 0 or there are no rows; indexFromOffset turns
    // the latter into -1, as 0 is above its maxIdx.
    return low <= 0 ? 0 : -1;
}

long TableView::indexFromOffset(Vec2 offset)
{
    const long maxIdx = static_cast<long>(std::min(rowCount(), cachedRowCount())) - 1;
    // The starts count from row 0, which TOP_DOWN puts at the top, so the height is mirrored
    // before the search.
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y = _container->getContentSize().height - offset.y;
    long index = searchIndexFromOffset(offset);
    if (index != -1) {
        index = std::max(0L, index);
        if (index > maxIdx)
            index = -1;
    }
    return index;
}

// ---- Cells ----

bool TableView::isIndexUsed(ssize_t idx) const
{
    return std::binary_search(_indices.begin(), _indices.end(), idx);
}

void TableView::insertUsedIndex(ssize_t idx)
{
    // Keeps the list ascending and free of duplicates, which the binary searches rely on.
    auto at = std::lower_bound(_indices.begin(), _indices.end(), idx);
    if (at == _indices.end() || *at != idx)
        _indices.insert(at, idx);
}

void TableView::eraseUsedIndex(ssize_t idx)
{
    auto at = std::lower_bound(_indices.begin(), _indices.end(), idx);
    if (at != _indices.end() && *at == idx)
        _indices.erase(at);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx)
{
    if (!isIndexUsed(idx))
        return nullptr;
    // A linear walk, because cells added since the last pass may stand out of row order.
    for (TableViewCell* cell : _cellsUsed) {
        if (cell->getIdx() == idx)
            return cell;
    }
    return nullptr;
}

TableViewCell* TableView::dequeueCell()
{
    if (_cellsFreed.empty())
        return nullptr;
    TableViewCell* cell = _cellsFreed.at(0);
    // Held across the erase, which drops the list's own reference; autorelease then hands the
    // caller a cell it need not release.
    cell->retain();
    _cellsFreed.erase(0);
    cell->autorelease();
    return cell;
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    if (idx == KL_INVALID_INDEX || !_dataSource)
        return;
    const ssize_t n = std::min(rowCount(), cachedRowCount());
    if (idx < 0 || idx > n - 1)
        return;
    // The old cell is freed before the data source is asked, so dequeueCell can hand that same
    // cell straight back for this row.
    if (TableViewCell* shown = cellAtIndex(idx))
        moveCellOutOfSight(shown);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    // The row stays out of the used indices, so the next pass that covers it asks again.
    if (!cell) {
        log("TableView::updateCellAtIndex: the data source gave no cell for row %zd", idx);
        return;
    }
    // Must come before addCellIfNecessary, which reads the row number from the cell to record it.
    setIndexForCell(idx, cell);
    addCellIfNecessary(cell);
}

void TableView::setIndexForCell(ssize_t index, TableViewCell* cell)
{
    cell->setAnchorPoint(Vec2::ZERO);
    cell->setPosition(offsetFromIndex(index));
    cell->setIdx(index);
}

void TableView::addCellIfNecessary(TableViewCell* cell)
{
    if (cell->getParent() != _container)
        _container->addChild(cell);
    _cellsUsed.pushBack(cell);
    insertUsedIndex(cell->getIdx());
    // The cell was appended whatever its row, so the next pass has to sort before it trims from
    // the ends.
    _isUsedCellsDirty = true;
}

void TableView::moveCellOutOfSight(TableViewCell* cell)
{
    if (_tableViewDelegate)
        _tableViewDelegate->tableCellWillRecycle(this, cell);
    // Joins the free list before leaving the used one, so one of them holds the cell throughout.
    // Its row number is taken out of the indices before reset is called on it.
    _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    _isUsedCellsDirty = true;
    eraseUsedIndex(cell->getIdx());
    cell->reset();
    if (cell->getParent() == _container)
        _container->removeChild(cell, true);
}

void TableView::reloadData()
{
    _oldDirection = Direction::NONE;
    // moveCellOutOfSight would erase from the list being walked here, so its steps are repeated
    // inline and both lists are cleared afterwards.
    for (TableViewCell* cell : _cellsUsed) {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellWillRecycle(this, cell);
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (cell->getParent() == _container)
            _container->removeChild(cell, true);
    }
    _indices.clear();
    _cellsUsed.clear();
    updateCellPositions();
    updateContentSize();
    // Rows already filled by the offset change in updateContentSize are skipped in this pass.
    if (rowCount() > 0)
        scrollViewDidScroll(this);
}

void TableView::scrollViewDidScroll(ScrollView*)
{
    const ssize_t n = std::min(rowCount(), cachedRowCount());
    if (n <= 0)
        return;
    if (_isUsedCellsDirty) {
        _isUsedCellsDirty = false;
        // The trimming below looks only at the front and back cells, which works only in row
        // order.
        std::sort(_cellsUsed.begin(), _cellsUsed.end(),
                  [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    }
    if (_tableViewDelegate)
        _tableViewDelegate->scrollViewDidScroll(this);

    // The container moves opposite to the view, so its negated position is the view's lower left
    // corner in the content.
    Vec2 offset = getContentOffset() * -1.0f;
    const ssize_t maxIdx = std::max<ssize_t>(n - 1, 0);
    // Dividing by the scale gives the extent in container units: a view 200 high at scale 2 covers
    // 100.
    const float viewHeight = _viewSize.height / _container->getScaleY();
    // The first row is looked up at the view's top edge for TOP_DOWN, at its bottom edge
    // otherwise. With content 500, view 100, rows of 50 and container y of -380, the top edge 480
    // mirrors to 20, row 0, and the bottom edge 380 to 120, row 2.
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y += viewHeight;
    ssize_t startIdx = indexFromOffset(offset);
    if (startIdx == KL_INVALID_INDEX)
        startIdx = n - 1;

    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y -= viewHeight;
    else
        offset.y += viewHeight;
    offset.x += _viewSize.width / _container->getScaleX();
    ssize_t endIdx = indexFromOffset(offset);
    // The view reaches past the last row, as when the content is shorter than the view or pulled
    // beyond its end, so the range stops at the last row.
    if (endIdx == KL_INVALID_INDEX)
        endIdx = n - 1;

    while (!_cellsUsed.empty() && _cellsUsed.front()->getIdx() < startIdx)
        moveCellOutOfSight(_cellsUsed.front());
    while (!_cellsUsed.empty()) {
        TableViewCell* last = _cellsUsed.back();
        if (last->getIdx() > maxIdx || last->getIdx() <= endIdx)
            break;
        moveCellOutOfSight(last);
    }
    // Rows that stayed in view keep their cells; only the gaps go to the data source.
    for (ssize_t i = startIdx; i <= endIdx; ++i) {
        if (!isIndexUsed(i))
            updateCellAtIndex(i);
    }
}

// ---- Touches ----

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!isVisible())
        return false;
    const bool claimed = ScrollView::onTouchBegan(touch, event);
    // Only a touch the view took can pick a row: a refused one never comes
    // back to end what it started.
    if (claimed && _touches.size() == 1) {
        // Container space is the space of the row starts, so the point can go to the row search
        // directly.
        const Vec2 point = _container->convertTouchToNodeSpace(touch);
        const long index = indexFromOffset(point);
        _touchedCell = index == KL_INVALID_INDEX ? nullptr : cellAtIndex(index);
        if (_touchedCell && _tableViewDelegate)
            _tableViewDelegate->tableCellHighlight(this, _touchedCell, _touchedCell->convertTouchToNodeSpace(touch));
    } else if (_touchedCell && _touches.size() != 1) {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell,
                                                     _touchedCell->convertTouchToNodeSpace(touch));
        _touchedCell = nullptr;
    }
    return claimed;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    // The base class runs first because it updates the moved flag tested next. Once the finger
    // counts as moved the pick is gone, so a drag does not end as a cell touch.
    ScrollView::onTouchMoved(touch, event);
    if (_touchedCell && isTouchMoved()) {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell,
                                                     _touchedCell->convertTouchToNodeSpace(touch));
        _touchedCell = nullptr;
    }
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    if (!isVisible())
        return;
    if (TableViewCell* cell = _touchedCell) {
        // Cleared before the delegate is called, so a callback that comes back into the table
        // finds no pick left over.
        _touchedCell = nullptr;
        Rect bb = getBoundingBox();
        if (_parent)
            bb.origin = _parent->convertToWorldSpace(bb.origin);
        if (_tableViewDelegate) {
            // A release outside the table still takes the highlight off.
            _tableViewDelegate->tableCellUnhighlight(this, cell, cell->convertTouchToNodeSpace(touch));
            if (bb.containsPoint(touch->getLocation()))
                _tableViewDelegate->tableCellTouched(this, cell, cell->convertTouchToNodeSpace(touch));
        }
    }
    // Sent for drags and for releases off any cell as well, after the cell's own calls.
    if (_tableViewDelegate)
        _tableViewDelegate->tableTouchEnded();
    ScrollView::onTouchEnded(touch, event);
}

// Takes the highlight off without reporting the cell as touched.
void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    ScrollView::onTouchCancelled(touch, event);
    if (_touchedCell) {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell,
                                                     _touchedCell->convertTouchToNodeSpace(touch));
        _touchedCell = nullptr;
    }
}

void TableView::onExit()
{
    // No unhighlight is sent here; the pointer is simply dropped, since the touch that set it will
    // not be delivered to its end.
    _touchedCell = nullptr;
    ScrollView::onExit();
}

} // namespace kiln::extension

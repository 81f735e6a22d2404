/*
 * Measures the subclass's text block and shows it as the single cell of a table view. Reload does
 * both the first setup and later refreshes.
 */
#include "UI/ScrollableTextField.h"

#include "kiln/extensions/TableViewCell.h"

bool ScrollableTextField::init(const kiln::Size& viewSize)
{
    if (!kiln::Node::init())
        return false;
    mViewSize = viewSize;
    setContentSize(viewSize);
    Reload();
    return true;
}

void ScrollableTextField::Reload()
{
    // Built once to measure; tableCellAtIndex builds the node that shows.
    kiln::Node* measured = CreateContentNode();
    // Must be set before the table loads, because cellSizeForTable answers with it. A null block
    // gives a size of zero.
    mCellSize = measured ? measured->getContentSize() : kiln::Size::ZERO;
    // Later calls keep the table and only make it ask for its cell again, with the new size.
    if (mpTableView) {
        mpTableView->reloadData();
        return;
    }
    mpTableView = kiln::extension::TableView::create(this, mViewSize);
    mpTableView->setDirection(kiln::extension::ScrollView::Direction::VERTICAL);
    mpTableView->setDelegate(this);
    mpTableView->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    mpTableView->setPosition(0, -5);
    addChild(mpTableView);
}

kiln::extension::TableViewCell* ScrollableTextField::tableCellAtIndex(kiln::extension::TableView* table,
                                                                     ssize_t index)
{
    kiln::extension::TableViewCell* cell = table->dequeueCell();
    // A reused cell still holds the old block, which would show beneath the new one.
    if (cell)
        cell->removeAllChildrenWithCleanup(true);
    else
        cell = kiln::extension::TableViewCell::create();
    cell->setIdx(index);
    if (kiln::Node* content = CreateContentNode()) {
        cell->addChild(content);
        content->setPosition(0, 0);
    }
    return cell;
}

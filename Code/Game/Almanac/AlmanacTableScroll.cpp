/*
 * Makes the almanac's vertical lists and corrects their scroll offset. The offset is the position
 * of the content's lower edge, so keeping or reaching a place counted from the top means allowing
 * for the content's height each time.
 */
#include "Almanac/AlmanacTableScroll.h"

#include "kiln/extensions/TableView.h"
#include "kiln/extensions/TableViewCell.h"

kiln::extension::TableView* CreateAlmanacTable(kiln::extension::TableViewDataSource* source,
                                               kiln::extension::TableViewDelegate* delegate, const kiln::Size& view,
                                               const kiln::Vec2& position)
{
    kiln::extension::TableView* table = kiln::extension::TableView::create(source, view);
    if (!table)
        return nullptr;
    table->setDirection(kiln::extension::ScrollView::Direction::VERTICAL);
    table->setDelegate(delegate);
    table->setVerticalFillOrder(kiln::extension::TableView::VerticalFillOrder::TOP_DOWN);
    table->setPosition(position);
    return table;
}

kiln::extension::TableViewCell* TakeEmptyAlmanacCell(kiln::extension::TableView* table, ssize_t idx)
{
    kiln::extension::TableViewCell* cell = table->dequeueCell();
    // A reused cell still carries the content of the row it showed before.
    if (cell)
        cell->removeAllChildrenWithCleanup(true);
    else
        cell = kiln::extension::TableViewCell::create();
    cell->setIdx(idx);
    return cell;
}

void ReloadAlmanacTableKeepingTop(kiln::extension::TableView* table)
{
    if (!table)
        return;
    const float oldHeight = table->getContainer()->getContentSize().height;
    const kiln::Vec2 offset = table->getContentOffset();
    table->reloadData();
    const float newHeight = table->getContainer()->getContentSize().height;
    // If the content grows from 500 to 560 at offset -100, the new offset is -160: the content's
    // top stays at 400, and the same rows stay in view.
    table->setContentOffset(offset + kiln::Vec2(0, oldHeight - newHeight), false);
}

bool ScrollAlmanacTableToRow(kiln::extension::TableView* table, int row, float distanceFromTop)
{
    if (row < 0 || !table)
        return false;
    const float content = table->getContainer()->getContentSize().height;
    if (table->getViewSize().height > content)
        return false;
    // The minimum offset shows the list's top. With a view of 300 and content of 800 it is -500,
    // and a row 200 below the top gives -300. A row 600 below would give 100, which is cut to 0,
    // the list's end.
    kiln::Vec2 offset(0, table->minContainerOffset().y + distanceFromTop);
    if (offset.y > 0)
        offset.y = 0;
    table->setContentOffset(offset, false);
    return true;
}

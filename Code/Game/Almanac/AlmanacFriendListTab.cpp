/*
 * Builds a page as a title row above a table and keeps track of one open bubble over it. InitList
 * takes over the data source and reads the ids through it; ShowBubble then explains a touched
 * row's picture. A scroll, a new touch and the bubble's timer all end in CloseBubble.
 */
#include "Almanac/AlmanacFriendListTab.h"

#include "Almanac/AlmanacBubble.h"
#include "Almanac/AlmanacSlotDataSource.h"
#include "Almanac/AlmanacSlotRow.h"
#include "Almanac/AlmanacTableScroll.h"
#include "Almanac/AlmanacTitleRow.h"
#include "Village/EntityBubble.h"

AlmanacFriendListTab::AlmanacFriendListTab() = default;

AlmanacFriendListTab::~AlmanacFriendListTab()
{
    // The list goes before its data source; an open bubble goes at once.
    if (mpTableView)
        mpTableView->removeFromParentAndCleanup(true);
    // The bubble's timer captures this page, so the bubble must not outlive it.
    DropAlmanacBubble(mpBubble);
}

bool AlmanacFriendListTab::InitList(const std::string& titleKey, const kiln::Size& size,
                                    std::unique_ptr<AlmanacSlotDataSource> source)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(size);
    mpHeader = CreateAlmanacTitleRow(titleKey);
    const float headerHeight = mpHeader->getContentSize().height;
    mpHeader->setPosition(kiln::Vec2(35 + (size.width - 35) / 2, size.height - 10));
    addChild(mpHeader);
    mpDataSource = std::move(source);
    // For a 500 x 600 page with a 40 high header the table is 465 x 528, its top at 540.
    mpTableView = CreateAlmanacTable(mpDataSource.get(), this,
                                     kiln::Size(size.width - 35, size.height - 22 - headerHeight - 10),
                                     kiln::Vec2(35, 12));
    if (!mpTableView)
        return false;
    mpTableView->reloadData();
    addChild(mpTableView);
    return true;
}

void AlmanacFriendListTab::CloseBubble()
{
    CloseAlmanacBubble(mpBubble);
}

void AlmanacFriendListTab::ShowBubble(const std::string& title, const std::string& text, AlmanacSlotRow* row,
                                      const kiln::Vec2& touchInRow)
{
    // Has to come first: otherwise the old bubble's pointer would be overwritten, and its timer
    // would close the new bubble.
    CloseBubble();
    mpBubble = OpenAlmanacBubble(title, text, row, row->GetCenterAt(touchInRow), [this] { CloseBubble(); });
}

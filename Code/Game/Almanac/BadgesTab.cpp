/*
 * Lists the badge groups the player has begun, one row each, and leads from one waiting reward to
 * the next. The groups and the rows to stop at are worked out once in init; the table then asks
 * this page for heights and cells, and each cell holds a BadgesCell that does the showing and
 * paying. Achievement events end in Refresh, which updates the cells in use, while a touch goes to
 * the cell and, once a reward is paid, scrolls to the next stop. A cell pauses Refresh during its
 * payout.
 */
#include "Almanac/BadgesTab.h"

#include <algorithm>
#include <cmath>

#include "Almanac/AlmanacTableScroll.h"
#include "Almanac/BadgesCell.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "UI/ShaderCache.h"
#include "kiln/extensions/TableViewCell.h"

BadgesTab* BadgesTab::create(const kiln::Size& size)
{
    auto* tab = new BadgesTab();
    if (!tab->init(size)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

BadgesTab::~BadgesTab()
{
    // The list asks this page for its rows: it goes while the page is whole.
    if (mpTableView)
        mpTableView->removeFromParentAndCleanup(true);
}

bool BadgesTab::init(const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    if (!ShaderCache::getInstance())
        ShaderCache::create();
    const AchievementManager* manager = AchievementManager::getInstance();
    std::vector<AchievementDefinition*> badges = manager ? manager->GetAllBadges() : std::vector<AchievementDefinition*>();
    // The loop below needs each group's tiers side by side and the lowest category first, as it
    // looks only at the first tier of a group.
    std::stable_sort(badges.begin(), badges.end(), [](const AchievementDefinition* a, const AchievementDefinition* b) {
        return a->badgeGroup != b->badgeGroup ? a->badgeGroup < b->badgeGroup : a->category < b->category;
    });
    // A group is listed once its lowest tier has counted something; every
    // tier of it whose reward waits is a stop of the list's scrolling.
    for (size_t i = 0; i < badges.size(); ++i) {
        const AchievementDefinition* tier = badges[i];
        if (i > 0 && badges[i - 1]->badgeGroup == tier->badgeGroup)
            continue;
        // Groups left out take no row number: if the second of three groups has no score, the
        // third one gets row 1.
        if (tier->Highscore == 0)
            continue;
        const int row = static_cast<int>(mvGroups.size());
        mvGroups.push_back(tier->badgeGroup);
        // The manager cannot be null here, since without one there are no badges to loop over. The
        // row is added once for each waiting tier, so a group with two rewards is two stops.
        for (const AchievementDefinition* member : manager->GetBadgeGroup(tier->badgeGroup))
            if (member->IsDone && !member->RewardTaken)
                mvPendingRows.push_back(row);
    }
    // The stops are taken from the back, so reversing them gives the topmost row first: 0, 0, 2 is
    // kept as 2, 0, 0.
    std::reverse(mvPendingRows.begin(), mvPendingRows.end());
    setContentSize(size);
    // The list starts at 12, so 12 stay free below it and 10 above.
    mTableViewSize = kiln::Size(size.width, size.height - 22);
    mpTableView = CreateAlmanacTable(this, this, mTableViewSize, kiln::Vec2(0, 12));
    if (!mpTableView)
        return false;
    addChild(mpTableView, 2);
    mpTableView->reloadData();
    RegisterEventTypes();
    if (!mvPendingRows.empty()) {
        const int row = mvPendingRows.back();
        // The first stop is used up on opening. With stops 0, 0 and 2 the list opens at row 0,
        // stays there after the first reward and goes to row 2 after the second.
        mvPendingRows.pop_back();
        ScrollToRow(row);
    }
    return true;
}

void BadgesTab::RegisterEventTypes()
{
    addEventListener(this, kORVEventAchievementOrBadgeChanged);
    addEventListener(this, kORVEventRefreshBadges);
}

bool BadgesTab::HandleEvent(const ORVEvent* event)
{
    if (event->GetType() == kORVEventAchievementOrBadgeChanged || event->GetType() == kORVEventRefreshBadges)
        Refresh();
    return false;
}

void BadgesTab::SetTabEnabled(bool enabled)
{
    if (mpTableView)
        mpTableView->setTouchEnabled(enabled);
}

kiln::Size BadgesTab::tableCellSizeForIndex(kiln::extension::TableView*, ssize_t idx)
{
    if (idx < 0 || idx >= static_cast<ssize_t>(mvGroups.size()))
        return kiln::Size(0, 0);
    const AchievementManager* manager = AchievementManager::getInstance();
    const int tiers = manager ? manager->GetBadgeGroupSize(mvGroups[static_cast<size_t>(idx)]) : 0;
    // Rounds up to lines of five: 5 tiers take one line and a height of 114, 6 take two and 174.
    // The 10 in it is the gap between rows, which tableCellAtIndex takes off again for the cell.
    const int lines = (tiers + 4) / 5;
    return kiln::Size(441, 104 + 10 + 60 * static_cast<float>(std::max(lines - 1, 0)));
}

kiln::extension::TableViewCell* BadgesTab::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    kiln::extension::TableViewCell* row = TakeEmptyAlmanacCell(table, idx);
    if (idx >= 0 && idx < static_cast<ssize_t>(mvGroups.size())) {
        const kiln::Size rowSize = tableCellSizeForIndex(table, idx);
        const int group = mvGroups[static_cast<size_t>(idx)];
        if (BadgesCell* cell = BadgesCell::create(group, kiln::Size(rowSize.width, rowSize.height - 10), this)) {
            // Rows are built anew when they scroll into view, so the highlighted one needs its
            // finger again here.
            if (group == miHighlightedGroup)
                cell->ShowFingerPointer();
            row->setContentSize(rowSize);
            cell->setTag(kCellTag);
            cell->setPosition(kiln::Vec2((mTableViewSize.width - cell->getContentSize().width) / 2,
                                         (rowSize.height - cell->getContentSize().height) / 2));
            row->addChild(cell);
        }
    }
    // The further down a row is, the lower its order, so a row is drawn over the ones below it.
    row->setLocalZOrder(static_cast<int>(-idx));
    return row;
}

void BadgesTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* row,
                                 kiln::Vec2 touchInCell)
{
    auto* cell = row ? dynamic_cast<BadgesCell*>(row->getChildByTag(kCellTag)) : nullptr;
    if (!cell)
        return;
    // The touch arrives in the row's space, but the cell tests it in world space. The list moves
    // on only when a reward was really collected.
    if (cell->TryCollectReward(row->convertToWorldSpace(touchInCell)) && !mvPendingRows.empty()) {
        const int next = mvPendingRows.back();
        mvPendingRows.pop_back();
        ScrollToRow(next);
    }
}

bool BadgesTab::ScrollToRow(int row)
{
    if (row < 0 || row >= static_cast<int>(mvGroups.size()))
        return false;
    // Rows differ in height (a group of more than five tiers takes more lines).
    float above = 0;
    // Adds up the heights above the row: after rows of 114 and 174 the third one starts 288 below
    // the top.
    for (int i = 0; i < row; ++i)
        above += tableCellSizeForIndex(mpTableView, i).height;
    return ScrollAlmanacTableToRow(mpTableView, row, above);
}

BadgesCell* BadgesTab::CellOfRow(int row) const
{
    kiln::extension::TableViewCell* cell = mpTableView ? mpTableView->cellAtIndex(row) : nullptr;
    return cell ? dynamic_cast<BadgesCell*>(cell->getChildByTag(kCellTag)) : nullptr;
}

void BadgesTab::SetHighlightedGroup(int groupId)
{
    miHighlightedGroup = groupId;
    Refresh();
}

void BadgesTab::ClearHighlightedGroup()
{
    if (miHighlightedGroup == -1)
        return;
    miHighlightedGroup = -1;
    Refresh();
}

// Refreshes asked for during the pause are dropped and not kept; refreshNow makes up for them with
// a single one.
void BadgesTab::ResumeRefresh(bool refreshNow)
{
    mbRefreshSuspended = false;
    if (refreshNow)
        Refresh();
}

void BadgesTab::Refresh()
{
    if (mbRefreshSuspended || !mpTableView)
        return;
    // Works on its own copy of the list, so a change to the table's cells during the loop does not
    // disturb it. Rows out of view are not touched, as they are built from the current state when
    // they appear.
    const kiln::Vector<kiln::extension::TableViewCell*> rows = mpTableView->getCellsUsed();
    for (kiln::extension::TableViewCell* row : rows) {
        auto* cell = dynamic_cast<BadgesCell*>(row->getChildByTag(kCellTag));
        if (!cell)
            continue;
        cell->Refresh();
        if (cell->GetGroupId() == miHighlightedGroup)
            cell->ShowFingerPointer();
        else
            cell->HideFingerPointer();
    }
}

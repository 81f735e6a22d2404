/*
 * Feeds the leaderboard table: row 0 is the invitation and row i shows entry i - 1 of a list owned
 * elsewhere. The highlight is kept as a table row index, so it can be compared with idx directly.
 * It is applied when a row is requested.
 */
#include "Social/LeaderboardDataSource.h"

#include "Server/ServerDataManager.h"
#include "Server/ServerUserKingdomData.h"
#include "Social/InviteTableRow.h"
#include "Social/LeaderboardTableRow.h"

kiln::Size LeaderboardDataSource::tableCellSizeForIndex(kiln::extension::TableView*, ssize_t idx)
{
    return idx == 0 ? kiln::Size(InviteTableRow::kWidth, InviteTableRow::kHeight)
                    : kiln::Size(LeaderboardTableRow::kWidth, LeaderboardTableRow::kHeight);
}

ssize_t LeaderboardDataSource::numberOfCellsInTableView(kiln::extension::TableView*)
{
    // Three entries make four rows. A null list still leaves the invitation.
    return (mpEntries ? static_cast<ssize_t>(mpEntries->size()) : 0) + 1;
}

kiln::extension::TableViewCell* LeaderboardDataSource::tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx)
{
    // Rows of the two kinds wait in one queue: take one of the kind asked for.
    kiln::extension::TableViewCell* dequeued = table->dequeueCell();
    if (idx == 0) {
        // The cast gives null for an empty queue as well as for a row of the other kind, and then
        // a new row is made.
        auto* row = dynamic_cast<InviteTableRow*>(dequeued);
        if (!row)
            row = InviteTableRow::create();
        if (row) {
            row->setIdx(0);
            row->setLocalZOrder(0);
        }
        return row;
    }
    auto* row = dynamic_cast<LeaderboardTableRow*>(dequeued);
    if (row)
        row->setIdx(idx);
    else
        row = LeaderboardTableRow::create(idx);
    if (!row)
        return nullptr;
    // Upper rows are drawn over lower ones: row 2 gets -2 and row 3 gets -3. A reused row still
    // carries its old order, so it is set each time.
    row->setLocalZOrder(static_cast<int>(-idx));
    const size_t entry = static_cast<size_t>(idx - 1);
    // Should the list have shrunk under the table: an empty row, never a read past its end.
    row->SetData(static_cast<int>(idx), mpEntries && entry < mpEntries->size() ? &(*mpEntries)[entry] : nullptr);
    if (mbHighlightOn && idx == miHighlightedRow)
        row->ShowFingerPointer();
    return row;
}

void LeaderboardDataSource::FindPlayerIndex()
{
    mbHighlightOn = true;
    const std::string me = ServerDataManager::exists() ? ServerDataManager::getInstance()->getUserID() : std::string();
    int row = 0;
    const int count = mpEntries ? static_cast<int>(mpEntries->size()) : 0;
    // The count of entries before the player equals the table row just above: a player at entry 2
    // gives row 2, which shows entry 1.
    while (row < count && (*mpEntries)[static_cast<size_t>(row)].UserID != me)
        ++row;
    miHighlightedRow = row;
}

// Changes only the state. Rows already handed out are not touched.
void LeaderboardDataSource::ClearHighlight()
{
    mbHighlightOn = false;
    miHighlightedRow = -1;
}

#pragma once
// The leaderboard's rows: the invitation first, then the ranked entries; and
// which row the tutorial's finger stands on.
#include <vector>

#include "kiln/extensions/TableView.h"

class ServerUserKingdomData;

class LeaderboardDataSource : public kiln::extension::TableViewDataSource {
public:
    explicit LeaderboardDataSource(std::vector<ServerUserKingdomData>* entries) : mpEntries(entries) {}

    kiln::Size tableCellSizeForIndex(kiln::extension::TableView* table, ssize_t idx) override;
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;

    // Turns the highlight on, on the row of the friend ranked directly above
    // the player (the invitation row when the player is first, the last row
    // when the player has no entry).
    void FindPlayerIndex();
    void ClearHighlight();
    bool IsHighlightOn() const { return mbHighlightOn; }
    int GetHighlightedRow() const { return miHighlightedRow; }

private:
    std::vector<ServerUserKingdomData>* mpEntries;
    bool mbHighlightOn = false;
    int miHighlightedRow = -1;
};

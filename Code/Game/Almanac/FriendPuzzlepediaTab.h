#pragma once
// A friend's puzzlepedia: the puzzles the friend has discovered, five to a
// row, read-only; a touch shows a puzzle's name and description for 3 s.
#include "Almanac/AlmanacFriendListTab.h"
#include "Almanac/PuzzleDataSource.h"

class ServerUserKingdomData;

class FriendPuzzlepediaTab : public AlmanacFriendListTab {
public:
    static FriendPuzzlepediaTab* create(ServerUserKingdomData* friendData, const kiln::Size& size);

    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;

    const PuzzleDataSource* GetDataSource() const { return static_cast<const PuzzleDataSource*>(mpDataSource.get()); }

private:
    FriendPuzzlepediaTab() = default;
    bool init(ServerUserKingdomData* friendData, const kiln::Size& size);

    ServerUserKingdomData* mpFriendData = nullptr;
};

#pragma once
// A friend's puzzlepedia: the puzzles the friend has discovered, five to a
// row, read-only; a touch shows a puzzle's name and description for 3 s.
#include <memory>

#include "Almanac/AlmanacLeftTab.h"
#include "kiln/extensions/TableView.h"

class EntityBubble;
class PuzzleDataSource;
class ServerUserKingdomData;

class FriendPuzzlepediaTab : public AlmanacLeftTab, public kiln::extension::TableViewDelegate {
public:
    static FriendPuzzlepediaTab* create(ServerUserKingdomData* friendData, const kiln::Size& size);
    ~FriendPuzzlepediaTab() override;

    void SetTabEnabled(bool) override {}
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void scrollViewDidScroll(kiln::extension::ScrollView*) override { CloseBubble(); }
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    const PuzzleDataSource* GetDataSource() const { return mpDataSource.get(); }
    EntityBubble* GetBubble() const { return mpBubble; }

private:
    FriendPuzzlepediaTab() = default;
    bool init(ServerUserKingdomData* friendData, const kiln::Size& size);
    void CloseBubble();

    kiln::extension::TableView* mpTableView = nullptr;
    std::unique_ptr<PuzzleDataSource> mpDataSource;
    kiln::Node* mpHeader = nullptr;
    ServerUserKingdomData* mpFriendData = nullptr;
    EntityBubble* mpBubble = nullptr;
};

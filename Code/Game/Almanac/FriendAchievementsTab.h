#pragma once
// A friend's achievements (read-only left page of a friend's book): the
// trophies of the friend's done achievements, five to a row, by category.
// Touching a trophy shows its name and completed text for 3 s.
#include <memory>

#include "Almanac/AlmanacLeftTab.h"
#include "kiln/extensions/TableView.h"

class AchievementDataSource;
class EntityBubble;
class ServerUserKingdomData;

class FriendAchievementsTab : public AlmanacLeftTab, public kiln::extension::TableViewDelegate {
public:
    static FriendAchievementsTab* create(ServerUserKingdomData* friendData, float width, float height);
    ~FriendAchievementsTab() override;

    void SetTabEnabled(bool) override {}
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void scrollViewDidScroll(kiln::extension::ScrollView*) override { CloseBubble(); }
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    const AchievementDataSource* GetDataSource() const { return mpDataSource.get(); }
    EntityBubble* GetBubble() const { return mpBubble; }
    kiln::Node* GetHeader() const { return mpHeader; }

private:
    FriendAchievementsTab() = default;
    bool init(ServerUserKingdomData* friendData, float width, float height);
    void CloseBubble();

    ServerUserKingdomData* mpFriendData = nullptr;
    kiln::extension::TableView* mpTableView = nullptr;
    std::unique_ptr<AchievementDataSource> mpDataSource;
    kiln::Node* mpHeader = nullptr;
    EntityBubble* mpBubble = nullptr;
};

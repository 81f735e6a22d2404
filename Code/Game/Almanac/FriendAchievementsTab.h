#pragma once
// A friend's achievements (read-only left page of a friend's book): the
// trophies of the friend's done achievements, five to a row, by category.
// Touching a trophy shows its name and completed text for 3 s.
#include "Almanac/AchievementDataSource.h"
#include "Almanac/AlmanacFriendListTab.h"

class ServerUserKingdomData;

class FriendAchievementsTab : public AlmanacFriendListTab {
public:
    static FriendAchievementsTab* create(ServerUserKingdomData* friendData, float width, float height);

    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;

    const AchievementDataSource* GetDataSource() const
    {
        return static_cast<const AchievementDataSource*>(mpDataSource.get());
    }

private:
    FriendAchievementsTab() = default;
    bool init(ServerUserKingdomData* friendData, float width, float height);

    ServerUserKingdomData* mpFriendData = nullptr;
};

#pragma once
// A friend's badges (read-only left page of a friend's book): one line per
// badge group the friend has started, with the counter's description and
// the friend's count, and under them the icons of every tier the friend has
// earned, nine to a line. Touching an icon shows the tier's description and
// target for 3 s. Laid out once, as one scrolling block.
#include <utility>
#include <vector>

#include "Almanac/AlmanacLeftTab.h"
#include "kiln/extensions/TableView.h"

class AchievementDefinition;
class EntityBubble;
class ServerUserKingdomData;

class FriendBadgesTab : public AlmanacLeftTab,
                        public kiln::extension::TableViewDelegate,
                        public kiln::extension::TableViewDataSource {
public:
    static constexpr int kIconsPerLine = 9;

    static FriendBadgesTab* create(ServerUserKingdomData* friendData, const kiln::Size& size);
    ~FriendBadgesTab() override;

    void SetTabEnabled(bool) override {}
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void scrollViewDidScroll(kiln::extension::ScrollView*) override { CloseBubble(); }
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}
    ssize_t numberOfCellsInTableView(kiln::extension::TableView*) override { return 1; }
    kiln::Size cellSizeForTable(kiln::extension::TableView*) override;

    void onBadgeTouched(kiln::Ref* icon);

    // The lines (a tier of the group and the friend's count), top first, and
    // the earned tiers in icon order.
    const std::vector<std::pair<AchievementDefinition*, int>>& GetLines() const { return mvLines; }
    const std::vector<AchievementDefinition*>& GetEarnedTiers() const { return mvEarned; }
    kiln::Node* GetContent() const { return mpContent; }
    kiln::Node* GetBadgeIcons() const { return mpBadgeIcons; }
    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    EntityBubble* GetBubble() const { return mpBubble; }

private:
    FriendBadgesTab() = default;
    bool init(ServerUserKingdomData* friendData, const kiln::Size& size);
    void CollectLines();
    void CloseBubble();

    ServerUserKingdomData* mpFriendData = nullptr;
    kiln::Node* mpContent = nullptr;
    kiln::Node* mpBadgeIcons = nullptr;
    kiln::Node* mpHeader = nullptr;
    kiln::extension::TableView* mpTableView = nullptr;
    EntityBubble* mpBubble = nullptr;
    std::vector<std::pair<AchievementDefinition*, int>> mvLines;
    std::vector<AchievementDefinition*> mvEarned;
};

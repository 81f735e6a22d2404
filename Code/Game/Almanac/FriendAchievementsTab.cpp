/*
 * Turns the server's list of a friend's achievements into a filtered, sorted id list, which a data
 * source then feeds to the shared list page. Touches are mapped back from a table row to an
 * achievement id, whose texts open in a bubble.
 */
#include "Almanac/FriendAchievementsTab.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Almanac/AchievementTableRow.h"
#include "Almanac/AlmanacLabel.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Server/ServerUserKingdomData.h"

FriendAchievementsTab* FriendAchievementsTab::create(ServerUserKingdomData* friendData, float width, float height)
{
    auto* tab = new FriendAchievementsTab();
    if (!tab->init(friendData, width, height)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

bool FriendAchievementsTab::init(ServerUserKingdomData* friendData, float width, float height)
{
    mpFriendData = friendData;
    // The friend's done achievements this game knows, each once (the
    // server's list can repeat an id), so never more than the game has.
    const AchievementManager* manager = AchievementManager::getInstance();
    // Unknown ids must be dropped before the sort, because its comparison uses both definitions
    // without a null test.
    std::vector<int> ids;
    std::set<int> seen;
    if (friendData && manager)
        for (int id : friendData->Achievements)
            if (manager->GetAchievementDefinition(id) && seen.insert(id).second)
                ids.push_back(id);
    // Category decides first and badge group second, so category 1, group 9 comes before category
    // 2, group 1. Full ties keep the server's order.
    std::stable_sort(ids.begin(), ids.end(), [manager](int a, int b) {
        const AchievementDefinition* first = manager->GetAchievementDefinition(a);
        const AchievementDefinition* second = manager->GetAchievementDefinition(b);
        if (first->category != second->category)
            return first->category < second->category;
        return first->badgeGroup < second->badgeGroup;
    });
    return InitList("hq_achievements", kiln::Size(width, height), std::make_unique<AchievementDataSource>(std::move(ids)));
}

void FriendAchievementsTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                             kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<AchievementTableRow*>(cell);
    const AchievementManager* manager = AchievementManager::getInstance();
    // The id -1 stands for no achievement under the finger, and also for a cell that is not an
    // achievement row.
    const int id = row ? row->GetAchievementIdAt(touchInCell) : -1;
    const AchievementDefinition* record = id != -1 && manager ? manager->GetAchievementDefinition(id) : nullptr;
    if (!record)
        return;
    // The completed text is found under the description key with "_done" added.
    ShowBubble(AlmanacText(record->nameKey), AlmanacText(record->descriptionKey + "_done"), row, touchInCell);
}

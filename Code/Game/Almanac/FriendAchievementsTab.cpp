#include "Almanac/AlmanacTableScroll.h"
#include "Almanac/FriendAchievementsTab.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Almanac/AchievementDataSource.h"
#include "Almanac/AchievementTableRow.h"
#include "Almanac/AlmanacBubble.h"
#include "Almanac/AlmanacLabel.h"
#include "Almanac/AlmanacTitleRow.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Server/ServerUserKingdomData.h"
#include "Village/EntityBubble.h"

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

FriendAchievementsTab::~FriendAchievementsTab()
{
    // The list goes before its data source; an open bubble goes at once.
    if (mpTableView)
        mpTableView->removeFromParentAndCleanup(true);
    DropAlmanacBubble(mpBubble);
}

bool FriendAchievementsTab::init(ServerUserKingdomData* friendData, float width, float height)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(kiln::Size(width, height));
    mpFriendData = friendData;
    mpHeader = CreateAlmanacTitleRow("hq_achievements");
    const float headerHeight = mpHeader->getContentSize().height;
    mpHeader->setPosition(kiln::Vec2(35 + (width - 35) / 2, height - 10));
    addChild(mpHeader);

    // The friend's done achievements this game knows, each once (the
    // server's list can repeat an id), so never more than the game has.
    const AchievementManager* manager = AchievementManager::getInstance();
    std::vector<int> ids;
    std::set<int> seen;
    if (friendData && manager)
        for (int id : friendData->Achievements)
            if (manager->GetAchievementDefinition(id) && seen.insert(id).second)
                ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(), [manager](int a, int b) {
        const AchievementDefinition* first = manager->GetAchievementDefinition(a);
        const AchievementDefinition* second = manager->GetAchievementDefinition(b);
        if (first->category != second->category)
            return first->category < second->category;
        return first->badgeGroup < second->badgeGroup;
    });
    mpDataSource = std::make_unique<AchievementDataSource>(std::move(ids));
    mpTableView = CreateAlmanacTable(mpDataSource.get(), this, kiln::Size(width - 35, height - 22 - headerHeight - 10),
                                     kiln::Vec2(35, 12));
    if (!mpTableView)
        return false;
    mpTableView->reloadData();
    addChild(mpTableView);
    return true;
}

void FriendAchievementsTab::CloseBubble()
{
    CloseAlmanacBubble(mpBubble);
}

void FriendAchievementsTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                             kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<AchievementTableRow*>(cell);
    const AchievementManager* manager = AchievementManager::getInstance();
    const int id = row ? row->GetAchievementIdAt(touchInCell) : -1;
    const AchievementDefinition* record = id != -1 && manager ? manager->GetAchievementDefinition(id) : nullptr;
    if (!record)
        return;
    CloseBubble();
    mpBubble = OpenAlmanacBubble(AlmanacText(record->nameKey), AlmanacText(record->descriptionKey + "_done"), row,
                                 row->GetAchievementCenterAt(touchInCell), [this] { CloseBubble(); });
}

#include "Almanac/AlmanacTableScroll.h"
#include "Almanac/FriendPuzzlepediaTab.h"

#include <algorithm>
#include <climits>

#include "Almanac/AlmanacBubble.h"
#include "Almanac/AlmanacTitleRow.h"
#include "Almanac/PuzzleDataSource.h"
#include "Almanac/PuzzleTableRow.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Localisation/LocalisationManager.h"
#include "Server/ServerUserKingdomData.h"
#include "Village/EntityBubble.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"

FriendPuzzlepediaTab* FriendPuzzlepediaTab::create(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    auto* tab = new FriendPuzzlepediaTab();
    if (!tab->init(friendData, size)) {
        delete tab;
        return nullptr;
    }
    tab->autorelease();
    return tab;
}

FriendPuzzlepediaTab::~FriendPuzzlepediaTab()
{
    // The list goes before its data source; an open bubble goes at once.
    if (mpTableView)
        mpTableView->removeFromParentAndCleanup(true);
    DropAlmanacBubble(mpBubble);
}

bool FriendPuzzlepediaTab::init(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    if (!kiln::Node::init())
        return false;
    setContentSize(size);
    mpFriendData = friendData;
    mpHeader = CreateAlmanacTitleRow("hq_puzzles");
    const float h = mpHeader->getContentSize().height;
    mpHeader->setPosition(kiln::Vec2((size.width - 35) * 0.5f + 35, size.height - 22 + 12));
    addChild(mpHeader);

    // The friend's puzzles this game knows, in the almanac's order.
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    std::vector<int> ids;
    if (friendData && definitions)
        for (int id : friendData->Puzzles)
            if (definitions->GetPuzzleDefinition(id))
                ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [definitions](int a, int b) {
        return definitions->GetPuzzleDefinition(a)->sortOrder < definitions->GetPuzzleDefinition(b)->sortOrder;
    });
    mpDataSource = std::make_unique<PuzzleDataSource>(std::move(ids));
    mpTableView = CreateAlmanacTable(mpDataSource.get(), this, kiln::Size(size.width - 35, size.height - 22 - h - 10),
                                     kiln::Vec2(35, 12));
    if (!mpTableView)
        return false;
    mpTableView->reloadData();
    addChild(mpTableView);
    return true;
}

void FriendPuzzlepediaTab::CloseBubble()
{
    CloseAlmanacBubble(mpBubble);
}

void FriendPuzzlepediaTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                            kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<PuzzleTableRow*>(cell);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int id = row ? row->GetPuzzleIdAt(touchInCell) : -1;
    const PuzzleDefinition* puzzle = id != -1 && definitions ? definitions->GetPuzzleDefinition(id) : nullptr;
    if (!puzzle)
        return;
    CloseBubble();
    LocalisationManager* texts = LocalisationManager::getInstance();
    const std::string descriptionKey = "pd_" + std::to_string(id);
    mpBubble = OpenAlmanacBubble(texts ? texts->GetText(puzzle->nameKey.c_str()) : puzzle->nameKey,
                                 texts ? texts->GetText(descriptionKey.c_str()) : descriptionKey, row,
                                 row->GetPuzzleCenterAt(touchInCell), [this] { CloseBubble(); });
}

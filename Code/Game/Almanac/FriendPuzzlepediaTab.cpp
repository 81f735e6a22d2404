/*
 * Builds the list page of a friend's discovered puzzles and answers touches on it. init filters
 * and sorts the ids once and hands them to a PuzzleDataSource, so a later change to the friend's
 * record does not reach the list. A touch is turned back into a puzzle id by the touched row and
 * ends in the bubble inherited from the base class.
 */
#include "Almanac/FriendPuzzlepediaTab.h"

#include <algorithm>

#include "Almanac/AlmanacLabel.h"
#include "Almanac/PuzzleTableRow.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Server/ServerUserKingdomData.h"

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

bool FriendPuzzlepediaTab::init(ServerUserKingdomData* friendData, const kiln::Size& size)
{
    mpFriendData = friendData;
    // The friend's puzzles this game knows, in the almanac's order.
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    std::vector<int> ids;
    if (friendData && definitions)
        for (int id : friendData->Puzzles)
            if (definitions->GetPuzzleDefinition(id))
                ids.push_back(id);
    // The comparator dereferences both lookups unchecked: it relies on the filter above having
    // dropped ids without a definition. When definitions is null the list is empty and nothing is
    // compared.
    std::sort(ids.begin(), ids.end(), [definitions](int a, int b) {
        return definitions->GetPuzzleDefinition(a)->sortOrder < definitions->GetPuzzleDefinition(b)->sortOrder;
    });
    return InitList("hq_puzzles", size, std::make_unique<PuzzleDataSource>(std::move(ids)));
}

void FriendPuzzlepediaTab::tableCellTouched(kiln::extension::TableView*, kiln::extension::TableViewCell* cell,
                                            kiln::Vec2 touchInCell)
{
    auto* row = dynamic_cast<PuzzleTableRow*>(cell);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    // -1 means no puzzle under the finger, and also covers a cell that is not a puzzle row.
    const int id = row ? row->GetPuzzleIdAt(touchInCell) : -1;
    const PuzzleDefinition* puzzle = id != -1 && definitions ? definitions->GetPuzzleDefinition(id) : nullptr;
    if (!puzzle)
        return;
    ShowBubble(AlmanacText(puzzle->nameKey), AlmanacText("pd_" + std::to_string(id)), row, touchInCell);
}

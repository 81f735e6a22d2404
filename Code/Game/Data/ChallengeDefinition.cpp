/*
 * Helps a challenge interpret its objective: it parses the item list, tells which kinds accept an
 * open target, and builds the icon. The meaning of targetItem and targetCount depends on
 * objectiveKind, so a new kind has to be considered in both switches below.
 */
#include "Data/ChallengeDefinition.h"

#include <algorithm>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/TableReader.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "kiln/2d/Sprite.h"

void ChallengeDefinition::ParseObjectiveItems(const std::string& text)
{
    // Cleared first, so parsing again replaces the old items instead of adding to them.
    objectiveItems.clear();
    std::vector<std::string> items;
    SplitTokens(';', text, items);
    for (const std::string& item : items)
        objectiveItems.push_back(ParseLenientInt(item));
}

bool ChallengeDefinition::HasObjectiveItem(int item) const
{
    return std::find(objectiveItems.begin(), objectiveItems.end(), item) != objectiveItems.end();
}

// Kinds 10, 14 and 18 are absent here, and CreateIcon likewise gives them no icon when targetItem
// is -1. Keep the two in agreement when a kind is added.
bool ChallengeDefinition::IsAnyTargetType() const
{
    switch (objectiveKind) {
    case 0: case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 12: case 13: case 20: case 22:
    case 23: case 24: case 25:
        return true;
    default:
        return false;
    }
}

kiln::Node* ChallengeDefinition::CreateIcon() const
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!store)
        return nullptr;
    auto frame = [](const std::string& name) -> kiln::Node* { return kiln::Sprite::createWithSpriteFrameName(name); };
    switch (objectiveKind) {
    case 0: case 1: case 2: case 18: {
        // For kinds 0, 1 and 2 a target of -1 means any puzzle and shows a general picture, while
        // kind 18 needs a real puzzle.
        if (targetItem == -1)
            return objectiveKind == 18 ? nullptr : frame("puzzle_group_0.png");
        const PuzzleDefinition* puzzle = store->GetPuzzleDefinition(targetItem);
        return puzzle ? puzzle->CreateSprite(false, false, false, true) : nullptr;
    }
    // This kind keeps its puzzle id in targetCount, not in targetItem, so the lookup differs from
    // the case above.
    case 4: {
        const PuzzleDefinition* puzzle = store->GetPuzzleDefinition(targetCount);
        return puzzle ? puzzle->CreateSprite(false, false, false, true) : nullptr;
    }
    case 5: case 6: case 7: case 8: case 24: {
        if (targetItem == -1)
            return frame("menu_ico_market_01.png");
        const ResourceDefinition* resource = store->GetResourceDefinition(targetItem);
        return resource ? frame(resource->IconFrameName()) : nullptr;
    }
    case 9: case 12: case 10: case 14: {
        // Four kinds share the entity lookup, but only 9 and 12 have a general tool picture for an
        // open target.
        if (targetItem == -1)
            return (objectiveKind == 9 || objectiveKind == 12) ? frame("menu_ico_tools_01.png") : nullptr;
        const EntityDefinition* entity = store->GetEntityDefinition(targetItem);
        return entity ? frame(entity->graphicsName + ".png") : nullptr;
    }
    case 11: case 16:
        return frame("exp_bar_star.png");
    case 13:
        // A building shows as the village draws it, animated.
        if (targetItem == -1)
            return frame("menu_ico_buildings_01.png");
        return DefinitionsManager::CreateEntityGraphics(store->GetEntityDefinition(targetItem), true);
    case 15:
        return DefinitionsManager::CreateEntityGraphics(store->GetEntityDefinition(118), true);
    case 17:
        // Kind 17 reads targetItem as a board number from 1 to 3; other values have no icon.
        if (targetItem == 1)
            return frame("icon_farm.png");
        if (targetItem == 2)
            return frame("icon_mine.png");
        if (targetItem == 3)
            return frame("icon_sea.png");
        return nullptr;
    case 19:
        return frame("gui_influence.png");
    case 20:
        return frame("portal_gui.png");
    case 21:
        return frame("icon_settlement.png");
    case 22:
        return frame("booster_gui.png");
    case 23:
        return frame("icon_port.png");
    case 25:
        return frame("sea_puzzle_pirate_01.png");
    default:
        return nullptr;
    }
}

#pragma once
// The village's map icons as a player reaches them: the map is scrolled
// until the icon shows (the way the game itself brings a place into view),
// then the icon is touched where it is on the screen.
#include "Data/DefinitionsManager.h"
#include "Village/VillageScene.h"
#include "kiln/2d/MenuItem.h"

namespace gametest {

// Village 1's scene, as the main menu's road makes it.
inline VillageScene* firstVillageScene()
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    return VillageScene::create(definitions ? definitions->GetVillageDefinition(1) : nullptr, 0, 0, nullptr);
}

// Starts the scroll that brings the icon to the screen's middle; the caller
// lets the scroll run (0.6 s) before it touches the icon. Null when the
// village shows no such icon.
inline kiln::MenuItemSprite* scrollToMapIcon(VillageScene* village, int tag)
{
    kiln::MenuItemSprite* icon = village ? village->GetMapIcon(tag) : nullptr;
    if (icon)
        village->ScrollToNode(icon, 0);
    return icon;
}

} // namespace gametest

#pragma once
// The in-game shop as the player works it, on the road of GameRoad: the
// bottom bar's buttons open it on a category and a tap on an entity's cell
// selects it; and a process killed without its closing save.
#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Settings/Settings.h"
#include "Shop/ShopPopup.h"
#include "Shop/ShopTableRow.h"
#include "UI/BottomMenuBar.h"
#include "UI/EntityTableCell.h"
#include "Village/VillageScene.h"
#include "game/support/GameRoad.h"
#include "kiln/platform/ios/KLDirectorCaller.h"

namespace gametest {

class ShopRoad : public GameRoad {
protected:
    // The process ends without its closing save.
    void kill()
    {
        controller_.reset();
        kiln::KLDirectorCaller::destroy();
        Settings::destroyForTests();
        CloudSaveManager::destroyInstance();
        Profile::destroy();
    }

    ShopPopup* openShop(VillageScene* village, kiln::Node* button)
    {
        if (!button)
            return nullptr;
        tap(button);
        runFor(0.5);
        return dynamic_cast<ShopPopup*>(village->FindPopup(1));
    }
    ShopPopup* openWorkersShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetWorkersButton()) : nullptr;
    }
    ShopPopup* openToolsShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetToolsButton()) : nullptr;
    }
    ShopPopup* openBuildingsShop(VillageScene* village)
    {
        BottomMenuBar* bar = village->GetBottomMenuBar();
        return bar ? openShop(village, bar->GetBuildingsButton()) : nullptr;
    }

    // The cell of the entity in the shop's table, tapped.
    bool selectEntity(ShopPopup* shop, int entityId)
    {
        for (kiln::extension::TableViewCell* used : shop->GetTable()->getCellsUsed())
            if (auto* row = dynamic_cast<ShopTableRow*>(used))
                for (size_t column = 0; column < row->GetCells().size(); ++column)
                    if (EntityTableCell* cell = row->GetEntityCell(column);
                        cell && cell->isVisible() && cell->GetEntity() && cell->GetEntity()->id == entityId) {
                        tap(cell);
                        return shop->GetSelectedEntity() && shop->GetSelectedEntity()->id == entityId;
                    }
        return false;
    }

    static EntityDefinition* shopEntity(int id)
    {
        DefinitionsManager* definitions = DefinitionsManager::getInstance();
        return definitions ? definitions->GetEntityDefinition(id) : nullptr;
    }
};

} // namespace gametest

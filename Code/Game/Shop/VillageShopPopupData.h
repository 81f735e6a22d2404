#pragma once
// The record of the in-game shop (popup type 1): the category to show and
// the entity the tutorial points at (-1 when none).
#include "UI/MWPopup.h"

class VillageShopPopupData : public PopupData {
public:
    VillageShopPopupData(int category, int entity)
        : miCategory(category)
        , miEntity(entity)
    {
    }
    int miCategory = 0;
    int miEntity = -1;
};

#pragma once
// Stand-ins for the records of the popups the bottom bar opens (the
// village shop) until those popups define them; the in-app store
// takes the scene's own InAppPopupData.
#include <string>

#include "Scenes/InAppPopupData.h"
#include "UI/MWPopup.h"

class VillageDefinition;

class VillageShopPopupData : public PopupData {
public:
    VillageShopPopupData(int category, int entity) : miCategory(category), miEntity(entity) {}
    int miCategory = 0;
    int miEntity = -1;
};


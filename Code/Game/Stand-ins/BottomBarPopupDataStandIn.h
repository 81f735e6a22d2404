#pragma once
// Stand-ins for the records of the popups the bottom bar opens (almanac,
// village shop) until those popups define them; the in-app store
// takes the scene's own InAppPopupData.
#include <string>

#include "Scenes/InAppPopupData.h"
#include "UI/MWPopup.h"

class VillageDefinition;

class AlmanacPopupData : public PopupData {
public:
    explicit AlmanacPopupData(VillageDefinition* village) : mpVillage(village) {}
    int miWord0 = 0;
    int miWord1 = 0;
    VillageDefinition* mpVillage = nullptr;
};

class VillageShopPopupData : public PopupData {
public:
    VillageShopPopupData(int category, int entity) : miCategory(category), miEntity(entity) {}
    int miCategory = 0;
    int miEntity = -1;
};


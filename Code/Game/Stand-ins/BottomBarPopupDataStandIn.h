#pragma once
// Stand-in for the record of the almanac popup the bottom bar opens until
// the almanac defines it; the in-app store takes the scene's own
// InAppPopupData, the shop its VillageShopPopupData.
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


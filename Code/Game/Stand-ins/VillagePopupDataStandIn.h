#pragma once
// Stand-in for the village popups' record (the value, the village and a
// flag) until the village's popups define it; the top bar's level-up and
// end-of-village requests carry it.
#include "UI/MWPopup.h"

class VillageDefinition;

class VillagePopupData : public PopupData {
public:
    VillagePopupData(int value, VillageDefinition* village, bool flag)
        : miValue(value)
        , mpVillage(village)
        , mbFlag(flag)
    {
    }

    int miValue = 0;
    VillageDefinition* mpVillage = nullptr;
    bool mbFlag = false;
};

#pragma once
// The record of the village's popups (the enter popups 3, 4, 5 and 8, the
// level-up popup 6, the end of the village 11 and the portal 29): a value
// (0 from every caller; the factory does not read it), the village the popup
// is about and a flag (set when a lesson opens the fields' or the sea's
// popup).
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

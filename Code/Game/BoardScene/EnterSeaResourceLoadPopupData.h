#pragma once
// The record of the ship-loading popup (type 9): the enter-sea popup that
// asks, the village (required), the slot's group (1 farm, 2 mine), the
// slot's current resource (null for an empty slot), the slot's maximum
// resource level and the guided first loading.
#include "UI/MWPopup.h"

class EnterSeaPopup;
class ResourceDefinition;
class VillageDefinition;

class EnterSeaResourceLoadPopupData : public PopupData {
public:
    EnterSeaResourceLoadPopupData(EnterSeaPopup* opener, VillageDefinition* village, int group,
                                  ResourceDefinition* current, int slotMaxLevel, bool guided)
        : mpOpener(opener)
        , mpVillage(village)
        , miGroup(group)
        , mpCurrent(current)
        , miSlotMaxLevel(slotMaxLevel)
        , mbGuided(guided)
    {
    }

    EnterSeaPopup* mpOpener = nullptr;
    VillageDefinition* mpVillage = nullptr;
    int miGroup = 0;
    ResourceDefinition* mpCurrent = nullptr;
    int miSlotMaxLevel = 0;
    bool mbGuided = false;
};

#pragma once
// Stand-in for the ship-loading popup's record (type 9) until the kingdom
// issue defines it with its popup: the enter-sea popup that asks, the
// village (required), the slot's group (1 farm, 2 mine), the slot's current
// resource, the slot's maximum level and the guided flag.
#include "UI/MWPopup.h"

class EnterSeaPopupStandIn;
class VillageDefinition;
class ResourceDefinition;

class EnterSeaResourceLoadPopupData : public PopupData {
public:
    EnterSeaResourceLoadPopupData(EnterSeaPopupStandIn* opener, VillageDefinition* village, int group,
                                  ResourceDefinition* current, int slotMaxLevel, bool guided)
        : mpOpener(opener)
        , mpVillage(village)
        , miGroup(group)
        , mpCurrent(current)
        , miSlotMaxLevel(slotMaxLevel)
        , mbGuided(guided)
    {
    }

    EnterSeaPopupStandIn* mpOpener = nullptr;
    VillageDefinition* mpVillage = nullptr;
    int miGroup = 0;
    ResourceDefinition* mpCurrent = nullptr;
    int miSlotMaxLevel = 0;
    bool mbGuided = false;
};

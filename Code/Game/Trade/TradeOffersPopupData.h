#pragma once
// The record of the trade offers popup (type 47): the village's port and
// the village's resource counts, neither owned.
#include <map>

#include "UI/MWPopup.h"

class TradePort;

class TradeOffersPopupData : public PopupData {
public:
    TradeOffersPopupData(TradePort* port, std::map<int, int>* villageResources)
        : mpPort(port), mpVillageResources(villageResources)
    {
    }

    TradePort* mpPort;
    std::map<int, int>* mpVillageResources;
};

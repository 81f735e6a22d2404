#pragma once
// Stand-ins for the records of the popups the bottom bar opens (almanac,
// village shop, share, in-app store) until those popups define them.
#include <string>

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

class SharePopupData : public PopupData {
public:
    explicit SharePopupData(int type) : miShareType(type) {}
    int miShareType = 0;
};

class InAppPopupData : public PopupData {
public:
    InAppPopupData(int tab, std::string source) : miTab(tab), mSource(std::move(source)) {}
    int miTab = 0;
    std::string mSource;
};

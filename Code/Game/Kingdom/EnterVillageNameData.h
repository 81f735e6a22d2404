#pragma once
// The record of the village naming popup (type 14): the village to name and
// what to do once a name is confirmed (may be empty).
#include <functional>
#include <utility>

#include "UI/MWPopup.h"

class EnterVillageNameData : public PopupData {
public:
    EnterVillageNameData(int id, std::function<void()> named) : villageId(id), onNamed(std::move(named)) {}

    int villageId = -1;
    std::function<void()> onNamed;
};

#pragma once
// The record of popup 12 (the paint popup): the building to paint, its
// current primary and secondary colours and the map slot it stands on (-1
// for none).
#include "UI/MWPopup.h"
#include "kiln/math/Color.h"

class BaseEntity;

class PaintPopupData : public PopupData {
public:
    PaintPopupData(BaseEntity* entity, const kiln::Color3B& primary, const kiln::Color3B& secondary, int slotId = -1)
        : mpEntity(entity)
        , mPrimary(primary)
        , mSecondary(secondary)
        , miSlotId(slotId)
    {
    }

    BaseEntity* mpEntity = nullptr;
    kiln::Color3B mPrimary;
    kiln::Color3B mSecondary;
    int miSlotId = -1;
};

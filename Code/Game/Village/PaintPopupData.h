#pragma once
// The record of popup 12 (the paint popup): the building to paint and its
// current primary and secondary colours.
#include "UI/MWPopup.h"
#include "kiln/math/Color.h"

class BaseEntity;

class PaintPopupData : public PopupData {
public:
    PaintPopupData(BaseEntity* entity, const kiln::Color3B& primary, const kiln::Color3B& secondary)
        : mpEntity(entity)
        , mPrimary(primary)
        , mSecondary(secondary)
    {
    }

    BaseEntity* mpEntity = nullptr;
    kiln::Color3B mPrimary;
    kiln::Color3B mSecondary;
};

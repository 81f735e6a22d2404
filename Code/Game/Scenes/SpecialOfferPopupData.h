#pragma once
// The record of the special-offer popup (type 38) and of the booster bought
// popup's offer form (type 37): the product offered and a flag the popup
// reads.
#include "UI/MWPopup.h"

struct InAppDefinition;

class SpecialOfferPopupData : public PopupData {
public:
    SpecialOfferPopupData(InAppDefinition* offer, bool flag)
        : mpOffer(offer)
        , mbFlag(flag)
    {
    }
    InAppDefinition* mpOffer;
    bool mbFlag;
};

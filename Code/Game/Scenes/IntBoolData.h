#pragma once
// The record of the app-invitation result popup (type 49): a number the
// factory does not read and whether the invitation went out.
#include "UI/MWPopup.h"

class IntBoolData : public PopupData {
public:
    IntBoolData(int value, bool success)
        : miValue(value)
        , mbSuccess(success)
    {
    }
    int miValue;
    bool mbSuccess;
};

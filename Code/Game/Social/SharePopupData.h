#pragma once
// The record of the share popup (type 42): what is shared, 1 the kingdom,
// 2 a village.
#include "UI/MWPopup.h"

class SharePopupData : public PopupData {
public:
    explicit SharePopupData(int type) : miShareType(type) {}
    int miShareType = 0;
};

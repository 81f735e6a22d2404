#pragma once
// The record of the in-app shop (type 10): the tab to open on and the text
// naming where the player asked from, which the purchase analytics report.
#include <string>

#include "UI/MWPopup.h"

class InAppPopupData : public PopupData {
public:
    InAppPopupData(int tab, std::string source)
        : miTab(tab)
        , msSource(std::move(source))
    {
    }
    int miTab;
    std::string msSource;
};

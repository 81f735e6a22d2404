#pragma once
// The button menu of the entry popups: a menu over the whole popup at z 1,
// holding the popup's close button (its click sound first) at the corner.
#include <functional>

#include "UI/MWButton.h"
#include "UI/MWPopup.h"
#include "kiln/2d/Menu.h"

inline kiln::Menu* AddPopupButtonMenu(MWPopup* popup, MWButton*& closeButton,
                                      const std::function<void(kiln::Ref*)>& onClose)
{
    kiln::Menu* menu = kiln::Menu::create();
    menu->setAnchorPoint(kiln::Vec2(0, 0));
    menu->setPosition(0, 0);
    popup->addChild(menu, 1);
    closeButton = popup->CreateCloseButton();
    if (closeButton) {
        MWButton::SetCallbackWithSound(closeButton, onClose);
        menu->addChild(closeButton);
    }
    return menu;
}

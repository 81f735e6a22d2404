#pragma once
// A popup's standard close button, with its callback and click sound, in a
// menu of its own at the popup's origin, over the content (z 10). The menu
// is returned; the button (null without its picture) is given back in the
// slot.
#include <functional>

#include "UI/MWButton.h"
#include "UI/MWPopup.h"
#include "kiln/2d/Menu.h"

inline kiln::Menu* AddPopupCloseMenu(MWPopup* popup, const std::function<void()>& onClose, MWButton*& button)
{
    auto* menu = kiln::Menu::create();
    menu->setPosition(kiln::Vec2::ZERO);
    popup->addChild(menu, 10);
    button = popup->CreateCloseButton();
    if (button) {
        MWButton::SetCallbackWithSound(button, [onClose](kiln::Ref*) { onClose(); });
        menu->addChild(button);
    }
    return menu;
}

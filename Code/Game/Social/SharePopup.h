#pragma once
// The share popup (type 42): a title and one button per service that can
// share here (Facebook, Twitter, Instagram when its app is installed). A
// button shares the scene's picture through the share command; the answer
// comes back as a message, and after a success the share popup closes too.
#include <memory>
#include <utility>
#include <vector>

#include "UI/MWPopup.h"

namespace kiln {
class Menu;
class MenuItemSprite;
}

class SharePopup : public MWPopup {
public:
    static constexpr MWPopupType kType = 42;
    static constexpr const char* kButtonsAtlas = "Atlases/social.plist";

    static SharePopup* create(MWScene* scene, int shareType);
    virtual bool initWithShareType(int shareType);
    void SetTouchEnabled(bool enable) override;
    void ShareCallback(bool ok);

    int GetShareType() const { return miShareType; }
    // The service buttons in their row, and the target each one shares to.
    const std::vector<std::pair<kiln::MenuItemSprite*, int>>& GetServiceButtons() const { return mServiceButtons; }

private:
    using MWPopup::MWPopup;

    int miShareType = 0;
    kiln::Menu* mpMenu = nullptr;
    std::vector<std::pair<kiln::MenuItemSprite*, int>> mServiceButtons;
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};

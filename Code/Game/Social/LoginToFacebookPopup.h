#pragma once
// Asks the player to log in to Facebook (popup type 34): the social
// manager's visible Facebook flow down to the game server; the opener hears
// whether Facebook ended up logged in.
#include "Social/SocialLoginPopup.h"

class LoginToFacebookPopup : public SocialLoginPopup {
public:
    static constexpr MWPopupType kType = 34;
    static LoginToFacebookPopup* create(MWScene* scene, std::function<void(bool)> onResult,
                                        std::function<void()> onClosed);

protected:
    using SocialLoginPopup::SocialLoginPopup;
    void startFlow() override;
    bool isLoggedIn() const override;
};

#pragma once
// Asks the player to sign in to Play Games (popup type 35): the social
// manager's visible Play Games flow. Opened only where Play Games is
// available, which this platform never is.
#include "Social/SocialLoginPopup.h"

class LoginToPlayGamesPopup : public SocialLoginPopup {
public:
    static constexpr MWPopupType kType = 35;
    static LoginToPlayGamesPopup* create(MWScene* scene, std::function<void(bool)> onResult,
                                         std::function<void()> onClosed);

protected:
    using SocialLoginPopup::SocialLoginPopup;
    void startFlow() override;
    bool isLoggedIn() const override;
    void logOutcome() override;
};

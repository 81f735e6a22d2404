/*
 * Fills the shared login popup with the Play Games texts and look, and passes the sign-in and the
 * check of its result to the social manager. It also logs the outcome.
 */
#include "Social/LoginToPlayGamesPopup.h"

#include "Profile/Profile.h"
#include "Social/SocialManager.h"
#include "kiln/base/Log.h"

LoginToPlayGamesPopup* LoginToPlayGamesPopup::create(MWScene* scene, std::function<void(bool)> onResult,
                                                     std::function<void()> onClosed)
{
    auto* popup = new LoginToPlayGamesPopup(scene, kType, std::move(onResult), std::move(onClosed));
    if (!popup->initWithLook({"gpgs_login_h", "gpgs_login_t", "gpgs_signin", "gpgs_login_wait", 4, true})) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void LoginToPlayGamesPopup::startFlow()
{
    SocialManager::getInstance()->performSecondarySocialServerAuthentication(false, kSecondarySocialPlayGames);
}

bool LoginToPlayGamesPopup::isLoggedIn() const
{
    return SocialManager::isPlayGamesAuthenticated();
}

void LoginToPlayGamesPopup::logOutcome()
{
    const Profile* profile = Profile::getInstance();
    // A missing profile is logged as 0, the same as a profile that is not a fresh start.
    kiln::log("IsFreshStart %d", profile && profile->IsFreshStart ? 1 : 0);
    kiln::log("IsGPSAuthenticated %d", SocialManager::isPlayGamesAuthenticated() ? 1 : 0);
}

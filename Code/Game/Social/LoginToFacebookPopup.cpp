/*
 * Fills the shared login popup with Facebook's texts and look, and hands its two open steps,
 * starting the login and checking the result, to the social manager.
 */
#include "Social/LoginToFacebookPopup.h"

#include "Social/SocialManager.h"

LoginToFacebookPopup* LoginToFacebookPopup::create(MWScene* scene, std::function<void(bool)> onResult,
                                                   std::function<void()> onClosed)
{
    auto* popup = new LoginToFacebookPopup(scene, kType, std::move(onResult), std::move(onClosed));
    // Until autorelease nothing else owns the popup, so a failed setup deletes it.
    if (!popup->initWithLook({"fb_login_h", "fb_login_t", "mm_fb_login", "fb_login_wait", 6, false})) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

void LoginToFacebookPopup::startFlow()
{
    SocialManager::getInstance()->performFacebookServerAuthentication(false);
}

bool LoginToFacebookPopup::isLoggedIn() const
{
    return SocialManager::isFacebookLoggedIn();
}

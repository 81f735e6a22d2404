#include "Stand-ins/OnlineServicesStandIn.h"

#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Settings/Settings.h"
#include "kiln/base/Log.h"

namespace {
bool childProtected()
{
    const Settings* settings = Settings::getInstance();
    return settings && settings->meCoppaMode == 2;
}
} // namespace

std::vector<std::string>& OnlineServicesStandIn::NewFriendsGiven()
{
    static std::vector<std::string> ids;
    return ids;
}

OnlineServicesStandIn::Social& OnlineServicesStandIn::SocialState()
{
    static Social social;
    return social;
}

std::vector<std::string>& OnlineServicesStandIn::SocialCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

bool OnlineServicesStandIn::isFacebookAvailable()
{
    return SocialState().facebookBuiltIn && !childProtected();
}

bool OnlineServicesStandIn::isFacebookLoggedIn()
{
    return SocialState().facebookBuiltIn && SocialState().facebookLoggedIn;
}

bool OnlineServicesStandIn::isPlayGamesAvailable()
{
    return SocialState().playGamesBuiltIn && !childProtected();
}

bool OnlineServicesStandIn::isPlayGamesAuthenticated()
{
    return SocialState().playGamesBuiltIn && SocialState().playGamesSignedIn;
}

bool OnlineServicesStandIn::isAnySocialFrameworkAvailable()
{
    return SocialState().gameCenterAvailable || isPlayGamesAvailable() || isFacebookAvailable();
}

bool OnlineServicesStandIn::isGameCenterAvailable()
{
    return SocialState().gameCenterAvailable;
}

bool OnlineServicesStandIn::isAnySocialFrameworkLoggedIn()
{
    return isFacebookLoggedIn() || (isGameCenterAvailable() && SocialState().gameCenterDataReady)
        || isPlayGamesAuthenticated();
}

void OnlineServicesStandIn::logOutFromFacebook()
{
    SocialCalls().push_back("logOutFromFacebook");
    if (SocialState().failLogOut)
        return;
    SocialState().facebookLoggedIn = false;
    SocialCalls().push_back("onSocialFrameworkStatusChanged");
}

void OnlineServicesStandIn::logOutFromPlayGames()
{
    SocialCalls().push_back("logOutFromPlayGames");
    if (SocialState().failLogOut)
        return;
    SocialState().playGamesSignedIn = false;
    SocialCalls().push_back("onSocialFrameworkStatusChanged");
    kiln::log("Deauthenticated play games");
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEventPlayGamesDeauthenticated());
}

void OnlineServicesStandIn::Reset()
{
    SocialState() = Social{};
    SocialCalls().clear();
    NewFriendsGiven().clear();
}

/*
 * Runs sign-in as a chain: framework logins first, then the game server, then one notification to
 * the waiting listeners. A flow sets mbAuthenticating, starts the logins that still have work to
 * do and lets their answers trigger the server step; with no login to wait for, it goes to the
 * server step directly. The flow ends by clearing mbAuthenticating and then notifying. Callbacks
 * hold a weak_ptr to mpAlive, so an answer that arrives after destroy() is dropped instead of
 * touching a deleted manager.
 */
#include "Social/SocialManager.h"

#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Save/CloudSaveManager.h"
#include "Server/ServerManager.h"
#include "Settings/Settings.h"
#include "Social/FacebookManager.h"
#include "Social/GameCenterManager.h"
#include "Social/PlayGamesManager.h"
#include "kiln/base/Log.h"

namespace {

// Hands out the slot by reference so that create() and destroy() can assign to it; it is null
// before the first and after the second.
SocialManager*& socialManagerInstance()
{
    static SocialManager* instance = nullptr;
    return instance;
}

// With no Settings object the answer is false, so Facebook and Play Games are then limited by
// their own IsEnabled alone.
bool socialChildProtected()
{
    const Settings* settings = Settings::getInstance();
    return settings && settings->meCoppaMode == 2;
}

} // namespace

void SocialManager::create()
{
    if (!socialManagerInstance())
        socialManagerInstance() = new SocialManager();
}

void SocialManager::destroy()
{
    delete socialManagerInstance();
    socialManagerInstance() = nullptr;
}

SocialManager* SocialManager::getInstance()
{
    return socialManagerInstance();
}

// ---- availability

bool SocialManager::isFacebookAvailable()
{
    return FacebookManager::IsEnabled() && !socialChildProtected();
}

// Child protection is not consulted here, unlike for the other two, so
// isAnySocialFrameworkAvailable can still be true for a protected player through Game Center.
bool SocialManager::isGameCenterAvailable()
{
    return GameCenterManager::IsEnabled();
}

bool SocialManager::isPlayGamesAvailable()
{
    return PlayGamesManager::IsEnabled() && !socialChildProtected();
}

bool SocialManager::isAnySocialFrameworkAvailable()
{
    return isGameCenterAvailable() || isPlayGamesAvailable() || isFacebookAvailable();
}

bool SocialManager::isAnySocialFrameworkLoggedIn()
{
    // The availability test comes first so that a disabled manager is not asked; it also means a
    // Facebook session does not count under child protection.
    return (isFacebookAvailable() && FacebookManager::getInstance()->isLoggedIn())
        || (GameCenterManager::IsEnabled() && GameCenterManager::getInstance()->isAuthenticated())
        || isPlayGamesAuthenticated();
}

bool SocialManager::isFacebookLoggedIn()
{
    return FacebookManager::getInstance()->isLoggedIn();
}

bool SocialManager::isGameCenterDataReady()
{
    return GameCenterManager::IsEnabled() && GameCenterManager::getInstance()->isGameCenterDataReady();
}

bool SocialManager::isPlayGamesAuthenticated()
{
    return PlayGamesManager::IsEnabled() && PlayGamesManager::isAuthenticated();
}

bool SocialManager::isPlayGamesDataReady()
{
    return PlayGamesManager::IsEnabled() && PlayGamesManager::isDataReady();
}

// ---- status and listeners

SocialStatus SocialManager::getSocialStatus()
{
    const bool server = ServerManager::getInstance()->isAuthenticated();
    const bool facebook = FacebookManager::getInstance()->isFacebookDataReady();
    const bool secondary = isGameCenterDataReady() || isPlayGamesDataReady();
    // Framework data decides first: an authenticated server with neither Facebook nor secondary
    // data ready still gives None. Past this return, "not facebook" implies "secondary", which the
    // branches below rely on.
    if (!facebook && !secondary)
        return kSocialStatusNone;
    // With the server, both frameworks give 0, Facebook alone 1 and the secondary alone 2; without
    // it the same cases give 3, 4 and 5.
    if (server)
        return facebook ? (secondary ? kSocialStatusServerFacebookAndSecondary : kSocialStatusServerFacebook)
                        : kSocialStatusServerSecondary;
    return facebook ? (secondary ? kSocialStatusFacebookAndSecondary : kSocialStatusFacebookOnly)
                    : kSocialStatusSecondaryOnly;
}

// An empty function is dropped because calling it later would throw. One key can hold several
// listeners, which are called in the order they were added.
void SocialManager::addSocialStatusListener(MWPopup* key, std::function<void(SocialStatus)> listener)
{
    if (listener)
        mListeners[key].push_back(std::move(listener));
}

// Drops all listeners of the key at once; an unknown key changes nothing. The pointer is only
// compared, not dereferenced.
void SocialManager::removeSocialStatusListener(MWPopup* key)
{
    mListeners.erase(key);
}

void SocialManager::notifySocialStatusListeners()
{
    // Each listener hears one outcome; one that wants the next registers again.
    auto listeners = std::move(mListeners);
    // A moved-from map has no guaranteed content, so it is emptied explicitly. Listeners that
    // register during the loop below land in this map and wait for the next outcome, without
    // disturbing the iteration.
    mListeners.clear();
    // Read once, so that all listeners of this round get the same value.
    const SocialStatus status = getSocialStatus();
    for (auto& [key, list] : listeners)
        for (auto& listener : list)
            listener(status);
}

// ---- flows

std::function<void(bool)> SocialManager::serverStepDone()
{
    std::weak_ptr<bool> alive = mpAlive;
    // The bool is ignored: success and failure both end the flow, and listeners learn the result
    // from getSocialStatus.
    return [this, alive](bool) {
        if (alive.expired())
            return;
        // Cleared before notifying, so that a listener may start the next flow from inside its
        // call.
        mbAuthenticating = false;
        notifySocialStatusListeners();
    };
}

// Used when no framework login is under way. If the server is already authenticated, the listeners
// run before this returns, so a caller must register its listener before starting the flow.
void SocialManager::serverStep()
{
    if (ServerManager::getInstance()->isAuthenticated()) {
        mbAuthenticating = false;
        notifySocialStatusListeners();
    } else {
        ServerManager::getInstance()->onSocialFrameworkStatusChanged(serverStepDone());
    }
}

// False means there is nothing to wait for and onDone will not be called, so the caller has to
// carry on by itself. A player who is logged in but whose Facebook data is not ready goes through
// the login again.
bool SocialManager::startFacebookLogIn(bool silent, std::function<void()> onDone)
{
    FacebookManager* facebook = FacebookManager::getInstance();
    if (socialChildProtected() || !FacebookManager::IsEnabled()
        || (facebook->isLoggedIn() && facebook->isFacebookDataReady()))
        return false;
    // Must be set before the login call: an answer given inside that call clears the flag, and
    // setting it afterwards would leave it true with nobody left to clear it.
    mbFacebookPending = true;
    std::weak_ptr<bool> alive = mpAlive;
    auto finished = [alive, onDone](bool) {
        if (!alive.expired())
            onDone();
    };
    if (silent)
        facebook->silentLogIn(finished);
    else
        facebook->logIn(finished);
    return true;
}

// Follows the same contract as startFacebookLogIn: false when no login was started, and onDone is
// then not called. Asking for Play Games alone skips the Game Center branch and always gives
// false.
bool SocialManager::startSecondaryLogIn(bool silent, SecondarySocialType type, std::function<void()> onDone)
{
    std::weak_ptr<bool> alive = mpAlive;
    auto finished = [alive, onDone](bool) {
        if (!alive.expired())
            onDone();
    };
    if ((type == kSecondarySocialAny || type == kSecondarySocialGameCenter) && GameCenterManager::IsEnabled()) {
        GameCenterManager* gameCenter = GameCenterManager::getInstance();
        if (gameCenter->isAuthenticated() && gameCenter->isGameCenterDataReady())
            return false;
        mbSecondaryPending = true;
        if (silent)
            gameCenter->silentLogIn(finished);
        else
            gameCenter->logInWithUI(finished);
        return true;
    }
    // Play Games has no service on this platform: nothing to sign in to.
    (void)silent;
    return false;
}

// Facebook and the secondary login run side by side, and the later answer moves the flow on. If
// Facebook answers first while the other is pending, its callback only clears mbFacebookPending;
// the secondary's callback then finds both flags false and calls the server.
bool SocialManager::performSocialServerAuthentication(bool silent, bool silentSecondary, SecondarySocialType type)
{
    if (mbAuthenticating)
        return false;
    mbAuthenticating = true;
    mbFacebookPending = mbSecondaryPending = false;
    // A login may answer before the call that started it returns; the
    // server step then starts early and again when the other login reports.
    mbServerStepStarted = false;
    startFacebookLogIn(silent, [this] {
        mbFacebookPending = false;
        if (!mbSecondaryPending) {
            mbServerStepStarted = true;
            ServerManager::getInstance()->onSocialFrameworkStatusChanged(serverStepDone());
        }
    });
    startSecondaryLogIn(silentSecondary, type, [this] {
        mbSecondaryPending = false;
        if (!mbFacebookPending) {
            mbServerStepStarted = true;
            ServerManager::getInstance()->onSocialFrameworkStatusChanged(serverStepDone());
        }
    });
    // A login that answered inside its call has started the server step
    // already; a second one would only repeat the server's work.
    if (mbFacebookPending || mbSecondaryPending || mbServerStepStarted)
        return true;
    // Reached when neither login had anything to do, for instance when both are already signed in
    // with their data ready.
    serverStep();
    return true;
}

bool SocialManager::performFacebookServerAuthentication(bool silent)
{
    if (mbAuthenticating)
        return false;
    mbAuthenticating = true;
    mbFacebookPending = mbSecondaryPending = false;
    // With a single login there is no other answer to wait for, so the callback goes to the server
    // without looking at the pending flags.
    if (!startFacebookLogIn(silent, [this] {
            ServerManager::getInstance()->onSocialFrameworkStatusChanged(serverStepDone());
        }))
        serverStep();
    return true;
}

bool SocialManager::performSecondarySocialServerAuthentication(bool silent, SecondarySocialType type)
{
    if (mbAuthenticating)
        return false;
    mbAuthenticating = true;
    mbFacebookPending = mbSecondaryPending = false;
    if (!startSecondaryLogIn(silent, type, [this] {
            ServerManager::getInstance()->onSocialFrameworkStatusChanged(serverStepDone());
        }))
        serverStep();
    return true;
}

// ---- log-outs

void SocialManager::logOutFacebook()
{
    // The framework is logged out before the server is told of the change. The empty callback
    // means a log-out neither ends a running flow nor notifies the status listeners.
    FacebookManager::getInstance()->LogOut();
    ServerManager::getInstance()->onSocialFrameworkStatusChanged({});
}

void SocialManager::logOutPlayGames()
{
    PlayGamesManager::logOut();
    ServerManager::getInstance()->onSocialFrameworkStatusChanged({});
    kiln::log("Deauthenticated play games");
    if (ORVEventDispatcher::getInstance())
        dispatchEvent(new ORVEventPlayGamesDeauthenticated());
    if (const Settings* settings = Settings::getInstance(); settings && settings->meSelectedSaveStorage == 2)
        CloudSaveManager::getInstance()->toggleSaveSourceWithTransitionToMainMenu();
}
